#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The small window of a copy or a move that takes more than a moment: what
// goes where, how far it is, and Cancel.
class TransferProgress : public QDialog {
    Q_OBJECT
public:
    explicit TransferProgress(QWidget *parent = nullptr);

    void setText(const QString &text);
    void setProgress(qint64 done, qint64 total);

    QLabel *label;
    QProgressBar *bar;
    QPushButton *cancelButton;

signals:
    // Cancel, or the close box.
    void cancelRequested();

public:
    // Escape cancels the copy, as the close box and Cancel do.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
};

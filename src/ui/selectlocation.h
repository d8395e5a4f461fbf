#pragma once

#include <QDialog>
#include <QSizeF>

class DirList;
class DriveList;
class Drives;
class QLabel;
class QPushButton;
class TwipsGeometry;

// "Select Location": where a copied or moved file goes. The folder list's
// folder is the destination. It decides nothing: it reports "Done" with that
// folder (folderChosen; QDialog::done stays the dialog's own), or that it was
// cancelled (its close box counts as "Cancel").
class SelectLocation : public QDialog {
    Q_OBJECT
public:
    // outerTwips: the window's designed size, frame included.
    SelectLocation(const TwipsGeometry &geometry, Drives &drives, QSizeF outerTwips, QWidget *parent = nullptr);

    // Its outer size, frame included, as made: at least the designed one.
    QSizeF outerTwips() const { return outerTwips_; }

    // What Done will copy or move, e.g. "Copy a.jpg into the folder above."
    void setTransfer(const QString &text);

    DriveList *driveList;
    DirList *folderList;
    QLabel *transferLabel;
    QPushButton *doneButton;  // Done
    QPushButton *cancelButton;  // Cancel

signals:
    void folderChosen(const QString &folder);  // Done, with the folder list's folder
    void cancelled();

public:
    // Escape, like the close box, counts as "Cancel".
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Makes the folder list tall enough for that many rows, the window
    // taller by as much.
    void showFolderRows(int rows);

    QSizeF outerTwips_;
    bool answered_ = false;
};

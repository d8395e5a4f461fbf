#include "ui/transferprogress.h"

#include "ui/controls/fittext.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TransferProgress::TransferProgress(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    label = new QLabel(this);
    bar = new QProgressBar(this);
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(cancelButton, 0, Qt::AlignRight);
    setFixedSize(360, 110);
    connect(cancelButton, &QPushButton::clicked, this, &TransferProgress::cancelRequested);
}

void TransferProgress::setText(const QString &text)
{
    label->setToolTip(text);
    label->setText(fitLineByItsWidestWord(text, label->fontMetrics(), width() - 24));
}

void TransferProgress::setProgress(qint64 done, qint64 total)
{
    bar->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
}

void TransferProgress::closeEvent(QCloseEvent *event)
{
    // The close box of a running copy cancels it; the copy's end closes the
    // window by itself.
    emit cancelRequested();
    event->ignore();
}

void TransferProgress::reject()
{
    // The copy's end closes the window, once the cancel has reached it.
    emit cancelRequested();
}

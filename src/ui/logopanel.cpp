/*
 * Builds the panel for replacing a logo: three options, a framed preview, four buttons and a note,
 * at positions given in twips. It does not carry out the commands; MainWindow connects the buttons
 * and sets the options from the logo changer's state. ImageTab moves the panel, calls fitHeight()
 * after a move or resize, and uses opaqueGeometry() to work out which controls the panel hides.
 */
#include "ui/logopanel.h"

#include "ui/controls/backdrop.h"
#include "ui/controls/boxedlabel.h"
#include "ui/controls/fittext.h"
#include "ui/controls/optiongroup.h"
#include "ui/controls/pictureview.h"
#include "ui/controls/twipsgeometry.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <utility>

LogoPanel::LogoPanel(const TwipsGeometry &g, const PictureQueues &pictures, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SSPanel10"));
    setAccessibleName(QStringLiteral("Logo Change Menu"));
    background_ = new Backdrop(Backdrop::Style::Panel, this);
    background_->setObjectName(QStringLiteral("Image14"));
    background_->setGeometry(g.rect(0, 0, 4695, 4455));

    const auto option = [&](const char *caption, double top, double width, double height) {
        auto *button = new QRadioButton(QString::fromLatin1(caption), this);
        button->setGeometry(g.rect(180, top, width, height));
        growToFitText(button);
        return button;
    };
    startupOption = option("Change startup to current.", 660, 2235, 255);
    shutdownOption = option("Change shutdown to current.", 1080, 2535, 315);
    turnOffOption = option("Change turn-off to current.", 1560, 2415, 255);
    // The same choice as the fallback of option(). setChecked() does not emit clicked, the signal
    // MainWindow listens to, so this is not reported as a user's choice.
    shutdownOption->setChecked(true);
    new OptionGroupFocus({startupOption, shutdownOption, turnOffOption}, this);

    auto *previewBox = new QFrame(this);
    previewBox->setFrameStyle(QFrame::Box | QFrame::Plain);
    previewBox->setGeometry(g.rect(3120, 540, 1395, 1155));
    logoPreview = new PictureView(pictures, g.twipsPerPixel(), previewBox);
    logoPreview->setGeometry(previewBox->contentsRect());

    const auto command = [&](const char *caption, double top) {
        auto *button = new QPushButton(QString::fromLatin1(caption), this);
        button->setGeometry(g.rect(840, top, 2895, 375));
        // Enter presses the focused button, as Space does.
        button->setAutoDefault(true);
        return button;
    };
    applyButton = command("Apply Change", 2280);
    backupButton = command("Backup Logo Files", 2640);
    restoreButton = command("Restore Logo Backup", 3000);
    closePanelButton = command("Close Logo Change Menu", 3360);
    const std::pair<QWidget *, const char *> designed[] = {
        {startupOption, "Option5"}, {shutdownOption, "Option4"}, {turnOffOption, "Option3"}, {logoPreview, "Image4"},
        {applyButton, "SSCommand12"}, {backupButton, "SSCommand10"}, {restoreButton, "SSCommand5"},
        {closePanelButton, "SSCommand11"}};
    logoPreview->setAccessibleName(QStringLiteral("Logo preview"));
    for (const auto &[widget, name] : designed)
        widget->setObjectName(QString::fromLatin1(name));

    logoNote = new BoxedLabel(QStringLiteral("Files must be  BMP, 320x400 Resolution and 256 colors"),
                             g.rect(120, 4440, 4395, 255), this);
    logoNote->setObjectName(QStringLiteral("Label13"));
    // Tall enough for its text in any font.
    logoNote->resize(logoNote->width(), std::max(logoNote->height(), logoNote->sizeHint().height()));
    // Remembers the designed place: fitHeight() never puts the note lower, and returns it there
    // when the page has room again.
    noteTop_ = logoNote->y();
}

// Keeps the note's end two pixels above the visible end. With noteTop_ 296 and a note 17 high, a
// height of 250 moves it to 250 - 17 - 2 = 231, a height of 400 leaves it at 296, and a negative
// height puts it at 0.
void LogoPanel::fitHeight(int height)
{
    logoNote->move(logoNote->x(), std::max(0, std::min(noteTop_, height - logoNote->height() - 2)));
}

// The backdrop is placed in the panel's own coordinates, so it is shifted by pos() to compare with
// the panel's siblings on the page. The strip of the panel below the backdrop is left out.
QRect LogoPanel::opaqueGeometry() const
{
    return background_->geometry().translated(pos());
}

QRadioButton *LogoPanel::option(LogoChanger::Screen screen) const
{
    // With no default case the compiler can warn when a new screen is not handled; the return
    // after the switch serves values outside the enumeration.
    switch (screen) {
    case LogoChanger::Screen::Startup: return startupOption;
    case LogoChanger::Screen::Shutdown: return shutdownOption;
    case LogoChanger::Screen::TurnOff: return turnOffOption;
    }
    return shutdownOption;
}

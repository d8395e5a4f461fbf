#include "ui/logopanel.h"

#include <algorithm>

#include "ui/controls/backdrop.h"
#include "ui/controls/boxedlabel.h"
#include "ui/controls/fittext.h"
#include "ui/controls/pictureview.h"
#include "ui/controls/twipsgeometry.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

LogoPanel::LogoPanel(const TwipsGeometry &g, const PictureLoader &loader, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SSPanel10"));
    auto *Image14 = new Backdrop(Backdrop::Style::Panel, this);
    Image14->setGeometry(g.rect(0, 0, 4695, 4455));

    const auto option = [&](const char *caption, double top, double width, double height) {
        auto *button = new QRadioButton(QString::fromLatin1(caption), this);
        button->setGeometry(g.rect(180, top, width, height));
        growToFitText(button);
        return button;
    };
    Option5 = option("Change startup to current.", 660, 2235, 255);
    Option4 = option("Change shutdown to current.", 1080, 2535, 315);
    Option3 = option("Change turn-off to current.", 1560, 2415, 255);
    Option4->setChecked(true);

    auto *previewBox = new QFrame(this);
    previewBox->setFrameStyle(QFrame::Box | QFrame::Plain);
    previewBox->setGeometry(g.rect(3120, 540, 1395, 1155));
    Image4 = new PictureView(loader, g.twipsPerPixel(), previewBox);
    Image4->setGeometry(previewBox->contentsRect());

    const auto command = [&](const char *caption, double top) {
        auto *button = new QPushButton(QString::fromLatin1(caption), this);
        button->setGeometry(g.rect(840, top, 2895, 375));
        return button;
    };
    SSCommand12 = command("Apply Change", 2280);
    SSCommand10 = command("Backup Logo Files", 2640);
    SSCommand5 = command("Restore Logo Backup", 3000);
    SSCommand11 = command("Close Logo Change Menu", 3360);

    Label13 = new BoxedLabel(QStringLiteral("Files must be  BMP, 320x400 Resolution and 256 colors"),
                             g.rect(120, 4440, 4395, 255), this);
    Label13->setObjectName(QStringLiteral("Label13"));
    // Tall enough for its text in any font.
    Label13->resize(Label13->width(), std::max(Label13->height(), Label13->sizeHint().height()));
    noteTop_ = Label13->y();
}

void LogoPanel::fitHeight(int height)
{
    Label13->move(Label13->x(), std::max(0, std::min(noteTop_, height - Label13->height() - 2)));
}

QRadioButton *LogoPanel::option(LogoChanger::Screen screen) const
{
    switch (screen) {
    case LogoChanger::Screen::Startup: return Option5;
    case LogoChanger::Screen::Shutdown: return Option4;
    case LogoChanger::Screen::TurnOff: return Option3;
    }
    return Option4;
}

#include "ui/maintoolbar.h"

#include "ui/controls/flatbutton.h"
#include "ui/controls/svgicon.h"
#include "ui/controls/twipsgeometry.h"

#include <QPainter>

MainToolbar::MainToolbar(const TwipsGeometry &geometry, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VexlorOff97Toolbar1"));
    setFixedHeight(geometry.px(735));
    const auto make = [&](const char *icon, const char *tip, double left, double width, void (MainToolbar::*signal)()) {
        auto *button = new FlatButton(svgIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon)), 24),
                                      QString::fromLatin1(tip), this);
        button->setGeometry(geometry.rect(left, 120, width, 570));
        connect(button, &QToolButton::clicked, this, signal);
        return button;
    };
    VexlorOff97Button1 = make("open", "Open", 240, 615, &MainToolbar::openClicked);
    VexlorOff97Button5 = make("close", "Close", 960, 585, &MainToolbar::closeClicked);
    VexlorOff97Button12 = make("find", "Find", 1680, 585, &MainToolbar::findClicked);
    VexlorOff97Button2 = make("zoomin", "Zoom In", 2640, 585, &MainToolbar::zoomInClicked);
    VexlorOff97Button3 = make("zoomout", "Zoom Out", 3360, 585, &MainToolbar::zoomOutClicked);
    VexlorOff97Button9 = make("quit", "Close Tarnivox", 4320, 585, &MainToolbar::quitClicked);
    VexlorOff97Button1->setObjectName(QStringLiteral("VexlorOff97Button1"));
    VexlorOff97Button5->setObjectName(QStringLiteral("VexlorOff97Button5"));
    VexlorOff97Button12->setObjectName(QStringLiteral("VexlorOff97Button12"));
    VexlorOff97Button2->setObjectName(QStringLiteral("VexlorOff97Button2"));
    VexlorOff97Button3->setObjectName(QStringLiteral("VexlorOff97Button3"));
    VexlorOff97Button9->setObjectName(QStringLiteral("VexlorOff97Button9"));
    separatorsPx_ = {geometry.px(2400 + 120), geometry.px(4080 + 120)};
}

void MainToolbar::setState(const ToolbarState &state)
{
    VexlorOff97Button1->setEnabled(state.openEnabled);
    VexlorOff97Button5->setEnabled(state.closeEnabled);
    VexlorOff97Button12->setEnabled(state.findEnabled);
    VexlorOff97Button2->setEnabled(state.zoomInEnabled);
    VexlorOff97Button3->setEnabled(state.zoomOutEnabled);
    VexlorOff97Button1->setToolTip(state.openTip);
    VexlorOff97Button5->setToolTip(state.closeTip);
    VexlorOff97Button12->setToolTip(state.findTip);
}

void MainToolbar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(0, height() - 2, width(), height() - 2);
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(0, height() - 1, width(), height() - 1);
    for (int x : separatorsPx_) {
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(x, 8, x, height() - 8);
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(x + 1, 8, x + 1, height() - 8);
    }
}

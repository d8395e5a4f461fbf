/*
 * Builds a row of flat buttons with icons, gives them shortcut keys, and turns clicks into the
 * toolbar's own signals. A key press goes through the button's click(), so mouse and keyboard
 * share one path. setState() copies enabled flags and tips from a ToolbarState to the buttons and
 * then brings the key actions in line; keys_ links each button to its action for that and for the
 * tooltips.
 */
#include "ui/maintoolbar.h"

#include "ui/controls/flatbutton.h"
#include "ui/controls/svgicon.h"
#include "ui/controls/twipsgeometry.h"

#include <QAction>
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
    openButton = make("open", "Open", 240, 615, &MainToolbar::openClicked);
    closeButton = make("close", "Close", 960, 585, &MainToolbar::closeClicked);
    findButton = make("find", "Find", 1680, 585, &MainToolbar::findClicked);
    zoomInButton = make("zoomin", "Zoom In", 2640, 585, &MainToolbar::zoomInClicked);
    zoomOutButton = make("zoomout", "Zoom Out", 3360, 585, &MainToolbar::zoomOutClicked);
    quitButton = make("quit", "Close Tarnivox", 4320, 585, &MainToolbar::quitClicked);
    openButton->setObjectName(QStringLiteral("VexlorOff97Button1"));
    closeButton->setObjectName(QStringLiteral("VexlorOff97Button5"));
    findButton->setObjectName(QStringLiteral("VexlorOff97Button12"));
    zoomInButton->setObjectName(QStringLiteral("VexlorOff97Button2"));
    zoomOutButton->setObjectName(QStringLiteral("VexlorOff97Button3"));
    quitButton->setObjectName(QStringLiteral("VexlorOff97Button9"));
    // Each line falls in a gap between buttons: 2520 lies between the end of Find at 1680 + 585 =
    // 2265 and Zoom In at 2640, and 4200 between 3945 and 4320.
    separatorsPx_ = {geometry.px(2400 + 120), geometry.px(4080 + 120)};
    // The usual keys of a desktop program; Alt and a letter stay the menus'.
    addKeys(openButton, {QKeySequence(Qt::CTRL | Qt::Key_O)});
    addKeys(closeButton, {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)});
    addKeys(findButton, {QKeySequence(Qt::CTRL | Qt::Key_F)});
    // On many keyboards plus is Shift with the equals key; the second sequence lets Ctrl and that
    // key work without Shift.
    addKeys(zoomInButton, {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    addKeys(zoomOutButton, {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    addKeys(quitButton, {QKeySequence(Qt::CTRL | Qt::Key_Q)});
}

void MainToolbar::addKeys(FlatButton *button, const QList<QKeySequence> &keys)
{
    auto *action = new QAction(button->toolTip(), this);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    connect(action, &QAction::triggered, button, [button] {
        if (button->isEnabled())
            button->click();
    });
    // The pair is stored before setTip() runs, because setTip() looks the keys up in keys_; the
    // other way round the tooltip would show no key.
    keys_.append({button, action});
    setTip(button, button->toolTip());
}

QList<QKeySequence> MainToolbar::keysOf(const FlatButton *button) const
{
    for (const auto &[owner, action] : keys_)
        if (owner == button)
            return action->shortcuts();
    return {};
}

// `tip` must come without a key, as the first key is added here: "Find" becomes "Find (Ctrl+F)"
// where the platform writes it so. Close has two keys and shows only the first.
void MainToolbar::setTip(FlatButton *button, const QString &tip)
{
    const QList<QKeySequence> keys = keysOf(button);
    button->setAccessibleName(tip);  // a screen reader names the keys itself
    button->setToolTip(keys.isEmpty() ? tip
                                      : QStringLiteral("%1 (%2)").arg(tip, keys.first().toString(QKeySequence::NativeText)));
}

void MainToolbar::setState(const ToolbarState &state)
{
    openButton->setEnabled(state.openEnabled);
    closeButton->setEnabled(state.closeEnabled);
    findButton->setEnabled(state.findEnabled);
    zoomInButton->setEnabled(state.zoomInEnabled);
    zoomOutButton->setEnabled(state.zoomOutEnabled);
    setTip(openButton, state.openTip);
    setTip(closeButton, state.closeTip);
    setTip(findButton, state.findTip);
    // Runs after the buttons are set because it copies their enabled state. A disabled action
    // gives up its key, so Escape can reach the focused control while Close is disabled.
    for (const auto &[button, action] : keys_)
        action->setEnabled(button->isEnabled());
}

void MainToolbar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    // A mid-tone line with a light one beside it looks like an engraved groove.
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

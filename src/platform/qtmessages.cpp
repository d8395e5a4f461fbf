#include "platform/qtmessages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <algorithm>

namespace {

// What a message box shows of a text so that it never outgrows the screen:
// at most as many lines as half the screen holds, each at most 60 % of its
// width (a long path is cut in the middle, where its two ends stay readable).
// Returns whether anything was left out; the whole text then goes into the
// box's details, which scroll.
bool fitToScreen(const QString &text, const QFontMetrics &metrics, const QSize &screen, QString *shown)
{
    const int maxWidth = std::max(200, screen.width() * 6 / 10);
    // Half the screen: a line the box wraps once more still fits.
    const int maxLines = std::max(3, screen.height() / 2 / std::max(1, metrics.lineSpacing()) - 2);
    QStringList lines = text.split(QLatin1Char('\n'));
    bool cut = false;
    if (lines.size() > maxLines) {
        const int kept = maxLines - 1;
        const qsizetype more = lines.size() - kept;
        lines = lines.mid(0, kept);
        lines << QStringLiteral("\u2026 and %1 more lines (Show Details\u2026)").arg(more);
        cut = true;
    }
    for (QString &line : lines) {
        if (metrics.horizontalAdvance(line) > maxWidth) {
            line = metrics.elidedText(line, Qt::ElideMiddle, maxWidth);
            cut = true;
        }
    }
    *shown = lines.join(QLatin1Char('\n'));
    return cut;
}

}  // namespace

void QtMessages::show(const QString &text, const QString &title, MessageIcon icon)
{
    QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
    switch (icon) {
    case MessageIcon::None: break;
    case MessageIcon::Information: qtIcon = QMessageBox::Information; break;
    case MessageIcon::Warning: qtIcon = QMessageBox::Warning; break;
    case MessageIcon::Critical: qtIcon = QMessageBox::Critical; break;
    }
    QWidget *parent = QApplication::activeWindow();
    QMessageBox box(qtIcon, title, QString(), QMessageBox::Ok, parent);
    // File names are text, never markup: a name like "<b>.jpg" shows as it is.
    box.setTextFormat(Qt::PlainText);
    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(640, 480);
    QString shown;
    if (fitToScreen(text, QFontMetrics(box.font()), available, &shown))
        box.setDetailedText(text);
    box.setText(shown);
    box.exec();
}

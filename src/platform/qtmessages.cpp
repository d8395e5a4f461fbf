#include "platform/qtmessages.h"

#include "platform/typeaheadguard.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <climits>

namespace {

// What a message box shows of a text so that it reads whole and never
// outgrows the screen. Sentences are left for the box to wrap between words;
// only a word too wide for a line, which is a file's path or name, is
// shortened in its middle, where its two ends (and any quote around it) stay
// readable. A list too long for half the screen shows its first lines.
// Returns whether anything was left out; the whole text then goes into the
// box's details, which scroll.
bool fitToScreen(const QString &text, const QFontMetrics &metrics, const QSize &screen, QString *shown)
{
    const int maxWordWidth = std::max(160, screen.width() * 6 / 10);
    // The narrowest a box wraps its text at: half the screen, at most 500
    // pixels, less its icon and margins.
    const int wrapWidth = std::max(120, std::min(screen.width() / 2, 500) - 100);
    const int maxHeight = std::max(3 * metrics.lineSpacing(), screen.height() / 2 - 2 * metrics.lineSpacing());
    bool cut = false;
    QStringList lines = text.split(QLatin1Char('\n'));
    static const QRegularExpression blanks(QStringLiteral("(\\s+)"));
    for (QString &line : lines) {
        if (metrics.horizontalAdvance(line) <= wrapWidth)
            continue;
        QString rebuilt;
        qsizetype from = 0;
        // Words and the blanks between them, each kept as it was.
        for (auto it = blanks.globalMatch(line); from <= line.size();) {
            const QRegularExpressionMatch blank = it.hasNext() ? it.next() : QRegularExpressionMatch();
            const qsizetype end = blank.hasMatch() ? blank.capturedStart() : line.size();
            QString word = line.mid(from, end - from);
            if (metrics.horizontalAdvance(word) > maxWordWidth) {
                word = metrics.elidedText(word, Qt::ElideMiddle, maxWordWidth);
                cut = true;
            }
            rebuilt += word;
            if (!blank.hasMatch())
                break;
            rebuilt += blank.captured(1);
            from = blank.capturedEnd();
        }
        line = rebuilt;
    }
    const auto heightOf = [&](const QString &line) {
        return std::max(metrics.lineSpacing(),
                        metrics.boundingRect(QRect(0, 0, wrapWidth, INT_MAX), Qt::TextWordWrap, line).height());
    };
    int height = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        height += heightOf(lines[i]);
        if (height > maxHeight - metrics.lineSpacing() && i + 1 < lines.size()) {
            const qsizetype kept = std::max<qsizetype>(1, i);
            const qsizetype more = lines.size() - kept;
            lines = lines.mid(0, kept);
            lines << QStringLiteral("\u2026 and %1 more lines (Show Details\u2026)").arg(more);
            cut = true;
            break;
        }
    }
    *shown = lines.join(QLatin1Char('\n'));
    return cut;
}

// The text into the box: plain, and fitted to the screen.
void setFittedText(QMessageBox &box, const QString &text)
{
    // File names are text, never markup: a name like "<b>.jpg" shows as it is.
    box.setTextFormat(Qt::PlainText);
    const QWidget *parent = box.parentWidget();
    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(640, 480);
    QString shown;
    if (fitToScreen(text, QFontMetrics(box.font()), available, &shown))
        box.setDetailedText(text);
    box.setText(shown);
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
    QMessageBox box(qtIcon, title, QString(), QMessageBox::Ok, QApplication::activeWindow());
    setFittedText(box, text);
    box.exec();
}

bool QtMessages::confirm(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Warning, title, QString(), QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    setFittedText(box, text);
    // The question comes when the work that raised it ends, while the person
    // may still be typing: what they typed ahead must not answer it.
    const TypeAheadGuard freshInputOnly(&box);
    return box.exec() == QMessageBox::Yes;
}

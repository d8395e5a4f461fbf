#pragma once

#include <QFontMetrics>
#include <QStringList>
#include <QWidget>
#include <algorithm>

// Designed boxes were measured for the fonts of their day; today's may be
// wider. Grows a control to hold its whole caption, keeping its top left.
inline void growToFitText(QWidget *control)
{
    const QSize hint = control->sizeHint();
    control->resize(std::max(control->width(), hint.width()), std::max(control->height(), hint.height()));
}

// Fits a line into `width` pixels by shortening its widest word, a file's
// name or path, in the middle, so that the sentence around it stays whole. A
// line too long even so is cut at its end.
inline QString fitLineByItsWidestWord(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    QStringList words = text.split(QLatin1Char(' '));
    qsizetype widest = 0;
    for (qsizetype i = 1; i < words.size(); ++i)
        if (metrics.horizontalAdvance(words[i]) > metrics.horizontalAdvance(words[widest]))
            widest = i;
    const int room = width - (metrics.horizontalAdvance(text) - metrics.horizontalAdvance(words[widest]));
    if (room >= metrics.horizontalAdvance(QStringLiteral("abc\u2026xyz"))) {
        words[widest] = metrics.elidedText(words[widest], Qt::ElideMiddle, room);
        const QString fitted = words.join(QLatin1Char(' '));
        if (metrics.horizontalAdvance(fitted) <= width)
            return fitted;
    }
    return metrics.elidedText(text, Qt::ElideRight, width);
}

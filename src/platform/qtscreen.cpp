/*
 * Measures the primary screen in twips, looking it up anew on each call and falling back to fixed
 * values when there is none.
 */
#include "platform/qtscreen.h"

#include "core/twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
const QScreen *primary() { return QGuiApplication::primaryScreen(); }
}  // namespace

double QtScreen::twipsPerPixelX() const
{
    const QScreen *s = primary();
    // 15 is the value at 96 dots an inch: 1440 twips / 96.
    return s ? twipsPerPixelForDpi(s->logicalDotsPerInchX()) : 15.0;
}

double QtScreen::widthTwips() const
{
    const QScreen *s = primary();
    // At 15 twips a pixel, a width of 1920 gives 28800.
    return s ? s->geometry().width() * twipsPerPixelX() : 0.0;
}

double QtScreen::heightTwips() const
{
    const QScreen *s = primary();
    return s ? s->geometry().height() * twipsPerPixelX() : 0.0;
}

double QtScreen::devicePixelRatio() const
{
    const QScreen *s = primary();
    return s ? s->devicePixelRatio() : 1.0;
}

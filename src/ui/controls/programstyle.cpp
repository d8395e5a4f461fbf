/*
 * Answers requests for the two toolbar extension icons with SVG drawings and passes other icons on
 * to the wrapped style.
 */
#include "ui/controls/programstyle.h"

#include "ui/controls/svgicon.h"

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    // Not overridden here, so the wrapped style decides how large both drawings are.
    const int size = pixelMetric(PM_SmallIconSize, option, widget);
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton:
        return svgIcon(QStringLiteral(":/icons/more.svg"), size);
    case SP_ToolBarVerticalExtensionButton:
        return svgIcon(QStringLiteral(":/icons/moredown.svg"), size);
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}

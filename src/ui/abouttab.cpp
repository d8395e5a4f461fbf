/*
 * Builds a page from a backdrop and a logo that is painted in code, so no image file is needed.
 * Positions are given in twips and converted by the geometry helper, while the logo sizes its text
 * from its own height and so follows any scale. The tab owns both widgets as their parent.
 */
#include "ui/abouttab.h"

#include "ui/controls/backdrop.h"
#include "ui/controls/twipsgeometry.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// The logo: the program's name on its colours, in a single border.
class Logo : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(0x1a, 0x2a, 0x6c));
        g.setColorAt(1, QColor(0x2b, 0x6c, 0xb0));
        p.fillRect(rect(), g);
        p.setPen(Qt::black);
        // A one-pixel outline is drawn one pixel wider and higher than its rectangle; without the
        // -1 its right and bottom edges would fall outside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        QFont f = font();
        f.setBold(true);
        // In a logo 52 pixels high the name is 26 pixels and the smaller text 13.
        f.setPixelSize(height() / 2);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(rect().adjusted(10, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Tarnivox 98"));
        f.setBold(false);
        f.setPixelSize(height() / 4);
        p.setFont(f);
        p.setPen(QColor(0xf6, 0xc9, 0x45));
        p.drawText(rect().adjusted(0, 0, -10, 0), Qt::AlignVCenter | Qt::AlignRight,
                   QStringLiteral("Kelvane Software"));
    }
};

}  // namespace

AboutTab::AboutTab(const TwipsGeometry &g, QWidget *parent) : QWidget(parent)
{
    (new Backdrop(Backdrop::Style::Page, this))->setGeometry(g.rect(145, 120, 4815, 4875));
    // Created after the backdrop, so it is stacked above it where they overlap.
    logo = new Logo(this);
    logo->setObjectName(QStringLiteral("Image16"));
    logo->setGeometry(g.rect(120, 240, 4560, 780));
    logo->setToolTip(QStringLiteral("Tarnivox, Kelvane Software"));
    // Painted text is invisible to screen readers, so the name is given to them here.
    logo->setAccessibleName(logo->toolTip());
}

#include "core/session.h"
#include "fakedrives.h"
#include "fakeports.h"
#include "windowfixtures.h"
#include "ui/controls/twipsgeometry.h"
#include "ui/mainwindow.h"
#include "ui/splashwindow.h"
#include "ui/imagetab.h"
#include "ui/selectlocation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

// Every caption of every window is seen whole: no text is wider than its
// control, and no control reaches past the edges of what holds it. CTest runs
// this at 100 %, 125 % and 150 % (QT_SCALE_FACTOR) and with larger fonts
// (QT_FONT_DPI).
namespace {

// What a person cannot read of a window's captions, one line a fault.
QStringList clippedCaptions(QWidget *window)
{
    QStringList faults;
    const auto name = [](const QWidget *w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    };
    // The holder that cuts a control off; none when the control is whole or
    // wholly out of sight (a panel parked below its page until it is used).
    enum class Sight { Whole, Cut, Hidden };
    const auto sight = [&](const QWidget *w, const QWidget **cutBy) {
        const QRect own(w->mapTo(window, QPoint(0, 0)), w->size());
        for (const QWidget *a = w->parentWidget(); a; a = a->parentWidget()) {
            const QRect holder(a == window ? QPoint(0, 0) : a->mapTo(window, QPoint(0, 0)), a->size());
            if (!holder.intersects(own))
                return Sight::Hidden;
            if (!holder.contains(own)) {
                *cutBy = a;
                return Sight::Cut;
            }
            if (a == window)
                break;
        }
        return Sight::Whole;
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const QWidget *cutBy = nullptr;
        const Sight seen = w->isVisibleTo(window) ? sight(w, &cutBy) : Sight::Hidden;
        if (seen == Sight::Hidden)
            continue;
        QString text;
        int needed = 0;
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().isEmpty() && label->pixmap().isNull()) {
            text = label->text();
            needed = label->wordWrap() ? 0 : label->sizeHint().width();
            if (label->wordWrap() && label->heightForWidth(label->width()) > label->height())
                faults << QStringLiteral("%1 \"%2\": wraps below its bottom").arg(name(w), text);
        } else if (auto *button = qobject_cast<QAbstractButton *>(w); button && !button->text().isEmpty()) {
            text = button->text();
            // Push buttons ask for a minimum width beyond their text; the text itself must fit.
            needed = button->inherits("QPushButton")
                         ? button->fontMetrics().horizontalAdvance(text.remove(QLatin1Char('&'))) + 8
                         : button->sizeHint().width();
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            text = QStringLiteral("tab headers");
            needed = tabs->sizeHint().width();
        } else {
            continue;
        }
        if (needed > w->width())
            faults << QStringLiteral("%1 \"%2\": needs %3 px, has %4").arg(name(w), text).arg(needed).arg(w->width());
        if (seen == Sight::Cut)
            faults << QStringLiteral("%1 \"%2\": reaches past %3").arg(name(w), text, name(cutBy));
    }
    return faults;
}

double twipsPerPixel()
{
    return 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchX();
}

}  // namespace

class TestCaptions : public QObject {
    Q_OBJECT
private slots:
    void mainWindowEveryTab_data()
    {
        QTest::addColumn<int>("tab");
        for (int tab = 0; tab < 6; ++tab)
            QTest::addRow("tab %d", tab) << tab;
    }
    void mainWindowEveryTab()
    {
        QFETCH(int, tab);
        MainWindowFixture f(twipsPerPixel());
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.window.tabs->setCurrentIndex(tab);
        const QStringList faults = clippedCaptions(&f.window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void logoChangerPanel()
    {
        MainWindowFixture f(twipsPerPixel());
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.window.tabs->setCurrentIndex(0);
        f.window.imageTab->setLogoPanelTop(100);  // where the File menu's Logo Change Menu opens it
        const QStringList faults = clippedCaptions(&f.window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void splashAndSelectLocation()
    {
        const TwipsGeometry g(twipsPerPixel());
        SplashWindow splash(g);
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QStringList faults = clippedCaptions(&splash);
        FakeDrives drives;
        SelectLocation dialog(g, drives, QSizeF(4515, 2790));  // the narrowest of the four
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        faults << clippedCaptions(&dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"

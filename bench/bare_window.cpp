// The baseline for start-up time: a bare Qt window of the main window's shape
// (menu bar, toolbar, six tabs with lists) and nothing else.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>

// Nothing is measured in here: the process shows its window and then waits in the event loop until
// that window is closed.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare baseline window"));
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Close"));
    window.menuBar()->addMenu(QStringLiteral("&Help"));
    QToolBar *toolbar = window.addToolBar(QStringLiteral("tools"));
    for (const char *name : {"Open", "Close", "Find", "Zoom In", "Zoom Out", "Close Tarnivox"})
        toolbar->addAction(QString::fromLatin1(name));
    // Created without a parent; setCentralWidget() below hands it to the window, which then
    // deletes it along with its pages.
    auto *tabs = new QTabWidget;
    for (const char *name : {"Image", "Music", "Sound", "MCI", "MediaAgent", "About"}) {
        auto *page = new QWidget;
        // The page owns the combo box and both lists, and they sit at fixed coordinates because no
        // layout is set. The lists start at x = 10 and x = 170, each 150 wide, which leaves a gap
        // of 10 between them.
        auto *drives = new QComboBox(page);
        drives->addItem(QStringLiteral("/"));
        drives->setGeometry(10, 10, 150, 22);
        (new QListWidget(page))->setGeometry(10, 40, 150, 230);
        (new QListWidget(page))->setGeometry(170, 40, 150, 230);
        tabs->addTab(page, QString::fromLatin1(name));
    }
    window.setCentralWidget(tabs);
    window.setFixedSize(396, 420);
    window.show();
    return QApplication::exec();
}

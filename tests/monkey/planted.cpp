// A tiny program with one planted fault, for the monkey's own test: the
// monkey must catch each kind with the steps that led to it.
//   monkey_planted --fault canary|sleep|leak|warning|abort|none
// canary:  a hidden button over the whole window writes ../outside/planted
//          (outside the working folder) when clicked;
// sleep:   every click and key holds the event loop for a second;
// leak:    every click keeps 40 MiB of touched memory;
// warning: every click prints a QObject:: warning;
// abort:   the third click aborts;
// threads: every click starts a thread that never ends;
// stray:   every click leaves a new file in the working folder;
// logo:    a click rewrites drive C's logo.sys ($TARNIVOX_DRIVE_C);
// none:    nothing goes wrong.
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QThread>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class Window : public QWidget {
public:
    explicit Window(QString fault) : fault_(std::move(fault))
    {
        setWindowTitle(QStringLiteral("Planted"));
        resize(400, 300);
        auto *hidden = new QPushButton(this);
        hidden->setObjectName(QStringLiteral("hidden"));
        hidden->setFlat(true);
        hidden->setGeometry(0, 0, 400, 300);
        connect(hidden, &QPushButton::pressed, this, [this] { act(); });
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (fault_ == QLatin1String("sleep"))
            QThread::msleep(1000);
        QWidget::keyPressEvent(e);
    }

private:
    void act()
    {
        ++clicks_;
        if (fault_ == QLatin1String("canary")) {
            QFile f(QStringLiteral("../outside/planted"));
            if (f.open(QIODevice::WriteOnly))
                f.write("written\n");
        } else if (fault_ == QLatin1String("sleep")) {
            QThread::msleep(1000);
        } else if (fault_ == QLatin1String("leak")) {
            const std::size_t size = std::size_t(40) << 20;
            char *block = static_cast<char *>(std::malloc(size));
            if (block)
                std::memset(block, clicks_, size);
            kept_.push_back(block);
        } else if (fault_ == QLatin1String("warning")) {
            qWarning("QObject::connect: No such signal Planted::nothing()");
        } else if (fault_ == QLatin1String("abort") && clicks_ >= 3) {
            std::abort();
        } else if (fault_ == QLatin1String("threads")) {
            QThread *t = QThread::create([] {
                for (;;)
                    QThread::sleep(60);
            });
            t->start();
        } else if (fault_ == QLatin1String("stray")) {
            QFile f(QStringLiteral("stray-%1.txt").arg(clicks_));
            if (f.open(QIODevice::WriteOnly))
                f.write("stray\n");
        } else if (fault_ == QLatin1String("logo")) {
            QFile f(qEnvironmentVariable("TARNIVOX_DRIVE_C") + QStringLiteral("/logo.sys"));
            if (f.open(QIODevice::WriteOnly))
                f.write("BMnot a logo");
        }
    }

    QString fault_;
    int clicks_ = 0;
    std::vector<char *> kept_;
};

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("fault"), QStringLiteral("The planted fault."), QStringLiteral("kind"),
                      QStringLiteral("none")});
    parser.process(app);
    Window w(parser.value(QStringLiteral("fault")));
    w.show();
    return app.exec();
}

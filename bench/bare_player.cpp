// The baseline for the position bar's cost: plays a file through Qt
// Multimedia with no window and nothing following its position.
#include <QAudioOutput>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMediaPlayer>
#include <QUrl>

int main(int argc, char *argv[])
{
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QMediaPlayer player;
    QAudioOutput audio;
    player.setAudioOutput(&audio);
    player.setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    player.play();
    return QGuiApplication::exec();
}

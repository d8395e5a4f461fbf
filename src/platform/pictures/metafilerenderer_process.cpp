#include "platform/pictures/metafilerenderer.h"
#include "platform/pictures/metafilewire.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

namespace {

constexpr int kStartMs = 5000;
constexpr int kDrawMs = 10000;
constexpr int kPollMs = 20;  // how soon a superseded drawing is stopped

QString helperProgram()
{
    // Where the install puts it relative to the program (the build tree is
    // laid out the same way), else beside the program, as in a flat copy.
    const QString programFolder = QCoreApplication::applicationDirPath();
    return QStandardPaths::findExecutable(QStringLiteral("tarnivox-metafiles"),
                                          {programFolder + QStringLiteral("/" TARNIVOX_HELPER_FROM_PROGRAM), programFolder});
}

Picture failure(const QString &why)
{
    Picture picture;
    picture.error = why;
    return picture;
}

}  // namespace

Picture renderMetafile(const QByteArray &bytes, const PictureRequest &request, bool emf)
{
    const auto superseded = [&request] { return request.superseded && request.superseded(); };
    if (superseded())
        return failure(QStringLiteral("A newer picture was asked for."));
    const QString program = helperProgram();
    if (program.isEmpty())
        return failure(QStringLiteral("Metafiles cannot be shown: their helper program is missing."));
    // Waiting here is fine: pictures are decoded off the user-interface thread.
    QProcess helper;
    helper.setProgram(program);
    helper.setProcessChannelMode(QProcess::SeparateChannels);
    helper.setStandardErrorFile(QProcess::nullDevice());
    helper.start(QIODevice::ReadWrite);
    if (!helper.waitForStarted(kStartMs))
        return failure(QStringLiteral("Metafiles cannot be shown: %1").arg(helper.errorString()));
    helper.write(packMetafileJob({bytes, request, emf}));
    helper.closeWriteChannel();
    QElapsedTimer clock;
    clock.start();
    while (!helper.waitForFinished(kPollMs) && helper.state() != QProcess::NotRunning) {
        if (superseded() || clock.hasExpired(kDrawMs)) {
            helper.kill();
            helper.waitForFinished(kStartMs);
            return failure(superseded() ? QStringLiteral("A newer picture was asked for.")
                                        : QStringLiteral("The metafile takes too long to draw."));
        }
    }
    if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0)
        return failure(QStringLiteral("The metafile cannot be drawn."));
    const std::optional<Picture> picture = readDrawing(&helper);
    return picture ? *picture : failure(QStringLiteral("The metafile cannot be drawn."));
}

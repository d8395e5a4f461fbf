// The metafile helper: draws Windows and enhanced metafiles, one job after
// another, until its standard input ends. libwmf and libemf2svg are old C
// libraries; run here, whatever they leak, however long they take and
// wherever they fail, the program is untouched: it starts a new helper.
// Each job arrives on standard input and each drawing leaves on standard
// output as a frame (see metafilewire.h).
#include "platform/pictures/emfrenderer.h"
#include "platform/pictures/helperprocess.h"
#include "platform/pictures/helpersandbox.h"
#include "platform/pictures/metafilewire.h"
#include "platform/pictures/wmfrenderer.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <cstdio>
#include <optional>

int main(int argc, char **argv)
{
    // TARNIVOX_UNCONFINED=1 (for measuring what the sandbox costs): none.
    const bool confine = qEnvironmentVariableIntValue("TARNIVOX_UNCONFINED") != 1;
    const bool ownNetwork = confine && leaveNetwork();
    // A drawing is at most 16 megapixels; this leaves room for the libraries'
    // own work, and their leaks over many drawings, and none for a runaway.
    // AddressSanitizer's shadow memory alone is larger, so a sanitized build
    // leaves the memory unbounded.
#ifdef TARNIVOX_HELPER_UNBOUNDED_MEMORY
    prepareHelperProcess(-1);
#else
    prepareHelperProcess(1024LL * 1024 * 1024);
#endif

    // Text in an enhanced metafile is drawn with Qt's fonts, which need an
    // application object; nothing is ever shown. Made, and the fonts listed,
    // before the sandbox closes: it allows no new thread, socket or plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    (void)QFontDatabase::families();
    QString unconfined = confine ? confineHelper() : QStringLiteral("TARNIVOX_UNCONFINED=1");
    if (confine && !ownNetwork)
        unconfined = unconfined.isEmpty() ? QStringLiteral("no network namespace") : QStringLiteral("no network namespace, ") + unconfined;
    if (!unconfined.isEmpty())
        std::fprintf(stderr, "tarnivox-metafiles: drawing less confined than it should be: %s\n", qPrintable(unconfined));

    QFile input, output;
    if (!input.open(stdin, QIODevice::ReadOnly) || !output.open(stdout, QIODevice::WriteOnly))
        return 2;
    for (;;) {
        const std::optional<QByteArray> packed = readFrame(&input);
        if (!packed)
            return 0;  // the program is done with us
        const std::optional<MetafileJob> job = unpackMetafileJob(*packed);
        if (!job)
            return 2;
        limitNextJob(10);
        Picture picture;
        if (job->emf) {
            picture = renderEmf(job->bytes, job->request);
        } else {
            picture = renderWmf(job->bytes, job->request);
        }
        QByteArray reply;
        QBuffer buffer(&reply);
        buffer.open(QIODevice::WriteOnly);
        if (!writeDrawing(&buffer, picture) || !writeFrame(&output, reply) || !output.flush())
            return 2;
    }
}

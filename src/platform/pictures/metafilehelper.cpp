// The metafile helper: draws one Windows or enhanced metafile and exits.
// libwmf and libemf2svg are old C libraries; run here, whatever they leak,
// however long they take and wherever they fail, the program is untouched.
// It reads a packed job on standard input and writes the packed drawing on
// standard output.
#include "platform/pictures/emfrenderer.h"
#include "platform/pictures/helperprocess.h"
#include "platform/pictures/metafilewire.h"
#include "platform/pictures/wmfrenderer.h"

#include <QFile>
#include <QGuiApplication>
#include <optional>

int main(int argc, char **argv)
{
    // A drawing is at most 16 megapixels; this leaves room for the libraries'
    // own work and none for a runaway. AddressSanitizer's shadow memory alone
    // is larger, so a sanitized build leaves the memory unbounded.
#ifdef TARNIVOX_HELPER_UNBOUNDED_MEMORY
    prepareHelperProcess(-1, 10);
#else
    prepareHelperProcess(1024LL * 1024 * 1024, 10);
#endif

    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    const std::optional<MetafileJob> job = unpackMetafileJob(input.readAll());
    if (!job)
        return 2;

    Picture picture;
    if (job->emf) {
        // Text in an enhanced metafile is drawn with Qt's fonts, which need
        // an application object; nothing is ever shown.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        picture = renderEmf(job->bytes, job->request);
    } else {
        picture = renderWmf(job->bytes, job->request);
    }

    QFile output;
    if (!output.open(stdout, QIODevice::WriteOnly))
        return 2;
    return writeDrawing(&output, picture) && output.flush() ? 0 : 2;
}

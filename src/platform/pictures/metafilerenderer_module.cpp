/*
 * Draws metafiles through a library loaded at run time, on first need. renderMetafile() gets the
 * entry point from resolveModule() and calls it, or returns a picture that carries the load error.
 */
#include "platform/pictures/metafilerenderer.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QMutex>

namespace {

RenderMetafile *resolveModule(QString *error)
{
    static QMutex lock;  // pictures are decoded on worker threads
    QMutexLocker locker(&lock);
    static RenderMetafile *render = nullptr;
    static QString failure;
    // Either value being set means the search has run: a failure is remembered too, so a library
    // added later is not noticed until the program restarts.
    if (render || !failure.isEmpty()) {
        *error = failure;
        return render;
    }
    // Beside the program when installed; where the build put it otherwise.
    for (const QString &folder : {QCoreApplication::applicationDirPath(), QStringLiteral(TARNIVOX_MODULE_DIR)}) {
        QLibrary module(folder + QStringLiteral("/tarnivox_metafiles"));
        // QLibrary's destructor does not unload the library, so the pointer outlives this local
        // object.
        render = module.load() ? reinterpret_cast<RenderMetafile *>(module.resolve("tarnivoxRenderMetafile")) : nullptr;
        failure = render ? QString() : module.errorString();
        if (render)
            break;
    }
    *error = failure;
    return render;
}

}  // namespace

Picture renderMetafile(const QByteArray &bytes, const PictureRequest &request, bool emf)
{
    QString error;
    if (RenderMetafile *render = resolveModule(&error))
        return render(bytes, request, emf);
    Picture picture;
    picture.error = QStringLiteral("Metafiles cannot be shown: %1").arg(error);
    return picture;
}

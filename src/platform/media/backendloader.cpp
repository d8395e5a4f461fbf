#include "platform/media/backendloader.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

CreateMediaBackend *resolveModule(QString *error)
{
    static CreateMediaBackend *create = nullptr;
    static QString failure;
    if (create || !failure.isEmpty()) {
        *error = failure;
        return create;
    }
    // Where the install puts it relative to the program (the build tree is
    // laid out the same way), else beside the program, as in a flat copy.
    const QString programFolder = QCoreApplication::applicationDirPath();
    for (const QString &folder : {programFolder + QStringLiteral("/" TARNIVOX_MODULE_FROM_PROGRAM), programFolder}) {
        QLibrary module(folder + QStringLiteral("/tarnivox_mediabackends"));
        if (!module.load()) {
            failure = module.errorString();
            continue;
        }
        create = reinterpret_cast<CreateMediaBackend *>(module.resolve("tarnivoxCreateMediaBackend"));
        if (create) {
            failure.clear();
            break;
        }
        failure = module.errorString();
    }
    *error = failure;
    return create;
}

}  // namespace

std::unique_ptr<MediaBackend> loadMediaBackend(bool midi, QString *error)
{
    CreateMediaBackend *create = resolveModule(error);
    return create ? std::unique_ptr<MediaBackend>(create(midi)) : nullptr;
}

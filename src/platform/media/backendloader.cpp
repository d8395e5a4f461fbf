#include "platform/media/backendloader.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QList>
#include <QThreadPool>
#include <cstring>

namespace {

struct Module {
    bool loading = false;
    bool loaded = false;
    CreateMediaBackend *create = nullptr;
    QString failure;
    QList<std::function<void(CreateMediaBackend *, const QString &)>> waiting;
};

Module &module()
{
    static Module m;
    return m;
}

}  // namespace

// Runs on a worker thread: touches nothing shared but the module's own start.
std::pair<CreateMediaBackend *, QString> resolveMediaModule(const QStringList &folders)
{
    QString failure;
    for (const QString &folder : folders) {
        QLibrary library(folder + QStringLiteral("/tarnivox_mediabackends"));
        if (!library.load()) {
            if (failure.isEmpty())  // the first place's reason, unless a module found is refused
                failure = library.errorString();
            continue;
        }
        using Interface = const char *();
        auto *builtFor = reinterpret_cast<Interface *>(library.resolve("tarnivoxMediaInterface"));
        if (!builtFor || std::strcmp(builtFor(), TARNIVOX_MEDIA_INTERFACE) != 0) {
            // Left loaded: unloading a module whose libraries have started is
            // no safer than keeping it unused.
            failure = QStringLiteral("%1 belongs to another build of Tarnivox").arg(library.fileName());
            continue;
        }
        if (auto *create = reinterpret_cast<CreateMediaBackend *>(library.resolve("tarnivoxCreateMediaBackend"))) {
            // The module readies its libraries here, so that no open pays for that on the window's thread.
            using Warm = void();
            if (auto *warm = reinterpret_cast<Warm *>(library.resolve("tarnivoxWarmMediaBackends")))
                warm();
            return {create, QString()};
        }
        failure = library.errorString();
    }
    return {nullptr, failure};
}

void loadMediaModule(std::function<void(CreateMediaBackend *create, const QString &error)> ready)
{
    Module &m = module();
    if (m.loaded) {
        ready(m.create, m.failure);
        return;
    }
    m.waiting << std::move(ready);
    if (m.loading)
        return;
    m.loading = true;
    QThreadPool::globalInstance()->start([] {
        // Where the install puts it relative to the program (the build tree
        // is laid out the same way), else beside the program, as in a flat copy.
        const QString programFolder = QCoreApplication::applicationDirPath();
        const auto resolved =
            resolveMediaModule({programFolder + QStringLiteral("/" TARNIVOX_MODULE_FROM_PROGRAM), programFolder});
        QMetaObject::invokeMethod(QCoreApplication::instance(), [create = resolved.first, failure = resolved.second] {
            Module &m = module();
            m.loaded = true;
            m.create = create;
            m.failure = failure;
            for (const auto &ready : std::exchange(m.waiting, {}))
                ready(m.create, m.failure);
        }, Qt::QueuedConnection);
    });
}

void warmMediaModule()
{
    loadMediaModule([](CreateMediaBackend *, const QString &) {});
}

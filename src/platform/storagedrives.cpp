/*
 * Lists the mounted volumes worth offering as drives and finds the volume that a path lies on.
 * Both answers pass through normalisedFolder, so that they can be compared with each other.
 */
#include "platform/storagedrives.h"

#include "core/dirlistmodel.h"

#include <QSet>
#include <QStorageInfo>

namespace {

// Type names must match exactly; tmpfs is not in the set, so such a mount is still listed.
bool isPseudoFileSystem(const QByteArray &type)
{
    static const QSet<QByteArray> pseudo{
        "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs", "debugfs",
        "tracefs", "mqueue", "hugetlbfs", "pstore", "bpf", "autofs", "configfs", "fusectl",
        "binfmt_misc", "rpc_pipefs", "nsfs", "efivarfs", "ramfs", "selinuxfs", "fuse.gvfsd-fuse",
        "fuse.portal"};
    return pseudo.contains(type);
}

}  // namespace

QList<Drive> StorageDrives::drives() const
{
    QList<Drive> result;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || isPseudoFileSystem(volume.fileSystemType()))
            continue;
        result.append({normalisedFolder(volume.rootPath()), volume.name()});
    }
    return result;
}

QString StorageDrives::driveOf(const QString &path) const
{
    // The filter of drives() does not apply here, so the answer can be a volume that the list
    // leaves out.
    return normalisedFolder(QStorageInfo(path).rootPath());
}

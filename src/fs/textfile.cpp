/*
 * Reads and writes one-line files, using nativepath in both directions so that the bytes of a
 * stored path survive the round trip.
 */
#include "fs/textfile.h"

#include "fs/beneath.h"
#include "fs/fileoperations.h"
#include "fs/nativepath.h"

namespace textfile {

std::optional<QString> readFirstField(const QString &path, QString *error)
{
    auto file = nativepath::open(path, QIODevice::ReadOnly, error);
    if (!file)
        return std::nullopt;
    // A settings line is short; a huge file is read only as far as we need.
    const QByteArray head = file->read(64 * 1024);
    // read gives an empty array both at the end of the file and on failure; error() tells the two
    // apart.
    if (head.isEmpty()) {
        if (error)
            *error = file->error() == QFileDevice::NoError ? QStringLiteral("The file is empty.") : file->errorString();
        return std::nullopt;
    }
    // "/a/b,2" yields "/a/b". A file that begins with a comma or a line end yields an empty
    // string, which is not the same as nothing.
    qsizetype end = 0;
    while (end < head.size() && head[end] != ',' && head[end] != '\r' && head[end] != '\n')
        ++end;
    return nativepath::fromNative(head.left(end));
}

bool writeLine(const QString &path, const QString &line, QString *error)
{
    const fileops::Result result =
        fileops::writeFile(beneath::placeOfPath(path), nativepath::toNative(line) + QByteArrayLiteral("\r\n"));
    if (!result.ok && error)
        *error = result.error;
    return result.ok;
}

}  // namespace textfile

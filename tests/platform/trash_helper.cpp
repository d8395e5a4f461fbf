// Deletes one file the way Delete File does, through the desktop's trash, in
// a process of its own, so that a test can run it as another user with a
// home of its making.
//
//   trash_helper hex:PATH
//
// Prints "trashed", "notrash REASON" (no trash would take it: the file is
// left where it was) or "failed REASON".
#include "core/filedeletion.h"
#include "fs/nativepath.h"
#include "platform/systemtrash.h"

#include <QByteArray>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2 || QByteArray(argv[1]).left(4) != "hex:")
        return 2;
    SystemTrash trash;
    const Deletion deletion = trashFile(trash, nativepath::fromNative(QByteArray::fromHex(QByteArray(argv[1]).mid(4))));
    switch (deletion.outcome) {
    case Deletion::Outcome::Trashed: std::puts("trashed"); break;
    case Deletion::Outcome::NoTrash: std::printf("notrash %s\n", deletion.reason.toUtf8().constData()); break;
    case Deletion::Outcome::Deleted: std::puts("deleted"); break;
    case Deletion::Outcome::Failed: std::printf("failed %s\n", deletion.reason.toUtf8().constData()); break;
    }
    return 0;
}

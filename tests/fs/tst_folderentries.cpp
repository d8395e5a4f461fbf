#include "fs/folderentries_posix.h"
#include "sandbox.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <fcntl.h>
#include <string>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

// A large folder read in parts side by side gives every entry once: none
// left out between two parts' ranges, none read by two.
namespace {

using Names = std::vector<std::string>;

void keep(void *names, const char *name, std::size_t length, bool isFolder)
{
    static_cast<Names *>(names)->push_back((isFolder ? "/" : "") + std::string(name, length));
}

// The folder's entries read in `parts`, all parts' names together, sorted.
Names readInParts(const QString &folder, int parts, bool *ok)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::vector<Names> each(static_cast<std::size_t>(parts));
    std::vector<void *> contexts;
    for (Names &n : each)
        contexts.push_back(&n);
    *ok = fd >= 0 && readFolderEntriesInParts(fd, parts, keep, contexts.data());
    if (fd >= 0)
        ::close(fd);
    Names all;
    for (const Names &n : each)
        all.insert(all.end(), n.begin(), n.end());
    std::sort(all.begin(), all.end());
    return all;
}

}  // namespace

class TestFolderEntries : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(box_.makeFolder(QStringLiteral("big")));
        folder_ = box_.file(QStringLiteral("big"));
        // Long names, so that the folder is large enough to be read in parts.
        for (int i = 0; i < kFiles; ++i)
            QVERIFY(QFile(QStringLiteral("%1/a-file-with-a-long-name-for-a-large-folder-%2.jpg").arg(folder_).arg(i))
                        .open(QIODevice::WriteOnly));
        for (int i = 0; i < 50; ++i)
            QVERIFY(QDir(folder_).mkdir(QStringLiteral("folder %1").arg(i)));
        QVERIFY(QFile(folder_ + QStringLiteral("/.hidden")).open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(folder_ + QStringLiteral("/folder 1"), folder_ + QStringLiteral("/link to a folder")));
        QVERIFY(QFile::link(folder_ + QStringLiteral("/gone"), folder_ + QStringLiteral("/dangling")));
        const int fd = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        // Folder positions are names' hashes on ext4; elsewhere the reading in
        // parts is not used, and its other parts may find nothing to read.
        struct statfs fs {};
        onExt4_ = ::fstatfs(fd, &fs) == 0 && fs.f_type == 0xEF53;
        bool ok = false;
        whole_ = readInParts(folder_, 1, &ok);
        QVERIFY(ok);
        ::close(fd);
    }

    // Read at once: every file and folder, links followed, nothing hidden or dangling.
    void aWholeReadingHasEveryEntry()
    {
        QCOMPARE(whole_.size(), std::size_t(kFiles + 51));
        QVERIFY(std::adjacent_find(whole_.begin(), whole_.end()) == whole_.end());
        QVERIFY(std::binary_search(whole_.begin(), whole_.end(), std::string("/link to a folder")));
        QVERIFY(!std::binary_search(whole_.begin(), whole_.end(), std::string(".hidden")));
        QVERIFY(!std::binary_search(whole_.begin(), whole_.end(), std::string("dangling")));
    }

    void partsReadWhatTheWholeReadingDoes_data()
    {
        QTest::addColumn<int>("parts");
        for (int parts = 2; parts <= 5; ++parts)
            QTest::addRow("%d parts", parts) << parts;
    }
    void partsReadWhatTheWholeReadingDoes()
    {
        QFETCH(int, parts);
        if (!onExt4_)
            QSKIP("the test folder is not on ext4, whose large folders are read in parts");
        bool ok = false;
        const Names all = readInParts(folder_, parts, &ok);
        QVERIFY(ok);
        QCOMPARE(all.size(), whole_.size());
        QVERIFY(all == whole_);
    }

private:
    static constexpr int kFiles = 16000;
    Sandbox box_;
    QString folder_;
    Names whole_;
    bool onExt4_ = false;
};

QTEST_GUILESS_MAIN(TestFolderEntries)
#include "tst_folderentries.moc"

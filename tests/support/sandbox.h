#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

// A throw-away folder for tests that touch real files, with helpers that
// create files by their exact bytes.
class Sandbox {
public:
    Sandbox() { QVERIFY2(dir_.isValid(), "no temporary folder"); }
    // Qt's own removal skips names that are not UTF-8, so the sandbox clears itself.
    ~Sandbox();

    QString path() const { return dir_.path(); }
    QString file(const QString &name) const { return dir_.filePath(name); }

    // Writes a file whose name is given as raw bytes; returns false on failure.
    bool writeBytes(const QByteArray &relativeName, const QByteArray &content) const;
    bool makeFolder(const QString &relativeName) const;
    // A file's bytes, or "<missing>".
    static QByteArray contentOf(const QString &path);

private:
    QTemporaryDir dir_;
};

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <unistd.h>

inline Sandbox::~Sandbox()
{
    const auto removeOne = [](const char *path, const struct stat *, int, struct FTW *) { return ::remove(path); };
    ::nftw(QFile::encodeName(dir_.path()).constData(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
}

inline bool Sandbox::writeBytes(const QByteArray &relativeName, const QByteArray &content) const
{
    const QByteArray full = QFile::encodeName(dir_.path()) + '/' + relativeName;
    const int fd = ::open(full.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, content.constData(), content.size()) == content.size();
    ::close(fd);
    return ok;
}

inline bool Sandbox::makeFolder(const QString &relativeName) const { return QDir(dir_.path()).mkpath(relativeName); }

inline QByteArray Sandbox::contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

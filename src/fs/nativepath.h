#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

// File names are carried as QString everywhere, converted losslessly to and
// from the bytes the operating system uses. On POSIX a name that is not valid
// UTF-8 keeps each stray byte as a lone surrogate (U+DC80..U+DCFF), so the
// file that was listed is always the file that is opened, copied or deleted.
// Qt's own file classes would replace such bytes, so every file operation on
// a listed name goes through the functions here.
namespace nativepath {

QString fromNative(const QByteArray &bytes);
QByteArray toNative(const QString &path);

// The name as a person should read it: stray bytes shown as U+FFFD.
QString displayName(const QString &path);

// An open file for a path, or nullptr with errorString set.
std::unique_ptr<QFile> open(const QString &path, QIODevice::OpenMode mode, QString *errorString = nullptr);

bool exists(const QString &path);

}  // namespace nativepath

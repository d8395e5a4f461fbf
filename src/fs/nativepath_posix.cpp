/*
 * Converts names between QString and raw bytes without loss, and opens files by those bytes.
 * fromNative keeps valid UTF-8 as text and turns each stray byte into a lone low surrogate;
 * toNative reverses that, and displayName replaces the same characters for reading. open and
 * exists pass their paths through toNative before any system call.
 */
#include "fs/nativepath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nativepath {
namespace {

// The byte is added to this base: 0x80 becomes U+DC80 and 0xFF becomes U+DCFF. Bytes below 0x80
// are valid on their own and are not escaped.
constexpr char16_t kEscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence at p (1..4), or 0 if it is not one.
int validSequenceLength(const unsigned char *p, const unsigned char *end)
{
    const unsigned char c = p[0];
    int n;
    char32_t cp;
    if (c < 0x80)
        return 1;
    // 0xC0 and 0xC1 could only begin overlong two-byte forms, so they are left out here and the
    // overlong test below needs only lengths 3 and 4.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is invalid, and this also keeps the loop inside
    // the buffer.
    if (end - p < n)
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    // Encoded surrogates must be refused, or they would collide with the escapes: ED B2 80 decodes
    // to U+DC80, which toNative would write back as the single byte 80. Refused, its three bytes
    // are escaped one by one.
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (overlong || surrogate || cp > 0x10FFFF)
        return 0;
    return n;
}

}  // namespace

QString fromNative(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    QString result;
    result.reserve(bytes.size());
    while (p < end) {
        const unsigned char *run = p;
        int n;
        // Valid text is gathered into a run and decoded in one go; the loop stops at a stray byte
        // or at the end. "a", FF, "b" gives "a", U+DCFF, "b".
        while (p < end && (n = validSequenceLength(p, end)) > 0)
            p += n;
        if (p > run)
            result += QString::fromUtf8(reinterpret_cast<const char *>(run), p - run);
        if (p < end) {
            result += QChar(char16_t(kEscapeBase + *p));
            ++p;
        }
    }
    return result;
}

QByteArray toNative(const QString &path)
{
    QByteArray out;
    out.reserve(path.size());
    qsizetype runStart = 0;
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = path.at(i).unicode();
        // A low surrogate after a high one is half of a real character, not an escape: U+1F480 is
        // D83D DC80 and must be encoded as a whole.
        const bool escaped = u >= 0xDC80 && u <= 0xDCFF
                             && !(i > 0 && QChar::isHighSurrogate(path.at(i - 1).unicode()));
        if (escaped) {
            // The text before the stray byte goes out first, to keep the order.
            out += QStringView(path).mid(runStart, i - runStart).toUtf8();
            out += char(u - kEscapeBase);
            runStart = i + 1;
        }
    }
    out += QStringView(path).mid(runStart).toUtf8();
    return out;
}

QString displayName(const QString &path)
{
    QString shown = path;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t u = shown.at(i).unicode();
        if (u >= 0xDC80 && u <= 0xDCFF && !(i > 0 && QChar::isHighSurrogate(shown.at(i - 1).unicode())))
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

std::unique_ptr<QFile> open(const QString &path, QIODevice::OpenMode mode, QString *errorString)
{
    int flags = O_CLOEXEC;
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR | O_CREAT;
    else if (mode & QIODevice::WriteOnly)
        flags |= O_WRONLY | O_CREAT;
    else
        flags |= O_RDONLY;
    // Only plain writing empties the file; reading and writing together, or appending, keeps what
    // is there.
    if ((mode & QIODevice::WriteOnly) && !(mode & QIODevice::Append) && !(mode & QIODevice::ReadOnly))
        flags |= O_TRUNC;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;

    // Non-blocking, so that a pipe or a device under a file's name is refused
    // below rather than waited on; it changes nothing for a regular file.
    const QByteArray native = toNative(path);
    const int fd = ::open(native.constData(), flags | O_NONBLOCK, 0666);
    if (fd < 0) {
        if (errorString)
            *errorString = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    // The open descriptor is examined, not the path, so the answer concerns the very file that was
    // opened.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (errorString)
            *errorString = S_ISDIR(st.st_mode) ? QString::fromLocal8Bit(std::strerror(EISDIR))
                                               : QStringLiteral("It is not a regular file.");
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    // Once this succeeds the QFile owns the descriptor and closes it.
    if (!file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (errorString)
            *errorString = file->errorString();
        return nullptr;
    }
    return file;
}

// stat follows links, so a dangling link counts as absent, as does a path that cannot be examined.
bool exists(const QString &path)
{
    struct stat st {};
    return ::stat(toNative(path).constData(), &st) == 0;
}


}  // namespace nativepath

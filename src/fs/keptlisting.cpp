#include "fs/keptlisting.h"

#include <QtEndian>
#include <cstring>

namespace keptlisting {

namespace {

constexpr char kMagic[8] = {'T', 'V', 'X', 'K', 'E', 'P', 'T', '1'};
constexpr std::size_t kNameMax = 255;

std::uint64_t fnv1a(const char *bytes, std::size_t length, std::uint64_t hash = 14695981039346656037ULL)
{
    for (std::size_t i = 0; i < length; ++i) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// A digest that does not depend on the entries' order: the kernel gives a
// folder's names in an order of its own, which need not stay the same.
std::pair<std::uint64_t, std::uint64_t> orderFreeDigest(const Entries &entries)
{
    std::uint64_t sum = 0;
    std::uint64_t mixed = 0;
    for (const Entries::Entry &e : entries.list) {
        const std::uint64_t h = fnv1a(entries.names.data() + e.at, e.length, e.isFolder ? 1 : 2);
        sum += h;
        mixed ^= h * 0x9E3779B97F4A7C15ULL + (h >> 29);
    }
    return {sum, mixed};
}

void put64(QByteArray &out, quint64 value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Reads the file front to back; every read past the end fails, and so does
// everything after it.
struct Reader {
    const char *at;
    const char *end;
    bool ok = true;

    bool has(std::size_t n) { return ok = ok && static_cast<std::size_t>(end - at) >= n; }
    template <typename T> T take()
    {
        if (!has(sizeof(T)))
            return 0;
        const T v = qFromLittleEndian<T>(at);
        at += sizeof(T);
        return v;
    }
};

// A name a folder listing can hold: no separator, no NUL, not hidden (the
// lists leave hidden names out, and "." and ".." with them).
bool listableName(const char *name, std::size_t length)
{
    return length > 0 && length <= kNameMax && name[0] != '.' && !std::memchr(name, '/', length)
           && !std::memchr(name, '\0', length);
}

}  // namespace

#ifndef _WIN32
FolderState stateOf(const struct stat &st)
{
    return {static_cast<quint64>(st.st_dev),  static_cast<quint64>(st.st_ino), st.st_mtim.tv_sec,
            st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec, static_cast<qint64>(st.st_size)};
}

std::optional<FolderState> stateOfFolder(const QByteArray &path)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return stateOf(st);
}
#endif

std::uint64_t checksum(const char *bytes, std::size_t length) { return fnv1a(bytes, length); }

bool Entries::sameAs(const Entries &other) const
{
    return list.size() == other.list.size() && orderFreeDigest(*this) == orderFreeDigest(other);
}

QByteArray encode(const QByteArray &folder, const FolderState &state, const Entries &entries)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(64 + folder.size() + entries.names.size() + 3 * entries.list.size() + 8));
    out.append(kMagic, sizeof kMagic);
    put64(out, state.device);
    put64(out, state.inode);
    put64(out, static_cast<quint64>(state.modifiedSeconds));
    put64(out, static_cast<quint64>(state.modifiedNanoseconds));
    put64(out, static_cast<quint64>(state.changedSeconds));
    put64(out, static_cast<quint64>(state.changedNanoseconds));
    put64(out, static_cast<quint64>(state.size));
    put32(out, static_cast<quint32>(folder.size()));
    out.append(folder);
    put32(out, static_cast<quint32>(entries.list.size()));
    for (const Entries::Entry &e : entries.list) {
        out.append(static_cast<char>(e.isFolder ? 1 : 0));
        char length[2];
        qToLittleEndian(e.length, length);
        out.append(length, 2);
        out.append(entries.names.data() + e.at, e.length);
    }
    put64(out, checksum(out.constData(), static_cast<std::size_t>(out.size())));
    return out;
}

std::optional<Entries> decode(const QByteArray &bytes, const QByteArray &folder, const FolderState &state)
{
    if (bytes.size() < static_cast<qsizetype>(sizeof kMagic + 8) || bytes.size() > kMostBytes
        || std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const std::size_t body = static_cast<std::size_t>(bytes.size()) - 8;
    Reader r{bytes.constData() + sizeof kMagic, bytes.constData() + body};
    FolderState kept;
    kept.device = r.take<quint64>();
    kept.inode = r.take<quint64>();
    kept.modifiedSeconds = static_cast<qint64>(r.take<quint64>());
    kept.modifiedNanoseconds = static_cast<qint64>(r.take<quint64>());
    kept.changedSeconds = static_cast<qint64>(r.take<quint64>());
    kept.changedNanoseconds = static_cast<qint64>(r.take<quint64>());
    kept.size = static_cast<qint64>(r.take<quint64>());
    const quint32 folderLength = r.take<quint32>();
    if (!r.ok || kept != state || folderLength != static_cast<quint32>(folder.size()) || !r.has(folderLength)
        || std::memcmp(r.at, folder.constData(), folderLength) != 0)
        return std::nullopt;
    r.at += folderLength;
    // Checked once the file is known to be this folder's: another folder's is
    // put aside without reading all of it.
    if (checksum(bytes.constData(), body) != qFromLittleEndian<quint64>(bytes.constData() + body))
        return std::nullopt;  // damaged, or cut short
    const quint32 count = r.take<quint32>();
    // Each entry takes at least four bytes: a count the rest cannot hold is damage.
    if (!r.ok || count > static_cast<std::size_t>(r.end - r.at) / 4)
        return std::nullopt;
    Entries entries;
    entries.list.reserve(count);
    entries.names.reserve(static_cast<std::size_t>(r.end - r.at) - 3 * std::size_t{count});
    for (quint32 i = 0; i < count; ++i) {
        const quint8 flags = r.take<quint8>();
        const quint16 length = r.take<quint16>();
        if (!r.ok || flags > 1 || !r.has(length) || !listableName(r.at, length))
            return std::nullopt;
        entries.add(r.at, length, flags == 1);
        r.at += length;
    }
    if (r.at != r.end)
        return std::nullopt;
    return entries;
}

}  // namespace keptlisting

/*
 * Decides from a file's name alone which kind of media it is. Each lookup starts with the start-up
 * table of endings; the search then adds mov and mpg, while the command line turns to the MIME
 * database. An empty result means that the lookup doesn't know the name. The patterns and tab
 * numbers of each kind come from one table beside these.
 */
#include "core/mediakind.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <array>

namespace {

// mediaKindInfo() indexes this by the enumerator's value without a range check, so a new kind's
// row must stand at the position its value gives.
const std::array<MediaKindInfo, 4> kInfo{{
    {MediaKind::Image, 0, "Image", "*.JPG;*.GIF;*.BMP;*.DIB;*.WMF;*.EMF;*.ICO;*.CUR",
     "*.jpg;*.gif;*.bmp;*.dib;*.wmf;*.emf;*.ico;*.cur", "JPG GIF BMP DIB WMF EMF ICO CUR", "Images"},
    {MediaKind::Music, 1, "Music", "*.MID;*.RMI", "*.mid;*.rmi", "MID RMI", "Music"},
    {MediaKind::Sound, 2, "Sound", "*.WAV", "*.wav", "WAV (DIGITAL PCM)", "Sound"},
    {MediaKind::Video, 3, "MCI", "", "*.avi;*.mov;*.mpg", "", "Video"},
}};

struct Entry {
    const char *ending;
    MediaKind kind;
};

// Lower-case entries first, then upper case; the search table adds mov and mpg
// at the end of each half.
constexpr Entry kLower[] = {
    {"jpg", MediaKind::Image}, {"gif", MediaKind::Image}, {"bmp", MediaKind::Image},
    {"dib", MediaKind::Image}, {"wmf", MediaKind::Image}, {"emf", MediaKind::Image},
    {"ico", MediaKind::Image}, {"cur", MediaKind::Image}, {"mid", MediaKind::Music},
    {"rmi", MediaKind::Music}, {"wav", MediaKind::Sound}, {"avi", MediaKind::Video},
};
// Matching is case-sensitive, so "Jpg" is in neither half; on the command line photo.Jpg can still
// be found through the MIME database.
constexpr Entry kUpper[] = {
    {"JPG", MediaKind::Image}, {"GIF", MediaKind::Image}, {"BMP", MediaKind::Image},
    {"DIB", MediaKind::Image}, {"WMF", MediaKind::Image}, {"EMF", MediaKind::Image},
    {"ICO", MediaKind::Image}, {"CUR", MediaKind::Image}, {"MID", MediaKind::Music},
    {"RMI", MediaKind::Music}, {"WAV", MediaKind::Sound}, {"AVI", MediaKind::Video},
};
// What a file manager may hand over: for each kind, the types whose every
// file name the command line opens.
constexpr OpenedFileType kOpenedTypes[] = {
    {"image/jpeg", MediaKind::Image},
    {"image/gif", MediaKind::Image},
    {"image/bmp", MediaKind::Image},
    {"image/wmf", MediaKind::Image},
    {"image/emf", MediaKind::Image},
    {"image/vnd.microsoft.icon", MediaKind::Image},
    {"image/x-win-bitmap", MediaKind::Image},  // cursors
    {"audio/midi", MediaKind::Music},
    {"audio/x-wav", MediaKind::Sound},
    {"video/x-msvideo", MediaKind::Video},
    {"video/quicktime", MediaKind::Video},
    {"video/mpeg", MediaKind::Video},
};

// Kept apart so that kindByStartupTable() doesn't know them: clip.mov gives nullopt there and
// Video in kindBySearchTable().
constexpr Entry kSearchOnlyLower[] = {{"mov", MediaKind::Video}, {"mpg", MediaKind::Video}};
constexpr Entry kSearchOnlyUpper[] = {{"MOV", MediaKind::Video}, {"MPG", MediaKind::Video}};

template <std::size_t N>
std::optional<MediaKind> lookUp(const QString &ending, const Entry (&entries)[N])
{
    for (const Entry &e : entries) {
        if (ending == QLatin1String(e.ending))
            return e.kind;
    }
    return std::nullopt;
}

// No dot is looked for: photo.jpeg yields "peg", which no table holds, and a path shorter than
// three characters comes back whole.
QString lastThree(const QString &path) { return path.right(3); }

}  // namespace

const MediaKindInfo &mediaKindInfo(MediaKind kind) { return kInfo[static_cast<std::size_t>(kind)]; }

QString searchTabFilePattern() { return QString::fromLatin1(mediaKindInfo(MediaKind::Image).searchPattern); }

QStringList listPatternsAtStart()
{
    return {QString::fromLatin1(mediaKindInfo(MediaKind::Image).listPattern)};
}

std::optional<MediaKind> kindByStartupTable(const QString &path)
{
    const QString ending = lastThree(path);
    if (auto k = lookUp(ending, kLower))
        return k;
    return lookUp(ending, kUpper);
}

std::optional<MediaKind> kindBySearchTable(const QString &path)
{
    if (auto k = kindByStartupTable(path))
        return k;
    const QString ending = lastThree(path);
    if (auto k = lookUp(ending, kSearchOnlyLower))
        return k;
    return lookUp(ending, kSearchOnlyUpper);
}

std::span<const OpenedFileType> openedFileTypes() { return kOpenedTypes; }

std::optional<MediaKind> kindForCommandLine(const QString &path)
{
    if (auto k = kindByStartupTable(path))
        return k;
    // The name's types, most likely first; a name that fits two equally
    // (clip.mp2: sound or video) takes the first the program opens.
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(path);
    // The database's order decides, not that of kOpenedTypes. photo.jpeg, missed by its last three
    // letters, arrives here as image/jpeg and gives Image.
    for (const QMimeType &type : types) {
        for (const OpenedFileType &opened : kOpenedTypes) {
            const QString name = QLatin1String(opened.mimeType);
            // Aliases count too, since the database may list a type under another main name than
            // the one in kOpenedTypes.
            if (type.name() == name || type.aliases().contains(name))
                return opened.kind;
        }
    }
    return std::nullopt;
}

#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <span>

// The four kinds of media the program browses, each with its tab and patterns.
enum class MediaKind { Image, Music, Sound, Video };
inline constexpr std::array<MediaKind, 4> kAllMediaKinds{MediaKind::Image, MediaKind::Music, MediaKind::Sound,
                                                         MediaKind::Video};

struct MediaKindInfo {
    MediaKind kind;
    int tabIndex;
    const char *tabCaption;
    const char *listPattern;     // the browser tab's file list; empty: every file
    const char *searchPattern;   // the search's own patterns
    const char *typesLabel;      // the "supported types" label; empty: none
    const char *searchCaption;
};

const MediaKindInfo &mediaKindInfo(MediaKind kind);

// The patterns of the search tab's hidden file list until a search sets its
// own: the first option's, so a large folder is not listed whole for nothing.
QString searchTabFilePattern();

// The file patterns of the lists that show the folder the program starts in
// at once, the first tab's: the start folder is read ahead for them. The
// other tabs' lists read it when their tab first shows.
QStringList listPatternsAtStart();

// A path's kind from its last three characters, compared case-sensitively
// (mixed case such as "Jpg" is known to neither table). A path shorter than
// three characters is compared whole.
std::optional<MediaKind> kindByStartupTable(const QString &path);  // 24 entries
std::optional<MediaKind> kindBySearchTable(const QString &path);   // 28: adds mov, mpg

// The kinds of file the program opens when a desktop hands it one (its menu
// entry's MimeType lists exactly these): a type as the shared MIME database
// names it, and the kind that opens it.
struct OpenedFileType {
    const char *mimeType;
    MediaKind kind;
};
std::span<const OpenedFileType> openedFileTypes();

// A path's kind as the command line opens it: by the start-up table first;
// a name it does not know (photo.jpeg, clip.mov, song.midi, CAT.Jpg) by the
// file type its name gives, for the types above. The file is not read: the
// kind follows from the name alone, as the tab chosen at start does.
std::optional<MediaKind> kindForCommandLine(const QString &path);

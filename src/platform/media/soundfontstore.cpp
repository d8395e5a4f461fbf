#include "platform/media/soundfontstore.h"

#include "platform/memorylimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>

namespace {

// FluidSynth holds a soundfont's samples whole, as many bytes as the file
// has. Loaded into less room than that and what the rest of the program
// needs while it plays, the process would be killed for want of memory in
// the middle of a song: such a soundfont is refused, with the reason.
constexpr qint64 kPlayingRoom = qint64(64) << 20;

}  // namespace

QString SoundFontStore::findSoundFont()
{
    const QString configured = qEnvironmentVariable("TARNIVOX_SOUNDFONT");
    // A configured path that is no existing file is passed over without an error, and the search
    // goes on.
    if (!configured.isEmpty() && QFileInfo(configured).isFile())
        return configured;
    for (const char *file : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                             "/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/soundfonts/default.sf2"}) {
        if (QFileInfo(QString::fromLatin1(file)).isFile())
            return QString::fromLatin1(file);
    }
    for (const char *folder : {"/usr/share/sounds/sf2", "/usr/share/soundfonts", "/usr/local/share/soundfonts"}) {
        // A folder that does not exist gives an empty list; names come sorted, so the first stays
        // the same from run to run.
        const QStringList found = QDir(QString::fromLatin1(folder)).entryList({QStringLiteral("*.sf2")}, QDir::Files);
        if (!found.isEmpty())
            return QDir(QString::fromLatin1(folder)).filePath(found.first());
    }
    return {};
}

fluid_sfont_t *SoundFontStore::soundFont(QString *error)
{
    // The soundfont lives in a synthesizer of its own that never plays and
    // is never deleted: the others add it to their stack and remove it
    // before they go, so it is not freed with them.
    static std::mutex mutex;
    static fluid_sfont_t *font = nullptr;
    static QString failure;
    std::lock_guard lock(mutex);
    if (font || !failure.isEmpty()) {
        *error = failure;
        return font;
    }
    const QString path = findSoundFont();
    const std::optional<qint64> room = picturebudget::leastRoom(memoryLimitsNow());
    const qint64 bytes = QFileInfo(path).size();
    if (path.isEmpty()) {
        failure = QStringLiteral("No General MIDI soundfont is installed (looked in /usr/share/sounds/sf2).");
    } else if (room && bytes + kPlayingRoom > *room) {
        failure = QStringLiteral("The soundfont %1 (%2 MB) needs more memory than this session has left (%3 MB).")
                      .arg(path)
                      .arg(bytes >> 20)
                      .arg(*room >> 20);
    } else {
        fluid_settings_t *settings = new_fluid_settings();
        fluid_synth_t *keeper = settings ? new_fluid_synth(settings) : nullptr;
        const int id = keeper ? fluid_synth_sfload(keeper, QFile::encodeName(path).constData(), 0) : FLUID_FAILED;
        font = id == FLUID_FAILED ? nullptr : fluid_synth_get_sfont_by_id(keeper, id);
        if (!font)
            failure = QStringLiteral("The soundfont %1 cannot be loaded.").arg(path);
    }
    *error = failure;
    return font;
}

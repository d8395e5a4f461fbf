/*
 * Answers a lone --help or --version with ready text, and everything else with an empty optional.
 * The help is a raw string, so its line breaks and quotes appear as typed, and the version is
 * joined in at compile time from the TARNIVOX_VERSION macro.
 */
#include "core/helpandversion.h"

#include <cstring>

namespace {

const char kHelp[] = R"(Usage: tarnivox [FILE]
Browse, view and play pictures, music, sound and video.

FILE, when given, is opened at start in the tab of its kind: a picture is
shown in the viewer; music, sound and video start playing. The whole command
line is taken as one path, so a name with blanks needs no quotes; double quotes
around it are taken off. The kind comes from the name's ending, in lower or
upper case:
  pictures  jpg jpeg jpe gif bmp dib wmf emf ico cur
  music     mid midi kar rmi
  sound     wav
  video     avi divx mov qt mpg mpeg mpe
A name ending otherwise opens nothing; the program starts all the same.

  --help     show this help and exit
  --version  show the version and exit

Environment:
  TARNIVOX_DRIVE_C    the folder holding the settings and the logo files
                      (default: $XDG_DATA_HOME/tarnivox/drive_c)
  TARNIVOX_SOUNDFONT  the General MIDI soundfont for music
                      (default: the first found in /usr/share/sounds/sf2)
)";

}  // namespace

std::optional<QByteArray> helpOrVersionText(int argc, const char *const argv[])
{
    // argc counts the program's own name, so 2 means exactly one argument: `tarnivox --help x` has
    // argc 3 and gets nullopt.
    if (argc != 2)
        return std::nullopt;
    // The whole argument must match, case included.
    if (std::strcmp(argv[1], "--help") == 0)
        return QByteArray(kHelp);
    if (std::strcmp(argv[1], "--version") == 0)
        return QByteArray("tarnivox " TARNIVOX_VERSION "\n");
    return std::nullopt;
}

# A Debian package of what `cmake --install` puts in place: `make package`.
# The libraries it links come from dpkg-shlibdeps; what it loads only at run
# time is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnivox)
set(CPACK_PACKAGE_VENDOR "The Tarnivox developers")
set(CPACK_PACKAGE_CONTACT "The Tarnivox developers <developers@tarnivox.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "A desktop multimedia browser: tabs that walk the folders by kind of media, a picture viewer with zoom and full screen, players for MIDI music, wave sound and video, a search of a folder tree for one kind, and delete, copy and move of media files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tarnivox.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  # MIDI music: a General MIDI soundfont in /usr/share/sounds/sf2
  "timgm6mb-soundfont | sf2-soundfont-gm"
  # sound and video: Qt Multimedia's GStreamer backend and the plugins for WAV,
  # AVI, QuickTime and MPEG, and the sound server's output
  "gstreamer1.0-plugins-base" "gstreamer1.0-plugins-good" "gstreamer1.0-plugins-bad"
  "gstreamer1.0-libav" "gstreamer1.0-pulseaudio"
  # text in Windows metafiles
  "fonts-urw-base35"
  # Help > General Information opens its text through xdg-open
  "xdg-utils"
  # the trash: GIO, loaded when a file is first deleted
  "libglib2.0-0")
list(JOIN CPACK_DEBIAN_PACKAGE_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)

#!/usr/bin/env bash
# Installs every Debian package that building, running, testing and benchmarking
# Tarnivox need. Does nothing when all of them are present already.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ make pkg-config
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev
  libqt6multimedia6 libqt6multimediawidgets6 libqt6svg6 qt6-image-formats-plugins
  libgl-dev
  # media backends
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-libav gstreamer1.0-tools gstreamer1.0-pulseaudio libgstreamer1.0-dev
  libfluidsynth-dev timgm6mb-soundfont
  # the desktop's trash (GIO)
  libglib2.0-dev
  # video frames to pixels
  libyuv-dev
  # the desktop: opening the help text in the user's editor
  xdg-utils
  # pictures
  libwmf-dev libemf2svg-dev fonts-urw-base35 libjpeg62-turbo-dev libjpeg-turbo-progs libgif-dev
  # the metafile helper's sandbox
  libseccomp-dev
  # tests: a display, input, a sound sink, fixture media
  xvfb xauth xdotool x11-utils libx11-dev imagemagick pulseaudio pulseaudio-utils ffmpeg sox
  # the accessibility tree as a screen reader reads it (AT-SPI over a private bus)
  dbus at-spi2-core python3-pyatspi
  # a window manager for the tests of what it does to windows (closing, minimizing)
  openbox
  # a notification area for the monkey's runs with a tray (tests/monkey/)
  trayer
  clang libclang-rt-14-dev
  # benchmarks: the public tools the search, the pictures and the players are compared with
  bfs fd-find python3-xlib fluidsynth gstreamer1.0-plugins-base-apps gstreamer1.0-x
  python3
  # installing and packaging: the checks of the desktop entry and the AppStream
  # data, and what CPack needs to compute the package's dependencies
  desktop-file-utils appstream dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"

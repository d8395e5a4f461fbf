#pragma once

// The rules must not use Qt Multimedia.
#include <QtMultimedia/QMediaPlayer>

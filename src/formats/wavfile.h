#pragma once

#include <QByteArrayView>
#include <optional>

// A RIFF WAVE file's playing time from its own header: the data chunk at the
// format's byte rate, or a compressed file's sample count ("fact") at its
// sample rate. Nothing when the header is damaged.
std::optional<qint64> wavLengthMs(QByteArrayView file);

#pragma once

#include <QByteArray>
#include <optional>

// What `tarnivox --help` and `tarnivox --version` print. Looked at on the raw
// command line before any window system is touched, so both answer without a
// display. Only a command line of exactly that one option asks: anything else
// is the path of a file to open.
std::optional<QByteArray> helpOrVersionText(int argc, const char *const argv[]);

#pragma once

#include "core/filecommands.h"
#include "core/session.h"
#include "fakeports.h"

#include <QSignalSpy>

// A session with its file commands, and the list refreshes they ask for
// (one at the end of every delete, copy and move).
struct CommandsFixture {
    FakePorts fakes;
    Session session{fakes.ports(), QString()};
    FileCommands &files = session.files();
    QSignalSpy lists{&files, &FileCommands::listChanged};
    Sandbox &box = fakes.box;
};

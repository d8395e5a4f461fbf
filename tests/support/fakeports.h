/*
 * Builds one set of test doubles around a single sandbox: the fake drive C and the fake trash each
 * get a folder inside it, so a test can look for files there after a run.
 */
#pragma once

#include "core/session.h"
#include "fakedrivec.h"
#include "fakemediadevice.h"
#include "fakemessages.h"
#include "fakepictureloader.h"
#include "fakescreen.h"
#include "faketexteditor.h"
#include "faketrash.h"
#include "sandbox.h"

// Every port a session needs, faked, with drive C in a sandbox.
struct FakePorts {
    explicit FakePorts(int screenWidth = 1024, int screenHeight = 768) : screen(screenWidth, screenHeight) {}

    Ports ports() { return Ports{screen, messages, driveC, pictures, music, sound, video, editor, trash}; }
    QString driveCFile(const QString &name) const { return box.file(QStringLiteral("c/") + name); }

    // Must stay declared before driveC and trash: members are built in declaration order, and
    // their initializers call box.file().
    Sandbox box;
    FakeScreen screen;
    FakeMessages messages;
    FakeDriveC driveC{box.file(QStringLiteral("c"))};
    FakePictureLoader pictures;
    FakeMediaDevice music;
    FakeMediaDevice sound;
    FakeMediaDevice video;
    FakeTextEditor editor;
    FakeTrash trash{box.file(QStringLiteral("trash"))};
};

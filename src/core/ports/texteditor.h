#pragma once

#include <QString>

// The system's text editor, started on a file and left to itself.
class TextEditor {
public:
    virtual ~TextEditor() = default;
    // fileName may be relative: the editor starts in the current folder.
    // windowsDir is where Windows keeps its editor. False when it cannot start.
    virtual bool open(const QString &windowsDir, const QString &fileName) = 0;
};

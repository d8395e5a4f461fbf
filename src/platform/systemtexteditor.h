#pragma once

#include "ui/ports/programstarter.h"
#include "core/ports/texteditor.h"

// Starts the editor each system offers for text files, from an argument list.
class SystemTextEditor : public TextEditor {
public:
    explicit SystemTextEditor(ProgramStarter &starter) : starter_(starter) {}
    bool open(const QString &windowsDir, const QString &fileName) override;

private:
    ProgramStarter &starter_;
};

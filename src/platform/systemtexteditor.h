#pragma once

#include "ui/ports/programstarter.h"
#include "core/ports/texteditor.h"

#include <memory>

struct EditorStarts;

// Starts the editor each system offers for text files, from an argument list.
// Opening returns at once, whatever the editor costs to start.
class SystemTextEditor : public TextEditor {
public:
    explicit SystemTextEditor(ProgramStarter &starter) : starter_(starter) {}
    bool open(const QString &windowsDir, const QString &fileName) override;

private:
    [[maybe_unused]] ProgramStarter &starter_;
    // The files whose editor is starting or open, where the system says when
    // an editor has ended.
    std::shared_ptr<EditorStarts> starts_;
};

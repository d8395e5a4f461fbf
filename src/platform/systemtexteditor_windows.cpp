#include "platform/systemtexteditor.h"

// Notepad, from the Windows directory.
bool SystemTextEditor::open(const QString &windowsDir, const QString &fileName)
{
    return starter_.start(windowsDir + QStringLiteral("notepad.exe"), {fileName});
}

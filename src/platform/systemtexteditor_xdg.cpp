#include "platform/systemtexteditor.h"

// The desktop's own choice of program for a text file.
bool SystemTextEditor::open(const QString &, const QString &fileName)
{
    return starter_.start(QStringLiteral("xdg-open"), {fileName});
}

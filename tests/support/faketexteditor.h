#pragma once

#include "core/ports/texteditor.h"

#include <QStringList>

// Records what the editor was asked to open.
class FakeTextEditor : public TextEditor {
public:
    bool open(const QString &windowsDir, const QString &fileName) override
    {
        opened.append(windowsDir + QLatin1Char('|') + fileName);
        return true;
    }
    QStringList opened;
};

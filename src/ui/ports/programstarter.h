#pragma once

#include <QString>
#include <QStringList>

// Starts another program from an argument list (never through a shell) and
// returns at once.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    virtual bool start(const QString &program, const QStringList &arguments) = 0;
};

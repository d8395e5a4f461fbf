/*
 * Starts other programs through Qt, behind the ProgramStarter port.
 */
#pragma once

#include "ui/ports/programstarter.h"

class ProcessStarter : public ProgramStarter {
public:
    bool start(const QString &program, const QStringList &arguments) override;
};

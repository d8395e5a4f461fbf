#pragma once

#include <QList>
#include <QString>

struct Drive {
    QString root;   // the folder the volume is mounted on, in the lists' form
    QString label;  // what the list shows beside the root; may be empty
};

// The volumes a drive list offers.
class Drives {
public:
    virtual ~Drives() = default;
    virtual QList<Drive> drives() const = 0;
    // The root of the volume holding a path.
    virtual QString driveOf(const QString &path) const = 0;
};

#pragma once

#include "ui/ports/drives.h"

#include <QComboBox>

// A drop-down list of volumes; raises changed() when the user picks another.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget *parent = nullptr);

    void setDrives(const QList<Drive> &drives);
    QString drive() const;
    void setDrive(const QString &root);

signals:
    void changed(const QString &root);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

#pragma once

#include "core/ports/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

// A trash that is a folder of the test's own, or answers as told. Called on
// the deletion's thread.
class FakeTrash : public Trash {
public:
    explicit FakeTrash(QString folder) : folder_(std::move(folder)) {}

    Result moveToTrash(const QString &path) override
    {
        QMutexLocker lock(&mutex_);
        asked.append(path);
        if (answer.outcome != Outcome::Trashed)
            return answer;
        QDir().mkpath(folder_);
        if (!QFile::rename(path, folder_ + QLatin1Char('/') + QFileInfo(path).fileName()))
            return {Outcome::Failed, QStringLiteral("it could not be moved")};
        return {Outcome::Trashed, {}};
    }

    Result answer{Outcome::Trashed, {}};
    QStringList asked;

private:
    QString folder_;
    QMutex mutex_;
};

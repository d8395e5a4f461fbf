#include "platform/envdrivec.h"
#include "platform/storagedrives.h"
#include "sandbox.h"

#include <QDir>
#include <QTest>

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void driveCFollowsTheEnvironment()
    {
        Sandbox box;
        qputenv("TARNIVOX_DRIVE_C", box.file(QStringLiteral("c/")).toUtf8());
        EnvDriveC driveC;
        QCOMPARE(driveC.location(), box.file(QStringLiteral("c")));
        QString error;
        QVERIFY(driveC.prepare(&error));
        QCOMPARE(driveC.windowsDirectory(), box.file(QStringLiteral("c/windows")));
        QVERIFY(QDir(box.file(QStringLiteral("c/windows"))).exists());
    }

    void driveCDefaultsToTheUserDataFolder()
    {
        Sandbox box;
        qunsetenv("TARNIVOX_DRIVE_C");
        qputenv("XDG_DATA_HOME", box.path().toUtf8());
        QCOMPARE(EnvDriveC().location(), box.file(QStringLiteral("tarnivox/drive_c")));
    }

    void driveCThatCannotBeMadeSaysWhy()
    {
        Sandbox box;
        QVERIFY(box.writeBytes("file", "x"));
        qputenv("TARNIVOX_DRIVE_C", box.file(QStringLiteral("file/c")).toUtf8());
        QString error;
        QVERIFY(!EnvDriveC().prepare(&error));
        QVERIFY(!error.isEmpty());
    }

    void drivesHoldTheRootAndNoPseudoFileSystems()
    {
        StorageDrives drives;
        QCOMPARE(drives.driveOf(QStringLiteral("/")), QStringLiteral("/"));
        bool hasRoot = false;
        for (const Drive &d : drives.drives()) {
            hasRoot = hasRoot || d.root == QLatin1String("/");
            QVERIFY2(!d.root.startsWith(QLatin1String("/proc")) && !d.root.startsWith(QLatin1String("/sys")),
                     qPrintable(d.root));
        }
        QVERIFY(hasRoot);
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"

#include "platform/media/backendloader.h"

#include <QTest>

// The program takes a media module only of its own interface: one left over
// from another build is refused, with the reason, and none of it is called
// (the stale module aborts if it is). A folder without one says why too.
class TestMediaModule : public QObject {
    Q_OBJECT
private slots:
    void aModuleOfAnotherBuildIsRefused()
    {
        const auto [create, failure] = resolveMediaModule({QStringLiteral(STALE_MODULE_FOLDER)});
        QVERIFY(!create);
        QVERIFY2(failure.endsWith(QStringLiteral("belongs to another build of Tarnivox")), qPrintable(failure));
    }
    void theOwnModuleIsTakenAfterARefusal()
    {
        const auto [create, failure] =
            resolveMediaModule({QStringLiteral(STALE_MODULE_FOLDER), QStringLiteral(OWN_MODULE_FOLDER)});
        QVERIFY2(create, qPrintable(failure));
    }
    void noModuleSaysWhy()
    {
        const auto [create, failure] = resolveMediaModule({QStringLiteral("/nonexistent")});
        QVERIFY(!create);
        QVERIFY(!failure.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMediaModule)
#include "tst_mediamodule.moc"

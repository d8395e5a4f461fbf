#include "core/exitsequence.h"

#include <QStringList>
#include <QTest>

class TestExitSequence : public QObject {
    Q_OBJECT
private slots:
    void stopsTheSearchBeforeAnyWindowUnloads()
    {
        bool keepSearching = true;  // a search runs
        QStringList log;
        const auto unload = [&](const QString &name) {
            return [&, name] { log << name + (keepSearching ? QStringLiteral(":searching") : QString()); };
        };
        ExitSequence exit([&] { keepSearching = false; }, {unload(QStringLiteral("Form1")), unload(QStringLiteral("Form2"))},
                          [&] { log << QStringLiteral("end"); });
        exit.run();
        QCOMPARE(log, (QStringList{"Form1", "Form2", "end"}));
        QVERIFY(!keepSearching);
    }

    // Unloading the main window raises its closing events, which run the
    // sequence again; the process still ends once, after every window.
    void nestedRunFromAClosingEventEndsOnce()
    {
        QStringList log;
        // The first unload needs the sequence it is itself a part of, so it reaches it through
        // this pointer, set before run.
        ExitSequence *self = nullptr;
        ExitSequence exit({},
                          {[&] {
                               log << QStringLiteral("Form1");
                               self->run();
                           },
                           [&] { log << QStringLiteral("Form7"); }},
                          [&] { log << QStringLiteral("end"); });
        self = &exit;
        exit.run();
        exit.run();
        QCOMPARE(log, (QStringList{"Form1", "Form7", "end"}));
        QVERIFY(exit.hasRun());
    }
};

QTEST_GUILESS_MAIN(TestExitSequence)
#include "tst_exitsequence.moc"

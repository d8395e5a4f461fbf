/*
 * Opens real message boxes and checks what they say and how they take input. showAndLook() passes
 * a text to QtMessages, copies out what the box held and its size, then closes it; readsWhole()
 * and aLongListShowsItsHead() compare that copy with the text given and with the screen. The
 * question test builds its own boxes under a TypeAheadGuard and sends them keys by a clock it
 * moves by hand.
 */
#include "platform/qtmessages.h"
#include "platform/typeaheadguard.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

// The messages read whole at any scale: sentences keep every word, only a
// path too long for a line is shortened in its middle (its ends and quotes
// kept), nothing outgrows the screen, and the full text stays in the details.
namespace {

struct Seen {
    QString text, details;
    QSize size;
};

Seen showAndLook(const QString &text)
{
    Seen seen;
    // Queued before show(), which holds this function until the box is closed: the timer fires
    // while the box is the active modal widget, and seen is still alive to be filled.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The larger of wanted and actual size, so a box squeezed below its hint still counts at
        // the size it asks for.
        seen.size = box->sizeHint().expandedTo(box->size());
        seen.text = box->text();
        seen.details = box->detailedText();
        box->accept();
    });
    QtMessages().show(text, QStringLiteral("Tarnivox"), MessageIcon::Warning);
    return seen;
}

QStringList wordsOf(const QString &text)
{
    // A line break counts as a blank here, so words compare the same wherever lines break;
    // readsWhole() counts the breaks separately.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.split(blanks, Qt::SkipEmptyParts);
}

QString longPath(int folders)
{
    QString path = QStringLiteral("/home/someone");
    for (int i = 0; i < folders; ++i)
        path += QStringLiteral("/folder_number_%1").arg(i);
    return path;
}

}  // namespace

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void readsWhole_data()
    {
        QTest::addColumn<QString>("text");
        // 13 characters, ten folders of 16 and ten of 17 make 343 without a blank, so the path
        // with its quotes is one word to wordsOf().
        const QString path = longPath(20);
        QTest::newRow("logo success") << QStringLiteral(
            "The turn-off logo has been changed and if the image has proper format it will show on next shut-down.");
        QTest::newRow("windows directory not a folder")
            << QStringLiteral("The logo files were left alone: the Windows directory in windir.cfg, \"%1\", is not a folder.").arg(path);
        QTest::newRow("settings folder")
            << QStringLiteral("Tarnivox cannot keep its settings in the folder \"%1\": Permission denied\n\n"
                              "It goes on without a Windows directory.")
                   .arg(path);
        // Split at its blanks, this path has no word over 20 characters, so readsWhole() accepts
        // no shortening here and wants the details empty.
        QTest::newRow("a path with blanks") << QStringLiteral("Could not copy \"%1\" into the folder you chose.")
                                                   .arg(QStringLiteral("/home/someone/My Holiday Pictures/A Long Day At The Sea/").repeated(4));
        QTest::newRow("resolution") << QStringLiteral(
            "You should use 800x600 or higher resolution for this feature.  Use the Low-Resolution option.");
    }
    void readsWhole()
    {
        QFETCH(QString, text);
        const Seen seen = showAndLook(text);
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        QVERIFY2(seen.size.width() <= screen.width() && seen.size.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                .arg(seen.size.width()).arg(seen.size.height()).arg(screen.width()).arg(screen.height())));
        // Word for word the same; a shortened word keeps its first and last characters.
        const QStringList said = wordsOf(text);
        const QStringList shown = wordsOf(seen.text);
        QCOMPARE(shown.size(), said.size());
        bool shortened = false;
        for (qsizetype i = 0; i < said.size(); ++i) {
            if (shown[i] == said[i])
                continue;
            shortened = true;
            QVERIFY2(shown[i].contains(QChar(0x2026)) && said[i].size() > 40, qPrintable(shown[i] + QStringLiteral(" for ") + said[i]));
            // Four characters at each end take in the quotes around a path: "/ho in front, and
            // 19", or 19": behind.
            QCOMPARE(shown[i].left(4), said[i].left(4));
            QCOMPARE(shown[i].right(4), said[i].right(4));
        }
        // Lines break where the text breaks them, and nowhere else.
        QCOMPARE(seen.text.count(QLatin1Char('\n')), text.count(QLatin1Char('\n')));
        QCOMPARE(seen.details, shortened ? text : QString());
    }

    // Keys typed before a question showed do not answer it, however many:
    // once the person pauses it takes keys, and Escape always says no.
    void aQuestionTakesNoKeysTypedAhead()
    {
        // The guards read this through their lambdas, so for them time passes only where the test
        // adds to it.
        qint64 now = 0;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Tarnivox"), QStringLiteral("Delete it for good?"),
                        QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        const TypeAheadGuard guard(&box, 500, [&] { return now; });
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Looked up anew for each key, since an arrow key can move the focus to another button.
        const auto keyTo = [&box] { return box.focusWidget() ? box.focusWidget() : static_cast<QWidget *>(&box); };
        for (int i = 0; i < 3; ++i)
            for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return, Qt::Key_Y, Qt::Key_Space}) {
                // 18 keys at 150 ms reach 2700 ms, far past the guard's 500, yet no gap is over
                // 150: the quiet time has to run from the last key, not from when the box showed.
                now += 150;
                QTest::keyClick(keyTo(), key);
            }
        QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton);
        QVERIFY2(box.isVisible() && !box.clickedButton(), "keys typed ahead answered the question");
        // From 2700 to 3200 ms: a pause of exactly 500 must already be enough.
        now += 500;
        QTest::keyClick(keyTo(), Qt::Key_Y);
        QTRY_COMPARE(box.clickedButton(), box.button(QMessageBox::Yes));

        QMessageBox second(QMessageBox::Warning, QStringLiteral("Tarnivox"), QStringLiteral("Delete it for good?"),
                           QMessageBox::Yes | QMessageBox::No);
        second.setEscapeButton(QMessageBox::No);
        const TypeAheadGuard secondGuard(&second, 500, [&] { return now; });
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        // Still inside the 500 ms of quiet that other keys have to wait for.
        now += 10;
        QTest::keyClick(second.focusWidget() ? second.focusWidget() : &second, Qt::Key_Escape);
        QTRY_COMPARE(second.clickedButton(), second.button(QMessageBox::No));
    }

    // A list too long for the screen shows its first lines and says how many
    // more the details hold.
    void aLongListShowsItsHead()
    {
        QStringList folders;
        // Lines of 313 to 315 characters without a blank, so the list tests width as well as
        // height.
        for (int i = 0; i < 400; ++i)
            folders << QStringLiteral("/deep/tree/%1/").arg(i) + QString(300, QLatin1Char('x'));
        const QString text = QStringLiteral("These folders could not be read:\n<b>bold</b>\n") + folders.join(QLatin1Char('\n'));
        const Seen seen = showAndLook(text);
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        QVERIFY(seen.size.width() <= screen.width() && seen.size.height() <= screen.height());
        // The tags must come back as typed, not taken as markup or dropped.
        QVERIFY(seen.text.startsWith(QStringLiteral("These folders could not be read:\n<b>bold</b>\n")));
        QVERIFY(seen.text.contains(QStringLiteral("more lines")));
        QCOMPARE(seen.details, text);
    }
};

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"

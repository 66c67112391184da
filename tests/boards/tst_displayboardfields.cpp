// The time and name fields of the board layouts, and the look-ups of a
// board that has no race models yet.

#include "testmain.h"

#include "boardframes.h"

#include "boards/functiondisplayboard.h"
#include "models/result.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3::UI;

class TestDisplayboardFields : public QObject
{
    Q_OBJECT

private slots:
    void fitNameText_data();
    void fitNameText();
    void signOf();
    void timeFieldFlags_data();
    void timeFieldFlags();
    void namesAreValuesWithoutControlBytes();
    void nothingBeforeTheModels();
};

void TestDisplayboardFields::fitNameText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("fitted");
    QTest::addColumn<int>("answer");
    // The answer counts the characters before filling up: 6 and 3 for the names that were cut, but
    // 3 for "ABC", although its text is filled to 6. A cut inside a word gives up one more letter
    // for the point, as in "AB.".
    QTest::newRow("cut after a blank") << "ABCD EFGH" << 6 << "ABCD  " << 6;
    QTest::newRow("cut in a word") << "ABCD EFGH" << 3 << "AB." << 3;
    QTest::newRow("fits, filled up") << "ABC" << 6 << "ABC   " << 3;
}

void TestDisplayboardFields::fitNameText()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(QString, fitted);
    QFETCH(int, answer);
    FunctionDisplayboard board(nullptr);
    QString out;
    QCOMPARE(board.fitNameText(name, &out, &width, 0, 0, false), answer);
    QCOMPARE(out, fitted);
}

void TestDisplayboardFields::signOf()
{
    // Zero has no sign, and the answer is the null character, not a blank.
    QCOMPARE(FunctionDisplayboard::signOf(0), char(0));
    QCOMPARE(FunctionDisplayboard::signOf(-5), '-');
    QCOMPARE(FunctionDisplayboard::signOf(5), '+');
}

void TestDisplayboardFields::timeFieldFlags_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("leadingBlank");
    // Width code 2304 on the default visualization mode 8192.
    QTest::newRow("kind 0") << 0 << qint64(123456) << uint(8192 | 1024) << 0 << false;
    // A positive time of kind 2 gets a blank at the address and starts one column later, with
    // flags 770 = 514 + 256. A negative one starts at the address itself with 514.
    QTest::newRow("kind 2 positive") << 2 << qint64(123456) << uint(8192 | 770) << 1 << true;
    QTest::newRow("kind 2 negative") << 2 << qint64(-123456) << uint(8192 | 514) << 0 << false;
}

void TestDisplayboardFields::timeFieldFlags()
{
    QFETCH(int, kind);
    QFETCH(qint64, time);
    QFETCH(uint, flags);
    QFETCH(int, column);
    QFETCH(bool, leadingBlank);
    FunctionDisplayboard board(nullptr);
    // The expected flags contain this mode, so a changed default is reported here and not as a
    // puzzling difference between frames.
    QCOMPARE(board.visualizationMode.load(), 8192u);
    const uint address = FunctionDisplayboard::lineAddress(2, 3);
    const QList<QByteArray> written =
        framesOf(board, [&] { board.writeTimeField(address, time, 2304u, kind, 0); });
    // The expected frames come from the device's own writers. Their order counts: the blank goes
    // out before the time.
    const QList<QByteArray> expected = framesOf(board, [&] {
        if (leadingBlank)
            board.device().writeLine(address, " ");
        board.device().writeTimeLine(address + uint(column), flags, 0, time, nullptr, 0, boost::none, false);
    });
    QCOMPARE(written, expected);

    // Any other kind: nine blanks.
    const QList<QByteArray> blanks = framesOf(board, [&] { board.writeTimeField(address, time, 2304u, 4, 0); });
    QCOMPARE(blanks, framesOf(board, [&] { board.device().writeLine(address, "%s", "         "); }));
}

void TestDisplayboardFields::namesAreValuesWithoutControlBytes()
{
    // A name with a format, a frame end and an escape stays one value.
    const QString name = QStringLiteral("%s%n\x03\x1b" "AB");
    // The control bytes 03 and 1B become blanks, one for one, so the length stays the same. The
    // percent signs stay as they are, since the name is passed on as a value and never as a
    // format.
    QCOMPARE(FunctionDisplayboard::boardText(name), QStringLiteral("%s%n  AB"));
    FunctionDisplayboard board(nullptr);
    QString out;
    // The cleaned name has exactly 8 characters: "%s%n", two blanks and "AB". It therefore fits
    // without a cut or a filling.
    int width = 8;
    board.fitNameText(name, &out, &width, 0, 0, false);
    QCOMPARE(out, QStringLiteral("%s%n  AB"));
}

void TestDisplayboardFields::nothingBeforeTheModels()
{
    // A board without a race has no models to ask. The look-ups must then answer "nothing" and
    // must not reach through a null pointer.
    FunctionDisplayboard board(nullptr);
    DisplayboardCommand command;
    command.code = 128;
    command.bibNumber = 7u;
    command.run = 1;
    // The time and the penalty start with values, so the checks below prove that
    // collectDisplayData() empties the one and zeroes the other even when it finds no data.
    boost::optional<qint64> time = 5;
    Result result;
    qint64 penalty = 9;
    const boost::optional<int> boardIndex = 0;
    const QList<QByteArray> frames = framesOf(board, [&] {
        board.collectDisplayData(command, time, 0, &boardIndex, 0, boost::none, result, &penalty, nullptr, nullptr);
        board.athleteNameText(0, 7, 1, 0, 0, 0, 0, 0, 0, 10, 0, false, 0, 0x80, nullptr, false);
    });
    QVERIFY(frames.isEmpty());
    QVERIFY(!time);
    QCOMPARE(penalty, qint64(0));
    QVERIFY(!board.isRankShown(1, nullptr));
    QVERIFY(!board.laneOfBib(7, 1));
    QVERIFY(!board.findBibEvent(command));
    QCOMPARE(board.currentProgramValue(1, 1), 0);
}

template struct DravoTest::Registration<TestDisplayboardFields>;
#include "tst_displayboardfields.moc"

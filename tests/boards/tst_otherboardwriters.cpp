// The lines of other makers' boards and the row builders that need no race:
// byte goldens, blanking frames, fields cut to their width.

#include "testmain.h"

#include "boardframes.h"

#include "boards/boardline.h"
#include "boards/functiondisplayboard.h"
#include "boards/othermakerlines.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

// Compares the bytes and texts the board writers produce with literal expected values. A board
// test builds a FunctionDisplayboard on a null pointer, wraps one writer call in a lambda and
// hands it to a helper: onlyFrame() gives back the bytes of the single frame sent, lineText() the
// text announced through the device's signal. Other tests call static formatters directly and need
// no board. Times are counted in ticks, 50000 to the second, so the 500 seen in the tests is one
// hundredth.
constexpr qint64 SECOND = 50000;

// Expects write to cause exactly one frame. With another number it returns a text such as "<0
// frames>", so the caller's comparison fails and shows how many came.
QByteArray onlyFrame(FunctionDisplayboard &board, const std::function<void()> &write)
{
    const QList<QByteArray> frames = framesOf(board, write);
    return frames.size() == 1 ? frames.first() : QByteArray("<" + QByteArray::number(frames.size()) + " frames>");
}

// The character-board text written at column 0 of board 0.
QString lineText(FunctionDisplayboard &board, const std::function<void()> &write)
{
    QSignalSpy spy(&board.device(), &DeviceDisplayboard::displayboardDataInternal);
    write();
    // Argument 2 of the signal is the text. Texts are joined in the order they were emitted,
    // without regard to line or column, so several fields run together.
    QString text;
    for (const QList<QVariant> &call : spy)
        text += call.at(2).toString();
    return text;
}

} // namespace

class TestOtherBoardWriters : public QObject
{
    Q_OBJECT

private slots:
    void telecron();
    void omegaFramesCarryTwelveCharacters();
    void boardType4LineWithEcho();
    void boardType4TimeLine_data();
    void boardType4TimeLine();
    void trackRecord();
    void lineLetters();
    void sampleTime_data();
    void sampleTime();
    void rankLaneHeader_data();
    void rankLaneHeader();
    void lapCounterOverThousand();
    void lapsBehindTexts();
    void formatsStayInTheirField();
};

void TestOtherBoardWriters::telecron()
{
    FunctionDisplayboard board(nullptr);
    const qint64 time = ((1 * 60 + 2) * 60 + 3) * SECOND + 45 * 500;
    // The time 1:02:03.45 goes out smallest unit first: 45, 03, 02, then a1 for hour 1. The nibble
    // a is a blank digit, so bib 7 becomes 7a aa.
    QCOMPARE(onlyFrame(board, [&] { board.otherMakerLines().writeTelecronTime(7, time, '1'); }).toHex(' '),
             QByteArray("1e 00 45 03 02 a1 7a aa f0"));
    QCOMPARE(onlyFrame(board, [&] { board.otherMakerLines().clearTelecronTime(); }).toHex(' '),
             QByteArray("1e 00 aa aa aa aa aa aa f0"));
    // Letter '0' hides the hundredths.
    QCOMPARE(onlyFrame(board, [&] { board.otherMakerLines().writeTelecronTime(7, time, '0'); }).toHex(' '),
             QByteArray("1e 00 aa 03 02 a1 7a aa f0"));
    // A bib above 999 is four blanks.
    QCOMPARE(onlyFrame(board, [&] { board.otherMakerLines().writeTelecronTime(1000, time, '1'); }).mid(6, 2).toHex(' '),
             QByteArray("aa aa"));
}

void TestOtherBoardWriters::omegaFramesCarryTwelveCharacters()
{
    FunctionDisplayboard board(nullptr);
    // Cuts the text out of a frame: from behind the first "0000" up to the byte 04. It relies on
    // the header holding that run of zeros.
    const auto textOf = [](const QByteArray &frame) {
        const int from = frame.indexOf("0000") + 4;
        return frame.mid(from, frame.indexOf('\x04', from) - from);
    };
    const QByteArray blank = onlyFrame(board, [&] { board.otherMakerLines().clearOmegaDisplay(); });
    QVERIFY(blank.startsWith(QByteArray("\x01\x13N F$\x02\x10", 8)));
    QCOMPARE(textOf(blank), QByteArray(12, ' '));
    for (int kind : {2, 3, 5}) {
        for (bool running : {false, true}) {
            const QByteArray frame
                = onlyFrame(board, [&] { board.otherMakerLines().writeOmegaTime(75 * SECOND, kind, running, false); });
            QCOMPARE(frame.at(2), running ? 'R' : 'N');
            QCOMPARE(textOf(frame).size(), 12);
        }
    }
}

void TestOtherBoardWriters::boardType4LineWithEcho()
{
    FunctionDisplayboard board(nullptr);
    QSignalSpy echo(&board.device(), &DeviceDisplayboard::displayboardDataInternal);
    const QByteArray frame = onlyFrame(board, [&] { board.otherMakerLines().writeBoardType4Line(3, "ABCDEFGHIJKL"); });
    QCOMPARE(frame, QByteArray("\x01\x14S02\x02\x08\n\n\nA \x02") + "BCDEFGHIJKL \x04");
    QCOMPARE(echo.size(), 1);
    QCOMPARE(echo.at(0).at(0).toInt(), 3);
    QVERIFY(!echo.at(0).at(2).toString().contains(QChar(0x04)));
}

void TestOtherBoardWriters::boardType4TimeLine_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("bib");
    QTest::addColumn<int>("place");
    QTest::addColumn<char>("letter");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray t = "      12.34 ";
    QTest::newRow("line 2, bib, place") << 2 << 7 << 3 << 'D' << "B007     " + t + "03\r";
    QTest::newRow("bib 1000 is none") << 2 << 1000 << 3 << 'D' << "B        " + t + "03\r";
    QTest::newRow("line 0, letter") << 0 << 7 << 3 << 'D' << "007D    " + t + "03 \r";
    // With letter '1' a dot stands where D stood, and the hundredths and the place are blank
    // although both were passed.
    QTest::newRow("line 0, no letter") << 0 << 7 << 3 << '1' << "007.    " + QByteArray("      12    ") + "   \r";
}

void TestOtherBoardWriters::boardType4TimeLine()
{
    QFETCH(int, line);
    QFETCH(int, bib);
    QFETCH(int, place);
    QFETCH(char, letter);
    QFETCH(QByteArray, expected);
    FunctionDisplayboard board(nullptr);
    const QByteArray frame = onlyFrame(board, [&] {
        board.otherMakerLines().writeBoardType4TimeLine(line, bib, 12 * SECOND + 34 * 500, place, letter, 7);
    });
    QCOMPARE(frame.size(), 24);
    QCOMPARE(frame, expected);
}

void TestOtherBoardWriters::trackRecord()
{
    FunctionDisplayboard board(nullptr);
    OtherMakerLines::TrackRecordEntry entry;
    entry.bib = 12u;
    entry.lane = 3u;
    entry.runningTime = 12 * SECOND + 34 * 500;
    entry.gap = 5 * 500;
    entry.lapCount = 2u;
    OtherMakerLines::TrackRecordEntry placeholder;
    // An entry with this bib leaves its half of the record blank, even though it carries a running
    // time.
    placeholder.bib = uint(FunctionDisplayboard::TWO_LANE_PLACEHOLDER_BIB);
    placeholder.runningTime = SECOND;
    QByteArray frame
        = onlyFrame(board, [&] { board.otherMakerLines().writeBoardType4TrackRecord(false, &entry, &placeholder); });
    // 129 bytes are three blocks of 43. In the first block, entry one fills the 20 bytes from
    // offset 1 and entry two the 20 from offset 22.
    QCOMPARE(frame.size(), 129);
    QCOMPARE(frame.mid(0, 43), frame.mid(43, 43));
    QCOMPARE(frame.mid(1, 20), QByteArray("123   1234 0 5    2 "));
    QCOMPARE(frame.mid(22, 20), QByteArray(20, ' '));
    // With the first argument true the hundredths are blanked: the four bytes that held 1234 now
    // hold 12 and two blanks.
    frame = onlyFrame(board, [&] { board.otherMakerLines().writeBoardType4TrackRecord(true, &entry, nullptr); });
    QCOMPARE(frame.mid(5, 6), QByteArray("  12  "));
}

void TestOtherBoardWriters::lineLetters()
{
    FunctionDisplayboard board(nullptr);
    QCOMPARE(onlyFrame(board, [&] { board.otherMakerLines().writeBoardType4LineLetter(0); }),
             QByteArray(23, ' ') + '\r');
    QCOMPARE(onlyFrame(board, [&] { board.otherMakerLines().writeBoardType4LineLetter(2); }),
             'B' + QByteArray(22, ' ') + '\r');
    QCOMPARE(onlyFrame(board, [&] { board.otherMakerLines().clearBoardType4Screen(); }),
             QByteArray("\x01\x02\x0C\x04"));
    QCOMPARE(onlyFrame(board, [&] { board.otherMakerLines().writeBoardType4Lane(boost::none); }),
             QByteArray("L   C                \r"));
}

void TestOtherBoardWriters::sampleTime_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("precision");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<QString>("expected");
    // At this precision the sample is 12:34:56.7, ten characters. It is cut on the left, so the
    // hour loses its tens digit.
    QTest::newRow("tenths in 9") << 9 << 3 << false << "2:34:56.7";
    QTest::newRow("seconds in 9") << 9 << 5 << false << " 12:34:56";
    // The last nine characters of 12:34:56.78 begin with a colon, which a blank replaces.
    QTest::newRow("cut at a colon") << 9 << 2 << false << " 34:56.78";
    QTest::newRow("numeric filled") << 12 << 0 << true << " 1234567890 ";
}

void TestOtherBoardWriters::sampleTime()
{
    QFETCH(int, width);
    QFETCH(int, precision);
    QFETCH(bool, numeric);
    QFETCH(QString, expected);
    QCOMPARE(FunctionDisplayboard::sampleTime(width, precision, numeric), expected);
}

void TestOtherBoardWriters::rankLaneHeader_data()
{
    QTest::addColumn<int>("bib");
    QTest::addColumn<int>("rank");
    QTest::addColumn<bool>("labels");
    QTest::addColumn<QString>("expected");
    QTest::newRow("rank and bib") << 123 << 5 << false << "5    123 ";
    QTest::newRow("no rank, wide bib") << 12345 << 0 << false << "    ---- ";
    QTest::newRow("no rank") << 42 << 0 << false << "      42 ";
    QTest::newRow("rank, wide bib") << 12345 << 7 << false << "7   ---- ";
    QTest::newRow("labels") << 123 << 5 << true << "R 5 N123";
    // With labels the bib has room for three digits, so 1234 already turns into dashes; without
    // them it has four.
    QTest::newRow("labels, large bib") << 1234 << 5 << true << "R 5 N--- ";
}

void TestOtherBoardWriters::rankLaneHeader()
{
    QFETCH(int, bib);
    QFETCH(int, rank);
    QFETCH(bool, labels);
    QFETCH(QString, expected);
    FunctionDisplayboard board(nullptr);
    QCOMPARE(lineText(board, [&] { board.drawRankLaneHeader(bib, 0, 1, nullptr, 0, 0, rank, labels, false); }),
             expected);
    QVERIFY(framesOf(board, [&] { board.drawRankLaneHeader(boost::none, 0, 1, nullptr, 0, 0, 5, false, false); })
                .isEmpty());
}

void TestOtherBoardWriters::lapCounterOverThousand()
{
    FunctionDisplayboard board(nullptr);
    // The lap count has three characters, so 1000 becomes dashes. Only the beginning is compared,
    // as lineText() returns everything the call wrote.
    const QString text = lineText(board, [&] { board.drawLapCounter(0, 0, 75 * SECOND, 1000, 2, 0, false, 0); });
    QVERIFY2(text.startsWith(QLatin1String("---")), qPrintable(text));
    QVERIFY(lineText(board, [&] { board.drawLapCounter(0, 0, 75 * SECOND, 12, 2, 0, false, 0); })
                .startsWith(QLatin1String(" 12")));
}

void TestOtherBoardWriters::lapsBehindTexts()
{
    QCOMPARE(FunctionDisplayboard::lapsBehindText(1, false), QStringLiteral("-1 lap  "));
    QCOMPARE(FunctionDisplayboard::lapsBehindText(3, false), QStringLiteral("-3 laps "));
    QCOMPARE(FunctionDisplayboard::lapsBehindText(3, true), QStringLiteral(" -3 laps "));
}

// A five-digit rank and long times are cut to the 15 characters of a
// ranking line, never written past them.
void TestOtherBoardWriters::formatsStayInTheirField()
{
    // Uncut, the text would be 12345N123R4T1234567890. The width in %3lld is only a minimum, so
    // the limit of 15 is what stops it after 123.
    const QByteArray line = BoardLine::format(15, "%dN%3lldR%01lldT%3lld", 12345, 123LL, 4LL, 1234567890LL);
    QCOMPARE(line, QByteArray("12345N123R4T123"));
    QCOMPARE(BoardLine::format(15, "%dN%2lld %s", 12345, 99LL, "1:23:45:56.7890").size(), 15);
    // A translation whose conversions differ is not used.
    QCOMPARE(FunctionDisplayboard::boardFormat("Number", "%dN%2lld %s"), QByteArray("%dN%2lld %s"));
}

// The explicit instantiation makes the compiler generate the template's members for this class,
// although nothing else here uses them.
template struct DravoTest::Registration<TestOtherBoardWriters>;

#include "tst_otherboardwriters.moc"

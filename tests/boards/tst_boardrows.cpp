// The row builders and rank tables on an open race with a ranking: the
// rank limit, empty positions, laps behind, bibs by board type and the
// two-lane result line.

#include "testmain.h"

#include "openrace.h"
#include "raceevents.h"

#include "boardframes.h"

#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

constexpr qint64 START = 3000000000LL;
// Ticks per second: the times below are written in seconds and multiplied by this, so 61 s is
// 3050000 ticks.
constexpr qint64 SECOND = 50000;

// Column and text of each character-board write while write runs.
QList<QPair<int, QString>> lineTexts(FunctionDisplayboard &board, const std::function<void()> &write)
{
    // The spy records only what is emitted while it exists, so it has to be created before write
    // runs.
    QSignalSpy spy(&board.device(), &DeviceDisplayboard::displayboardDataInternal);
    write();
    QList<QPair<int, QString>> texts;
    for (const QList<QVariant> &call : spy)
        texts << qMakePair(call.at(1).toInt(), call.at(2).toString());
    // One pair per write, in the order sent. The tests rely on that order when they look at the
    // first or the last entry.
    return texts;
}

// x and text of each graphic text while write runs.
QList<QPair<int, QString>> graphicTexts(FunctionDisplayboard &board, const std::function<void()> &write)
{
    // Same method as lineTexts, but for drawText, whose x is argument 1 and whose text is argument
    // 3.
    QSignalSpy spy(&board.device(), &DeviceDisplayboard::drawText);
    write();
    QList<QPair<int, QString>> texts;
    for (const QList<QVariant> &call : spy)
        texts << qMakePair(call.at(1).toInt(), call.at(3).toString());
    return texts;
}

} // namespace

// The tests share one race whose ranking is calculated once, in initTestCase. They draw directly
// on its board and compare the device signals or the frames that result. A test that changes a
// setting of the race must put it back, as lapsBehind does.
class TestBoardRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void rankLimit_data();
    void rankLimit();
    void emptyPositionWritesThirtySixBlanks();
    void lapsBehind_data();
    void lapsBehind();
    void bibColumnByBoardType_data();
    void bibColumnByBoardType();
    void bibOverNineNinetyNine_data();
    void bibOverNineNinetyNine();
    void heatGaps();
    void twoLaneResult_data();
    void twoLaneResult();
    void algeGapLines();
    void trackRecordOfABib();

private:
    RunningRace &race() { return *m_open->race(); }
    RunningDisplayboard &board() { return *race().displayboard.load(); }

    std::unique_ptr<RaceTest::OpenRace> m_open;
};

void TestBoardRows::initTestCase()
{
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    race().setProgramType(RunningRace::SINGLE_START);
    // Bibs 1 to 4 a second apart from 61 s; bib 5 5 s, bib 6 12 min and
    // bib 7 11 h behind the leader.
    const qint64 times[] = {61, 62, 63, 64, 66, 61 + 12 * 60, 61 + 11 * 3600};
    // Each bib starts at START and stops times[bib - 1] seconds later: bib 3 after 63 s, bib 6
    // after 781 s, bib 7 after 39661 s. The times rise with the bib, so each bib's rank equals its
    // number, and the tests can ask for a position and know the bib.
    for (qint64 bib = 1; bib <= 7; ++bib) {
        race().eventsModel->add(
            RaceTest::makeEvent(race(), bib, 1, Vek3Enum::QSTART, START, EventBits::START_BIT_FLAG));
        race().eventsModel->add(RaceTest::makeEvent(race(), bib, 1, Vek3Enum::QSTOP,
                                                    START + times[bib - 1] * SECOND, EventBits::STOP_BIT_FLAG));
    }
    race().rankingModel->calcRanking(true);
    QVERIFY(race().rankingModel->isRankingValid());
    // The position tests depend on exactly seven ranked rows: 7 is the last filled position, 8 and
    // 9 are empty.
    QCOMPARE(race().rankingModel->count(), 7);
}

void TestBoardRows::cleanupTestCase()
{
    m_open.reset();
}

void TestBoardRows::rankLimit_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("drawn");
    // A limit includes its own position, so 3 of 3 is drawn and 4 of 3 is not. Limit 0 means no
    // limit, yet position 8 is still refused because only seven bibs are ranked.
    QTest::newRow("3 of limit 3") << 3 << 3 << true;
    QTest::newRow("4 over limit 3") << 4 << 3 << false;
    QTest::newRow("5 without limit") << 5 << 0 << true;
    QTest::newRow("8 not ranked") << 8 << 0 << false;
}

void TestBoardRows::rankLimit()
{
    QFETCH(int, position);
    QFETCH(int, limit);
    QFETCH(bool, drawn);
    // Created before both draws, so a refused position leaves one entry from each of them.
    QSignalSpy cleared(&board().device(), &DeviceDisplayboard::resetRect);
    QCOMPARE(board().drawRankColumn(1, position, 0, 2, boost::none, 1, 128, limit), drawn);
    QCOMPARE(board().drawRankingRow(1, position, 0, 2, boost::none, 2, 128, limit), drawn);
    // A row that is not drawn is blanked: 12 units high at y 12, 8 at y 16.
    if (!drawn) {
        // Entry 0 comes from drawRankColumn and entry 1 from drawRankingRow, in the order of the
        // calls. Only arguments 1 to 3 are compared.
        QCOMPARE(cleared.size(), 2);
        QCOMPARE(cleared.at(0).mid(1, 3), (QList<QVariant>{12, 180, 12}));
        QCOMPARE(cleared.at(1).mid(1, 3), (QList<QVariant>{16, 180, 8}));
    }
}

void TestBoardRows::emptyPositionWritesThirtySixBlanks()
{
    // Position 9 lies beyond the seven ranked bibs: the call answers false but still has to
    // overwrite the old line. A failing QVERIFY inside the lambda leaves only the lambda, so the
    // comparison below runs in either case.
    const auto texts = lineTexts(board(), [&] { QVERIFY(!board().drawRankedEntry(9, 2, 4, boost::none)); });
    QCOMPARE(texts, (QList<QPair<int, QString>>{qMakePair(0, QString(36, QLatin1Char(' ')))}));
}

void TestBoardRows::lapsBehind_data()
{
    QTest::addColumn<int>("laps");
    QTest::addColumn<QString>("text");
    // The singular gets one more blank at the end, so both texts are nine characters long and
    // cover each other completely.
    QTest::newRow("one lap") << 1 << QStringLiteral(" -1 lap  ");
    QTest::newRow("three laps") << 3 << QStringLiteral(" -3 laps ");
}

void TestBoardRows::lapsBehind()
{
    QFETCH(int, laps);
    QFETCH(QString, text);
    // The pointer is used on the next line, so a missing program must end the test here.
    QVERIFY(race().prgPsegStart);
    race().prgPsegStart->setIsShowRankLap(true);
    const auto texts = lineTexts(board(), [&] {
        board().drawLapsBehindShort(2, 1, 0, 4, 0, 2, 61 * SECOND, laps, 0, 0, false, 0, 0);
    });
    // Switched off before the first check that could leave the function, so a failing row does not
    // hand the setting on to later tests.
    race().prgPsegStart->setIsShowRankLap(false);
    // The text may stand anywhere within any of the writes, so neither its column nor the other
    // parts of the row are fixed by this test.
    bool found = false;
    for (const auto &t : texts)
        found = found || t.second.contains(text);
    QVERIFY2(found, qPrintable(QStringLiteral("%1 not in %2").arg(text).arg(texts.size())));
}

void TestBoardRows::bibColumnByBoardType_data()
{
    QTest::addColumn<int>("boardType");
    QTest::addColumn<int>("bib");
    QTest::addColumn<QString>("bibText");
    // 999 is drawn as three dashes and 998 still as a number, which marks the edge between the
    // two.
    QTest::newRow("wide, 999") << 1 << 999 << QStringLiteral("---");
    QTest::newRow("wide, 998") << 1 << 998 << QStringLiteral("998");
}

void TestBoardRows::bibColumnByBoardType()
{
    QFETCH(int, boardType);
    QFETCH(int, bib);
    QFETCH(QString, bibText);
    const auto texts = graphicTexts(board(), [&] {
        board().drawRankRowWide(boardType, bib, 1, 0, 5, 61 * SECOND, 0, false, 128);
    });
    // Guards the two accesses below. Further texts after the rank and the bib are allowed.
    QVERIFY(texts.size() >= 2);
    QCOMPARE(texts.at(0), qMakePair(0, QStringLiteral("5  ")));
    QCOMPARE(texts.at(1), qMakePair(56, bibText));
}

void TestBoardRows::bibOverNineNinetyNine_data()
{
    QTest::addColumn<int>("boardType");
    QTest::addColumn<QString>("text");
    // Rank 5, a blank, the character 0xFF and three blanks: the bib 1000 is left out. fromLatin1
    // is needed because the lone byte 0xFF is not valid UTF-8.
    QTest::newRow("type 1: rank and blanks") << 1 << QString::fromLatin1("5 \xFF   ");
    // The literal is split after \xFF because the digits of 1000 would otherwise be read as part
    // of the hex escape.
    QTest::newRow("type 13: rank and bib") << 13 << QString::fromLatin1("5 \xFF" "1000");
}

void TestBoardRows::bibOverNineNinetyNine()
{
    QFETCH(int, boardType);
    QFETCH(QString, text);
    const auto texts = graphicTexts(board(), [&] {
        board().drawLapsBehind(boardType, 1000, 1, 0, 1, 0, 5, 61 * SECOND, 0, 0, 0, false, 128, 0);
    });
    QVERIFY(!texts.isEmpty());
    // Only the first text is fixed, since rank and bib are drawn together in it at x 0.
    QCOMPARE(texts.first(), qMakePair(0, text));
}

void TestBoardRows::heatGaps()
{
    // The x and text the heat table draws after the rank for a position.
    const auto gapCell = [&](int position) {
        // Both pointers are filled by the lookup: the row at the position and the leader its gap
        // is measured against.
        RankingsListModelEx::RankingPtr row;
        RankingsListModelEx::RankingPtr leader;
        if (!race().rankingModel->findRankInGroup(position, boost::none, &row, &leader) || !row || !leader)
            return qMakePair(-1, QString());
        const auto texts = graphicTexts(board(), [&] { board().drawRankLaneNumberTable(0, row, leader, false, 0, 128); });
        // Exactly two texts are expected, the rank and then the cell. The x values -1 (no such
        // row) and -2 (another number of texts) come with an empty string, so the checks below
        // fail on them.
        return texts.size() == 2 ? texts.at(1) : qMakePair(-2, QString());
    };
    // The leader has 61 s, so positions 5, 6 and 7 are 5 s, 720 s and 39600 s behind.
    const auto fiveSeconds = gapCell(5);
    const auto twelveMinutes = gapCell(6);
    const auto elevenHours = gapCell(7);
    QVERIFY2(fiveSeconds.second.endsWith(QLatin1String("+5.00")), qPrintable(fiveSeconds.second));
    // At least tenths for 12 min, with the sign.
    QVERIFY2(twelveMinutes.second.endsWith(QLatin1String("12:00.0")), qPrintable(twelveMinutes.second));
    QVERIFY(twelveMinutes.second.contains(QLatin1Char('+')));
    // 12 min start 22 units further right (the text's own width aside).
    QVERIFY(twelveMinutes.first >= fiveSeconds.first + 22);
    // Together with the check above this bounds both cells: the 12 min text starts left of 90, and
    // the 5 s text therefore left of 68.
    QVERIFY(twelveMinutes.first < 90);
    // Too wide a gap: the number cell instead.
    QCOMPARE(elevenHours.first, 40);
    // The leading N tells the number cell from a gap, which would carry a sign and a time.
    QVERIFY(elevenHours.second.startsWith(QLatin1Char('N')));
}

void TestBoardRows::twoLaneResult_data()
{
    QTest::addColumn<qint64>("red");
    QTest::addColumn<qint64>("blue");
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("secondColumn");
    // For equal times the line is first cleared with 18 blanks, and SAMETIME then goes to column
    // 4. For different times the nine characters of the winner text fill columns 0 to 8, so the
    // gap cannot start before column 9.
    QTest::newRow("same time") << 61 * SECOND << 61 * SECOND << QString(18, QLatin1Char(' ')) << 4;
    QTest::newRow("red faster") << 61 * SECOND << 62 * SECOND << QStringLiteral(" Winner  ") << 9;
}

void TestBoardRows::twoLaneResult()
{
    QFETCH(qint64, red);
    QFETCH(qint64, blue);
    QFETCH(QString, first);
    QFETCH(int, secondColumn);
    const auto texts = lineTexts(board(), [&] { board().drawTwoLaneResult(0, red, blue); });
    QVERIFY(texts.size() >= 2);
    QCOMPARE(texts.at(0), qMakePair(0, first));
    // A lower bound is enough here, because the column of the gap may shift with its width. The
    // column of SAMETIME is fixed exactly below.
    QVERIFY(texts.last().first >= secondColumn);
    if (red == blue)
        QCOMPARE(texts.last(), qMakePair(4, QStringLiteral("SAMETIME")));
    else
        QVERIFY(texts.last().second.contains(QLatin1Char('+')));
}

void TestBoardRows::algeGapLines()
{
    // Both gaps are given, so three lines are sent. The letter A, B or C names the line, and bib 7
    // is padded to 007.
    const QList<QByteArray> all = framesOf(board(), [&] {
        board().drawGapRunningGap(7, 5 * SECOND, 61 * SECOND, 2 * SECOND);
    });
    QCOMPARE(all.size(), 3);
    // Lines 1 to 3: gap, running time, second gap, each with the bib.
    QCOMPARE(all.at(0).left(4), QByteArray("A007"));
    QCOMPARE(all.at(1).left(4), QByteArray("B007"));
    QCOMPARE(all.at(2).left(4), QByteArray("C007"));
    // Without gaps only the running time is sent. It keeps the letter B and does not move up to
    // the first line.
    const QList<QByteArray> timeOnly = framesOf(board(), [&] {
        board().drawGapRunningGap(7, boost::none, 61 * SECOND, boost::none);
    });
    QCOMPARE(timeOnly.size(), 1);
    QCOMPARE(timeOnly.at(0).left(4), QByteArray("B007"));
}

void TestBoardRows::trackRecordOfABib()
{
    // Only the first track gets a bib. It is bib 3, whose 63 s from initTestCase are the time
    // expected in the frame.
    DisplayboardCommand command;
    command.code = 128;
    command.firstTrackBib = 3u;
    command.run = 1;
    command.logicalChannel = Vek3Enum::QSTOP;
    const QList<QByteArray> frames = framesOf(board(), [&] { board().drawTrackRecords(command, false); });
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.at(0).size(), 129);
    // The first entry carries bib 3 and its time 1:03.00 from offset 1; the
    // second, without a bib, keeps the blanks of the record.
    QCOMPARE(frames.at(0).mid(1, 2), QByteArray("3 "));
    // 63 s are 1 min 03 s and no hundredths, written without separators as 10300 after one blank.
    QCOMPARE(frames.at(0).mid(5, 6), QByteArray(" 10300"));
    // Only the code changes from the call above, so the empty result shows that 41 draws no
    // records at all.
    command.code = 41;
    QVERIFY(framesOf(board(), [&] { board().drawTrackRecords(command, false); }).isEmpty());
}

template struct DravoTest::Registration<TestBoardRows>;
#include "tst_boardrows.moc"

// The main lines, displayboard and automatic start printouts against their
// goldens on an open race with its real running displayboard: logic cells
// of every kind, noise filters, hold-offs, pauses, board addresses with and
// without answers, the sequence forms; and nothing without a bound race.

#include "testmain.h"

#include "openrace.h"
#include "printerfixture.h"

#include "app/application.h"
#include "boards/displayboardlayout.h"
#include "boards/runningdisplayboard.h"
#include "models/startinglistslistmodelex.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace PrintoutsTest;

namespace {

constexpr qint64 SECOND = 50000;
constexpr qint64 TICKS_PER_MS = 50;
// Midnight of 14 March 2026: day 20526 since 1 January 1970.
constexpr qint64 MARCH_14 = 20526LL * 4320000000LL;

struct Line
{
    uint logicalChannel;
    qint64 holdoffMs;
};
using Lines = QVector<Line>;

struct Filters
{
    bool start = false;
    bool lap = false;
    bool stop = false;
    bool aux = false;
};

AutostartSequence sequence(boost::optional<uint> first, boost::optional<uint> last, int increment, uint run,
                           boost::optional<qint64> startTime = boost::none,
                           boost::optional<qint64> interval = boost::none)
{
    AutostartSequence made;
    made.firstBib = first;
    made.lastBib = last;
    made.increment = increment;
    made.run = run;
    made.startTime = startTime;
    made.interval = interval;
    return made;
}

using Sequences = QVector<AutostartSequence>;

// A layout that answers the three query codes of the printout.
DisplayboardLayoutFunction describing(const QVariant &family, const QVariant &number, const QVariant &name)
{
    return [=](const DisplayboardCommand &command, uint) {
        switch (command.code) {
        case LayoutQuery::FAMILY:
            return family;
        case LayoutQuery::BOARD_NUMBER:
            return number;
        case LayoutQuery::NAME:
            return name;
        default:
            return QVariant();
        }
    };
}

} // namespace

Q_DECLARE_METATYPE(Lines)
Q_DECLARE_METATYPE(Filters)
Q_DECLARE_METATYPE(Sequences)

class TestLineConfigPrintouts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void mainLines_data();
    void mainLines();
    void displayboard();
    void autostart_data();
    void autostart();
    void automaticListIsPrintedAsItsSequence();
    void nothingWithoutARace();

private:
    Printer &printer() { return *m_race->app().printer(); }
    RunningRace &race() { return *m_race->race(); }
    RunningDisplayboard &board() { return *race().displayboard.load(); }
    void assign(const Lines &lines);
    std::unique_ptr<RaceTest::OpenRace> m_race;
};

void TestLineConfigPrintouts::initTestCase()
{
    m_race = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    QVERIFY(m_race->race());
    QVERIFY(race().displayboard.load());
}

void TestLineConfigPrintouts::cleanupTestCase()
{
    m_race.reset();
}

void TestLineConfigPrintouts::cleanup()
{
    printer().setRunningRace(&race());
    m_race->app().setDateFormat(Vek3Enum::DATE_FORMAT_DD_MM_YYYY);
    race().autostartSequences.set({});
}

// The four main lines carry these channels with these hold-offs; every
// other input is unassigned.
void TestLineConfigPrintouts::assign(const Lines &lines)
{
    race().physic2logic.clear();
    race().holdoffTimes.clear();
    for (int line = 0; line < lines.size(); ++line) {
        race().physic2logic.insert(line + 1, lines.at(line).logicalChannel);
        race().holdoffTimes.insert(line + 1, lines.at(line).holdoffMs * TICKS_PER_MS);
    }
}

void TestLineConfigPrintouts::mainLines_data()
{
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<Filters>("filters");
    QTest::addColumn<int>("programType");
    QTest::addColumn<QString>("golden");

    const int singleStart = RunningRace::SINGLE_START;
    QTest::newRow("start, manual, generic lap, not assigned; filters off")
        << Lines{{0, 1500}, {65525, 20}, {65526, 0}, {65533, 7}} << Filters{} << singleStart
        << "main_lines_filters_off";
    QTest::newRow("stop, lap 3, aux, start; filters on")
        << Lines{{65535, 100}, {3, 250}, {65534, 0}, {0, 9999}} << Filters{true, true, true, true} << singleStart
        << "main_lines_filters_on";
    QTest::newRow("vintage cars: tubes and manuals")
        << Lines{{0, 0}, {1, 0}, {2, 0}, {3, 0}} << Filters{false, true, false, true}
        << int(RunningRace::VINTAGE_CARS_TRAINING) << "main_lines_vintage";
}

void TestLineConfigPrintouts::mainLines()
{
    QFETCH(Lines, lines);
    QFETCH(Filters, filters);
    QFETCH(int, programType);
    QFETCH(QString, golden);
    assign(lines);
    race().setIsNoiseFilterStartOn(filters.start);
    race().setIsNoiseFilterLapOn(filters.lap);
    race().setIsNoiseFilterStopOn(filters.stop);
    race().setIsNoiseFilterAuxOn(filters.aux);
    const int oldType = race().programType();
    race().setProgramType(programType);
    PieceRecorder recorder(printer());
    printer().printMainLines();
    race().setProgramType(oldType);
    const QString mismatch = goldenMismatch(recorder.pieces(), golden);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestLineConfigPrintouts::displayboard()
{
    const auto before = board().layoutTable().activeLayouts();
    const uint stopPause = board().stopPause;
    const uint lapPause = board().lapPause;
    constexpr int DESCRIBED = 9001;
    constexpr int SILENT = 9002;
    board().layoutTable().setLayoutFunction(DESCRIBED, describing("ALGE", "3", "GAZ 4 rows"));
    board().layoutTable().setLayoutFunction(SILENT, [](const DisplayboardCommand &, uint) { return QVariant(); });
    std::array<int, 16> layoutIds;
    layoutIds.fill(-1);
    layoutIds[0] = DESCRIBED;
    layoutIds[5] = SILENT;
    board().layoutTable().replaceActiveLayouts(layoutIds);
    board().stopPause = 250;
    board().lapPause = 1000;

    PieceRecorder recorder(printer());
    printer().printConfigDisplayboard();

    std::array<int, 16> restored;
    for (std::size_t slot = 0; slot < restored.size(); ++slot)
        restored[slot] = before[slot].layoutId;
    board().layoutTable().replaceActiveLayouts(restored);
    board().stopPause = stopPause;
    board().lapPause = lapPause;
    const QString mismatch = goldenMismatch(recorder.pieces(), QStringLiteral("displayboard_config"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestLineConfigPrintouts::autostart_data()
{
    QTest::addColumn<Sequences>("sequences");
    QTest::addColumn<int>("dateFormat");
    QTest::addColumn<QString>("golden");

    const int dayFirst = Vek3Enum::DATE_FORMAT_DD_MM_YYYY;
    const qint64 tenOClock = MARCH_14 + 10 * 3600 * SECOND;
    const qint64 halfPastNine = MARCH_14 + (9 * 3600 + 30 * 60 + 15) * SECOND + SECOND / 2;
    QTest::newRow("none") << Sequences{} << dayFirst << "autostart_none";
    QTest::newRow("only sequences without a last bib")
        << Sequences{sequence(1, boost::none, 1, 1), sequence(boost::none, 5, 1, 1)} << dayFirst << "autostart_none";
    QTest::newRow("three, the first without a last bib")
        << Sequences{sequence(1, boost::none, 1, 1), sequence(10, 20, 1, 1, tenOClock, 30 * SECOND),
                     sequence(30, 25, 0, 2)}
        << dayFirst << "autostart_three";
    QTest::newRow("pursuit, interval without start time, nothing of its own")
        << Sequences{sequence(5, 9, 2, 3, halfPastNine), sequence(1, 4, -1, 1, boost::none, 60 * SECOND),
                     sequence(7, 8, 1, 1)}
        << int(Vek3Enum::DATE_FORMAT_MM_DD_YYYY) << "autostart_pursuit_untimed";
}

void TestLineConfigPrintouts::autostart()
{
    QFETCH(Sequences, sequences);
    QFETCH(int, dateFormat);
    QFETCH(QString, golden);
    race().autostartSequences.set(sequences);
    m_race->app().setDateFormat(dateFormat);
    PieceRecorder recorder(printer());
    printer().printAutostart();
    const QString mismatch = goldenMismatch(recorder.pieces(), golden);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestLineConfigPrintouts::automaticListIsPrintedAsItsSequence()
{
    StartingListsListModelEx &list = *race().startingListModel;
    QVERIFY(list.insertAutoStart(10, 20, 1, 1, 30, QStringLiteral("10:00:00.0000"), QStringLiteral("14/03/2026")));
    QVERIFY(list.insertAutoStart(5, 9, 2, 2));
    list.clearStartingLists();
    const QVector<AutostartSequence> sequences = race().autostartSequences.get();
    QCOMPARE(sequences.size(), 2);
    QCOMPARE(sequences.at(0).firstBib, boost::optional<uint>(10));
    QCOMPARE(sequences.at(0).lastBib, boost::optional<uint>(20));
    QCOMPARE(sequences.at(0).increment, 1);
    QCOMPARE(sequences.at(0).run, 1u);
    QCOMPARE(sequences.at(0).startTime, boost::optional<qint64>(MARCH_14 + 10 * 3600 * SECOND));
    QCOMPARE(sequences.at(0).interval, boost::optional<qint64>(30 * SECOND));
    QCOMPARE(sequences.at(1).startTime, boost::optional<qint64>());
    QCOMPARE(sequences.at(1).interval, boost::optional<qint64>());
    QCOMPARE(sequences.at(1).increment, 2);
}

void TestLineConfigPrintouts::nothingWithoutARace()
{
    race().autostartSequences.set({sequence(1, 2, 0, 1)});
    printer().setRunningRace(nullptr);
    PieceRecorder recorder(printer());
    printer().printMainLines();
    printer().printConfigDisplayboard();
    printer().printAutostart();
    QCOMPARE(recorder.pieces(), QStringList());
}

template struct DravoTest::Registration<TestLineConfigPrintouts>;

#include "tst_lineconfigprintouts.moc"

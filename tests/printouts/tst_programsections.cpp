// The program sections of the configuration printout against their
// goldens: the single-start settings with and without a last-lap relay, the
// show modes, the name switches, the runs left out of the total, the dual
// timer, parallel slalom, PC online, simple stopwatch and training light;
// nothing without a race of the section's program; and the program headers
// that print their section.

#include "testmain.h"

#include "openrace.h"
#include "printerfixture.h"

#include "app/application.h"
#include "entities/poenum.h"
#include "entities/psenum.h"
#include "entities/ssenum.h"
#include "printouts/printer.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "programs/pconline/prgpconline.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/traininglight/prgtraininglight.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace PrintoutsTest;

namespace {

constexpr int LAST_RUN = 999;

// The race asks program for its section while the row prints.
void lend(Printer &p, TimingProgram *program)
{
    // The race is loaded from the printer and used without a null check, so the printer must hold
    // one when a row calls this. cleanup() takes the program back with a null pointer after the
    // row.
    p.runningRace.load()->lendProgram(program);
}

} // namespace

class TestProgramSections : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void sections_data();
    void sections();
    void nothingWithoutTheProgram();
    void programHeaders_data();
    void programHeaders();

private:
    // Both accessors go through m_race, so they can be used only between initTestCase() and
    // cleanupTestCase().
    Printer &printer() { return *m_race->app().printer(); }
    RunningRace &race() { return *m_race->race(); }
    // One open race serves every test of the class, so whatever a row changes in it or in its
    // printer carries over unless init() or cleanup() sets it again.
    std::unique_ptr<RaceTest::OpenRace> m_race;
    // These five pointers own the programs; the race gets bare pointers from get(). init()
    // replaces the objects before each row, so no pointer to one may be kept from row to row.
    std::unique_ptr<PrgDualTimer> m_dualTimer;
    std::unique_ptr<PrgParallelSlalom> m_slalom;
    std::unique_ptr<PrgPcOnline> m_pcOnline;
    std::unique_ptr<PrgSimpleStopwatch> m_stopwatch;
    std::unique_ptr<PrgTrainingLight> m_training;
    // The type the race had when opened. cleanup() puts it back, since the vintage cars row sets
    // another one.
    int m_programType = 0;
};

void TestProgramSections::initTestCase()
{
    m_race = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS"));
    // This check has to come first: race() dereferences the pointer, and a failed QVERIFY leaves
    // the function before the next line does so.
    QVERIFY(m_race->race());
    // init() dereferences the race's single start before every row, so its absence is caught here
    // once, and QtTest then runs none of the rows.
    QVERIFY(race().prgPsegStart);
    m_programType = race().programType();
}

void TestProgramSections::cleanupTestCase()
{
    m_race.reset();
}

// Every program of a section, beside the race's own single start.
void TestProgramSections::init()
{
    m_dualTimer = std::make_unique<PrgDualTimer>(&race());
    m_slalom = std::make_unique<PrgParallelSlalom>(&race());
    m_pcOnline = std::make_unique<PrgPcOnline>(&race());
    m_stopwatch = std::make_unique<PrgSimpleStopwatch>(&race());
    m_training = std::make_unique<PrgTrainingLight>(&race());
    // The race is given all five programs at once, whichever the row is about; the row itself
    // picks one with lend().
    race().prgDualTimer = m_dualTimer.get();
    race().prgParallelSlalom = m_slalom.get();
    race().prgPcOnline = m_pcOnline.get();
    race().prgSimpleStopwatch = m_stopwatch.get();
    race().prgTrainingLight = m_training.get();
    // From here on come the common starting values: this show mode, no lap to stop at and every
    // run counted. A row that needs something else sets it inside its own call, which runs after
    // init().
    race().setDisplayMode(Vek3Enum::SHOW_MANCHE);
    race().setLapToBeStop(0);
    race().resetRunsForTotal(true);
    printer().isPrintCrono = true;
    // The single start belongs to the race and lives on from row to row, unlike the five programs
    // made above, so its settings are applied afresh each time. The relay row, for one, changes
    // three of them.
    applySectionSingleStart(*race().prgPsegStart);
}

void TestProgramSections::cleanup()
{
    // QtTest calls this after each row, also after a failed one, so a row's lambda can leave its
    // changes behind without undoing them.
    race().lendProgram(nullptr);
    // The race's pointers are cleared while the programs still exist. The next init() destroys the
    // old objects as it assigns the new ones, and the race would otherwise point at freed memory
    // in between.
    race().prgDualTimer = nullptr;
    race().prgParallelSlalom = nullptr;
    race().prgPcOnline = nullptr;
    race().prgSimpleStopwatch = nullptr;
    race().prgTrainingLight = nullptr;
    race().setProgramType(m_programType);
    race().resetRunsForTotal(true);
    // Needed after nothingWithoutTheProgram(), which leaves the printer without a race; lend() and
    // the rows' lambdas load the race from the printer.
    printer().setRunningRace(&race());
    printer().isNamePrintoutEnabled = false;
    printer().isNationPrintoutEnabled = false;
}

void TestProgramSections::sections_data()
{
    // QtTest builds the whole table before init() runs for the first row, when the five programs
    // do not exist yet. Each row therefore holds a lambda that looks its program up through the
    // printer when it is called, and must not capture a program here.
    QTest::addColumn<PrintCall>("call");
    QTest::addColumn<QString>("golden");

    QTest::newRow("single start, no relay, total shown") << PrintCall([](Printer &p) {
        p.runningRace.load()->setDisplayMode(Vek3Enum::SHOW_TOTAL);
        p.printConfigSoftwarePseg();
    }) << "section_single_start";
    QTest::newRow("single start, relay of 3, take laps, show mode without a row") << PrintCall([](Printer &p) {
        RunningRace &race = *p.runningRace.load();
        // The 3 makes the relay of the row's name; init() has set 0, with which the row above
        // prints its section without a relay.
        race.setLapToBeStop(3);
        race.setDisplayMode(Vek3Enum::SHOW_COUNTDOWN);
        race.prgPsegStart->setLastLapsMode(Vek3Enum::TAKE_LAPS);
        race.prgPsegStart->setIsPrintAllNetTimesAtStop(false);
        race.prgPsegStart->setIsBreakLineAfterEvent(true);
        p.printConfigSoftwarePseg();
    }) << "section_single_start_relay";
    // The name switch is not touched, since it is already off: cleanup() switches it off after
    // every row.
    QTest::newRow("names off, nation on") << PrintCall([](Printer &p) {
        p.isNationPrintoutEnabled = true;
        p.printEnableNamePrintout();
    }) << "section_names_off";
    QTest::newRow("names and nation on") << PrintCall([](Printer &p) {
        p.isNamePrintoutEnabled = true;
        p.isNationPrintoutEnabled = true;
        p.printEnableNamePrintout();
    }) << "section_names_on";
    // Nothing is set up here because init() has just marked every run as counted.
    QTest::newRow("every run counts") << PrintCall([](Printer &p) { p.printRunForTotalTime(); })
                                      << "section_runs_none_excluded";
    // Run 4 goes on counting between them, so the excluded runs fall into a single one, 3, and an
    // unbroken stretch, 5 to 7.
    QTest::newRow("runs 3 and 5..7 excluded") << PrintCall([](Printer &p) {
        for (int run : {3, 5, 6, 7})
            p.runningRace.load()->setRunsForTotal(run, false);
        p.printRunForTotalTime();
    }) << "section_runs_3_5_7";
    QTest::newRow("only 999 excluded") << PrintCall([](Printer &p) {
        p.runningRace.load()->setRunsForTotal(LAST_RUN, false);
        p.printRunForTotalTime();
    }) << "section_runs_999";
    QTest::newRow("every run excluded") << PrintCall([](Printer &p) {
        p.runningRace.load()->resetRunsForTotal(false);
        p.printRunForTotalTime();
    }) << "section_runs_all";
    QTest::newRow("dual timer, 4 events to the stop") << PrintCall([](Printer &p) {
        RunningRace &race = *p.runningRace.load();
        lend(p, race.prgDualTimer);
        race.setLapToBeStop(4);
        race.setDisplayMode(Vek3Enum::SHOW_LAP);
        race.prgDualTimer->isHandleHalfTurn = true;
        race.prgDualTimer->timeLapBlocked = 3;
        p.printConfigDualTimer();
    }) << "section_dual_timer";
    QTest::newRow("parallel slalom, max gap 2.5 s, one start") << PrintCall([](Printer &p) {
        PrgParallelSlalom &slalom = *p.runningRace.load()->prgParallelSlalom;
        lend(p, &slalom);
        // Times are in ticks of 1/50,000 s: 125000 / 50000 gives the 2.5 s of the row's name.
        slalom.maxGap = 125000;
        slalom.isAutoMaxGap = true;
        slalom.isPrintAllNetTimesAtStop = false;
        slalom.isBreakLineAfterEvent = false;
        slalom.startMode = PSEnum::START_UNICO;
        p.printConfigParallelSlalom();
    }) << "section_parallel_slalom_unique";
    QTest::newRow("parallel slalom, max gap 4,999 ticks, divided start") << PrintCall([](Printer &p) {
        PrgParallelSlalom &slalom = *p.runningRace.load()->prgParallelSlalom;
        lend(p, &slalom);
        // One tick below a tenth of a second, which is 5000 ticks, so the golden shows what
        // becomes of a gap that just misses the next tenth.
        slalom.maxGap = 4999;
        slalom.isAutoMaxGap = false;
        slalom.isPrintAllNetTimesAtStop = true;
        slalom.isBreakLineAfterEvent = true;
        // Set in this row alone. The row above keeps the value a newly made program has, as init()
        // builds a new one for each row.
        slalom.isStartLikeStop = true;
        slalom.startMode = PSEnum::START_SDOPPIATO;
        p.printConfigParallelSlalom();
    }) << "section_parallel_slalom_divided";
    QTest::newRow("PC online")
        << PrintCall([](Printer &p) {
        lend(p, p.runningRace.load()->prgPcOnline);
        p.runningRace.load()->prgPcOnline->timeToConfirm = 6;
        p.printConfigPcOnline();
    }) << "section_pc_online";
    QTest::newRow("PC online, vintage cars") << PrintCall([](Printer &p) {
        RunningRace &race = *p.runningRace.load();
        lend(p, race.prgPcOnline);
        // The other PC online row leaves the race's own program type in place; this one prints
        // with the type changed as well, and cleanup() puts it back.
        race.setProgramType(RunningRace::PC_ONLINE);
        race.prgPcOnline->setConfiguration(POEnum::AUTOSTORICHE);
        race.prgPcOnline->timeToConfirm = 45;
        p.printConfigPcOnline();
    }) << "section_pc_online_vintage";
    QTest::newRow("stopwatch, base 0, holdoff 150, no stop after arrival") << PrintCall([](Printer &p) {
        PrgSimpleStopwatch &stopwatch = *p.runningRace.load()->prgSimpleStopwatch;
        lend(p, &stopwatch);
        stopwatch.configuration = SSEnum::NORMAL_MODE_CRONO_BASE;
        stopwatch.baseTime = 0;
        stopwatch.timeLapBlocked = 150;
        stopwatch.stopTimeAfterArrival = 0;
        stopwatch.isStartLikeStop = true;
        p.printConfigSimpleStopwatch();
    }) << "section_stopwatch_normal";
    // Both configurations are checked against the same golden, so they must print the same
    // section. The lambda captures the configuration by value because it runs long after the loop
    // has ended.
    for (int configuration : {int(SSEnum::COUNTDOWN), int(SSEnum::STOPCOUNTDOWN)}) {
        QTest::addRow("stopwatch, configuration %d, base 1:02:03", configuration) << PrintCall([configuration](Printer &p) {
            RunningRace &race = *p.runningRace.load();
            race.setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
            race.setIsOnlySeconds(false);
            PrgSimpleStopwatch &stopwatch = *race.prgSimpleStopwatch;
            lend(p, &stopwatch);
            stopwatch.configuration = configuration;
            // 1:02:03 is 3600 + 120 + 3 = 3723 s, which makes 186,150,000 ticks. The LL suffix
            // does the multiplication in 64 bits.
            stopwatch.baseTime = (3600 + 2 * 60 + 3) * 50000LL;
            stopwatch.isNewRaceAfterStop = true;
            stopwatch.isPrintAllNetTimesAtStop = true;
            p.printConfigSimpleStopwatch();
        }) << "section_stopwatch_countdown";
    }
    QTest::newRow("stopwatch, game clock") << PrintCall([](Printer &p) {
        PrgSimpleStopwatch &stopwatch = *p.runningRace.load()->prgSimpleStopwatch;
        lend(p, &stopwatch);
        stopwatch.configuration = SSEnum::CRONO_BASE_PARTITA;
        stopwatch.isPrintOnlySplit = true;
        p.printConfigSimpleStopwatch();
    }) << "section_stopwatch_game_clock";
    QTest::newRow("training light, confirm 125,000 ticks, lap mode without a row") << PrintCall([](Printer &p) {
        RunningRace &race = *p.runningRace.load();
        race.setDisplayMode(Vek3Enum::SHOW_LAP);
        lend(p, race.prgTrainingLight);
        // The three times take different shapes: 125000 ticks are 2.5 s, 49999 are one tick short
        // of a second, and -100000 are minus 2 s.
        race.prgTrainingLight->confirmTimeStart = 125000;
        race.prgTrainingLight->confirmTimeLap = 49999;
        race.prgTrainingLight->confirmTimeStop = -100000;
        race.prgTrainingLight->isPrintAllNetTimesAtStop = true;
        p.printConfigTrainingLight();
    }) << "section_training_light";
}

// The recorder is set up before the row's call, so it collects every piece the call prints.
// goldenMismatch() gives an empty text when they agree with the golden, and otherwise the text
// shown with the failure.
void TestProgramSections::sections()
{
    QFETCH(PrintCall, call);
    QFETCH(QString, golden);
    PieceRecorder recorder(printer());
    call(printer());
    const QString mismatch = goldenMismatch(recorder.pieces(), golden);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestProgramSections::nothingWithoutTheProgram()
{
    // init() has just given the race all five programs, so they are taken away again by hand.
    // QtTest calls cleanup() once more afterwards, which also gives the printer its race back.
    cleanup();
    PieceRecorder recorder(printer());
    printer().printConfigDualTimer();
    printer().printConfigParallelSlalom();
    printer().printConfigPcOnline();
    printer().printConfigSimpleStopwatch();
    printer().printConfigTrainingLight();
    // The five calls above had a race but no program; the three below have no race at all. The
    // order matters, as the race is gone from the printer from here on.
    printer().setRunningRace(nullptr);
    printer().printConfigSoftwarePseg();
    printer().printRunForTotalTime();
    printer().printTotalTimesShowMode();
    // One recorder spans all eight calls, so not even a blank line from any of them is allowed.
    QCOMPARE(recorder.pieces(), QStringList());
}

void TestProgramSections::programHeaders_data()
{
    // No goldens here: the second call prints the section by itself, and programHeaders() builds
    // the expected header from what it printed.
    QTest::addColumn<PrintCall>("header");
    QTest::addColumn<PrintCall>("section");

    QTest::newRow("dual timer")
        << PrintCall([](Printer &p) {
            // Header and section each lend the program themselves, so neither depends on the other
            // having run. programHeaders() prints the section first and then the header twice.
            lend(p, p.runningRace.load()->prgDualTimer);
            p.runningRace.load()->prgDualTimer->printHeader(false);
        })
        << PrintCall([](Printer &p) {
            lend(p, p.runningRace.load()->prgDualTimer);
            p.printConfigDualTimer();
        });
    QTest::newRow("parallel slalom")
        << PrintCall([](Printer &p) {
            lend(p, p.runningRace.load()->prgParallelSlalom);
            p.runningRace.load()->prgParallelSlalom->printHeader(false);
        })
        << PrintCall([](Printer &p) {
            lend(p, p.runningRace.load()->prgParallelSlalom);
            p.printConfigParallelSlalom();
        });
    QTest::newRow("PC online")
        << PrintCall([](Printer &p) {
            lend(p, p.runningRace.load()->prgPcOnline);
            p.runningRace.load()->prgPcOnline->printHeader(false);
        })
        << PrintCall([](Printer &p) {
            lend(p, p.runningRace.load()->prgPcOnline);
            p.printConfigPcOnline();
        });
    QTest::newRow("simple stopwatch")
        << PrintCall([](Printer &p) {
            lend(p, p.runningRace.load()->prgSimpleStopwatch);
            p.runningRace.load()->prgSimpleStopwatch->printHeader(false);
        })
        << PrintCall([](Printer &p) {
            lend(p, p.runningRace.load()->prgSimpleStopwatch);
            p.printConfigSimpleStopwatch();
        });
    QTest::newRow("training light")
        << PrintCall([](Printer &p) {
            lend(p, p.runningRace.load()->prgTrainingLight);
            p.runningRace.load()->prgTrainingLight->printHeader(false);
        })
        << PrintCall([](Printer &p) {
            lend(p, p.runningRace.load()->prgTrainingLight);
            p.printConfigTrainingLight();
        });
}

// While configurations are printed, a program's header is its section, the
// accuracy and rounding, then the main lines; otherwise nothing.
void TestProgramSections::programHeaders()
{
    QFETCH(PrintCall, header);
    QFETCH(PrintCall, section);
    // Fixed here because the expected lines name them: hundredths give the 1/100s line, and
    // rounding 0 the cut off line.
    race().setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    race().setTimeRounding(0);
    // Each call gets a recorder of its own, so its pieces start from an empty list and the lists
    // can be joined or compared.
    const auto printed = [this](const PrintCall &call) {
        PieceRecorder recorder(printer());
        call(printer());
        return recorder.pieces();
    };
    // The recorder writes line ends out as backslash letters, hence the doubled backslashes. The
    // main lines are printed for real and not spelled out, so a change in their text does not
    // touch this test.
    const QStringList expected = printed(section)
        + QStringList{QStringLiteral("N|Net times accuracy:\\r\\n"), QStringLiteral("N|1/100s\\r\\n"),
                      QStringLiteral("N|Cut off approximation\\r\\n")}
        + printed([](Printer &p) { p.printMainLines(); });
    QCOMPARE(printed(header), expected);
    const bool printedBefore = printer().isPrintConfiguration;
    printer().isPrintConfiguration = false;
    const QStringList withoutConfiguration = printed(header);
    // The switch is put back before the comparison, because a failing QCOMPARE returns at once and
    // would leave it off for the tests that follow on the same printer.
    printer().isPrintConfiguration = printedBefore;
    QCOMPARE(withoutConfiguration, QStringList());
}

template struct DravoTest::Registration<TestProgramSections>;

#include "tst_programsections.moc"

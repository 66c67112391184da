// The dual timer's run numbering: the phase arithmetic of a run, the repair
// of a run outside every phase (on the GUI thread only), the run the
// operator enters with what it prints and resets, the runs it refuses, the
// gap rule and the challenge ranking of a phase.

#include "testmain.h"

#include "openrace.h"
#include "printerfixture.h"

#include "app/application.h"
#include "app/utils.h"
#include "boards/raceboarddatasource.h"
#include "boards/twotrackprogram.h"
#include "entities/event.h"
#include "models/rankingslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "printouts/printer.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <memory>
#include <thread>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using PrintoutsTest::goldenLine;
using PrintoutsTest::PieceRecorder;

namespace {

constexpr int NO_BIB = DualTimerThread::NO_BIB;

// The run line as the program's context translates it.
class RunLineTranslator : public QTranslator
{
public:
    // Installing in the constructor and removing in the destructor ties the translation to the
    // scope of the object, so it cannot leak into the next row.
    explicit RunLineTranslator(QString translation) : m_translation(std::move(translation))
    {
        QCoreApplication::installTranslator(this);
    }
    ~RunLineTranslator() override { QCoreApplication::removeTranslator(this); }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // A null string tells Qt to go on to the next translator or the source text, so all texts
        // but the run line stay as they are.
        return qstrcmp(context, "Wenlo::Vek3::UI::PrgDualTimer") == 0 && qstrcmp(sourceText, "Run N.%3d") == 0
            ? m_translation
            : QString();
    }
    // The base class judges by loaded data, and none is loaded here; without this the translator
    // would count as empty although translate() has an answer.
    bool isEmpty() const override { return false; }

private:
    QString m_translation;
};

} // namespace

class TestDualTimerPhases : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("DT_CY")); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_open.reset(); }

    void phaseOfTheCurrentRun_data();
    void phaseOfTheCurrentRun();
    void phaseNames_data();
    void phaseNames();
    void bracketOfARunForTheRankings_data();
    void bracketOfARunForTheRankings();
    void runOutsideThePhasesBecomesRunOne();
    void repairFromAnotherThreadWaitsForTheGuiThread();
    void enteringARun_data();
    void enteringARun();
    void runLineTranslations_data();
    void runLineTranslations();
    void refusedRuns_data();
    void refusedRuns();
    void enteringAPhase();
    void runsForTheTotal();
    void gapShown_data();
    void gapShown();
    void challengeRankingOfAPhase_data();
    void challengeRankingOfAPhase();

private:
    // This and the two accessors below dereference m_open, so they may be used between
    // initTestCase() and cleanupTestCase().
    RunningRace &race() { return *m_open->race(); }
    PrgDualTimer &program() { return *race().prgDualTimer; }
    Printer &printer() { return *m_open->app().printer(); }

    // One race serves all the tests, so init() and cleanup() have to put back what a test changes
    // in it.
    std::unique_ptr<RaceTest::OpenRace> m_open;
    // Made anew for each test and each data row. It holds a pointer to the program of m_open, so
    // it must go before the race does.
    std::unique_ptr<DualTimerThread> m_worker;
};

void TestDualTimerPhases::init()
{
    // The worker without its thread.
    m_worker = std::make_unique<DualTimerThread>(&program(), nullptr);
    program().attachWorker(m_worker.get());
    program().isRankingByChallenges = true;
    race().setBestTimeOfRuns(0);
}

void TestDualTimerPhases::cleanup()
{
    // The program is detached first; the other way round it would hold a pointer to a deleted
    // worker.
    program().attachWorker(nullptr);
    m_worker.reset();
    // Phase mode is switched off before run 1 is restored, so the next test begins in the plain
    // numbering with a known run.
    program().isUsePhaseBracket = false;
    race().restoreCurrentRun(1);
    // No thread has read the queue, so whatever the test posted is dropped here.
    while (Utils::takeMessage(DualTimerThread::QUEUE, 0)) {
    }
}

void TestDualTimerPhases::phaseOfTheCurrentRun_data()
{
    QTest::addColumn<bool>("phases");
    QTest::addColumn<uint>("run");
    QTest::addColumn<int>("baseRun");
    QTest::addColumn<int>("previousBaseRun");
    QTest::addColumn<QString>("phaseName");
    QTest::addColumn<QString>("runInPhase");
    QTest::addColumn<int>("bracket");

    // A phase is named by its base: the quarters have base 40 and the runs 41 to 43. The phase
    // before has twice the base, so 42 gives base 40, previous base 80 and run 2 within the phase.
    QTest::newRow("quarters, run 2") << true << 42u << 40 << 80 << "Quarters" << "2" << 40;
    QTest::newRow("finals, run 1") << true << 11u << 10 << 20 << "Finals" << "1" << 10;
    QTest::newRow("semifinals, run 3") << true << 23u << 20 << 40 << "Semifinals" << "3" << 20;
    QTest::newRow("eights") << true << 81u << 80 << 160 << "Eights" << "1" << 80;
    // 160 is the highest base, so no phase comes before it and the previous base is 0 rather than
    // 320.
    QTest::newRow("sixteenths: none before") << true << 163u << 160 << 0 << "Sixteenths" << "3" << 160;
    QTest::newRow("qualifications") << true << 3u << 0 << 0 << "Qualifications" << "3" << 0;
    // Run 0 means that no run is set: it falls under the qualifications, but its number within the
    // phase is shown empty.
    QTest::newRow("no run") << true << 0u << 0 << 0 << "Qualifications" << "" << 0;
    QTest::newRow("without phases") << false << 42u << 0 << 0 << "" << "42" << 0;
}

void TestDualTimerPhases::phaseOfTheCurrentRun()
{
    QFETCH(bool, phases);
    QFETCH(uint, run);
    QFETCH(int, baseRun);
    QFETCH(int, previousBaseRun);
    QFETCH(QString, phaseName);
    QFETCH(QString, runInPhase);
    QFETCH(int, bracket);

    program().isUsePhaseBracket = phases;
    race().restoreCurrentRun(run);
    // The recorder is set up after the run is restored, so anything it catches comes from the
    // getters.
    PieceRecorder recorder(printer());
    QCOMPARE(program().getBaseRun(), baseRun);
    QCOMPARE(program().getCurrentBaseRun(), baseRun);
    QCOMPARE(program().getPreviousBaseRun(), previousBaseRun);
    QCOMPARE(program().getBasePhaseName(), phaseName);
    QCOMPARE(program().getRun(), runInPhase);
    QCOMPARE(program().getPhaseBracket(), bracket);
    // A valid run is only read.
    QCOMPARE(race().currentRun(), run);
    QVERIFY(recorder.pieces().isEmpty());
}

void TestDualTimerPhases::phaseNames_data()
{
    QTest::addColumn<bool>("phases");
    QTest::addColumn<int>("run");
    QTest::addColumn<QString>("name");
    // The name goes by the tens of the run, so 165 still belongs to base 160 although a phase has
    // just three runs. The bracket for the rankings is stricter.
    QTest::newRow("165") << true << 165 << "Sixteenths";
    QTest::newRow("5") << true << 5 << "Qualifications";
    // 55 would need a phase with base 50, which does not exist, so the name is empty.
    QTest::newRow("55: no phase") << true << 55 << "";
    QTest::newRow("80") << true << 80 << "Eights";
    QTest::newRow("without phases") << false << 41 << "";
}

void TestDualTimerPhases::phaseNames()
{
    QFETCH(bool, phases);
    QFETCH(int, run);
    QFETCH(QString, name);
    program().isUsePhaseBracket = phases;
    QCOMPARE(program().getPhaseName(run), name);
}

void TestDualTimerPhases::bracketOfARunForTheRankings_data()
{
    QTest::addColumn<bool>("phases");
    QTest::addColumn<int>("run");
    QTest::addColumn<int>("bracket");
    QTest::newRow("11") << true << 11 << 10;
    QTest::newRow("13") << true << 13 << 10;
    // The runs that count are base + 1 to base + 3: 13 gives 10, but 14 and the base 20 itself
    // give 0. The qualifications also give 0, because that is their base.
    QTest::newRow("14: outside") << true << 14 << 0;
    QTest::newRow("20: the base itself") << true << 20 << 0;
    QTest::newRow("43") << true << 43 << 40;
    QTest::newRow("161") << true << 161 << 160;
    QTest::newRow("2: qualifications") << true << 2 << 0;
    QTest::newRow("51: no phase") << true << 51 << 0;
    QTest::newRow("without phases") << false << 41 << 0;
}

void TestDualTimerPhases::bracketOfARunForTheRankings()
{
    QFETCH(bool, phases);
    QFETCH(int, run);
    QFETCH(int, bracket);
    program().isUsePhaseBracket = phases;
    // Asked through the const base class, so the answer must come without changing the program or
    // the current run.
    const TimingProgram &timing = program();
    QCOMPARE(timing.getPhaseBracketOfRun(run), bracket);
}

void TestDualTimerPhases::runOutsideThePhasesBecomesRunOne()
{
    program().isUsePhaseBracket = true;
    // The qualifications have the runs 1 to 3, so 7 is outside. Asking for the bracket is enough
    // to set off the repair.
    race().restoreCurrentRun(7);
    PieceRecorder recorder(printer());
    QCOMPARE(program().getPhaseBracket(), 0);
    QCOMPARE(race().currentRun(), 1u);
    QCOMPARE(program().getRun(), QStringLiteral("1"));
    // The phase line and the run line, once.
    QCOMPARE(recorder.pieces(), (QStringList{goldenLine(QStringLiteral("Qualifications\r\n"), false),
                                             goldenLine(QStringLiteral("Run N.  1\r\n"), true)}));
}

void TestDualTimerPhases::repairFromAnotherThreadWaitsForTheGuiThread()
{
    program().isUsePhaseBracket = true;
    // 47 lies in the tens of the quarters but beyond their last run, 43.
    race().restoreCurrentRun(47);
    PieceRecorder recorder(printer());
    // Starts at a value that is no bracket, so the 0 below is proved to come from the call.
    int bracket = -1;
    std::thread worker([this, &bracket] { bracket = program().getPhaseBracket(); });
    // Joining does not process events, so a repair queued by the other thread cannot have run yet
    // when the run and the printer are checked.
    worker.join();
    // Read without a change: the run, the models and the printer wait.
    QCOMPARE(bracket, 0);
    QCOMPARE(race().currentRun(), 47u);
    QVERIFY(recorder.pieces().isEmpty());
    // The GUI thread repairs it.
    QTRY_COMPARE(race().currentRun(), 1u);
    QCOMPARE(recorder.pieces().size(), 2);
}

void TestDualTimerPhases::enteringARun_data()
{
    QTest::addColumn<bool>("phases");
    QTest::addColumn<uint>("currentRun");
    QTest::addColumn<QVariant>("entered");
    QTest::addColumn<uint>("newRun");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<bool>("reset");

    const QString run3 = goldenLine(QStringLiteral("Run N.  3\r\n"), true);
    QTest::newRow("3 without phases") << false << 1u << QVariant(QStringLiteral("3")) << 3u << QStringList{run3}
                                      << true;
    // Entering the run that is already current reprints its line but must keep the bib on the
    // track and the challenge.
    QTest::newRow("the current run: printed, nothing reset")
        << false << 3u << QVariant(3) << 3u << QStringList{run3} << false;
    QTest::newRow("0 at run 0: nothing") << false << 0u << QVariant(QStringLiteral("0")) << 0u << QStringList()
                                         << false;
    // Run 0 has no line to print, yet leaving run 5 is still a change, so the worker's values are
    // reset.
    QTest::newRow("0 leaves the run") << false << 5u << QVariant(QStringLiteral("0")) << 0u << QStringList()
                                      << true;
    QTest::newRow("blank as 0") << false << 5u << QVariant(QStringLiteral(" ")) << 0u << QStringList() << true;
    // 999 is the largest run that is taken; it fills the three places of the run line, where 3 is
    // padded with two blanks.
    QTest::newRow("999") << false << 1u << QVariant(QStringLiteral("999")) << 999u
                         << QStringList{goldenLine(QStringLiteral("Run N.999\r\n"), true)} << true;
    // In phase mode the operator types the number within the phase: 2 with base 40 becomes run 42.
    // The print shows the phase and the 2, not 42.
    QTest::newRow("2 in the quarters")
        << true << 41u << QVariant(QStringLiteral("2")) << 42u
        << QStringList{goldenLine(QStringLiteral("Quarters\r\n"), false),
                       goldenLine(QStringLiteral("Run N.  2\r\n"), true)}
        << true;
}

void TestDualTimerPhases::enteringARun()
{
    QFETCH(bool, phases);
    QFETCH(uint, currentRun);
    QFETCH(QVariant, entered);
    QFETCH(uint, newRun);
    QFETCH(QStringList, printed);
    QFETCH(bool, reset);

    program().isUsePhaseBracket = phases;
    race().restoreCurrentRun(currentRun);
    // Values that a reset would not produce, so the checks can tell a reset from values left
    // alone.
    m_worker->trackBib[0] = 12;
    m_worker->lastBibNumber = 11;
    m_worker->challengeA = 40;
    // The spies are created once the starting values are in place, so they count what setRun()
    // sends and nothing else.
    QSignalSpy bibCleared(&program(), &PrgDualTimer::bibNumber1Changed);
    QSignalSpy gapCleared(&program(), &PrgDualTimer::gap4Changed);
    PieceRecorder recorder(printer());

    QVERIFY(program().setRun(entered));

    QCOMPARE(recorder.pieces(), printed);
    QCOMPARE(race().currentRun(), newRun);
    // The worker's values are saved in every case.
    QCOMPARE(race().loadStringValue(race().getIdRace(), QStringLiteral("CurrentRun"), QString()),
             QString::number(newRun));
    if (reset) {
        QCOMPARE(m_worker->trackBib[0].load(), NO_BIB);
        QCOMPARE(m_worker->lastBibNumber.load(), NO_BIB);
        // A reset starts a new pair of challenge numbers. Which one comes is left open; it must
        // differ from the old 40, and B must follow A directly.
        QVERIFY(m_worker->challengeA != 40);
        QCOMPARE(m_worker->challengeB.load(), m_worker->challengeA + 1);
        QCOMPARE(bibCleared.count(), 1);
        // The page is sent an empty text for the freed track, while the setting saved below holds
        // the number NO_BIB itself.
        QCOMPARE(bibCleared.at(0).at(0).toString(), QString());
        QCOMPARE(gapCleared.count(), 1);
        // The next starting list has to follow the new run, or it would go on offering the
        // starters of the old one.
        QCOMPARE(race().nextStartingListModel->run().toUInt(), newRun);
        QCOMPARE(race().loadStringValue(race().getIdRace(), QStringLiteral("CurrentBibNumber1"), QString()),
                 QString::number(NO_BIB));
    } else {
        QCOMPARE(m_worker->trackBib[0].load(), 12);
        QCOMPARE(m_worker->challengeA.load(), 40);
        QCOMPARE(bibCleared.count(), 0);
        // Without a reset the save still takes place, so the bib set above is found in the
        // settings.
        QCOMPARE(race().loadStringValue(race().getIdRace(), QStringLiteral("CurrentBibNumber1"), QString()),
                 QStringLiteral("12"));
    }
}

void TestDualTimerPhases::runLineTranslations_data()
{
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("printed");
    // The line is formatted with an integer, so a translation is used if it has the same
    // conversion: Lauf %3d with 3 gives two more blanks before the digit.
    QTest::newRow("same conversion") << "Lauf %3d" << "Lauf   3\r\n";
    // With %s the integer would be read as the address of a text, so the source line is printed
    // instead.
    QTest::newRow("a text conversion: the source") << "Lauf %s" << "Run N.  3\r\n";
    // %n would write through an argument that was not passed; one matching conversion is not
    // enough.
    QTest::newRow("a second conversion: the source") << "Lauf %3d %n" << "Run N.  3\r\n";
}

void TestDualTimerPhases::runLineTranslations()
{
    QFETCH(QString, translation);
    QFETCH(QString, printed);
    // It has to be a named object: a temporary would remove the translation again at the end of
    // the statement.
    const RunLineTranslator translator(translation);
    if (!printed.startsWith(QLatin1String("Lauf")))
        DravoTest::expectMessage(QtWarningMsg, QStringLiteral("has other conversions than its source"));
    PieceRecorder recorder(printer());
    QVERIFY(program().setRun(QStringLiteral("3")));
    // cleanup() leaves phase mode off, so the run line is the one piece printed, without a phase
    // line before it.
    QCOMPARE(recorder.pieces(), QStringList{goldenLine(printed, true)});
}

void TestDualTimerPhases::refusedRuns_data()
{
    QTest::addColumn<bool>("phases");
    QTest::addColumn<bool>("withWorker");
    QTest::addColumn<QVariant>("entered");

    // Within a phase the numbers 1 to 3 exist. 7 is refused rather than added to the base, which
    // would give 47, a run of no bracket.
    QTest::newRow("7 in a phase") << true << true << QVariant(QStringLiteral("7"));
    QTest::newRow("4 in a phase") << true << true << QVariant(4);
    QTest::newRow("negative in a phase") << true << true << QVariant(QStringLiteral("-1"));
    // One past the largest run, 999.
    QTest::newRow("1000") << false << true << QVariant(QStringLiteral("1000"));
    QTest::newRow("negative") << false << true << QVariant(-2);
    // The whole text has to be a number; the leading 2 must not be taken alone.
    QTest::newRow("not a number") << false << true << QVariant(QStringLiteral("2a"));
    QTest::newRow("no worker") << false << false << QVariant(QStringLiteral("2"));
}

void TestDualTimerPhases::refusedRuns()
{
    QFETCH(bool, phases);
    QFETCH(bool, withWorker);
    QFETCH(QVariant, entered);

    program().isUsePhaseBracket = phases;
    race().restoreCurrentRun(41);
    // Run 7 is marked so that the last check can show that a refused entry leaves the runs of the
    // total alone.
    race().setRunsForTotal(7, true);
    // Just the program's link is cut. The object stays, so its bib can still be compared after the
    // refusal.
    if (!withWorker)
        program().attachWorker(nullptr);
    m_worker->trackBib[0] = 12;
    PieceRecorder recorder(printer());

    QVERIFY(!program().setRun(entered));

    QVERIFY(recorder.pieces().isEmpty());
    QCOMPARE(race().currentRun(), 41u);
    QCOMPARE(m_worker->trackBib[0].load(), 12);
    QVERIFY(race().getRunsForTotal(7));
}

void TestDualTimerPhases::enteringAPhase()
{
    program().isUsePhaseBracket = true;
    race().restoreCurrentRun(2);
    PieceRecorder recorder(printer());
    // Entering a phase goes to its first run: 40 becomes 41, and the phase line and the run line
    // are printed.
    program().setBaseRun(40);
    QCOMPARE(race().currentRun(), 41u);
    QCOMPARE(recorder.pieces(), (QStringList{goldenLine(QStringLiteral("Quarters\r\n"), false),
                                             goldenLine(QStringLiteral("Run N.  1\r\n"), true)}));
    // The same phase, or a value of no phase: nothing.
    program().setBaseRun(40);
    program().setBaseRun(50);
    program().setBaseRun(43);
    QCOMPARE(race().currentRun(), 41u);
    QCOMPARE(recorder.pieces().size(), 2);
}

void TestDualTimerPhases::runsForTheTotal()
{
    program().isUsePhaseBracket = true;
    race().restoreCurrentRun(22);
    // Without an argument the phase of the current run counts: 22 gives 21 to 23. A given run
    // selects its own phase, so 165 below gives 161 to 163 while the current run remains 22.
    program().setRunsForTotal();
    QCOMPARE(race().getListRunsForTotal(), (QVariantList{21, 22, 23}));
    program().setRunsForTotal(165);
    QCOMPARE(race().getListRunsForTotal(), (QVariantList{161, 162, 163}));
    program().isUsePhaseBracket = false;
    // Only in phase mode for a given base.
    program().setRunsForTotal(40);
    QCOMPARE(race().getListRunsForTotal(), (QVariantList{161, 162, 163}));
    program().setRunsForTotal();
    // Without phases and without a base the total takes all 1000 runs, as many as the numbers 0 to
    // 999 that setRun() accepts.
    QCOMPARE(race().getListRunsForTotal().size(), 1000);
}

void TestDualTimerPhases::gapShown_data()
{
    QTest::addColumn<bool>("phases");
    QTest::addColumn<bool>("byChallenges");
    QTest::addColumn<uint>("bestTimeOfRuns");
    QTest::addColumn<int>("run");
    QTest::addColumn<bool>("shown");

    // The gap is shown for a run above 0 when the ranking goes by challenges and no best time of
    // runs is set. In phase mode the qualifications are excluded as well, so run 2 has no gap
    // while run 42 has one.
    QTest::newRow("run 2") << false << true << 0u << 2 << true;
    QTest::newRow("run 2 in phase mode") << true << true << 0u << 2 << false;
    QTest::newRow("a quarter final") << true << true << 0u << 42 << true;
    QTest::newRow("run 0") << false << true << 0u << 0 << false;
    QTest::newRow("no challenges") << false << false << 0u << 2 << false;
    QTest::newRow("best time of runs") << false << true << 2u << 2 << false;
}

void TestDualTimerPhases::gapShown()
{
    QFETCH(bool, phases);
    QFETCH(bool, byChallenges);
    QFETCH(uint, bestTimeOfRuns);
    QFETCH(int, run);
    QFETCH(bool, shown);

    // The three settings are written in full for each row, so no row depends on the one before.
    program().isUsePhaseBracket = phases;
    program().isRankingByChallenges = byChallenges;
    race().setBestTimeOfRuns(bestTimeOfRuns);
    QCOMPARE(program().isShowGap(run), shown);
    // The ranking and the boards take the program's answer.
    QCOMPARE(static_cast<TimingProgram &>(program()).ranksGap(run), shown);
    const RaceBoardDataSource source(race());
    QCOMPARE(TwoTrackProgram(&source).isShowGap(run), shown);
}

void TestDualTimerPhases::challengeRankingOfAPhase_data()
{
    QTest::addColumn<bool>("phases");
    QTest::addColumn<int>("run");
    QTest::addColumn<bool>("challenge");
    // In phase mode a stop counts for the challenge ranking when its run lies in a bracket: 22
    // lies within 21 to 23, while 25 is past it and 2 is a qualification. Without phases run 2
    // counts.
    QTest::newRow("a semifinal") << true << 22 << true;
    QTest::newRow("a qualification") << true << 2 << false;
    QTest::newRow("outside the phases") << true << 25 << false;
    QTest::newRow("without phases") << false << 2 << true;
}

void TestDualTimerPhases::challengeRankingOfAPhase()
{
    QFETCH(bool, phases);
    QFETCH(int, run);
    QFETCH(bool, challenge);
    program().isUsePhaseBracket = phases;
    auto stop = Entities::EntityPtr<Entities::Event>::create();
    stop->setRun(run);
    // The aux value is the same in all the rows, so a difference in the answer can come just from
    // the run and the phase mode.
    stop->setAux(boost::optional<qint64>(3));
    QCOMPARE(race().realTimeRankingModel->isChallengeEvent(stop), challenge);
}

template struct DravoTest::Registration<TestDualTimerPhases>;

#include "tst_dualtimerphases.moc"

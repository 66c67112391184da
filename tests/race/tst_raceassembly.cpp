// The race's parts are built, stopped and deleted in the order the race's
// own steps need: the printer and the serial link see the race before
// anything prints and let go of it last; the boards exist before the models
// that show them; a worker is asked to quit, then waited for, before the
// models it reads go; the outputs go before the models. The parts that the
// library installs are wrapped by a recorder that passes every call on.

#include "testmain.h"

#include "openrace.h"

#include "race/raceparts.h"
#include "race/runningrace.h"

#include <QStringList>
#include <QtTest>

#include <memory>

using Wenlo::Vek3::UI::ParameterGroup;
using Wenlo::Vek3::UI::RaceParts;
using Wenlo::Vek3::UI::RunningRace;

namespace {

// Records the steps of opening and closing; every call goes on to the parts
// it wraps.
class RecordingParts : public RaceParts
{
public:
    // Only a reference is kept, so the wrapped parts have to outlive the recorder. init() passes
    // what is installed before the recorder takes its place, so a recorded call never comes back
    // to the recorder itself.
    explicit RecordingParts(RaceParts &inner)
        : m_inner(inner)
    {
    }

    // Step names in call order. A step taken twice is listed twice, so a repeated step fails the
    // comparison just as a missing one does.
    QStringList steps;

    // One call serves both ends of a race's life: a null attached is noted as "detach", anything
    // else as "attach".
    void attachDevices(RunningRace &race, RunningRace *attached) override
    {
        steps << (attached ? QStringLiteral("attach") : QStringLiteral("detach"));
        m_inner.attachDevices(race, attached);
    }
    void buildOutputs(RunningRace &race) override { step("buildOutputs", &RaceParts::buildOutputs, race); }
    void buildStartingList(RunningRace &race) override
    {
        step("buildStartingList", &RaceParts::buildStartingList, race);
    }
    void buildListModels(RunningRace &race) override { step("buildListModels", &RaceParts::buildListModels, race); }
    void refreshResults(RunningRace &race) override { step("refreshResults", &RaceParts::refreshResults, race); }
    void refreshNextTo(RunningRace &race) override { step("refreshNextTo", &RaceParts::refreshNextTo, race); }
    void prepareBoards(RunningRace &race, bool newRace) override
    {
        // Noted by hand because of the extra newRace argument: step() takes only members whose
        // sole parameter is the race. The name goes in before the call, so any step made from
        // inside the wrapped part would be listed after this one.
        steps << QStringLiteral("prepareBoards");
        m_inner.prepareBoards(race, newRace);
    }
    void startTimeToBeatWorker(RunningRace &race) override
    {
        step("startTimeToBeatWorker", &RaceParts::startTimeToBeatWorker, race);
    }
    void redoRealTimeRanking(RunningRace &race) override
    {
        step("redoRealTimeRanking", &RaceParts::redoRealTimeRanking, race);
    }
    // Neither opening list nor the closing list names this step, so a call to it while a race
    // opens or closes fails the test.
    void activateStartLight(RunningRace &race, bool off) override
    {
        steps << QStringLiteral("activateStartLight");
        m_inner.activateStartLight(race, off);
    }
    void stopStartLightSequence(RunningRace &race) override
    {
        step("stopStartLightSequence", &RaceParts::stopStartLightSequence, race);
    }
    void clearBoardsForClosing(RunningRace &race) override
    {
        step("clearBoardsForClosing", &RaceParts::clearBoardsForClosing, race);
    }
    void askTimeToBeatWorkerToQuit(RunningRace &race) override
    {
        step("askTimeToBeatWorkerToQuit", &RaceParts::askTimeToBeatWorkerToQuit, race);
    }
    void stopTimeToBeatWorker(RunningRace &race) override
    {
        step("stopTimeToBeatWorker", &RaceParts::stopTimeToBeatWorker, race);
    }
    void stopModelWorkers(RunningRace &race) override
    {
        step("stopModelWorkers", &RaceParts::stopModelWorkers, race);
    }
    void dropUnconfirmedInputs() override
    {
        // Takes no race, so it can't go through step() either.
        steps << QStringLiteral("dropUnconfirmedInputs");
        m_inner.dropUnconfirmedInputs();
    }
    void forgetProgramStates(RunningRace &race) override
    {
        step("forgetProgramStates", &RaceParts::forgetProgramStates, race);
    }
    void deleteOutputs(RunningRace &race) override { step("deleteOutputs", &RaceParts::deleteOutputs, race); }
    void deleteListModels(RunningRace &race) override
    {
        step("deleteListModels", &RaceParts::deleteListModels, race);
    }

    // Passed on unrecorded.
    void groupRead(RunningRace &race, ParameterGroup group) override { m_inner.groupRead(race, group); }
    // The calls of this group leave no trace in steps: however often a race makes them while
    // opening or closing, the comparisons come out the same. A call that becomes part of the
    // required order has to move to the recorded ones and into the expected lists.
    void redoRanking(RunningRace &race) override { m_inner.redoRanking(race); }
    void showStartingListRun(RunningRace &race, int run) override { m_inner.showStartingListRun(race, run); }
    void clearBoards(RunningRace &race, bool setCleared) override { m_inner.clearBoards(race, setCleared); }
    void reenableBoards(RunningRace &race) override { m_inner.reenableBoards(race); }
    void athletesCopied(RunningRace &race) override { m_inner.athletesCopied(race); }
    void displayboardsCopied(RunningRace &race) override { m_inner.displayboardsCopied(race); }
    void groupsCopied(RunningRace &race) override { m_inner.groupsCopied(race); }
    void clearRunDefinitions(RunningRace &race) override { m_inner.clearRunDefinitions(race); }
    bool askOperator(const QString &question) override { return m_inner.askOperator(question); }
    bool hasPrinter(const RunningRace &race) const override { return m_inner.hasPrinter(race); }
    void printText(RunningRace &race, uint mode, uint attribute, const QString &text) override
    {
        m_inner.printText(race, mode, attribute, text);
    }
    void printLineFeeds(RunningRace &race, uint count) override { m_inner.printLineFeeds(race, count); }
    bool printsConfiguration(const RunningRace &race) const override { return m_inner.printsConfiguration(race); }
    bool isLineLocked(Line line) const override { return m_inner.isLineLocked(line); }
    void setLineLocked(Line line, bool locked) override { m_inner.setLineLocked(line, locked); }
    void setNoiseFilters(bool start, bool lap, bool stop, bool aux) override
    {
        m_inner.setNoiseFilters(start, lap, stop, aux);
    }
    void checkToActivatePennet() override { m_inner.checkToActivatePennet(); }
    qint64 timeZoneShiftTicks() const override { return m_inner.timeZoneShiftTicks(); }
    void wakeBoardExecutor(const RunningRace &race, int group) override { m_inner.wakeBoardExecutor(race, group); }
    bool isBoardGroupIdle(const RunningRace &race, int group) const override
    {
        return m_inner.isBoardGroupIdle(race, group);
    }
    QMap<int, qint64> passageTimes(const RunningRace &race, int bibNumber, int run,
                                   qint64 excludedFlags) const override
    {
        return m_inner.passageTimes(race, bibNumber, run, excludedFlags);
    }
    std::function<void()> netMessageTask(const RunningRace &race, std::function<QString()> build,
                                         std::function<void(const QString &)> deliver,
                                         const QString &list) const override
    {
        // build and deliver are taken by value, so they are moved on to spare a second copy of
        // each callable and of what it captured.
        return m_inner.netMessageTask(race, std::move(build), std::move(deliver), list);
    }

private:
    // Notes the name, then calls the same member on the wrapped parts. A pointer to a virtual
    // member still dispatches virtually, so &RaceParts::buildOutputs runs the override of m_inner.
    // Name and pointer are separate arguments and nothing ties them together: a caller has to keep
    // the two matching.
    void step(const char *name, void (RaceParts::*call)(RunningRace &), RunningRace &race)
    {
        steps << QLatin1String(name);
        (m_inner.*call)(race);
    }

    RaceParts &m_inner;
};

// The steps every race takes, with the program's own marked by where they
// stand: the time-to-beat worker only where a program ranks against a time
// to beat, the results refresh only for swimming.
const QStringList OPENING_WITH_TIME_TO_BEAT{
    QStringLiteral("attach"),          QStringLiteral("buildOutputs"),  QStringLiteral("buildStartingList"),
    QStringLiteral("buildListModels"), QStringLiteral("refreshNextTo"), QStringLiteral("prepareBoards"),
    QStringLiteral("startTimeToBeatWorker"), QStringLiteral("redoRealTimeRanking")};
// Seven steps against the eight of the other list: refreshResults comes in before refreshNextTo,
// and both startTimeToBeatWorker and redoRealTimeRanking drop off the end.
const QStringList OPENING_SWIMMING{
    QStringLiteral("attach"),         QStringLiteral("buildOutputs"),  QStringLiteral("buildStartingList"),
    QStringLiteral("buildListModels"), QStringLiteral("refreshResults"), QStringLiteral("refreshNextTo"),
    QStringLiteral("prepareBoards")};
// One list for every row, swimming included: the race asks the time-to-beat worker to quit and
// stops it even where the opening started none, so those two parts have to cope with there being
// no worker.
const QStringList CLOSING{QStringLiteral("stopStartLightSequence"), QStringLiteral("clearBoardsForClosing"),
                          QStringLiteral("askTimeToBeatWorkerToQuit"), QStringLiteral("stopTimeToBeatWorker"),
                          QStringLiteral("stopModelWorkers"),      QStringLiteral("dropUnconfirmedInputs"),
                          QStringLiteral("forgetProgramStates"),   QStringLiteral("deleteOutputs"),
                          QStringLiteral("deleteListModels"),      QStringLiteral("detach")};

} // namespace

// Qt Test runs init() and cleanup() around each data row, so every row gets a new recorder with
// empty steps, while the shared application spans all the rows.
class TestRaceAssembly : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void partsGoInTheOrderTheRaceNeeds_data();
    void partsGoInTheOrderTheRaceNeeds();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    // Owned here, but RaceParts is given only the raw pointer, so the recorder has to stay alive
    // for as long as it is installed.
    std::unique_ptr<RecordingParts> m_recorder;
    // What install() handed back, kept so that cleanup() can put it in place again; it is not
    // owned here.
    RaceParts *m_library = nullptr;
};

void TestRaceAssembly::initTestCase()
{
    m_shared = std::make_unique<RaceTest::SharedApplication>();
}

void TestRaceAssembly::cleanupTestCase()
{
    m_shared.reset();
}

void TestRaceAssembly::init()
{
    // The recorder has to be built around installed() before install() replaces it; the other way
    // round it would wrap whatever had just been put in its place.
    m_recorder = std::make_unique<RecordingParts>(RaceParts::installed());
    m_library = RaceParts::install(m_recorder.get());
    QVERIFY2(m_library, "the library installs the race's parts when it loads");
}

void TestRaceAssembly::cleanup()
{
    // The library's parts go back first and the recorder is deleted second; in reverse, the
    // installed pointer would dangle in between. The test function's OpenRace is a local, so it is
    // already gone by now, even when a failed comparison returned early.
    RaceParts::install(m_library);
    m_recorder.reset();
}

void TestRaceAssembly::partsGoInTheOrderTheRaceNeeds_data()
{
    // QFETCH finds a column by its name and checks its type, so both have to match the variables
    // in the test function.
    QTest::addColumn<QString>("idConfiguration");
    QTest::addColumn<QStringList>("opening");

    QTest::newRow("single start") << QStringLiteral("SI_AS") << OPENING_WITH_TIME_TO_BEAT;
    QTest::newRow("show jumping") << QStringLiteral("SJ_SJ") << OPENING_WITH_TIME_TO_BEAT;
    QTest::newRow("swimming, without a time to beat") << QStringLiteral("SW_MA") << OPENING_SWIMMING;
}

void TestRaceAssembly::partsGoInTheOrderTheRaceNeeds()
{
    QFETCH(QString, idConfiguration);
    QFETCH(QStringList, opening);

    auto open = std::make_unique<RaceTest::OpenRace>(idConfiguration);
    QVERIFY(open->race() && open->race()->isInitialized());
    // The constructor of OpenRace has taken every opening step by the time it returns. The lists
    // must agree in length, order and content, so one additional recorded step is enough to fail.
    QCOMPARE(m_recorder->steps, opening);
    // The parts the race reads were built by the library's parts.
    QVERIFY(open->race()->displayboard.load());
    // A recorder that noted a step without passing it on would still match the list above; looking
    // at what the steps built rules that out.
    QVERIFY(open->race()->eventsModel);

    // Without this the closing comparison would begin with the opening steps, eight of them for a
    // single start.
    m_recorder->steps.clear();
    // Closed by an explicit call, so that "detach", the last step, is noted before the comparison
    // below.
    open->close();
    QCOMPARE(m_recorder->steps, CLOSING);
}

// The explicit instantiation has the compiler emit the members of Registration for this class,
// although nothing else in this source uses them.
template struct DravoTest::Registration<TestRaceAssembly>;

#include "tst_raceassembly.moc"

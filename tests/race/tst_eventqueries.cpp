// The questions the events model answers about an open race's events: the
// yes-or-no and small-value queries, the statistics of the race file, and a
// failing race file reaching the caller.

#include "testmain.h"

#include "openrace.h"
#include "raceevents.h"
#include "racefile.h"

#include "entities/event.h"
#include "entities/poenum.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "programs/pconline/prgpconline.h"
#include "race/runningrace.h"

#include <QtTest>

#include <functional>
#include <map>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;
using Question = std::function<QVariant(EventsListModelEx &, RunningRace &)>;

// Turns an event into a comparable answer: its row, or -1 for no event, which cannot be mistaken
// for row 0.
QVariant rowOf(const EventPtr &event)
{
    return event ? event->getRowIndex() : -1LL;
}

// The race's events, by row:
//  0 bib 5 run 1 automatic start      1 bib 5 lap 1 (Aux 3)
//  2 bib 5 lap 3 (Aux 7)              3 bib 5 stop
//  4 bib 6 start annulled (Aux 20)    5 bib 6 stop skipped
//  6 bib 5 missed gate                7 bib 7 start disqualified
//  8 bib 8 stop not arrived (NP)      9 bib 9 start, running
// 10 bib 10 start on the red track   11 bib 5 run 2 lap 5
// 12 bib 11 run 3 start              13 bib 42 run 1 on channel 5 (tube 3)
void addRaceEvents(EventsListModelEx &model, RunningRace &race)
{
    // The time is 1000 plus the number of rows so far, so row 0 is at 1000 and row 13 at 1013.
    // Times rise in the order of adding, and the row numbers in the table above hold only while
    // the calls below keep their order. Many expected values count on those rows, so a new event
    // belongs at the end and the totals need another look.
    const auto add = [&](qint64 bib, qint64 run, qint64 channel, qint64 flags, boost::optional<qint64> aux = {}) {
        const EventPtr event = RaceTest::makeEvent(race, bib, run, channel, 1000 + model.rowCount(), flags);
        // Without an Aux argument the event has none, which is not the same as an Aux of 0.
        event->setAux(aux);
        QVERIFY(model.add(event));
    };
    add(5, 1, 0, START_BIT_FLAG | AUTO_FLAG);
    add(5, 1, 1, LAP_BIT_FLAG, 3);
    // The Aux of 7 is the highest among the events that count in run 1, so the next number is 8.
    // The lap on channel 3 is the highest of the run as well.
    add(5, 1, 3, LAP_BIT_FLAG, 7);
    add(5, 1, Vek3Enum::QSTOP, STOP_BIT_FLAG);
    // The Aux of 20 is there to be ignored: if annulled events counted, the next challenge number
    // would be 21 and not 8.
    add(6, 1, 0, START_BIT_FLAG | ANN_FLAG, 20);
    add(6, 1, Vek3Enum::QSTOP, STOP_BIT_FLAG | SKIPPED_FLAG);
    // No flag is set, so the channel alone marks the missed gate. Its high number must not pass
    // for a lap: the highest lap of run 1 stays 3.
    add(5, 1, 65521, 0);
    add(7, 1, 0, START_BIT_FLAG | SQ_FLAG);
    add(8, 1, Vek3Enum::QSTOP, STOP_BIT_FLAG | NP_FLAG);
    add(9, 1, 0, START_BIT_FLAG);
    add(10, 1, 0, START_BIT_FLAG | QPISTA_R);
    // The only event of bib 5 in run 2. It makes 2 the highest run of that bib, and 5 the highest
    // lap when the runs are taken together.
    add(5, 2, 5, LAP_BIT_FLAG);
    // Run 3 has this start and nothing else: it counts as a run with data and is the highest run,
    // yet its highest lap is 0.
    add(11, 3, 0, START_BIT_FLAG);
    // The last event of the race, which the tube questions look at. It has no lap flag, so its
    // channel 5 does not raise the highest lap of run 1 above 3.
    add(42, 1, 5, 0);
}

// Belongs to no race and is not added to a model; that is enough for getExtraInfo, which is static
// and is asked about the extra text.
EventPtr withExtra(const QString &extra)
{
    auto event = EventPtr::create(QStringLiteral("extra"));
    event->setExtra(boost::optional<QString>(extra));
    return event;
}

// The functions are kept apart from the expected values because a test row can carry a text and a
// value but is easier to read without code. The key has to match the row's text letter for letter;
// answer() fails a row whose key is not found here.
const std::map<QString, Question> &questions()
{
    // Built at the first call and kept for the whole run. That is possible because the functions
    // capture nothing: the model and the race are handed in at each call, so no entry holds on to
    // a race that has been closed.
    static const std::map<QString, Question> all{
        // Existence in the race file.
        {"existStart", [](EventsListModelEx &m, RunningRace &) { return m.existStart(5, 1); }},
        {"existStart annulled", [](EventsListModelEx &m, RunningRace &) { return m.existStart(6, 1); }},
        {"existStart bib 0", [](EventsListModelEx &m, RunningRace &) { return m.existStart(0, 1); }},
        {"existStart run 0", [](EventsListModelEx &m, RunningRace &) { return m.existStart(5, 0); }},
        {"existStop", [](EventsListModelEx &m, RunningRace &) { return m.existStop(5, 1); }},
        {"existStop skipped", [](EventsListModelEx &m, RunningRace &) { return m.existStop(6, 1); }},
        {"existEvent", [](EventsListModelEx &m, RunningRace &) { return m.existEvent(5, 1, 3); }},
        {"existEvent other run", [](EventsListModelEx &m, RunningRace &) { return m.existEvent(5, 2, 3); }},
        {"existMissedGate", [](EventsListModelEx &m, RunningRace &) { return m.existMissedGate(5, 1); }},
        {"existMissedGate none", [](EventsListModelEx &m, RunningRace &) { return m.existMissedGate(9, 1); }},
        {"existAutoStart", [](EventsListModelEx &m, RunningRace &) { return m.existAutoStart(5, 1); }},
        {"existAutoStart manual", [](EventsListModelEx &m, RunningRace &) { return m.existAutoStart(9, 1); }},
        {"existsValidRunData", [](EventsListModelEx &m, RunningRace &) { return m.existsValidRunData(3); }},
        {"existsValidRunData none", [](EventsListModelEx &m, RunningRace &) { return m.existsValidRunData(4); }},
        // The competitor's state.
        {"isDisqualified", [](EventsListModelEx &m, RunningRace &) { return m.isDisqualified(7, 1); }},
        {"isDisqualified not", [](EventsListModelEx &m, RunningRace &) { return m.isDisqualified(5, 1); }},
        {"isDisqualified no event", [](EventsListModelEx &m, RunningRace &) { return m.isDisqualified(12, 1); }},
        {"isRunning", [](EventsListModelEx &m, RunningRace &) { return m.isRunning(9, 1); }},
        {"isRunning finished", [](EventsListModelEx &m, RunningRace &) { return m.isRunning(5, 1); }},
        {"isRunningListed", [](EventsListModelEx &m, RunningRace &) { return m.isRunningListed(9, 1); }},
        {"isRunningListed finished", [](EventsListModelEx &m, RunningRace &) { return m.isRunningListed(5, 1); }},
        {"hasStartFlagBit29", [](EventsListModelEx &m, RunningRace &) { return m.hasStartFlagBit29(10, 1); }},
        {"hasStartFlagBit30", [](EventsListModelEx &m, RunningRace &) { return m.hasStartFlagBit30(10, 1); }},
        {"hasStartFlagBit29 current run",
         [](EventsListModelEx &m, RunningRace &r) {
             // The run is left out of the question, so the current run has to stand in for it. Bib
             // 10 has its start in run 1, hence the setting.
             r.setCurrentRun(1);
             return m.hasStartFlagBit29(10, boost::none);
         }},
        {"hasTimeLimitExceeded not show jumping",
         [](EventsListModelEx &m, RunningRace &) {
             // The start is handed over by address and the query has to clear it. The answer is
             // true if the limit counts as exceeded or if the start is still set, so the expected
             // false checks both at once.
             EventPtr start = m.get(0);
             const bool exceeded = m.hasTimeLimitExceeded(5, 1, EventPtr(), &start);
             return QVariant(exceeded || start);
         }},
        {"findDnsDnfEvent", [](EventsListModelEx &m, RunningRace &) { return rowOf(m.findDnsDnfEvent(8, 1, 0, 0)); }},
        {"findDnsDnfEvent run 0",
         [](EventsListModelEx &m, RunningRace &) { return rowOf(m.findDnsDnfEvent(8, 0, 0, 0)); }},
        {"getChallengeNumber", [](EventsListModelEx &m, RunningRace &) { return m.getChallengeNumber(1, 0, 0); }},
        // Speed bases and reference times of the race.
        {"existAvgSpeedBaseSt lap 0",
         [](EventsListModelEx &m, RunningRace &r) {
             // No length is set at all: lap 0 has to answer true even so.
             r.setIsMultibase(true);
             return m.existAvgSpeedBaseSt(0);
         }},
        {"existAvgSpeedBaseSt lap 2 missing",
         [](EventsListModelEx &m, RunningRace &r) {
             r.setIsMultibase(true);
             // Bases 1 and 3 have a length and base 2 has none. The gap makes the answer for lap 3
             // false, although lap 3 itself has its length.
             r.setAverageSpeedLength(1, 100);
             r.setAverageSpeedLength(3, 100);
             return m.existAvgSpeedBaseSt(3);
         }},
        {"getAvgSpeedDistance lap 3",
         [](EventsListModelEx &m, RunningRace &r) {
             r.setIsMultibase(false);
             // One generic length holds for every section, so lap 3 lies at 3 * 200 = 600.
             r.setAverageSpeedLength(Vek3Enum::QLAP_GENERIC, 200);
             return m.getAvgSpeedDistance(m.get(2), EventPtr());
         }},
        {"getAvgSpeedDistance stop after lap 3",
         [](EventsListModelEx &m, RunningRace &r) {
             r.setIsMultibase(false);
             r.setAverageSpeedLength(Vek3Enum::QLAP_GENERIC, 200);
             // Row 3 is the stop of bib 5 and row 2 its lap 3. The stop counts as one section more
             // than the lap before it: (3 + 1) * 200 = 800.
             return m.getAvgSpeedDistance(m.get(3), m.get(2));
         }},
        {"existReferenceTime",
         [](EventsListModelEx &m, RunningRace &r) {
             // Only channel 1 gets a time. The answer joins both cases, so it is true only if 1 is
             // found and 2 is not.
             r.referenceData.insert(1, RunningRace::ReferenceData{5000, 0, 0});
             return QVariant(m.existReferenceTime(1) && !m.existReferenceTime(2));
         }},
        // Flags.
        {"flagsToResultCode", [](EventsListModelEx &, RunningRace &) {
             // Both flags are set together, and a single code has to come back.
             return EventsListModelEx::flagsToResultCode(quint32(SQ_FLAG | NP_FLAG));
         }},
        {"hasSwimmingAutoFlag run 99",
         [](EventsListModelEx &, RunningRace &r) {
             // Runs 99 and 100 are the two sides of a limit: with the same flag, the first answers
             // true and the second false. The event is only made, not added, so the model's rows
             // stay as they are.
             return EventsListModelEx::hasSwimmingAutoFlag(RaceTest::makeEvent(r, 1, 99, 0, 1, SWIMMING_AUTO_FLAG));
         }},
        {"hasSwimmingAutoFlag run 100",
         [](EventsListModelEx &, RunningRace &r) {
             return EventsListModelEx::hasSwimmingAutoFlag(RaceTest::makeEvent(r, 1, 100, 0, 1, SWIMMING_AUTO_FLAG));
         }},
        {"isEmpty", [](EventsListModelEx &m, RunningRace &) { return m.isEmpty(); }},
        {"countHistoricalEvents", [](EventsListModelEx &m, RunningRace &) { return m.countHistoricalEvents(); }},

        // --- statistics
        {"getExtraInfo",
         [](EventsListModelEx &, RunningRace &) {
             // The text holds a second key, so the answer shows that Info is picked out and not
             // the whole text. A null Info and a text that is not JSON both have to give an empty
             // string.
             return EventsListModelEx::getExtraInfo(withExtra(QStringLiteral(R"({"Wind":2,"Info":"wet"})")));
         }},
        {"getExtraInfo null",
         [](EventsListModelEx &, RunningRace &) {
             return EventsListModelEx::getExtraInfo(withExtra(QStringLiteral(R"({"Info":null})")));
         }},
        {"getExtraInfo not JSON",
         [](EventsListModelEx &, RunningRace &) {
             return EventsListModelEx::getExtraInfo(withExtra(QStringLiteral("Info: wet")));
         }},
        {"getMaxAuxValue", [](EventsListModelEx &m, RunningRace &) { return m.getMaxAuxValue(1, 5, 0, 0); }},
        {"getMaxAuxValue annulled only",
         [](EventsListModelEx &m, RunningRace &) { return m.getMaxAuxValue(1, 6, 0, 0); }},
        {"getMaxLogicalChannel",
         [](EventsListModelEx &m, RunningRace &) {
             // The result may hold no value, which is how a failed query answers. It becomes an
             // invalid QVariant here, so a failure cannot pass for a highest lap of 0.
             const auto lap = m.getMaxLogicalChannel(5, 1, 0, LAP_BIT_FLAG);
             return lap ? QVariant(*lap) : QVariant();
         }},
        {"getMaxLogicalChannel none",
         [](EventsListModelEx &m, RunningRace &) {
             // Bib 9 has a start but no lap. The expected 0 is a value: finding no lap is an
             // answer, not a failure.
             const auto lap = m.getMaxLogicalChannel(9, 1, 0, LAP_BIT_FLAG);
             return lap ? QVariant(*lap) : QVariant();
         }},
        {"getMaxLapNumber run 1", [](EventsListModelEx &m, RunningRace &) { return m.getMaxLapNumber(1); }},
        {"getMaxLapNumber run 0", [](EventsListModelEx &m, RunningRace &) { return m.getMaxLapNumber(0); }},
        {"getMaxLapNumber no run", [](EventsListModelEx &m, RunningRace &) { return m.getMaxLapNumber(); }},
        {"getMaxLapNumber run without laps",
         [](EventsListModelEx &m, RunningRace &) { return m.getMaxLapNumber(3); }},
        {"getMaxRunFromDatabase bib", [](EventsListModelEx &m, RunningRace &) { return m.getMaxRunFromDatabase(5); }},
        {"getMaxRunFromDatabase", [](EventsListModelEx &m, RunningRace &) { return m.getMaxRunFromDatabase(); }},
        {"getNumberOfPassages stop",
         [](EventsListModelEx &m, RunningRace &) { return m.getNumberOfPassages(1, Vek3Enum::QSTOP); }},
        {"getNumberOfPassages all", [](EventsListModelEx &m, RunningRace &) { return m.getNumberOfPassages(); }},
        {"getReferenceTime",
         [](EventsListModelEx &m, RunningRace &r) {
             r.prgPcOnline->setConfiguration(POEnum::NO_ASSEGNAZIONE_PETTORALI);
             r.referenceData.insert(1, RunningRace::ReferenceData{5000, 0, 0});
             r.referenceData.insert(3, RunningRace::ReferenceData{9000, 0, 0});
             // Three answers in one sum: 5000 for lap 1, and nothing for lap 2 and for the stop.
             // If the stop took the time set at 3, the sum would be 14000.
             return m.getReferenceTime(1) + m.getReferenceTime(2) + m.getReferenceTime(Vek3Enum::QSTOP);
         }},
        {"getReferenceTime vintage-cars finish",
         [](EventsListModelEx &m, RunningRace &r) {
             r.prgPcOnline->setConfiguration(POEnum::AUTOSTORICHE);
             r.referenceData.insert(1, RunningRace::ReferenceData{5000, 0, 0});
             r.referenceData.insert(3, RunningRace::ReferenceData{9000, 0, 0});
             const qint64 none = m.getReferenceTime(2);
             // In this configuration the stop does take a lap's time: 0 for lap 2, which has none,
             // plus 9000 from the entry at 3.
             return none + m.getReferenceTime(Vek3Enum::QSTOP);
         }},
        {"tube of the last vintage car",
         [](EventsListModelEx &m, RunningRace &r) {
             r.prgPcOnline->setConfiguration(POEnum::AUTOSTORICHE);
             // With 4 tubes the last event, bib 42 in tube 3, gives "3 42".
             r.prgPcOnline->tubesCount = 4;
             return QStringLiteral("%1 %2").arg(m.getLastTubeNumber()).arg(m.getLastNumberInTubes());
         }},
        {"tube of the last vintage car beyond the tubes",
         [](EventsListModelEx &m, RunningRace &r) {
             r.prgPcOnline->setConfiguration(POEnum::AUTOSTORICHE);
             // One tube fewer than in the question before: tube 3 is now beyond the tubes and the
             // answer is "0 0", without a number.
             r.prgPcOnline->tubesCount = 3;
             return QStringLiteral("%1 %2").arg(m.getLastTubeNumber()).arg(m.getLastNumberInTubes());
         }},
        {"tube without vintage cars",
         [](EventsListModelEx &m, RunningRace &r) {
             r.prgPcOnline->setConfiguration(POEnum::NO_ASSEGNAZIONE_PETTORALI);
             // The same 4 tubes as in the first tube question, but another configuration: the
             // count alone does not lead to a tube, and the answer is "0 0".
             r.prgPcOnline->tubesCount = 4;
             return QStringLiteral("%1 %2").arg(m.getLastTubeNumber()).arg(m.getLastNumberInTubes());
         }},
        {"getQmlObject", [](EventsListModelEx &m, RunningRace &) { return m.getQmlObject(8).value("BibNumber"); }},
        {"getQmlObject outside", [](EventsListModelEx &m, RunningRace &) { return m.getQmlObject(14).size(); }},
        {"getNextHistoricalEvent 0",
         [](EventsListModelEx &m, RunningRace &) { return bool(m.getNextHistoricalEvent(0)); }},
        {"getNextHistoricalEvent 2",
         [](EventsListModelEx &m, RunningRace &r) {
             // Asks for number 2 and expects the second event added: bib 5, run 1, channel 1, Aux
             // 3. Number 0 has no event.
             const EventPtr event = m.getNextHistoricalEvent(2);
             // An invalid answer fails the row in the comparison, where going on would read
             // through a null event.
             if (!event)
                 return QVariant();
             // An event that comes back without its race, or with another one, gets a suffix, so
             // the text no longer matches the expected "5 1 1 3". A missing Aux would show as -1.
             return QVariant(QStringLiteral("%1 %2 %3 %4")
                 .arg(event->getBibNumber())
                 .arg(event->getRun())
                 .arg(event->getLogicalChannel())
                 .arg(event->getAux().value_or(-1))
                 + (event->getidRace() && event->getidRace()->getidRace() == r.getIdRace() ? QString()
                                                                                           : QStringLiteral(" other race")));
         }},
    };
    return all;
}

// The questions that set the race up before they ask (a speed base, reference
// times, the program's configuration, the current run): each gets a race of
// its own. The others only read, and the rows of a function share one race
// with the events added once.
bool setsTheRace(const QString &question)
{
    // A new question that changes the race has to be listed here under its exact key. Left out, it
    // would run on the shared race, and its settings would still be there for the reading rows
    // that come after it.
    static const QStringList setters{QStringLiteral("hasStartFlagBit29 current run"),
                                     QStringLiteral("existAvgSpeedBaseSt lap 0"),
                                     QStringLiteral("existAvgSpeedBaseSt lap 2 missing"),
                                     QStringLiteral("getAvgSpeedDistance lap 3"),
                                     QStringLiteral("getAvgSpeedDistance stop after lap 3"),
                                     QStringLiteral("existReferenceTime"),
                                     QStringLiteral("getReferenceTime"),
                                     QStringLiteral("getReferenceTime vintage-cars finish"),
                                     QStringLiteral("tube of the last vintage car"),
                                     QStringLiteral("tube of the last vintage car beyond the tubes"),
                                     QStringLiteral("tube without vintage cars")};
    return setters.contains(question);
}

} // namespace

// The two data functions list questions with their answers, and both tests hand the row to
// answer(), which finds the function for the question, picks the race and compares. The database
// failure is tested apart, since it destroys the table the others need.
class TestEventQueries : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class, its races opened in it: one a row, but
    // the rows that only read share one a function.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase()
    {
        // The shared race may still be open after the last row, and it has to be closed while the
        // application exists.
        m_readersRace.close();
        m_shared.reset();
    }
    void init() { m_readersRace.closeOutside(); }
    void cleanup()
    {
        // The model was built on the race and goes before it. Both are empty after a row that used
        // the shared race, and resetting them then does nothing.
        m_ownModel.reset();
        m_openRace.reset();
    }
    void queries_data();
    void queries();
    void statistics_data();
    void statistics();
    void aDatabaseFailureReachesTheCaller();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    void answer();
    // Only for a test that has opened a race of its own; in a reading row m_openRace is empty.
    RunningRace &race() { return *m_openRace->race(); }
    // The race of a row that sets it up, and the model of its events.
    std::unique_ptr<RaceTest::OpenRace> m_openRace;
    // Declared after the race, so that it is destroyed first even without cleanup().
    std::unique_ptr<EventsListModelEx> m_ownModel;
    // The race that the reading rows of a function share, with the model.
    RaceTest::RaceForRows m_readersRace;
};

void TestEventQueries::queries_data()
{
    QTest::addColumn<QString>("question");
    // A QVariant lets one column hold yes or no, numbers and texts, and also no answer at all.
    QTest::addColumn<QVariant>("expected");
    // A bib without events is neither disqualified nor not: bib 12 has to give an invalid answer,
    // not false.
    const QVariant invalid;
    const std::initializer_list<std::pair<const char *, QVariant>> rows{
        {"existStart", true},
        {"existStart annulled", false},
        {"existStart bib 0", false},
        {"existStart run 0", false},
        {"existStop", true},
        {"existStop skipped", false},
        {"existEvent", true},
        {"existEvent other run", false},
        {"existMissedGate", true},
        {"existMissedGate none", false},
        {"existAutoStart", true},
        {"existAutoStart manual", false},
        {"existsValidRunData", true},
        {"existsValidRunData none", false},
        {"isDisqualified", true},
        {"isDisqualified not", false},
        {"isDisqualified no event", invalid},
        {"isRunning", true},
        {"isRunning finished", false},
        {"isRunningListed", true},
        {"isRunningListed finished", false},
        {"hasStartFlagBit29", true},
        {"hasStartFlagBit30", false},
        {"hasStartFlagBit29 current run", true},
        {"hasTimeLimitExceeded not show jumping", false},
        {"findDnsDnfEvent", 8LL},
        {"findDnsDnfEvent run 0", -1LL},
        {"getChallengeNumber", 8},
        {"existAvgSpeedBaseSt lap 0", true},
        {"existAvgSpeedBaseSt lap 2 missing", false},
        {"getAvgSpeedDistance lap 3", 600},
        {"getAvgSpeedDistance stop after lap 3", 800},
        {"existReferenceTime", true},
        {"flagsToResultCode", 16},
        {"hasSwimmingAutoFlag run 99", true},
        {"hasSwimmingAutoFlag run 100", false},
        {"isEmpty", false},
        // Every write of an event keeps a historical row.
        {"countHistoricalEvents", 14},
    };
    // The text serves twice, as the name of the row in the test's output and as the key into
    // questions().
    for (const auto &row : rows)
        QTest::newRow(row.first) << QString::fromLatin1(row.first) << row.second;
}

void TestEventQueries::queries()
{
    answer();
}

void TestEventQueries::statistics_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<QVariant>("expected");
    // Most numbers follow from the table of events above. Despite its name, getMaxAuxValue gives
    // the highest Aux plus one: 7 + 1 = 8 for bib 5, and 0 + 1 = 1 for bib 6, whose only Aux is on
    // an annulled start. Of the three stops in rows 3, 5 and 8, two count as passages.
    const std::initializer_list<std::pair<const char *, QVariant>> rows{
        {"getExtraInfo", QStringLiteral("wet")},
        {"getExtraInfo null", QString()},
        {"getExtraInfo not JSON", QString()},
        {"getMaxAuxValue", 8},
        {"getMaxAuxValue annulled only", 1},
        {"getMaxLogicalChannel", 3},
        {"getMaxLogicalChannel none", 0},
        {"getMaxLapNumber run 1", 3},
        {"getMaxLapNumber run 0", 5},
        {"getMaxLapNumber no run", 5},
        {"getMaxLapNumber run without laps", 0},
        {"getMaxRunFromDatabase bib", 2},
        {"getMaxRunFromDatabase", 3},
        {"getNumberOfPassages stop", 2},
        {"getNumberOfPassages all", 8},
        {"getReferenceTime", 5000LL},
        {"getReferenceTime vintage-cars finish", 9000LL},
        {"tube of the last vintage car", QStringLiteral("3 42")},
        {"tube of the last vintage car beyond the tubes", QStringLiteral("0 0")},
        {"tube without vintage cars", QStringLiteral("0 0")},
        {"getQmlObject", 8LL},
        {"getQmlObject outside", 0},
        {"getNextHistoricalEvent 0", false},
        {"getNextHistoricalEvent 2", QStringLiteral("5 1 1 3")},
    };
    for (const auto &row : rows)
        QTest::newRow(row.first) << QString::fromLatin1(row.first) << row.second;
}

void TestEventQueries::statistics()
{
    answer();
}

// The body of both tests: QFETCH reads the row that is running, whichever function it belongs to.
// A failed check only returns from here, so the callers must not do anything after the call.
void TestEventQueries::answer()
{
    QFETCH(QString, question);
    QFETCH(QVariant, expected);
    const auto found = questions().find(question);
    // Catches a row whose text has no function, and names it, before the end of the map would be
    // called.
    QVERIFY2(found != questions().end(), qPrintable(question));
    // A model of the race's events, apart from the race's own.
    const auto withEvents = [](RaceTest::OpenRace &open) {
        // Built on the same race but filled by addRaceEvents, so the row numbers the questions use
        // start at 0 in this model.
        auto model = std::make_unique<EventsListModelEx>(open.race());
        addRaceEvents(*model, *open.race());
        return model;
    };
    RunningRace *asked = nullptr;
    EventsListModelEx *model = nullptr;
    if (setsTheRace(question)) {
        // The application holds one race at a time.
        m_readersRace.close();
        // The race and its model are kept in members, not locals, so cleanup() releases them in
        // the right order even when a check below fails.
        m_openRace = std::make_unique<RaceTest::OpenRace>();
        m_ownModel = withEvents(*m_openRace);
        asked = m_openRace->race();
        model = m_ownModel.get();
    } else {
        // The first function fills the model when a race is made for the rows; the second gives
        // the state of its events. The holder keeps the model as a plain QObject, so it has to be
        // cast back both here and below.
        RaceTest::OpenRace *open = m_readersRace.race(
            RaceTest::RaceSpec(), [&](RaceTest::OpenRace &race) -> std::unique_ptr<QObject> { return withEvents(race); },
            [](RaceTest::OpenRace &, QObject *made) {
                return RaceTest::eventsState(*qobject_cast<EventsListModelEx *>(made));
            });
        // Stops the row before the pointer is used, should no race have been opened.
        QVERIFY(open);
        asked = open->race();
        // The cast gives null if the object is not such a model, and the check below stops the row
        // then.
        model = qobject_cast<EventsListModelEx *>(m_readersRace.made());
    }
    QVERIFY(asked && model);
    const QVariant answer = found->second(*model, *asked);
    // Compared before the texts, because an invalid QVariant also turns into an empty string: a
    // missing answer would otherwise pass where an empty text is expected, as for a null Info.
    QCOMPARE(answer.isValid(), expected.isValid());
    // Compared as text, so that an expected 8 matches whether the query answers with an int or a
    // 64-bit number. A bool gives "true" or "false", so it does not match 1 or 0.
    if (expected.isValid())
        QCOMPARE(answer.toString(), expected.toString());
}

void TestEventQueries::aDatabaseFailureReachesTheCaller()
{
    // A race whose next-to list is not worked out from the events, so that
    // only the calls below meet the missing table.
    m_openRace = std::make_unique<RaceTest::OpenRace>(QStringLiteral("PC_ST"));
    // A local model: it is gone when the function returns, before cleanup() closes the race it was
    // built on.
    EventsListModelEx model(&race());
    addRaceEvents(model, race());
    // The same question is asked before the table goes, so the exception below can only come from
    // the missing table.
    QCOMPARE(model.getChallengeNumber(1, 0, 0), 8);
    // With foreign keys on, SQLite deletes the rows of a table before dropping it and checks what
    // refers to them, which could refuse the drop.
    DravoTest::RaceFile::exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    DravoTest::RaceFile::exec(QStringLiteral("DROP TABLE Events"));
    // A number answered on a failure might be one already taken.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("EventsBiz::getChallengeNumber"));
    // The exception has to pass through the model to the caller, and the message has to be logged
    // as well; the expected message is announced before the call that causes it.
    QVERIFY_EXCEPTION_THROWN(model.getChallengeNumber(1, 0, 0), std::exception);
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("EventsBiz::getMaxAuxValue"));
    QVERIFY_EXCEPTION_THROWN(model.getMaxAuxValue(1, 5, 0, 0), std::exception);
    // The highest lap answers none, logged.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("EventsBiz::getMaxLogicalChannel"));
    // Two messages for one call: the failure is logged in the query and again in the model, which
    // ends it there and does not pass the exception on.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("EventsListModelEx::getMaxLogicalChannel"));
    // The result has to be empty and not 0, since 0 is what a bib without laps gets.
    QVERIFY(!model.getMaxLogicalChannel(5, 1, 0, LAP_BIT_FLAG));
    // The in-memory list still answers.
    QCOMPARE(model.findStop(QVariant(), 5, 1, EventPtr())->getRowIndex(), 3LL);
}

template struct DravoTest::Registration<TestEventQueries>;
#include "tst_eventqueries.moc"

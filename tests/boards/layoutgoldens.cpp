// The op encoder and decoder of the layout goldens, the frame sink and the
// named fixture races.

#include "layoutgoldens.h"

#include "raceevents.h"
#include "racefile.h"
#include "tabletwolaneprogram.h"
#include "tableswimmingprogram.h"
#include "tablejumpingprogram.h"
#include "tablesinglestartprogram.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "boards/devicedisplayboard.h"
#include "boards/displayboardcommand.h"
#include "boards/runningdisplayboard.h"
#include "entities/displayboard.h"
#include "entities/startinglist.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/displayboardslistmodelex.h"
#include "models/athleteslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "models/netdocumentreader.h"
#include "models/rankingslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "entities/dtenum.h"
#include "entities/psenum.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"
#include "race/runningrace.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaObject>
#include <QUuid>

#include <array>
#include <map>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace LayoutGoldens {

QString answerText(const QVariant &answer)
{
    if (!answer.isValid())
        return QStringLiteral("-");
    if (answer.userType() == QMetaType::QVariantList) {
        QStringList parts;
        for (const QVariant &value : answer.toList())
            parts << answerText(value);
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    if (answer.userType() == QMetaType::QString || answer.userType() == QMetaType::QByteArray)
        return quoted(answer.toString().toUtf8());
    return answer.toString();
}

bool parseFields(const QString &fields, DisplayboardCommand &command, QString *error)
{
    if (fields.trimmed() == QLatin1String("-"))
        return true;
    for (const QString &field : fields.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int equals = field.indexOf(QLatin1Char('='));
        const QString key = field.left(equals);
        bool ok = equals > 0;
        const qint64 value = field.mid(equals + 1).toLongLong(&ok);
        if (!ok) {
            *error = QStringLiteral("bad field \"%1\"").arg(field);
            return false;
        }
        if (key == QLatin1String("bib"))
            command.bibNumber = uint(value);
        else if (key == QLatin1String("run"))
            command.run = int(value);
        else if (key == QLatin1String("type"))
            command.displayboardType = int(value);
        else if (key == QLatin1String("mode"))
            command.displayMode = int(value);
        else if (key == QLatin1String("channel"))
            command.logicalChannel = int(value);
        else if (key == QLatin1String("pause"))
            command.pauseTime = uint(value);
        else if (key == QLatin1String("value1"))
            command.programValue1 = int(value);
        else if (key == QLatin1String("value2"))
            command.programValue2 = int(value);
        else if (key == QLatin1String("track1"))
            command.firstTrackBib = uint(value);
        else if (key == QLatin1String("track2"))
            command.secondTrackBib = uint(value);
        else if (key == QLatin1String("time"))
            command.programTime = value;
        else if (key == QLatin1String("option"))
            command.optionFlag = value != 0;
        else if (key == QLatin1String("groupindex"))
            command.groupIndex = uint(value);
        else {
            *error = QStringLiteral("unknown field \"%1\"").arg(key);
            return false;
        }
    }
    return true;
}

// --- fixtures

namespace {

// A program the test makes, owned by the race and handed out as the race's
// one program, as the race does with its own.
template <class Program>
Program *lentProgram(RunningRace &race)
{
    auto *program = new Program(&race, &race);
    race.lendProgram(program);
    return program;
}

void addStart(RunningRace &race, qint64 bib, qint64 ticks)
{
    race.eventsModel->add(RaceTest::makeEvent(race, bib, 1, Vek3Enum::QSTART, ticks, EventBits::START_BIT_FLAG));
}

void addFinish(RunningRace &race, qint64 bib, qint64 ticks)
{
    race.eventsModel->add(RaceTest::makeEvent(race, bib, 1, Vek3Enum::QSTOP, ticks, EventBits::STOP_BIT_FLAG));
}

// Bibs 1 to 4 started at START - 100 s and finished 61.00, 62.50, 63.00 and
// 70.25 s later, ranked.
void addRanking(RunningRace &race)
{
    const qint64 hundredths[] = {6100, 6250, 6300, 7025};
    const qint64 start = START - 100 * SECOND;
    for (qint64 bib = 1; bib <= 4; ++bib) {
        addStart(race, bib, start);
        addFinish(race, bib, start + hundredths[bib - 1] * SECOND / 100);
    }
    race.rankingModel->calcRanking(true);
}

void addStartingList(RunningRace &race, const QList<qint64> &bibs)
{
    for (const qint64 bib : bibs) {
        auto item = Entities::EntityPtr<Entities::StartingList>::create();
        item->setBibNumber(boost::optional<qint64>(bib));
        item->setRun(boost::optional<qint64>(1));
        race.startingListModel->addElement(item);
    }
}

void addPassage(RunningRace &race, qint64 bib, int channel, qint64 ticks, qint64 flags)
{
    race.eventsModel->add(RaceTest::makeEvent(race, bib, 1, channel, ticks, flags));
}

// A show-jumping program, owned by the race, whose phase timer holds
// penalty seconds.
void showJumpingPenalty(RunningRace &race, double penalty)
{
    race.setProgramType(RunningRace::SHOW_JUMPING);
    race.prgShowJumping = lentProgram<PrgShowJumping>(race);
    PrgShowJumping::PhaseTimer phase;
    phase.penalty = penalty;
    race.prgShowJumping->phaseTimer.set(phase);
}

// The swimming program's trial table, on a worker without thread owned by
// the program: every trial's lanes without bib, flags or touches, as a
// race whose heats nobody entered.
SwimmingThread &blankTrials(PrgSwimming &program)
{
    auto *worker = new SwimmingThread(nullptr, nullptr);
    worker->setParent(&program);
    program.setWorker(worker);
    for (int run = 0; run < SwimmingThread::TRIALS; ++run)
        worker->updateTrial(run, [](SwimmingTrial &trial) { trial.lanes = {}; });
    return *worker;
}

// The heat of swimmingHeat: bib 7 in lane 10 first, bib 8 in lane 3 second.
void twoSwimmerHeat(SwimmingTrial &trial)
{
    trial.lanes[10].bibNumber = 7;
    trial.lanes[10].place = 1;
    trial.lanes[3].bibNumber = 8;
    trial.lanes[3].place = 2;
}

void swimmingHeat(RunningRace &race, bool lanesFrom0)
{
    race.setProgramType(RunningRace::SWIMMING);
    race.prgSwimming = lentProgram<PrgSwimming>(race);
    race.prgSwimming->setIsStaticRankingOnDisplayboard(true);
    race.prgSwimming->isLaneNumberFrom0 = lanesFrom0;
    blankTrials(*race.prgSwimming).updateTrial(1, twoSwimmerHeat);
    addStart(race, 7, START - 4120 * SECOND / 100);
    addFinish(race, 7, START);
}

// Lane 3 (bib 8) with the order value order.
void orderedTrial(SwimmingTrial &trial, int order)
{
    trial.lanes[3].bibNumber = 8;
    trial.lanes[3].place = uint(order);
}

void orderedLane(RunningRace &race, int order)
{
    race.setProgramType(RunningRace::SWIMMING);
    race.prgSwimming = lentProgram<PrgSwimming>(race);
    race.prgSwimming->isLapCounted = true;
    blankTrials(*race.prgSwimming).updateTrial(1, [&](SwimmingTrial &trial) { orderedTrial(trial, order); });
}

// A heat past its first arrival.
void firstArrival(SwimmingTrial &trial)
{
    trial.raceFlags |= SWEnum::FLAG_RACE_FINISH_ONE;
}

// Board rows 0, 1, ... with these stored values (none: a row without one).
void storeBoardValues(RunningRace &race, const QList<boost::optional<qint64>> &values)
{
    Entities::EntityList<Entities::Displayboard> rows;
    for (int index = 0; index < values.size(); ++index) {
        auto row = Entities::EntityPtr<Entities::Displayboard>::create(NetDocumentReader::newKey());
        row->setRowIndex(index);
        row->setDisplayboardIndex(0);
        row->setData(values.at(index));
        rows.append(row);
    }
    race.displayboardModel->replaceBoards(rows);
}

// Show jumping: rider 12 (horse 1012) jumped clear in 60.00 s, rider 8
// (horse 1008) finished 50.00 s but was eliminated at the start; rider 20
// started one second before START.
void showJumpingRound(RunningRace &race)
{
    race.setProgramType(RunningRace::SHOW_JUMPING);
    race.prgShowJumping = lentProgram<PrgShowJumping>(race);
    addStart(race, 12, START - 60 * SECOND);
    addFinish(race, 12, START);
    race.eventsModel->add(RaceTest::makeEvent(race, 8, 1, Vek3Enum::QSTART, START - 50 * SECOND,
                                              EventBits::START_BIT_FLAG | 0x80000000LL));
    addFinish(race, 8, START);
    addStart(race, 20, START - SECOND);
    QJsonArray athletes;
    const std::pair<int, const char *> names[] = {{12, "Rider"}, {1012, "Horse"}, {8, "Late"}, {1008, "Nag"}};
    for (const auto &name : names)
        athletes.append(QJsonObject{{QStringLiteral("idAthlete"), QUuid::createUuid().toString()},
                                    {QStringLiteral("BibNumber"), name.first},
                                    {QStringLiteral("Surname"), QLatin1String(name.second)}});
    race.athletesModel->convertJSonArray(athletes);
}

// Single start: bib 12 ran 300 m in 40.00 s (7.5 m/s), bib 1000 the same;
// unit is the speed unit's text.
void speedRace(RunningRace &race, const QString &unit)
{
    race.setProgramType(RunningRace::SINGLE_START);
    race.setSpeedUnit(Vek3Enum::SPEED_UNIT_MS);
    race.speedStrings.insert(Vek3Enum::SPEED_UNIT_MS, unit);
    race.setAverageSpeedLength(0, 30000);
    race.setAverageSpeedLength(Vek3Enum::QLAP_GENERIC, 30000);
    for (const qint64 bib : {12, 1000}) {
        addStart(race, bib, START - 40 * SECOND);
        addFinish(race, bib, START);
    }
}

// A head-to-head race comparing its tracks, the R track current and on the
// left: bibs 1 to 4 finished at START in 41.20, 42.00, 41.20 and 0 s, bib 5
// started one second before START.
void twoTrackRace(RunningRace &race, int program, uint currentTrack)
{
    race.setProgramType(RunningRace::ProgramType(program));
    PrgBaseDual *dual = nullptr;
    if (program == RunningRace::PARALLEL_SLALOM)
        dual = race.prgParallelSlalom = lentProgram<PrgParallelSlalom>(race);
    else
        dual = race.prgDualTimer = lentProgram<PrgDualTimer>(race);
    race.prgBaseDual = dual;
    dual->boardTrackSide = int(currentTrack);
    dual->leftTrackSideDisplayboard = currentTrack;
    race.twoLaneStateValue = 1;
    const qint64 hundredths[] = {4120, 4200, 4120, 0};
    for (qint64 bib = 1; bib <= 4; ++bib) {
        addStart(race, bib, START - hundredths[bib - 1] * SECOND / 100);
        addFinish(race, bib, START);
    }
    addStart(race, 5, START - SECOND);
}

// A swimming heat of eight lanes in run 1 over four lengths, bibs 1 to 4 timed and ranked
// as addRanking has them: lane 3 bib 1 (rank 1), lane 1 bib 2 (rank 2),
// lane 2 bib 4 (rank and place 10), lane 5 bib 3 (place 3, no rank), lane 6
// bib 20 without a time (place 4); 8 lanes, the heat finished. lapMode: the
// heat counts laps and sides, the swimmers are at length 2 of 4, lane 3
// has not touched its side yet.
// The lanes of swimmingLaneHeat: lane, bib, rank and place.
struct HeatLane
{
    int lane, bib, rank, place;
};
const HeatLane heatLanes[] = {{3, 1, 1, 1}, {1, 2, 2, 2}, {2, 4, 10, 10}, {5, 3, 0, 3}, {6, 20, 0, 4}};

// In lap mode every lane but 3 has left its side.
bool leftItsSide(const HeatLane &l, bool lapMode)
{
    return lapMode && l.lane != 3;
}

// The trial of swimmingLaneHeat, its touches events of race.
void laneHeatTrial(SwimmingTrial &trial, bool lapMode, const Entities::EntityPtr<Entities::Race> &race)
{
    trial.lapNumber = lapMode ? 2 : 4;
    trial.totalLaps = 4;
    for (const HeatLane &l : heatLanes) {
        SwimmingLane &lane = trial.lanes.at(std::size_t(l.lane));
        lane.bibNumber = uint(l.bib);
        lane.rank = uint(l.rank);
        lane.place = uint(l.place);
        // The touch each lane last made: at length 2, or the finish.
        lane.lastTouchpadEvent[0] = RaceTest::makeEvent(race, l.bib, 1, lapMode ? 2 : int(Vek3Enum::QSTOP), START);
        lane.touchpadLap[0] = lapMode ? 2 : 4;
        lane.laneFlags[0] = SWEnum::FLAG_LANE_PRESENTE | SWEnum::FLAG_LANE_ABITATA
            | (leftItsSide(l, lapMode) ? SWEnum::FLAG_LANE_PARTITA : 0);
    }
}

void swimmingLaneHeat(RunningRace &race, bool fromZero, bool lapMode)
{
    race.setProgramType(RunningRace::SWIMMING);
    race.prgSwimming = lentProgram<PrgSwimming>(race);
    PrgSwimming &swimming = *race.prgSwimming;
    swimming.totalLanes = 8;
    swimming.isLaneNumberFrom0 = fromZero;
    swimming.isLapMode = lapMode;
    swimming.isSideMode = lapMode;
    addRanking(race);
    blankTrials(swimming).updateTrial(1, [&](SwimmingTrial &trial) { laneHeatTrial(trial, lapMode, race.race()); });
}

using Fixture = std::function<void(RunningRace &)>;

const std::map<QString, Fixture> &fixtures()
{
    static const std::map<QString, Fixture> all{
        // A single-start race with nothing timed.
        {QStringLiteral("single"), [](RunningRace &race) { race.setProgramType(RunningRace::SINGLE_START); }},
        // Bib 7 started one second before START, in run 1.
        {QStringLiteral("running"),
         [](RunningRace &race) {
             race.setProgramType(RunningRace::SINGLE_START);
             addStart(race, 7, START - SECOND);
         }},
        // Bibs 11, 12, 13 and 1004 on the start list of run 1.
        {QStringLiteral("startlist"),
         [](RunningRace &race) {
             race.setProgramType(RunningRace::SINGLE_START);
             addStartingList(race, {11, 12, 13, 1004});
         }},
        // Bib 7 started 41.20 s before START and finished at START.
        {QStringLiteral("finished"),
         [](RunningRace &race) {
             race.setProgramType(RunningRace::SINGLE_START);
             addStart(race, 7, START - 4120 * SECOND / 100);
             addFinish(race, 7, START);
         }},
        // Bibs 1 to 4 finished in 61.00, 62.50, 63.00 and 70.25 s, ranked.
        {QStringLiteral("ranked"),
         [](RunningRace &race) {
             race.setProgramType(RunningRace::SINGLE_START);
             addRanking(race);
         }},
        // "ranked", with the values 3, none, -1, 4000000000000 and 1 stored
        // with boards 0 to 4.
        {QStringLiteral("rankedboards"),
         [](RunningRace &race) {
             race.setProgramType(RunningRace::SINGLE_START);
             addRanking(race);
             storeBoardValues(race, {qint64(3), boost::none, qint64(-1), qint64(4000000000000), qint64(1)});
         }},
        // "rankedboards" with 12 stored with board 5, then bib 5 finished,
        // not arrived, and bib 6's finish annulled, both after bib 4.
        {QStringLiteral("arrivals"),
         [](RunningRace &race) {
             race.setProgramType(RunningRace::SINGLE_START);
             addRanking(race);
             addStart(race, 5, START - 100 * SECOND);
             addPassage(race, 5, Vek3Enum::QSTOP, START - 20 * SECOND, EventBits::STOP_BIT_FLAG | Vek3Enum::QNA);
             addStart(race, 6, START - 100 * SECOND);
             addPassage(race, 6, Vek3Enum::QSTOP, START - 10 * SECOND, EventBits::STOP_BIT_FLAG | Vek3Enum::QANN);
             storeBoardValues(race, {qint64(3), boost::none, qint64(-1), qint64(4000000000000), qint64(1), qint64(12)});
         }},
        // A single start ranking lap 3 and showing lap ranks: bibs 1 to 3
        // started 100 s before START, passed lap 3 after 30.00, 25.00 and
        // 28.00 s and finished as in "ranked".
        {QStringLiteral("bestlap"),
         [](RunningRace &race) {
             race.setProgramType(RunningRace::SINGLE_START);
             const qint64 lap[] = {3000, 2500, 2800};
             const qint64 start = START - 100 * SECOND;
             addRanking(race);
             for (qint64 bib = 1; bib <= 3; ++bib)
                 addPassage(race, bib, 3, start + lap[bib - 1] * SECOND / 100, EventBits::LAP_BIT_FLAG);
             race.rankingModel->setRankLogicalChannel(3);
             race.rankingModel->calcRanking(true);
             race.prgSingleStart->setIsShowRankLap(true);
         }},
        // Bibs 7 and 1000 started ten seconds before START and passed lap 3
        // six seconds later; bib 7 then passed lap 99 and the finish.
        {QStringLiteral("laps"),
         [](RunningRace &race) {
             race.setProgramType(RunningRace::SINGLE_START);
             for (const qint64 bib : {7, 1000}) {
                 addStart(race, bib, START - 10 * SECOND);
                 addPassage(race, bib, 3, START - 4 * SECOND, EventBits::LAP_BIT_FLAG);
             }
             addPassage(race, 7, 99, START - 3 * SECOND, EventBits::LAP_BIT_FLAG);
             addPassage(race, 7, 65535, START - 2 * SECOND, EventBits::STOP_BIT_FLAG);
         }},
        // A simple stopwatch counting down to lap 10, and one to lap 5.
        {QStringLiteral("lapstop10"),
         [](RunningRace &race) {
             race.setProgramType(RunningRace::SIMPLE_STOPWATCH);
             race.setLapToBeStop(10);
         }},
        {QStringLiteral("lapstop5"),
         [](RunningRace &race) {
             race.setProgramType(RunningRace::SIMPLE_STOPWATCH);
             race.setLapToBeStop(5);
         }},
        // Show jumping: bib 8 started one second before START, eliminated.
        {QStringLiteral("eliminated"),
         [](RunningRace &race) {
             race.setProgramType(RunningRace::SHOW_JUMPING);
             race.eventsModel->add(
                 RaceTest::makeEvent(race, 8, 1, 0, START - SECOND, EventBits::START_BIT_FLAG | 0x80000000LL));
         }},
        // Show jumping with 4 and with 123 penalty seconds on the phase timer.
        {QStringLiteral("penalty4"), [](RunningRace &race) { showJumpingPenalty(race, 4); }},
        {QStringLiteral("penalty123"), [](RunningRace &race) { showJumpingPenalty(race, 123); }},
        // A swimming heat past its first arrival, on boards that stop there;
        // bib 7 started one second before START.
        {QStringLiteral("firstarrival"),
         [](RunningRace &race) {
             race.setProgramType(RunningRace::SWIMMING);
             race.prgSwimming = lentProgram<PrgSwimming>(race);
             blankTrials(*race.prgSwimming).updateTrial(int(race.currentRun()), firstArrival);
             race.displayboard.load()->stopAfterFirstArrival = true;
             addStart(race, 7, START - SECOND);
         }},
        // Bibs 1 to 99 of run 1 in a start group whose name holds a
        // conversion and an ESC.
        {QStringLiteral("groups"),
         [](RunningRace &race) {
             race.setProgramType(RunningRace::SINGLE_START);
             race.groupsModel->addGroup(1, 0, 0, QStringLiteral("Juniors %s\x1b"), 1, 99, false);
         }},
        // The dual timer and the parallel slalom of twoTrackRace; "swapped"
        // has the B track current, "sametime" starts without a start.
        {QStringLiteral("dualtimer"),
         [](RunningRace &race) { twoTrackRace(race, RunningRace::DUAL_TIMER, Vek3Enum::QPISTA_R); }},
        // The dual timer with both tracks' running times on, as its program
        // turns them on when the tracks start.
        {QStringLiteral("dualtimerrunning"),
         [](RunningRace &race) {
             twoTrackRace(race, RunningRace::DUAL_TIMER, Vek3Enum::QPISTA_R);
             race.runningTimeFlags[0] = true;
             race.runningTimeFlags[1] = true;
         }},
        {QStringLiteral("swapped"),
         [](RunningRace &race) { twoTrackRace(race, RunningRace::DUAL_TIMER, Vek3Enum::QPISTA_B); }},
        {QStringLiteral("slalom"),
         [](RunningRace &race) { twoTrackRace(race, RunningRace::PARALLEL_SLALOM, Vek3Enum::QPISTA_R); }},
        // The slalom with bib 1 past a lap numbered 61441, 20 s after its start.
        {QStringLiteral("slalomlap61441"),
         [](RunningRace &race) {
             twoTrackRace(race, RunningRace::PARALLEL_SLALOM, Vek3Enum::QPISTA_R);
             race.eventsModel->add(
                 RaceTest::makeEvent(race, 1, 1, 61441, START - 4120 * SECOND / 100 + 20 * SECOND, 0));
         }},
        {QStringLiteral("sametime"),
         [](RunningRace &race) {
             twoTrackRace(race, RunningRace::PARALLEL_SLALOM, Vek3Enum::QPISTA_R);
             race.prgParallelSlalom->startMode = PSEnum::START_NON_PRESENTE;
         }},
        // A dual timer in its quad-skating configuration.
        {QStringLiteral("quad"),
         [](RunningRace &race) {
             twoTrackRace(race, RunningRace::DUAL_TIMER, Vek3Enum::QPISTA_R);
             race.prgDualTimer->configuration = DTEnum::CONFIGURATIONE_PATTINAGGIO_QUAD;
         }},
        // A swimming race with nothing timed.
        {QStringLiteral("swimming"), [](RunningRace &race) { race.setProgramType(RunningRace::SWIMMING); }},
        // Bib 7 as in "finished", timed to the thousandth.
        {QStringLiteral("finishedmil"),
         [](RunningRace &race) {
             race.setProgramType(RunningRace::SINGLE_START);
             race.setTimePrecision(Vek3Enum::TIME_PRECISION_MIL);
             addStart(race, 7, START - 4120 * SECOND / 100);
             addFinish(race, 7, START);
         }},
        // A swimming heat (run 1) on a static ranking: bib 7 in lane 10
        // arrived first in 41.20 s, bib 8 in lane 3 second, untimed.
        {QStringLiteral("heat"), [](RunningRace &race) { swimmingHeat(race, false); }},
        // The same heat with the lanes numbered from 0.
        {QStringLiteral("heatfrom0"), [](RunningRace &race) { swimmingHeat(race, true); }},
        // A parallel slalom with nothing timed.
        {QStringLiteral("slalomidle"), [](RunningRace &race) { race.setProgramType(RunningRace::PARALLEL_SLALOM); }},
        // Bib 7 started ten seconds before START and passed channel 1 six
        // seconds later.
        {QStringLiteral("firstlap"),
         [](RunningRace &race) {
             race.setProgramType(RunningRace::SINGLE_START);
             addStart(race, 7, START - 10 * SECOND);
             addPassage(race, 7, 1, START - 4 * SECOND, EventBits::LAP_BIT_FLAG);
         }},
        // A swimming heat counting laps whose only lane, 3 (bib 8), has the
        // order value 10 or 20.
        {QStringLiteral("order10"), [](RunningRace &race) { orderedLane(race, 10); }},
        {QStringLiteral("order20"), [](RunningRace &race) { orderedLane(race, 20); }},
        // A dual timer whose fourth item shows bib 44.
        {QStringLiteral("dualbibs"),
         [](RunningRace &race) {
             race.setProgramType(RunningRace::DUAL_TIMER);
             race.prgDualTimer = lentProgram<PrgDualTimer>(race);
             race.prgBaseDual = race.prgDualTimer;
             DravoTest::RaceFile::addSetting(race.getIdRace(), QStringLiteral("CurrentBibNumber4"), QStringLiteral("44"));
         }},
        {QStringLiteral("jumping"), showJumpingRound},
        // "jumping", and rider 14 jumped 41.20 s with 4 penalty points
        // (200000 ticks) on the start.
        {QStringLiteral("jumpingfault"),
         [](RunningRace &race) {
             showJumpingRound(race);
             auto start = RaceTest::makeEvent(race, 14, 1, Vek3Enum::QSTART, START - 4120 * SECOND / 100,
                                              EventBits::START_BIT_FLAG);
             start->setPenalty(boost::optional<double>(4.0));
             race.eventsModel->add(start);
             addFinish(race, 14, START);
         }},
        // Show jumping at a time precision no sample has, and one whose
        // penalties are shown as points.
        {QStringLiteral("precision4"),
         [](RunningRace &race) {
             race.setProgramType(RunningRace::SHOW_JUMPING);
             race.setTimePrecision(4);
         }},
        {QStringLiteral("jumpingranked"),
         [](RunningRace &race) {
             showJumpingRound(race);
             race.rankingModel->calcRanking(true);
         }},
        {QStringLiteral("jumpingnorank"),
         [](RunningRace &race) {
             showJumpingRound(race);
             race.rankingModel->setIsEnabled(false);
         }},
        {QStringLiteral("points"),
         [](RunningRace &race) {
             showJumpingRound(race);
             race.setPenaltyPointVisualizationMode(Vek3Enum::PTS);
         }},
        {QStringLiteral("speed"), [](RunningRace &race) { speedRace(race, QStringLiteral("m/s")); }},
        {QStringLiteral("speedunit4"), [](RunningRace &race) { speedRace(race, QStringLiteral("km/h")); }},
        {QStringLiteral("speedunit2"), [](RunningRace &race) { speedRace(race, QStringLiteral("ms")); }},
        {QStringLiteral("speedunitformat"), [](RunningRace &race) { speedRace(race, QStringLiteral("%s%n")); }},
        // The swimming heat of swimmingLaneHeat, lanes from 1, from 0, and in lap mode.
        {QStringLiteral("laneheat"), [](RunningRace &race) { swimmingLaneHeat(race, false, false); }},
        {QStringLiteral("laneheatfrom0"), [](RunningRace &race) { swimmingLaneHeat(race, true, false); }},
        {QStringLiteral("laneheatlaps"), [](RunningRace &race) { swimmingLaneHeat(race, false, true); }},
        // A swimming heat before its first arrival; bib 7 started one
        // second before START.
        {QStringLiteral("heatrunning"),
         [](RunningRace &race) {
             race.setProgramType(RunningRace::SWIMMING);
             race.prgSwimming = lentProgram<PrgSwimming>(race);
             addStart(race, 7, START - SECOND);
         }},
    };
    return all;
}

} // namespace

QStringList fixtureNames()
{
    QStringList names;
    for (const auto &fixture : fixtures())
        names << fixture.first;
    return names;
}

bool prepareFixture(const QString &name, RunningRace &race)
{
    const auto fixture = fixtures().find(name);
    if (fixture == fixtures().end())
        return false;
    fixture->second(race);
    return true;
}

namespace {

// A start group of run with one range of bibs, as the race stores it.
Entities::EntityPtr<Entities::Group> startGroup(qint64 run, qint64 index, const QString &name, qint64 from, qint64 to)
{
    auto group = Entities::EntityPtr<Entities::Group>::create();
    group->setidGroup(NetDocumentReader::newKey());
    group->setRun(run);
    group->setGroupIndex(index);
    group->setGroupName(boost::optional<QString>(name));
    group->setIsStartGroup(boost::optional<bool>(false));
    auto range = Entities::EntityPtr<Entities::GroupBib>::create();
    range->setidGroupBib(NetDocumentReader::newKey());
    range->setidGroup(Entities::EntityPtr<Entities::Group>::create(group->getidGroup()));
    range->setBibFrom(from);
    range->setBibTo(to);
    group->setGroupBibs({range});
    return group;
}

// An event of the table as the race stores it, at the next row.
void tableEvent(BoardsTest::TableBoardData::Values &v, qint64 bib, qint64 channel, qint64 ticks, qint64 flags)
{
    auto event = RaceTest::makeEvent(Entities::EntityPtr<Entities::Race>(), bib, 1, channel, ticks, flags);
    event->setRowIndex(v.events->size());
    v.events->append(event);
}

// Bib 7 started 41.20 s before START and finished at START.
void finishedTable(BoardsTest::TableBoardData::Values &v)
{
    v.programType = RunningRace::SINGLE_START;
    tableEvent(v, 7, Vek3Enum::QSTART, START - 4120 * SECOND / 100, EventBits::START_BIT_FLAG);
    tableEvent(v, 7, Vek3Enum::QSTOP, START, EventBits::STOP_BIT_FLAG);
}

// The passage of bib in run 1 on channel (a lap, or the finish) ranked
// next, in netTime ticks, as the race ranks it.
void tableRank(BoardsTest::TableBoardData::Values &v, qint64 bib, qint64 netTime,
               qint64 channel = Vek3Enum::QSTOP)
{
    auto row = Entities::EntityPtr<Entities::Ranking>::create();
    row->setBibNumber(bib);
    row->setRun(1);
    row->setLogicalChannel(channel);
    row->setNetTime(netTime);
    row->setRankingNetTime(netTime);
    row->setFlag(channel == Vek3Enum::QSTOP ? EventBits::STOP_BIT_FLAG : EventBits::LAP_BIT_FLAG);
    row->setRank(v.rankings->size() + 1);
    v.rankings->append(row);
}

// Single start: bibs 1 to 4 started at START - 100 s and finished 61.00,
// 62.50, 63.00 and 70.25 s later, ranked; boardData: the values stored with
// boards 0 to 4 as "rankedboards" has them.
void rankedTable(BoardsTest::TableBoardData::Values &v, bool boardData)
{
    v.programType = RunningRace::SINGLE_START;
    const qint64 hundredths[] = {6100, 6250, 6300, 7025};
    const qint64 start = START - 100 * SECOND;
    for (qint64 bib = 1; bib <= 4; ++bib) {
        const qint64 finish = start + hundredths[bib - 1] * SECOND / 100;
        tableEvent(v, bib, Vek3Enum::QSTART, start, EventBits::START_BIT_FLAG);
        tableEvent(v, bib, Vek3Enum::QSTOP, finish, EventBits::STOP_BIT_FLAG);
        tableRank(v, bib, finish - start);
    }
    v.rankingValid = true;
    if (boardData)
        v.boardData = {qint64(3), boost::none, qint64(-1), qint64(4000000000000), qint64(1)};
}

// Single start: bib 12 ran 300 m in 40.00 s (7.5 m/s), bib 1000 the same;
// unit is the speed unit's text.
void speedTable(BoardsTest::TableBoardData::Values &v, const QString &unit)
{
    v.programType = RunningRace::SINGLE_START;
    v.speedUnit = Vek3Enum::SPEED_UNIT_MS;
    v.speedString = unit;
    for (const qint64 bib : {12, 1000}) {
        tableEvent(v, bib, Vek3Enum::QSTART, START - 40 * SECOND, EventBits::START_BIT_FLAG);
        tableEvent(v, bib, Vek3Enum::QSTOP, START, EventBits::STOP_BIT_FLAG);
        v.finishSpeeds.insert(bib, 7.5);
    }
}

// A fresh dual timer's lanes: no track colours set, so every letter a blank.
BoardsTest::TableTwoLaneValues dualTimerLanes()
{
    BoardsTest::TableTwoLaneValues lanes;
    lanes.trackLetters = {QLatin1Char(' '), QLatin1Char(' ')};
    return lanes;
}

// A fresh parallel slalom's lanes: the red and the blue track, started
// apart.
BoardsTest::TableTwoLaneValues slalomLanes()
{
    BoardsTest::TableTwoLaneValues lanes;
    lanes.trackLetters = {QLatin1Char('R'), QLatin1Char('B')};
    lanes.trackNames = {QStringLiteral("RED"), QStringLiteral("BLUE")};
    lanes.startsLanesApart = true;
    return lanes;
}

// The head-to-head race of twoTrackRace: program (the dual timer or the
// parallel slalom) comparing its tracks, currentTrack current and on the
// left; bibs 1 to 4 finished at START in 41.20, 42.00, 41.20 and 0 s, bib 5
// started one second before START. lanes: the program's values past those.
void twoTrackTable(BoardsTest::TableBoardData::Values &v, int program, uint currentTrack,
                   BoardsTest::TableTwoLaneValues lanes)
{
    v.programType = program;
    v.twoLaneStateValue = 1;
    const qint64 hundredths[] = {4120, 4200, 4120, 0};
    for (qint64 bib = 1; bib <= 4; ++bib) {
        tableEvent(v, bib, Vek3Enum::QSTART, START - hundredths[bib - 1] * SECOND / 100, EventBits::START_BIT_FLAG);
        tableEvent(v, bib, Vek3Enum::QSTOP, START, EventBits::STOP_BIT_FLAG);
    }
    tableEvent(v, 5, Vek3Enum::QSTART, START - SECOND, EventBits::START_BIT_FLAG);
    lanes.currentTrackFlag = currentTrack;
    lanes.boardsLeftTrackFlag = currentTrack;
    v.program = std::make_shared<BoardsTest::TableTwoLaneProgram>(lanes);
}

// --- swimming heats

using SwimmingValues = BoardsTest::TableSwimmingValues;

// A swimming race whose program answers from program's values; trial, when
// given, is its heat of run 1.
void swimmingTable(BoardsTest::TableBoardData::Values &v, SwimmingValues program,
                   const std::function<void(SwimmingTrial &)> &trial)
{
    v.programType = RunningRace::SWIMMING;
    if (trial) {
        SwimmingTrial heat = BoardsTest::TableSwimmingProgram::blankTrial();
        trial(heat);
        program.trials.emplace();
        program.trials->emplace(1, heat);
    }
    v.program = std::make_shared<BoardsTest::TableSwimmingProgram>(std::move(program));
}

// The heat of "heat": bib 7 timed as in "finished".
void heatTable(BoardsTest::TableBoardData::Values &v, bool lanesFrom0)
{
    finishedTable(v);
    SwimmingValues program;
    program.keepsStaticRanking = true;
    program.lanesFrom0 = lanesFrom0;
    swimmingTable(v, program, twoSwimmerHeat);
}

// The heat of swimmingLaneHeat, ranked as rankedTable ranks.
void laneHeatTable(BoardsTest::TableBoardData::Values &v, bool fromZero, bool lapMode)
{
    rankedTable(v, false);
    SwimmingValues program;
    program.laneCount = 8;
    program.lanesFrom0 = fromZero;
    program.showsSideLaps = lapMode;
    program.countsPerSide = lapMode;
    program.lapsDone.insert(1, lapMode ? 2 : 4);
    for (const HeatLane &l : heatLanes) {
        if (leftItsSide(l, lapMode))
            program.testedLanes.insert({1, l.lane});
    }
    swimmingTable(v, program, [&](SwimmingTrial &trial) {
        laneHeatTrial(trial, lapMode, Entities::EntityPtr<Entities::Race>());
    });
}

void orderedTable(BoardsTest::TableBoardData::Values &v, int order)
{
    SwimmingValues program;
    program.countsHeatLaps = true;
    swimmingTable(v, program, [&](SwimmingTrial &trial) { orderedTrial(trial, order); });
}

// --- show jumping

// Show jumping, with a program whose runs have the settings of a freshly
// opened race.
BoardsTest::TableJumpingProgram &jumpingProgram(BoardsTest::TableBoardData::Values &v)
{
    v.programType = RunningRace::SHOW_JUMPING;
    auto program = std::make_shared<BoardsTest::TableJumpingProgram>();
    ShowJumpingRun &run = program->run;
    run.addPenaltyTableC = 1;
    run.tableFISE = run.tableFISE2 = QStringLiteral("A");
    run.maxTime = run.maxTime2 = 60;
    run.timeLimit = run.timeLimit2 = 120;
    v.program = program;
    return *program;
}

// Show jumping as showJumpingRound has it: rider 12 (horse 1012) clear in
// 60.00 s, rider 8 (horse 1008) 50.00 s but eliminated at the start, rider
// 20 started one second before START.
void jumpingTable(BoardsTest::TableBoardData::Values &v)
{
    jumpingProgram(v);
    tableEvent(v, 12, Vek3Enum::QSTART, START - 60 * SECOND, EventBits::START_BIT_FLAG);
    tableEvent(v, 12, Vek3Enum::QSTOP, START, EventBits::STOP_BIT_FLAG);
    tableEvent(v, 8, Vek3Enum::QSTART, START - 50 * SECOND, EventBits::START_BIT_FLAG | 0x80000000LL);
    tableEvent(v, 8, Vek3Enum::QSTOP, START, EventBits::STOP_BIT_FLAG);
    tableEvent(v, 20, Vek3Enum::QSTART, START - SECOND, EventBits::START_BIT_FLAG);
    const std::pair<int, const char *> names[] = {{12, "RIDER"}, {1012, "HORSE"}, {8, "LATE"}, {1008, "NAG"}};
    for (const auto &name : names)
        v.names.insert(name.first, {QLatin1String(name.second), QString()});
}

// Show jumping with nothing timed, penalty seconds on the phase timer.
void jumpingPenaltyTable(BoardsTest::TableBoardData::Values &v, double penalty)
{
    ShowJumpingPhaseTimer phase;
    phase.penalty = penalty;
    jumpingProgram(v).phaseTimer = phase;
}

} // namespace

bool tableFixture(const QString &name, BoardsTest::TableBoardData::Values *values)
{
    using Values = BoardsTest::TableBoardData::Values;
    static const std::map<QString, std::function<void(Values &)>> tables{
        {QStringLiteral("single"), [](Values &v) { v.programType = RunningRace::SINGLE_START; }},
        {QStringLiteral("running"),
         [](Values &v) {
             v.programType = RunningRace::SINGLE_START;
             tableEvent(v, 7, Vek3Enum::QSTART, START - SECOND, EventBits::START_BIT_FLAG);
         }},
        {QStringLiteral("startlist"),
         [](Values &v) {
             v.programType = RunningRace::SINGLE_START;
             v.startList = {11, 12, 13, 1004};
         }},
        {QStringLiteral("lapstop10"),
         [](Values &v) {
             v.programType = RunningRace::SIMPLE_STOPWATCH;
             v.lapToBeStop = 10;
         }},
        {QStringLiteral("finished"), finishedTable},
        {QStringLiteral("ranked"), [](Values &v) { rankedTable(v, false); }},
        {QStringLiteral("rankedboards"), [](Values &v) { rankedTable(v, true); }},
        {QStringLiteral("arrivals"),
         [](Values &v) {
             rankedTable(v, true);
             v.boardData.append(qint64(12));
             tableEvent(v, 5, Vek3Enum::QSTART, START - 100 * SECOND, EventBits::START_BIT_FLAG);
             tableEvent(v, 5, Vek3Enum::QSTOP, START - 20 * SECOND, EventBits::STOP_BIT_FLAG | Vek3Enum::QNA);
             tableEvent(v, 6, Vek3Enum::QSTART, START - 100 * SECOND, EventBits::START_BIT_FLAG);
             tableEvent(v, 6, Vek3Enum::QSTOP, START - 10 * SECOND, EventBits::STOP_BIT_FLAG | Vek3Enum::QANN);
         }},
        {QStringLiteral("finishedmil"),
         [](Values &v) {
             finishedTable(v);
             v.timePrecision = Vek3Enum::TIME_PRECISION_MIL;
         }},
        {QStringLiteral("firstlap"),
         [](Values &v) {
             v.programType = RunningRace::SINGLE_START;
             tableEvent(v, 7, Vek3Enum::QSTART, START - 10 * SECOND, EventBits::START_BIT_FLAG);
             tableEvent(v, 7, 1, START - 4 * SECOND, EventBits::LAP_BIT_FLAG);
         }},
        {QStringLiteral("laps"),
         [](Values &v) {
             v.programType = RunningRace::SINGLE_START;
             for (const qint64 bib : {7, 1000}) {
                 tableEvent(v, bib, Vek3Enum::QSTART, START - 10 * SECOND, EventBits::START_BIT_FLAG);
                 tableEvent(v, bib, 3, START - 4 * SECOND, EventBits::LAP_BIT_FLAG);
             }
             tableEvent(v, 7, 99, START - 3 * SECOND, EventBits::LAP_BIT_FLAG);
             tableEvent(v, 7, Vek3Enum::QSTOP, START - 2 * SECOND, EventBits::STOP_BIT_FLAG);
         }},
        {QStringLiteral("speed"), [](Values &v) { speedTable(v, QStringLiteral("m/s")); }},
        {QStringLiteral("speedunit4"), [](Values &v) { speedTable(v, QStringLiteral("km/h")); }},
        {QStringLiteral("speedunit2"), [](Values &v) { speedTable(v, QStringLiteral("ms")); }},
        {QStringLiteral("speedunitformat"), [](Values &v) { speedTable(v, QStringLiteral("%s%n")); }},
        {QStringLiteral("eliminated"),
         [](Values &v) {
             v.programType = RunningRace::SHOW_JUMPING;
             tableEvent(v, 8, Vek3Enum::QSTART, START - SECOND, EventBits::START_BIT_FLAG | 0x80000000LL);
         }},
        {QStringLiteral("lapstop5"),
         [](Values &v) {
             v.programType = RunningRace::SIMPLE_STOPWATCH;
             v.lapToBeStop = 5;
         }},
        {QStringLiteral("swimming"), [](Values &v) { v.programType = RunningRace::SWIMMING; }},
        {QStringLiteral("groups"),
         [](Values &v) {
             v.programType = RunningRace::SINGLE_START;
             v.groups << startGroup(1, 0, QStringLiteral("Juniors %s\x1b"), 1, 99);
         }},
        {QStringLiteral("slalomidle"), [](Values &v) { v.programType = RunningRace::PARALLEL_SLALOM; }},
        {QStringLiteral("precision4"),
         [](Values &v) {
             v.programType = RunningRace::SHOW_JUMPING;
             v.timePrecision = 4;
         }},
        // --- two lanes
        {QStringLiteral("dualtimer"),
         [](Values &v) { twoTrackTable(v, RunningRace::DUAL_TIMER, Vek3Enum::QPISTA_R, dualTimerLanes()); }},
        {QStringLiteral("dualtimerrunning"),
         [](Values &v) {
             twoTrackTable(v, RunningRace::DUAL_TIMER, Vek3Enum::QPISTA_R, dualTimerLanes());
             v.runningTimeFlags = {true, true};
         }},
        {QStringLiteral("swapped"),
         [](Values &v) { twoTrackTable(v, RunningRace::DUAL_TIMER, Vek3Enum::QPISTA_B, dualTimerLanes()); }},
        {QStringLiteral("slalom"),
         [](Values &v) { twoTrackTable(v, RunningRace::PARALLEL_SLALOM, Vek3Enum::QPISTA_R, slalomLanes()); }},
        {QStringLiteral("slalomlap61441"),
         [](Values &v) {
             twoTrackTable(v, RunningRace::PARALLEL_SLALOM, Vek3Enum::QPISTA_R, slalomLanes());
             tableEvent(v, 1, 61441, START - 4120 * SECOND / 100 + 20 * SECOND, 0);
         }},
        {QStringLiteral("sametime"),
         [](Values &v) {
             BoardsTest::TableTwoLaneValues lanes = slalomLanes();
             lanes.runsWithoutStart = true;
             lanes.holdsRunningTimeFlag = true;
             lanes.startsLanesApart = false;
             twoTrackTable(v, RunningRace::PARALLEL_SLALOM, Vek3Enum::QPISTA_R, lanes);
         }},
        {QStringLiteral("quad"),
         [](Values &v) {
             BoardsTest::TableTwoLaneValues lanes = dualTimerLanes();
             lanes.isQuadSkating = true;
             twoTrackTable(v, RunningRace::DUAL_TIMER, Vek3Enum::QPISTA_R, lanes);
         }},
        {QStringLiteral("dualbibs"),
         [](Values &v) {
             v.programType = RunningRace::DUAL_TIMER;
             BoardsTest::TableTwoLaneValues lanes = dualTimerLanes();
             lanes.boardsLeftTrackFlag = Vek3Enum::QPISTA_B;
             lanes.extraLaneBibTexts = {QString(), QStringLiteral("44")};
             v.program = std::make_shared<BoardsTest::TableTwoLaneProgram>(lanes);
         }},
        // --- swimming heats
        {QStringLiteral("heat"), [](Values &v) { heatTable(v, false); }},
        {QStringLiteral("heatfrom0"), [](Values &v) { heatTable(v, true); }},
        {QStringLiteral("heatrunning"),
         [](Values &v) {
             tableEvent(v, 7, Vek3Enum::QSTART, START - SECOND, EventBits::START_BIT_FLAG);
             swimmingTable(v, SwimmingValues(), nullptr);
         }},
        {QStringLiteral("firstarrival"),
         [](Values &v) {
             tableEvent(v, 7, Vek3Enum::QSTART, START - SECOND, EventBits::START_BIT_FLAG);
             swimmingTable(v, SwimmingValues(), firstArrival);
             v.stopAfterFirstArrival = true;
         }},
        {QStringLiteral("laneheat"), [](Values &v) { laneHeatTable(v, false, false); }},
        {QStringLiteral("laneheatfrom0"), [](Values &v) { laneHeatTable(v, true, false); }},
        {QStringLiteral("laneheatlaps"), [](Values &v) { laneHeatTable(v, false, true); }},
        {QStringLiteral("order10"), [](Values &v) { orderedTable(v, 10); }},
        {QStringLiteral("order20"), [](Values &v) { orderedTable(v, 20); }},
        // --- show jumping
        {QStringLiteral("jumping"), [](Values &v) { jumpingTable(v); }},
        {QStringLiteral("jumpingfault"),
         [](Values &v) {
             jumpingTable(v);
             tableEvent(v, 14, Vek3Enum::QSTART, START - 4120 * SECOND / 100, EventBits::START_BIT_FLAG);
             v.events->last()->setPenalty(boost::optional<double>(4.0));
             tableEvent(v, 14, Vek3Enum::QSTOP, START, EventBits::STOP_BIT_FLAG);
         }},
        // The eliminated rider's 50.00 s ranks before the clear 60.00 s.
        {QStringLiteral("jumpingranked"),
         [](Values &v) {
             jumpingTable(v);
             tableRank(v, 8, 50 * SECOND);
             tableRank(v, 12, 60 * SECOND);
             v.rankingValid = true;
         }},
        {QStringLiteral("jumpingnorank"),
         [](Values &v) {
             jumpingTable(v);
             v.rankingEnabled = false;
         }},
        {QStringLiteral("points"),
         [](Values &v) {
             jumpingTable(v);
             v.penaltyPointVisualizationMode = Vek3Enum::PTS;
         }},
        {QStringLiteral("penalty4"), [](Values &v) { jumpingPenaltyTable(v, 4); }},
        {QStringLiteral("penalty123"), [](Values &v) { jumpingPenaltyTable(v, 123); }},
        // --- lap ranks
        {QStringLiteral("bestlap"),
         [](Values &v) {
             rankedTable(v, false);
             const qint64 lap[] = {3000, 2500, 2800};
             for (qint64 bib = 1; bib <= 3; ++bib)
                 tableEvent(v, bib, 3, START - 100 * SECOND + lap[bib - 1] * SECOND / 100, EventBits::LAP_BIT_FLAG);
             // Only lap 3 ranks: bibs 2, 3 and 1.
             v.rankings->clear();
             for (const qint64 bib : {2, 3, 1})
                 tableRank(v, bib, lap[bib - 1] * SECOND / 100, 3);
             auto program = std::make_shared<BoardsTest::TableSingleStartProgram>();
             program->rankLaps = true;
             v.program = program;
             v.rankLogicalChannel = 3;
         }},
    };
    const auto table = tables.find(name);
    if (table == tables.end())
        return false;
    *values = Values();
    // Every fixture's race has an events model and a rankings model.
    values->events.emplace();
    values->rankings.emplace();
    table->second(*values);
    return true;
}

bool callPage(RunningDisplayboard &board, const QString &name, uint boardIndex)
{
    using Page = void (AvailableDisplayboards::*)(uint);
    static const std::array<Page, 65> pages{
        &AvailableDisplayboards::runningTimePage1,  &AvailableDisplayboards::runningTimePage2,
        &AvailableDisplayboards::runningTimePage3,  &AvailableDisplayboards::runningTimePage4,
        &AvailableDisplayboards::runningTimePage5,  &AvailableDisplayboards::runningTimePage6,
        &AvailableDisplayboards::runningTimePage7,  &AvailableDisplayboards::runningTimePage8,
        &AvailableDisplayboards::runningTimePage9,  &AvailableDisplayboards::runningTimePage10,
        &AvailableDisplayboards::runningTimePage11, &AvailableDisplayboards::runningTimePage12,
        &AvailableDisplayboards::runningTimePage13, &AvailableDisplayboards::runningTimePage14,
        &AvailableDisplayboards::runningTimePage15, &AvailableDisplayboards::runningTimePage16,
        &AvailableDisplayboards::runningTimePage17, &AvailableDisplayboards::runningTimePage18,
        &AvailableDisplayboards::runningTimePage19, &AvailableDisplayboards::runningTimePage20,
        &AvailableDisplayboards::runningTimePage21, &AvailableDisplayboards::runningTimePage22,
        &AvailableDisplayboards::runningTimePage23, &AvailableDisplayboards::runningTimePage24,
        &AvailableDisplayboards::runningTimePage25, &AvailableDisplayboards::runningTimePage26,
        &AvailableDisplayboards::runningTimePage27, &AvailableDisplayboards::runningTimePage28,
        &AvailableDisplayboards::runningTimePage29, &AvailableDisplayboards::runningTimePage30,
        &AvailableDisplayboards::runningTimePage31, &AvailableDisplayboards::runningTimePage32,
        &AvailableDisplayboards::runningTimePage33, &AvailableDisplayboards::runningTimePage34,
        &AvailableDisplayboards::runningTimePage35, &AvailableDisplayboards::runningTimePage36,
        &AvailableDisplayboards::runningTimePage37, &AvailableDisplayboards::runningTimePage38,
        &AvailableDisplayboards::runningTimePage39, &AvailableDisplayboards::runningTimePage40,
        &AvailableDisplayboards::runningTimePage41, &AvailableDisplayboards::runningTimePage42,
        &AvailableDisplayboards::runningTimePage43, &AvailableDisplayboards::runningTimePage44,
        &AvailableDisplayboards::runningTimePage45, &AvailableDisplayboards::runningTimePage46,
        &AvailableDisplayboards::runningTimePage47, &AvailableDisplayboards::runningTimePage48,
        &AvailableDisplayboards::runningTimePage49, &AvailableDisplayboards::runningTimePage50,
        &AvailableDisplayboards::runningTimePage51, &AvailableDisplayboards::runningTimePage52,
        &AvailableDisplayboards::runningTimePage53, &AvailableDisplayboards::runningTimePage54,
        &AvailableDisplayboards::runningTimePage55, &AvailableDisplayboards::runningTimePage56,
        &AvailableDisplayboards::runningTimePage57, &AvailableDisplayboards::runningTimePage58,
        &AvailableDisplayboards::runningTimePage59, &AvailableDisplayboards::runningTimePage60,
        &AvailableDisplayboards::runningTimePage61, &AvailableDisplayboards::runningTimePage62,
        &AvailableDisplayboards::runningTimePage63, &AvailableDisplayboards::runningTimePage64,
        &AvailableDisplayboards::runningTimePage65};
    const QString prefix = QStringLiteral("runningTimePage");
    bool ok = false;
    const int n = name.startsWith(prefix) ? name.mid(prefix.size()).toInt(&ok) : 0;
    if (!ok || n < 1 || n > int(pages.size()))
        return false;
    (board.*pages.at(std::size_t(n - 1)))(boardIndex);
    return true;
}

} // namespace LayoutGoldens

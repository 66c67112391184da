// The yes-or-no and small-value questions about the race's events, and the
// statistics of the race file.

#include "models/eventslistmodelex.h"

#include "app/application.h"
#include "app/jsontext.h"
#include "biz/eventsbiz.h"
#include "biz/historicaleventsbiz.h"
#include "entities/historicalevent.h"
#include "entities/poenum.h"
#include "entities/race.h"
#include "models/eventflagbits.h"
#include "entities/wenloexception.h"
#include "models/modelprogram.h"
#include "race/runningrace.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

constexpr int MISSED_GATE = 65521;
constexpr int SWIMMING_SECOND_RUNS = 100;
// SQ, FG and EL are not in this mask, so a run whose only events carry those marks still counts as
// having data.
constexpr qint64 VALID_RUN_EXCLUDED = SPEED_BIT_FLAG | ANN_FLAG | NP_FLAG | NA_FLAG | SKIPPED_FLAG
    | FORERUNNER_FLAG | SKIPPED_LAP_FLAG; // 4751792
// NP_FLAG and NA_FLAG must stay out of this mask: findDnsDnfEvent asks for one of them, and
// excluding both would leave nothing to find.
constexpr qint64 DNS_DNF_EXCLUDED = ANN_FLAG | SQ_FLAG | FG_FLAG | EL_FLAG | SKIPPED_FLAG | SKIPPED_LAP_FLAG;
constexpr qint64 SWIMMING_MARKS = SQ_FLAG | FG_FLAG | EL_FLAG; // 12800
// Laps marked SQ, FG or EL are not excluded, so they still raise the highest lap number.
constexpr qint64 MAX_LAP_EXCLUDED = SKIPPED_FLAG | NA_FLAG | NP_FLAG | ANN_FLAG; // 33184

} // namespace

// --- existence

bool EventsListModelEx::existStart(int bibNumber, int run)
{
    // Like the four questions below, this one only turns the pointer from findEvent into a yes or
    // no; they differ in the channel they ask for.
    return bool(findEvent(QVariant(), bibNumber, run, Vek3Enum::QSTART, EventPtr()));
}

bool EventsListModelEx::existStop(int bibNumber, int run)
{
    return bool(findEvent(QVariant(), bibNumber, run, Vek3Enum::QSTOP, EventPtr()));
}

bool EventsListModelEx::existEvent(int bibNumber, int run, int logicalChannel)
{
    return bool(findEvent(QVariant(), bibNumber, run, logicalChannel, EventPtr()));
}

bool EventsListModelEx::existMissedGate(int bibNumber, int run)
{
    return bool(findEvent(QVariant(), bibNumber, run, MISSED_GATE, EventPtr()));
}

bool EventsListModelEx::existAutoStart(int bibNumber, int run)
{
    // AUTO_FLAG is the one difference from existStart, which leaves that last argument at its
    // default.
    return bool(findEvent(QVariant(), bibNumber, run, Vek3Enum::QSTART, EventPtr(), AUTO_FLAG));
}

// A length of 0 means that no base is set. With a single base the lap number does not matter, as
// one generic length serves for all laps.
bool EventsListModelEx::existAvgSpeedBase(int lap) const
{
    if (!m_race)
        return false;
    return m_race->getAverageSpeedLength(m_race->isMultibase() ? lap : int(Vek3Enum::QLAP_GENERIC)) != 0;
}

// Answers for the speed since the start, which needs the length of each lap up to this one. If lap
// 2 has no length, lap 3 has no base either, even when its own length is set. getAvgSpeedDistance
// sums the same lengths, so the two must agree.
bool EventsListModelEx::existAvgSpeedBaseSt(int lap) const
{
    if (!m_race || !m_race->isMultibase())
        return existAvgSpeedBase(lap);
    // With several bases, the length for the stop is kept under channel 0.
    if (lap == Vek3Enum::QSTOP)
        return m_race->getAverageSpeedLength(0) != 0;
    for (int each = 1; each <= lap; ++each) {
        if (m_race->getAverageSpeedLength(each) == 0)
            return false;
    }
    return true;
}

bool EventsListModelEx::existRadioSpeedBase(int lap) const
{
    return m_race && m_race->getRadioSpeedLength(lap) != 0;
}

// In a vintage car race the stop has a reference as soon as the map holds any entry, because
// getReferenceTime then takes the last one. Change both methods together.
bool EventsListModelEx::existReferenceTime(int logicalChannel) const
{
    if (!m_race)
        return false;
    if (m_race->isVintageCarsRace() && logicalChannel == Vek3Enum::QSTOP)
        return m_race->referenceData.read([](const QMap<int, RunningRace::ReferenceData> &map) { return !map.isEmpty(); });
    return m_race->referenceData.contains(logicalChannel);
}

bool EventsListModelEx::existsValidRunData(int run)
{
    Dal::EventFilter filter = raceQuery();
    filter.Run = run;
    // The mask is assigned before the filter goes to applyForerunnerToQuery; assigned afterwards,
    // it would overwrite whatever that call had put there.
    filter.nandbit = VALID_RUN_EXCLUDED;
    applyForerunnerToQuery(filter);
    return !Biz::EventsBiz().findEvents(filter, QStringList(), true, 1).isEmpty();
}

// There are three answers: an invalid QVariant when no usable event is found, otherwise true or
// false. Callers must test isValid() first, since toBool() gives false for an invalid variant too.
QVariant EventsListModelEx::isDisqualified(int bibNumber, int run)
{
    EventInfo info;
    initSearch(info, false);
    info.bibNumber = quint32(bibNumber);
    info.excludedFlags = NOT_VALID_OR_SPEED | (m_race && m_race->isGroupMode() ? START_BIT_FLAG : 0);
    // With a phase bracket the runs of the current phase count from its base run.
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    const bool bracket = program && program->usesPhaseBrackets();
    // Integer division yields the phase's base run: with current run 23 and run 2, 23 / 10 * 10 is
    // 20 and run 22 is searched. Without brackets the run is used as given.
    info.run = quint32(run + (bracket && m_race ? int(m_race->currentRun() / 10 * 10) : 0));
    const EventPtr found = findNext(info, true);
    if (!found)
        return QVariant();
    // Where the program keeps marked events, an NA mark counts as a disqualification as well as
    // SQ.
    const qint64 marks = ModelProgram::of(m_race).keepsMarkedEvents() ? (NA_FLAG | SQ_FLAG) : SQ_FLAG;
    return QVariant(bool(found->getFlag() & marks));
}

// A given event overrides all three values before it, bib, run and channel, so callers that pass
// one need not keep them consistent.
bool EventsListModelEx::isRunning(int bibNumber, int run, const boost::optional<int> &logicalChannel,
                                  const EventPtr &event)
{
    boost::optional<int> channel = logicalChannel;
    if (event) {
        bibNumber = int(event->getBibNumber());
        run = int(event->getRun());
        channel = int(event->getLogicalChannel());
    }
    return Biz::EventsBiz().isRunning(m_idRace, bibNumber, run, channel, m_race && m_race->isGroupMode(),
                                      searchForerunnerMode(), m_race && m_race->isGroupRunEnabled());
}

EventsListModelEx::EventList EventsListModelEx::listFromDatabase(int expandGroups, const boost::optional<int> &run,
                                                                 const boost::optional<int> &logicalChannel,
                                                                 const boost::optional<int> &step,
                                                                 const boost::optional<int> &bibNumber)
{
    return Biz::EventsBiz().listRunningEvents(m_idRace, m_race && m_race->isGroupMode(), expandGroups != 0,
                                              m_race && m_race->isGroupRunEnabled(), searchForerunnerMode(), run,
                                              logicalChannel, step, bibNumber);
}

// Fetches the running events without group expansion and compares bib and run here, so each call
// costs a database query. Null entries in the list are skipped.
bool EventsListModelEx::isRunningListed(int bibNumber, int run)
{
    const EventList running = listFromDatabase(0);
    return std::any_of(running.cbegin(), running.cend(), [&](const EventPtr &event) {
        return event && event->getBibNumber() == bibNumber && event->getRun() == run;
    });
}

// An absent run means the current one, or 0 without a race. Only presence is tested, so an
// explicit run 0 is searched as 0. No start found gives false.
bool EventsListModelEx::hasStartFlagBit29(int bibNumber, const boost::optional<int> &run)
{
    const int searched = run ? *run : int(m_race ? m_race->currentRun() : 0);
    const EventPtr start = findStart(QVariant(), bibNumber, searched, EventPtr(), true, true);
    return start && (start->getFlag() & QPISTA_R);
}

// Chooses the run as hasStartFlagBit29 does and differs only in testing QPISTA_B.
bool EventsListModelEx::hasStartFlagBit30(int bibNumber, const boost::optional<int> &run)
{
    const int searched = run ? *run : int(m_race ? m_race->currentRun() : 0);
    const EventPtr start = findStart(QVariant(), bibNumber, searched, EventPtr(), true, true);
    return start && (start->getFlag() & QPISTA_B);
}

// The start found is handed out even when the answer is false, so the caller can go on with it.
// Where the program does not judge penalties no search is made, and the pointer is reset so that
// it holds no start from an earlier call.
bool EventsListModelEx::hasTimeLimitExceeded(int bibNumber, int run, const EventPtr &event, EventPtr *start)
{
    if (!ModelProgram::of(m_race).judgesPenalties()) {
        if (start)
            start->reset();
        return false;
    }
    const EventPtr found = findStart(QVariant(), bibNumber, run, event, true, true);
    if (start)
        *start = found;
    return found && (found->getFlag() & TIME_LIMIT_EXCEEDED);
}

// Looks for an event of the run that carries NP or NA; anyFlags needs just one of the two, while
// requiredFlags come on top. Run 0 is answered with null without a search.
EventsListModelEx::EventPtr EventsListModelEx::findDnsDnfEvent(int bibNumber, int run, qint64 requiredFlags,
                                                               qint64 excludedFlags)
{
    if (run == 0)
        return EventPtr();
    const ModelProgram &answers = ModelProgram::of(m_race);
    EventInfo info;
    initSearch(info, false);
    info.bibNumber = quint32(bibNumber);
    info.run = quint32(run);
    info.requiredFlags = requiredFlags;
    info.anyFlags = NP_FLAG | NA_FLAG;
    info.excludedFlags = excludedFlags | (answers.keepsMarkedEvents() ? NOT_VALID : DNS_DNF_EXCLUDED);
    // With heats, SQ, FG and EL must not hide the event. They are removed last, after the masks
    // are joined, so they go even when the caller's excludedFlags or NOT_VALID brought them in.
    if (answers.racesHeats())
        info.excludedFlags &= ~SWIMMING_MARKS;
    return findNext(info, false);
}

int EventsListModelEx::getChallengeNumber(int run, qint64 excludedFlags, qint64 requiredFlags)
{
    excludedFlags |= ANN_FLAG | SKIPPED_FLAG;
    // In forerunner mode the flag is demanded and also taken out of the excluded bits; a bit both
    // required and excluded could match no event. Otherwise forerunners are shut out. Those marked
    // as used are excluded in both modes.
    if (searchForerunnerMode()) {
        requiredFlags |= FORERUNNER_FLAG;
        excludedFlags &= ~FORERUNNER_FLAG;
    } else {
        excludedFlags |= FORERUNNER_FLAG;
    }
    excludedFlags |= USED_FORERUNNER_FLAG;
    return Biz::EventsBiz().getChallengeNumber(m_idRace, run, excludedFlags, requiredFlags);
}

// Gives the distance from the start to the event, and 0 when there is no race, no event or no
// usable length.
int EventsListModelEx::getAvgSpeedDistance(const EventPtr &event, const EventPtr &lapEvent) const
{
    if (!m_race || !event)
        return 0;
    const qint64 channel = event->getLogicalChannel();
    if (m_race->isMultibase()) {
        if (channel == Vek3Enum::QSTOP)
            return int(m_race->getAverageSpeedLength(0));
        if (channel > Vek3Enum::QMAX_LAP_NUMBER || channel == 0 || m_race->getAverageSpeedLength(int(channel)) == 0)
            return 0;
        int sum = 0;
        // Adds the laps' own lengths: with 400, 300 and 500, lap 3 gives 1200. If one of them is 0
        // the whole distance is unknown, so 0 is returned and not a partial sum.
        for (int lap = 1; lap <= channel; ++lap) {
            const uint length = m_race->getAverageSpeedLength(lap);
            if (length == 0)
                return 0;
            sum += int(length);
        }
        return sum;
    }
    const int generic = int(m_race->getAverageSpeedLength(Vek3Enum::QLAP_GENERIC));
    if (channel == Vek3Enum::QSTOP) {
        // With one generic length, the stop closes one more lap than the last one passed: after
        // lap 4 at 500 each, 500 + 500 * 4 gives 2500. Without a lap event, or with one above
        // QMAX_LAP_NUMBER, the run is taken as a single length.
        if (lapEvent && lapEvent->getLogicalChannel() <= Vek3Enum::QMAX_LAP_NUMBER)
            return generic + generic * int(lapEvent->getLogicalChannel());
        return generic;
    }
    if (channel > Vek3Enum::QMAX_LAP_NUMBER)
        return 0;
    // Lap n lies n generic lengths from the start: lap 3 at 500 gives 1500, and channel 0 gives 0.
    return int(channel) * generic;
}

int EventsListModelEx::countHistoricalEvents()
{
    return m_historicalEvents->count(m_idRace);
}

bool EventsListModelEx::isEmpty() const
{
    return m_slots.size() == 0;
}

// Runs from 100 on are tested for SWIMMING_3_MANUAL_FLAG and lower ones for SWIMMING_AUTO_FLAG, so
// run 99 and run 100 of the same bib look at different bits.
bool EventsListModelEx::hasSwimmingAutoFlag(const EventPtr &event)
{
    if (!event)
        return false;
    const qint64 mark = event->getRun() >= SWIMMING_SECOND_RUNS ? SWIMMING_3_MANUAL_FLAG : SWIMMING_AUTO_FLAG;
    return event->getFlag() & mark;
}

// The order of the tests is the precedence when several marks are set: SQ together with NP gives
// QRANK_SQ, and FG wins over all others. 0 means that none of the five is set.
int EventsListModelEx::flagsToResultCode(quint32 flags)
{
    if (flags & FG_FLAG)
        return Vek3Enum::QRANK_FG;
    if (flags & EL_FLAG)
        return Vek3Enum::QRANK_EL;
    if (flags & SQ_FLAG)
        return Vek3Enum::QRANK_SQ;
    if (flags & NP_FLAG)
        return Vek3Enum::QRANK_NP;
    if (flags & NA_FLAG)
        return Vek3Enum::QRANK_NA;
    return 0;
}

// --- statistics

QString EventsListModelEx::getExtraInfo(const EventPtr &event)
{
    // Extra is read as JSON and only its "Info" entry is used. A missing or null entry gives an
    // empty string, and a number comes back as its text.
    if (!event || !event->getExtra() || event->getExtra()->isEmpty())
        return QString();
    const QJsonObject object = JsonText::read(event->getExtra()->toUtf8()).object();
    const auto info = object.constFind(QStringLiteral("Info"));
    if (info == object.constEnd() || info->isNull())
        return QString();
    return info->toVariant().toString();
}

// The filter is never run as a query here: it only lets applyForerunnerToQuery adjust the two
// masks, which are then read back and passed on. Both must therefore be set before that call.
int EventsListModelEx::getMaxAuxValue(int run, int bibNumber, qint64 excludedFlags, qint64 requiredFlags)
{
    Dal::EventFilter filter = raceQuery();
    filter.nandbit = excludedFlags | ANN_FLAG | SKIPPED_FLAG;
    filter.andbit = requiredFlags;
    applyForerunnerToQuery(filter);
    filter.nandbit = *filter.nandbit | USED_FORERUNNER_FLAG;
    return Biz::EventsBiz().getMaxAuxValue(m_idRace, run, bibNumber, *filter.nandbit, *filter.andbit);
}

boost::optional<int> EventsListModelEx::getMaxLogicalChannel(int bibNumber, int run, qint64 excludedFlags,
                                                             qint64 requiredFlags)
{
    try {
        Dal::EventFilter filter = raceQuery();
        filter.nandbit = excludedFlags | ANN_FLAG | SKIPPED_FLAG;
        filter.andbit = requiredFlags;
        applyForerunnerToQuery(filter);
        // Joined to the mask after the forerunner step, so used forerunners stay out whichever
        // mode that step applied.
        filter.nandbit = *filter.nandbit | USED_FORERUNNER_FLAG;
        return Biz::EventsBiz().getMaxLogicalChannel(m_idRace, run, bibNumber, *filter.nandbit, *filter.andbit);
    } catch (const std::exception &caught) {
        // A failed query is reported here and looks to the caller like "no channel found".
        // getMaxAuxValue has no such guard and lets the exception through.
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::EventsListModelEx::getMaxLogicalChannel",
                                           __FILE__, __LINE__);
        return boost::none;
    }
}

int EventsListModelEx::getMaxLapNumber(const QVariant &run)
{
    Dal::EventFilter filter = raceQuery();
    // An invalid run or run 0 leaves the filter's run unset, so the search is not narrowed to one
    // run.
    if (run.isValid() && run.toInt() != 0)
        filter.Run = run.toInt();
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    const bool vintageCars = program && program->onlineConfiguration() == int(POEnum::AUTOSTORICHE);
    if (vintageCars)
        filter.orbit = START_BIT_FLAG | LAP_BIT_FLAG;
    else
        filter.andbit = LAP_BIT_FLAG;
    filter.nandbit = MAX_LAP_EXCLUDED;
    applyForerunnerToQuery(filter);
    const EventList highest = Biz::EventsBiz().findEvents(
        filter, QStringList{QStringLiteral("Events.idRace"), QStringLiteral("Events.LogicalChannel")}, false, 1);
    return highest.isEmpty() ? 0 : int(highest.first()->getLogicalChannel());
}

// An unset bibNumber is passed on unset, which leaves the search open to all bibs. Without a
// matching event the result is 0.
int EventsListModelEx::getMaxRunFromDatabase(const boost::optional<int> &bibNumber)
{
    Dal::EventFilter filter = raceQuery();
    filter.BibNumber = bibNumber;
    filter.nandbit = NOT_VALID;
    applyForerunnerToQuery(filter);
    const EventList highest = Biz::EventsBiz().findEvents(filter, QStringList{QStringLiteral("Events.Run")}, false, 1);
    return highest.isEmpty() ? 0 : int(highest.first()->getRun());
}

int EventsListModelEx::getNumberOfPassages(int run, int logicalChannel)
{
    const bool showJumping = ModelProgram::of(m_race).keepsMarkedEvents();
    // Programs that keep marked events drop only those with ANN_FLAG, so marked passages are
    // counted too; for others the whole NOT_VALID mask applies.
    qint64 excluded = showJumping ? ANN_FLAG : NOT_VALID;
    qint64 required = 0;
    if (searchForerunnerMode())
        required = FORERUNNER_FLAG;
    else
        excluded |= USED_FORERUNNER_FLAG;
    return Biz::EventsBiz().getNumberOfPassages(m_idRace, run, logicalChannel, excluded, required);
}

// Two channels share a tube: channels 0 and 1 give tube 1, channels 2 and 3 tube 2. With 4 tubes,
// a last event on channel 5 lies in tube 3 and its bib is returned; on channel 6 it lies in tube
// 4, the last, and the answer is 0.
int EventsListModelEx::getLastNumberInTubes()
{
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    const int tubes = program ? program->vintageCarTubes() : 0;
    if (tubes == 0)
        return 0;
    const EventPtr last = queryEvents(QVariant(), boost::none, boost::none, boost::none, EventPtr());
    if (!last || int(last->getLogicalChannel() / 2 + 1) >= tubes)
        return 0;
    return int(last->getBibNumber());
}

// Uses the same tube formula and the same limit as getLastNumberInTubes, so both answer 0 together
// once the last tube is reached. Keep the two in step.
int EventsListModelEx::getLastTubeNumber()
{
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    const int tubes = program ? program->vintageCarTubes() : 0;
    if (tubes == 0)
        return 0;
    const EventPtr last = queryEvents(QVariant(), boost::none, boost::none, boost::none, EventPtr());
    const int tube = last ? int(last->getLogicalChannel() / 2 + 1) : 0;
    return last && tube < tubes ? tube : 0;
}

namespace {

// The new event takes the id of the event that the row records, not the row's own id, and its race
// object is created from the id alone. Fields are copied one by one, so a field missing from this
// list would keep its default.
EventsListModelEx::EventPtr eventOfHistoryRow(const Entities::HistoricalEvent &row, const QVariant &idRace)
{
    auto event = EventsListModelEx::EventPtr::create(row.getidEvent());
    event->setidRace(Entities::EntityPtr<Entities::Race>::create(idRace));
    event->setLastModifiedDate(row.getLastModifiedDate());
    event->setBibNumber(row.getBibNumber());
    event->setRun(row.getRun());
    event->setTicks(row.getTicks());
    event->setTicksAux(row.getTicksAux());
    event->setPhysicalChannel(row.getPhysicalChannel());
    event->setLogicalChannel(row.getLogicalChannel());
    event->setPenalty(row.getPenalty());
    event->setRadioSpeed(row.getRadioSpeed());
    event->setAux(row.getAux());
    event->setAux2(row.getAux2());
    event->setExtra(row.getExtra());
    event->setFlag(row.getFlag());
    event->setTimeCorrection(row.getTimeCorrection());
    event->setDeviceId(row.getDeviceId());
    event->setX(row.getX());
    event->setY(row.getY());
    event->setZ(row.getZ());
    event->setidSync(row.getidSync());
    event->setSyncOrigin(row.getSyncOrigin());
    event->setDeviceType(row.getDeviceType());
    event->setDeviceSerialNumber(row.getDeviceSerialNumber());
    event->setDeviceVersionNumber(row.getDeviceVersionNumber());
    return event;
}

} // namespace

// Null stands for id 0, for no further row and for a failed read alike, so a caller cannot tell
// the end of the history from an error.
EventsListModelEx::EventPtr EventsListModelEx::getNextHistoricalEvent(int id)
{
    if (id == 0)
        return EventPtr();
    try {
        const auto row = m_historicalEvents->getSingleByIdRace(m_idRace.toString(), id, false);
        return row ? eventOfHistoryRow(*row, m_idRace) : EventPtr();
    } catch (const std::exception &) {
        return EventPtr();
    }
}

// Positions count from 1. Reading in sequence is cheap because the last position and its row id
// are remembered: after position 7, a request for 8 continues from that id, while 7 again or 12 is
// looked up by counting.
EventsListModelEx::EventPtr EventsListModelEx::getHistoricalEvent(int position)
{
    if (position < 1)
        return EventPtr();
    try {
        // Held across the read and the update, so that position and id always belong to the same
        // row when several threads ask.
        QMutexLocker locker(&m_historyCursorMutex);
        // History rows are only ever appended: the row after the last one
        // read is the next position's.
        const bool next = m_historyCursorPosition > 0 && position == m_historyCursorPosition + 1;
        const auto row = next ? m_historicalEvents->getNextOfRace(m_idRace, m_historyCursorId)
                              : m_historicalEvents->getNthOfRace(m_idRace, position);
        // The cursor stays where it was when no row is found, so asking again for the same
        // position later still continues from the last row read.
        if (!row)
            return EventPtr();
        m_historyCursorPosition = position;
        m_historyCursorId = row->getid();
        return eventOfHistoryRow(*row, m_idRace);
    } catch (const std::exception &) {
        return EventPtr();
    }
}

QVariantMap EventsListModelEx::getQmlObject(int row) const
{
    QVariantMap map;
    // One lock spans the row check and the reading of the roles, so that the row tested is the row
    // read. A row out of range gives an empty map.
    QMutexLocker locker(&mutex());
    if (!isRow(row))
        return map;
    const QHash<int, QByteArray> names = roleNames();
    const QModelIndex at = index(row);
    for (auto name = names.cbegin(); name != names.cend(); ++name) {
        // Only roles from IndexRole upwards are copied; those with lower numbers are left out of
        // the object given to QML.
        if (name.key() >= IndexRole)
            map.insert(QString::fromLatin1(name.value()), data(at, name.key()));
    }
    return map;
}

qint64 EventsListModelEx::getReferenceTime(int logicalChannel) const
{
    if (!m_race)
        return 0;
    return m_race->referenceData.read([&](const QMap<int, RunningRace::ReferenceData> &map) -> qint64 {
        // QMap is ordered by key, so last() is the entry of the highest channel; it serves as the
        // stop's reference whether or not the stop has its own entry.
        if (m_race->isVintageCarsRace() && logicalChannel == Vek3Enum::QSTOP)
            return map.isEmpty() ? 0 : map.last().Time;
        const auto found = map.constFind(logicalChannel);
        // A missing channel reads as 0, just like a stored time of 0; existReferenceTime is what
        // tells them apart.
        return found == map.constEnd() ? 0 : found->Time;
    });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

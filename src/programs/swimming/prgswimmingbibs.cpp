// PrgSwimming: the athlete (bib) of each lane of a trial, as the race
// configuration page and the partners set it, with the swap of two lanes
// and, in a started trial, the renumbering of their events.

#include "programs/swimming/prgswimming.h"

#include "app/application.h"
#include "app/blockingcall.h"
#include "app/utils.h"
#include "database/dbsession.h"
#include "links/serial.h"
#include "models/eventcopy.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/heldannouncements.h"
#include "models/resultslistmodel.h"
#include "models/rundefinitionslistmodelex.h"
#include "programs/swimming/swimminglanecolumns.h"
#include "programs/swimming/swimminglogging.h"
#include "race/runningrace.h"

#include <QHash>
#include <QThread>

#include <stdexcept>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

constexpr uint PLACEHOLDER_BASE = 30000;
// The first number above every lane's placeholder.
constexpr uint FREE_NUMBERS = PLACEHOLDER_BASE + SWEnum::QMAX_CORSIE + 1;

bool isAthlete(uint bib)
{
    return bib >= 1 && bib <= uint(SWEnum::QMAX_ATHLETE_NUMBER);
}

void markAthlete(SwimmingLane &lane, bool athlete)
{
    for (int &word : lane.laneFlags)
        word = athlete ? (word | SWEnum::FLAG_LANE_ABITATA) : (word & ~SWEnum::FLAG_LANE_ABITATA);
}

// The valid events of bib in run, as the renumbering walks them.
EventInfo searchOf(const EventsListModelEx &events, int run, uint bib, qint64 excluded)
{
    EventInfo info;
    events.initSearch(info, false);
    info.bibNumber = bib;
    info.run = quint32(run);
    info.excludedFlags = excluded;
    return info;
}

} // namespace

QString PrgSwimming::getBibNumber(uint run, uint lane) const
{
    uint bib = 0;
    if (SwimmingThread::isValidRun(int(run)) && SwimmingThread::isValidLane(int(lane)))
        withWorker([&](const SwimmingThread &w) { bib = w.trial(int(run)).lanes.at(lane).bibNumber; });
    return isAthlete(bib) ? QString::number(bib) : QString();
}

bool PrgSwimming::checkBibNumber(uint run, uint lane, const QString &bibNumberString) const
{
    bool read = false;
    const uint bib = bibNumberString.trimmed().toUInt(&read);
    if (!read || !isAthlete(bib) || !SwimmingThread::isValidRun(int(run)))
        return true;
    bool free = true;
    withWorker([&](const SwimmingThread &w) {
        const SwimmingTrial t = w.trial(int(run));
        const int ready = SWEnum::FLAG_LANE_PRESENTE | SWEnum::FLAG_LANE_ABITATA;
        for (uint other = 1; other <= uint(SWEnum::QMAX_CORSIE) && free; ++other) {
            const SwimmingLane &entry = t.lanes.at(other);
            if (other != lane && (entry.laneFlags[0] & ready) == ready && entry.bibNumber == bib)
                free = false;
        }
    });
    return free;
}

void PrgSwimming::setBibNumber(uint run, uint lane, const QString &bibNumberString)
{
    if (!SwimmingThread::isValidLane(int(lane)))
        return;
    const QString text = bibNumberString.trimmed();
    // Not a number reads 0: the lane is emptied.
    const uint bib = text.isEmpty() ? PLACEHOLDER_BASE + lane : text.toUInt();
    setLaneBibNumber(run, lane, bib);
}

void PrgSwimming::setLaneBibNumber(uint run, uint lane, uint bib)
{
    if (QThread::currentThread() != thread()) {
        // The worker, the events and the pages are the GUI thread's.
        runOnThreadOf(this, [&] { setLaneBibNumber(run, lane, bib); });
        return;
    }
    if (!worker || !SwimmingThread::isValidLane(int(lane)) || !SwimmingThread::isValidRun(int(run)))
        return;
    worker->guarded("Wenlo::Vek3::UI::PrgSwimming::setLaneBibNumber", [&] { applyLaneBib(run, lane, bib); });
}

void PrgSwimming::applyLaneBib(uint run, uint lane, uint bib)
{
    const uint wanted = isAthlete(bib) ? bib : PLACEHOLDER_BASE + lane;
    const SwimmingTrial before = worker->trial(int(run));
    const uint former = before.lanes.at(lane).bibNumber;
    if (wanted == former) {
        worker->updateTrial(int(run), [&](SwimmingTrial &t) { markAthlete(t.lanes.at(lane), isAthlete(wanted)); });
        return;
    }
    checkRunDefinition(run);
    boost::optional<uint> swapped;
    for (uint other = 1; other <= uint(SWEnum::QMAX_CORSIE) && !swapped; ++other) {
        if (before.lanes.at(other).bibNumber == wanted)
            swapped = other;
    }
    if ((before.raceFlags & SWEnum::FLAG_RACE_STARTED) && !renumberEvents(int(run), former, wanted, bool(swapped))) {
        Utils::showInfoMessage(tr("The lane's times could not be renumbered"), 3000, QStringLiteral("#d29730"));
        return;
    }
    Entities::EntityPtr<Entities::RunDefinition> definition;
    worker->updateTrial(int(run), [&](SwimmingTrial &t) {
        if (swapped) {
            SwimmingLane &other = t.lanes.at(*swapped);
            other.bibNumber = former;
            // The lane that takes a placeholder has no athlete any more.
            markAthlete(other, isAthlete(former));
        }
        t.lanes.at(lane).bibNumber = wanted;
        markAthlete(t.lanes.at(lane), isAthlete(wanted));
        definition = t.runDefinition;
    });
    if (definition && m_race && m_race->runDefinitionsModel) {
        if (swapped)
            setLaneColumn(*definition, *swapped, qlonglong(former));
        setLaneColumn(*definition, lane, qlonglong(wanted));
        m_race->runDefinitionsModel->addOrUpdate(definition);
    }
    if (m_race && run == m_race->currentRun()) {
        if (isInEdit) {
            if (m_editResultsModel)
                m_editResultsModel->refresh();
        } else if (rightMenuMode == SWEnum::TIME_SEQUENCE && m_race->resultsModel) {
            m_race->resultsModel->refresh();
        }
    }
    if (swapped)
        emit notifyBackgroundRaceDataChanged();
}

bool PrgSwimming::renumberEvents(int run, uint oldBib, uint newBib, bool swap)
{
    EventsListModelEx *events = m_race ? m_race->eventsModel : nullptr;
    // Trial 0 holds no heat; bib 0 would match every event.
    if (!events || run == 0)
        return true;
    const qint64 excluded = EventBits::ANN_FLAG | EventBits::SKIPPED_FLAG;
    // Each moved event: its fields before the first change, whether it is
    // sent under its old number, and what it is now.
    struct Moved
    {
        EventPtr before;
        bool sendBefore;
        EventPtr now;
    };
    std::vector<Moved> moved;
    // By idEvent: the searches hand out their own objects of an event.
    QHash<QString, std::size_t> movedOf;
    const auto pass = [&](uint from, uint to, bool sendBefore) {
        if (from == 0)
            return;
        EventInfo info = searchOf(*events, run, from, excluded);
        for (EventPtr found = events->findNext(info, false); found; found = events->findNext(info, false)) {
            EventPtr target = found;
            const QString id = found->getidEvent().toString();
            const auto known = movedOf.constFind(id);
            const EventPtr before = known == movedOf.constEnd() ? copyOfEvent(*found) : EventPtr();
            EventsListModelEx::EventChange change;
            change.bibNumber = qint64(to);
            if (!events->modifyEvent(target, change))
                throw std::runtime_error("an event of the lane could not be renumbered");
            if (known == movedOf.constEnd()) {
                movedOf.insert(target->getidEvent().toString(), moved.size());
                moved.push_back(Moved{before, sendBefore, target});
            } else {
                const std::size_t at = known.value();
                movedOf.remove(id);
                movedOf.insert(target->getidEvent().toString(), at);
                moved[at].now = target;
            }
            // The walk goes on after the event; a changed copy appended at
            // the end is still before its stop.
            info.stop = events->getLast();
            info.current = events->move(found, 1);
            if (!info.current)
                break;
        }
    };
    // The peers hear of the changes only once the race file holds them.
    HeldAnnouncements::Hold held(HeldAnnouncements::ofEventWrites());
    try {
        Dal_QxORM::DbSession session;
        if (!swap) {
            pass(oldBib, newBib, true);
        } else {
            // A parking number that no event of the run holds, not even a
            // lane's placeholder that empty lanes' starts carry.
            uint parking = FREE_NUMBERS;
            for (;;) {
                EventInfo probe = searchOf(*events, run, parking, 0);
                if (!events->findNext(probe, false))
                    break;
                ++parking;
            }
            pass(oldBib, parking, true);
            pass(newBib, oldBib, true);
            pass(parking, newBib, false);
        }
        session.commit();
    } catch (const std::exception &caught) {
        qCWarning(lcSwimming).noquote() << "The lane's events were not renumbered:" << caught.what();
        // The list shows the events as the race file holds them again.
        for (const Moved &entry : moved) {
            if (const EventPtr listed = events->get(int(entry.before->getRowIndex())))
                assignEvent(*listed, *entry.before);
        }
        return false;
    }
    held.release();
    const QSharedPointer<Application> application = applicationPointer;
    Serial *serial = application ? application->serial() : nullptr;
    if (!serial)
        return true;
    for (const Moved &entry : moved) {
        if (entry.sendBefore)
            serial->serialOutEvent(true, true, entry.before, 'a', false);
        serial->serialOutEvent(true, true, entry.now, '0', false);
    }
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

// PcOnlineThread: the bib of the next passage, set, advanced by the bib mode
// and found in the next-to list or the tube windows.

#include "programs/pconline/pconlinethread.h"

#include "devices/sema.h"
#include "entities/event.h"
#include "entities/nextto.h"
#include "entities/poenum.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "models/eventslistmodelex.h"
#include "models/nexttoslistmodelex.h"
#include "programs/pconline/prgpconline.h"
#include "race/runningrace.h"

#include <stdexcept>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Ceiling for the increase mode in applyBibMode; setBib itself does not check against it.
constexpr int MAX_BIB = 59999;

} // namespace

// None and 0 both clear the bib: the stored value becomes none, the text empty, and the serial
// link gets 0.
void PcOnlineThread::setBib(const boost::optional<int> &bib)
{
    const bool startMode = configuration() == POEnum::START_MODE;
    if (bib && *bib != 0) {
        setCurrentBib(quint32(*bib));
        emit bibNumberChanged(QString::number(*bib));
        if (serial)
            serial->sendSetBibNumber(uint(*bib));
        // In start mode the race's current run follows the bib, so its next run is asked for from
        // the run the race stands at, then stored and shown.
        if (startMode && race && events) {
            const uint run = events->getNextRun(uint(*bib), race->currentRun(), EventPtr(), Vek3Enum::QNO_LOGICAL_CHANNEL);
            race->restoreCurrentRun(run);
            emit runChanged(QString::number(run));
        }
        return;
    }
    setCurrentBib(boost::none);
    emit bibNumberChanged(QString());
    if (serial)
        serial->sendSetBibNumber(0);
    // With no bib the race falls back to run 1, while the run text stays empty.
    if (startMode && race) {
        race->restoreCurrentRun(1);
        emit runChanged(QString());
    }
}

// Every path ends in setBib, so the stored bib, the display, the serial link and, in start mode,
// the run change together.
void PcOnlineThread::applyBibMode()
{
    const int config = configuration();
    const boost::optional<quint32> bib = currentBib();
    if ((config != POEnum::ASSEGNAZIONE_PETTORALI && config != POEnum::START_MODE) || !bib || !m_program) {
        setBib(boost::none);
        return;
    }
    const int current = int(*bib);
    switch (m_program->bibMode.load()) {
    case POEnum::BIB_MODE_MAINTAIN_BIB:
        // Setting the same bib again is not idle: in start mode setBib works out its next run
        // anew.
        setBib(current);
        return;
    case POEnum::BIB_MODE_INCREASE_BIB:
        // The last bib there is stays.
        setBib(std::min(current + 1, MAX_BIB));
        return;
    case POEnum::BIB_MODE_DECREASE_BIB:
        // Bib 2 goes to 1, but bib 1 goes to none, since 0 means no bib.
        setBib(current > 1 ? boost::optional<int>(current - 1) : boost::none);
        return;
    default:
        if (config == POEnum::START_MODE) {
            int found = 0;
            int run = 0;
            // The run found here is dropped, because setBib determines the run itself.
            setBib(findNextBib(found, run, EventPtr(), boost::none) ? boost::optional<int>(found) : boost::none);
        } else {
            setBib(boost::none);
        }
        return;
    }
}

// False only in start mode, while the light has a sequence status and is not off; without a race
// or a light nothing holds the bib back.
bool PcOnlineThread::shouldAdvance() const
{
    if (configuration() != POEnum::START_MODE || !race)
        return true;
    const Sema *light = race->sema;
    return !(light && light->sequenceStatus() && !light->isOff());
}

// bib and run are read as well as written: a bib passed in can be kept, and run seeds the search
// for the next run. On false, run is untouched.
bool PcOnlineThread::findNextBib(int &bib, int &run, const EventPtr &event, const boost::optional<int> &hint)
{
    const int config = configuration();
    const auto nextTo = [this, &hint](int logicalChannel) {
        return nextTos ? nextTos->getNextTo(logicalChannel, true, hint, true) : NextTosListModelEx::NextToPtr();
    };
    if (config == POEnum::ASSEGNAZIONE_PETTORALI || config == POEnum::START_MODE) {
        const auto entry = nextTo(Vek3Enum::QSTART);
        if (!entry)
            return false;
        bib = int(entry->getBibNumber());
        run = int(entry->getRun());
        return true;
    }
    if (config != POEnum::AUTOSTORICHE || !event)
        return false;
    const int lc = int(event->getLogicalChannel());
    // Channels pair up per tube record: 4 and 5 both give index 2, and the odd one takes the
    // branch without a bib.
    const int index = lc / 2;
    if (!event->getTicks())
        throw std::runtime_error("a vintage-car passage without time");
    TubeState &record = tubes[index];
    // Runs before the deadline is tested, as it receives the record those tests read.
    tubeTimeout(*event->getTicks(), record);
    if (lc % 2 != 0) {
        bib = 0;
        run = record.deadline && record.event ? int(record.event->getRun()) : 0;
        return true;
    }
    // The even channel again while the deadline stands: the passage gets no bib, but its aux
    // points to the record's event by row index, and it shares that run.
    if (record.deadline && record.event && !(record.event->getFlag() & Vek3Enum::QANN)) {
        bib = 0;
        event->setAux(record.event->getRowIndex());
        run = int(record.event->getRun());
        return true;
    }
    // A bib passed in survives only at index 0; elsewhere it is looked up.
    if (!(bib != 0 && index == 0)) {
        const int tubesCount = m_program ? m_program->tubesCount.load() : 0;
        if (tubesCount != 0 && index != 0) {
            const EventPtr last =
                events ? events->queryEvents(QVariant(), boost::none, boost::none, boost::none, EventPtr())
                       : EventPtr();
            // With a tubes count of 3, a last event on channel 2 (index 1) passes on its bib, as 2
            // < 3; one on channel 4 (index 2) does not. run keeps the caller's value.
            if (last && int(last->getLogicalChannel() / 2) + 1 < tubesCount) {
                bib = int(last->getBibNumber());
                return true;
            }
            bib = 0;
            return false;
        }
        const auto entry = nextTo(lc);
        if (!entry) {
            bib = 0;
            return false;
        }
        bib = int(entry->getBibNumber());
        // Past index 0 the entry's own run holds; at index 0 the run is worked out below.
        if (index != 0) {
            run = int(entry->getRun());
            return true;
        }
    }
    if (bib != 0 && events) {
        run = int(events->getNextRun(uint(bib), uint(run), EventPtr(), uint(lc)));
        if (run == 0)
            run = 1;
    } else {
        run = 1;
    }
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

// PcOnlineThread: the operator's commands from the page: its keys (in start
// mode the start light's start, pause and times), the declarations of
// did-not-finish and did-not-start, the vintage-car shortcuts and the
// automatic tube passage.

#include "programs/pconline/pconlinethread.h"

#include "app/application.h"
#include "app/inputbox.h"
#include "app/msgbox.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "devices/sema.h"
#include "entities/event.h"
#include "entities/poenum.h"
#include "entities/vek3enum.h"
#include "intake/keyemitter.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "models/eventslistsproxymodel.h"
#include "programs/pconline/prgpconline.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Turns what the operator does on the page into work: keys become queued messages, bib changes or
// start-light settings, and the declarations store events once the operator agrees. connectPage
// ties the page's signals to the slots here. onKeyPressed sorts a key by configuration, confirm
// timer and pending passage, so the same F key can skip a passage or drive the light. The light's
// methods fetch the race's Sema on each call and change a running sequence under its
// sequenceMutex. The vintage-car shortcuts and the tube advance feed instants into the tube
// records or the raw input list.
constexpr int MAX_BIB = 59999;
constexpr qint64 KEY_IDLE_MS = 100;
constexpr qint64 NOT_A_PASSAGE = 0x408030;
// Equal to the 0x104 that confirmBib stores for a car that did not finish, so both ways of
// declaring it give the same event flags. Change them together.
constexpr qint64 DID_NOT_ARRIVE = 260;
constexpr qint64 DID_NOT_START = 129;
constexpr unsigned DNF_PRINT = 3;
constexpr unsigned DNS_PRINT = 2;
// Whole seconds, overwriting from the right.
constexpr uint LIGHT_TIME_FORMAT = 16421;
constexpr int LIGHT_TIME_LENGTH = 8;
const char *const LIGHT_TIME_MASK = "00:00:00;0";
constexpr int INVALID_TIME_MS = 3000;

Application *application()
{
    return applicationPointer.data();
}

// The signature must be in Qt's normalized form, without spaces, as in "keyPressed(int,int)",
// because indexOfSignal compares the text exactly. A null object gives false.
bool hasSignal(const QObject *object, const char *signature)
{
    return object && object->metaObject()->indexOfSignal(signature) >= 0;
}

} // namespace

// Connects by name, since the page is known only as a QObject. A signal the page does not declare
// is passed over, so different pages can offer different subsets. The connections made are kept in
// m_connections.
void PcOnlineThread::connectPage()
{
    QObject *page = m_form.data();
    if (!page)
        return;
    const auto link = [&](const char *signature, const char *signal, const char *slot, Qt::ConnectionType type) {
        if (hasSignal(page, signature))
            m_connections << connect(page, signal, this, slot, type);
    };
    // Queued, so the slot runs later from this object's event loop and not inside the page's emit.
    link("shortCutStartVintageCar()", SIGNAL(shortCutStartVintageCar()), SLOT(onShortCutStartVintageCar()),
         Qt::QueuedConnection);
    link("shortCutLapVintageCar()", SIGNAL(shortCutLapVintageCar()), SLOT(onShortCutLapVintageCar()),
         Qt::QueuedConnection);
    link("shortCutStopVintageCar()", SIGNAL(shortCutStopVintageCar()), SLOT(onShortCutStopVintageCar()),
         Qt::QueuedConnection);
    link("shortCutAuxVintageCar()", SIGNAL(shortCutAuxVintageCar()), SLOT(onShortCutAuxVintageCar()),
         Qt::QueuedConnection);
    link("keyPressed(int,int)", SIGNAL(keyPressed(int, int)), SLOT(onKeyPressed(int, int)), Qt::AutoConnection);
    link("declareDNF(int,int)", SIGNAL(declareDNF(int, int)), SLOT(onDeclareDNF(int, int)), Qt::AutoConnection);
    link("declareDNS()", SIGNAL(declareDNS()), SLOT(onDeclareDNS()), Qt::AutoConnection);
    // The configuration is read once, here: a later change to or from start mode neither removes
    // nor adds this connection.
    if (configuration() != POEnum::START_MODE)
        link("advance()", SIGNAL(advance()), SLOT(onAdvance()), Qt::AutoConnection);
}

// Tests run from the general to the special: Enter, arrows and digits return early, then the F
// keys go to the pending passage, and what is left reaches the start light in start mode. Moving a
// block changes which meaning a key takes.
void PcOnlineThread::onKeyPressed(int key, int)
{
    const int config = configuration();
    TimerSoftware *timer = editTimer();
    Application *app = application();
    QVariant first;
    QVariant second;
    // One BIB_ENTRY message is enough for a burst of digits, since the entry reads the keys from
    // the key emitter; a second message would open another entry afterwards.
    const auto postBibEntry = [&] {
        if (!Utils::findMessage(QUEUE, BIB_ENTRY, first, second, false))
            Utils::postMessage(QUEUE, BIB_ENTRY);
    };
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // With a confirm window running, Enter closes that window early and is not kept as a typed
        // key.
        if (timer && timer->isRunning()) {
            timer->stop();
            Utils::postMessage(QUEUE, CONFIRM_OVER);
        } else if (config != POEnum::NO_ASSEGNAZIONE_PETTORALI) {
            // Enter has to follow a quiet spell of 100 ms, otherwise it is dropped here.
            if (app && app->keyEmitter().isIdleFor(KEY_IDLE_MS)) {
                app->keyEmitter().pushTimed(key);
                postBibEntry();
            }
        } else {
            Utils::postMessage(QUEUE, CONFIRM_OVER);
        }
        return;
    }
    const boost::optional<quint32> current = currentBib();
    if (key == Qt::Key_Right) {
        // The last bib there is stays the bib.
        if (current)
            setBib(std::min(int(*current) + 1, MAX_BIB));
        return;
    }
    // Stops at 1, so the arrow cannot reach bib 0, which stands for a passage without a bib. With
    // no current bib both arrows do nothing.
    if (key == Qt::Key_Left) {
        if (current && *current > 1)
            setBib(int(*current) - 1);
        return;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Every digit is kept, in order, however fast it comes.
        if (config != POEnum::NO_ASSEGNAZIONE_PETTORALI && app) {
            app->keyEmitter().pushTimed(key);
            postBibEntry();
        }
        return;
    }
    // Skip and annul act on the pending passage, never on a newer event of
    // another station.
    const EventPtr pending = m_passagePending ? lastEvent : EventPtr();
    if (pending) {
        const bool skipped = pending->getFlag() & Vek3Enum::QSKIPPED;
        const bool annulled = pending->getFlag() & Vek3Enum::QANN;
        // The timer is stopped first so that the window does not run out while the question is
        // open. On a refusal the counter is set back to the full confirm time: a timeToConfirm of
        // 5 gives 500.
        const auto askAll = [&](const QString &question, int code) {
            if (timer)
                timer->stop();
            if (app && app->messageBox().sure(question))
                Utils::postMessage(QUEUE, code);
            else if (timer && m_program)
                timer->counter() = unsigned(m_program->timeToConfirm * 100);
        };
        // A passage already skipped does not return here, so in start mode F1 falls through and
        // starts or pauses the light. F3 does the same after a skip, and F2 after an annulment.
        if (key == Qt::Key_F1 && !skipped) {
            Utils::postMessage(QUEUE, SKIP);
            return;
        }
        if (key == Qt::Key_F2 && !annulled) {
            Utils::postMessage(QUEUE, ANNUL);
            return;
        }
        if (key == Qt::Key_F3 && !skipped) {
            askAll(tr("Skip all events"), SKIP_ALL);
            return;
        }
        if (key == Qt::Key_F4 && !annulled) {
            askAll(tr("Annull all events"), ANNUL_ALL);
            return;
        }
    }
    if (config != POEnum::START_MODE)
        return;
    if (key == Qt::Key_F3)
        editRepetitionTime();
    else if (key == Qt::Key_F2)
        editStartTime();
    else if (key == Qt::Key_F1)
        startOrPauseLight();
}

// Text goes in as the proposed time and comes back as typed. True means the operator accepted: no
// key, F5 and Escape count as a refusal, as does a missing application.
bool PcOnlineThread::askLightTime(const QString &title, QString &text)
{
    Application *app = application();
    if (!app)
        return false;
    const Qt::Key key = app->inputBox().show(title, text, QString(), QString(), QString(), tr("Ok"), tr("Cancel"),
                                             Qt::ImhDigitsOnly, LIGHT_TIME_LENGTH, nullptr,
                                             QLatin1String(LIGHT_TIME_MASK));
    return key != 0 && key != Qt::Key_F5 && key != Qt::Key_Escape;
}

void PcOnlineThread::editRepetitionTime()
{
    Sema *light = race ? race->sema.load() : nullptr;
    if (!light)
        return;
    const QVariant current = light->getRepetitionTime();
    QString text = DateTime::displayCronoTime(current.isValid() ? current.toLongLong() : 0, LIGHT_TIME_FORMAT, false);
    if (!askLightTime(tr("Repetition time"), text))
        return;
    qint64 ticks = 0;
    if (!DateTime::stringToTimeWithPoint(text, &ticks, false, ':', '.')) {
        // A running sequence keeps its repetition time.
        Utils::showInfoMessage(tr("Invalid time: nothing changed"), INVALID_TIME_MS);
        return;
    }
    // A light that is on gets the new time within its sequence, under the mutex. One that is off
    // takes the other path, which also starts the cyclic sequence.
    if (!light->isOff()) {
        std::lock_guard<std::recursive_mutex> lock(light->sequenceMutex);
        light->setRepetitionTime(qlonglong(ticks));
        light->setIsOff(false);
        return;
    }
    light->changeRepetitionTimeWhenIsOff(qlonglong(ticks));
    light->startSequenceCyclic();
}

void PcOnlineThread::editStartTime()
{
    Sema *light = race ? race->sema.load() : nullptr;
    if (!light)
        return;
    const QVariant current = light->getStartTime();
    QString text = current.isValid() ? DateTime::displayCronoTime(current.toLongLong(), LIGHT_TIME_FORMAT, false)
                                     : QStringLiteral("00:00:00");
    // The box is answered before the mutex is taken, so the light's sequence is not held up while
    // the operator types.
    const bool answered = askLightTime(tr("Start time"), text);
    std::lock_guard<std::recursive_mutex> lock(light->sequenceMutex);
    if (answered) {
        // Read before the new start is written, because the automatic sequence is restarted only
        // for a light that was on.
        const bool wasOff = light->isOff();
        qint64 ticks = 0;
        // A time of 00:00:00 is refused like an unreadable one. An accepted time is paired with
        // today's date, so the two always describe one start.
        if (DateTime::stringToTimeWithPoint(text, &ticks, false, ':', '.') && ticks != 0) {
            light->setStartTime(qlonglong(ticks));
            light->setStartDate(qlonglong(DateTime::getDate()));
            if (!wasOff)
                light->startAutoSequence();
        }
    }
    // Runs after a cancelled or refused entry too.
    light->calculateRepetitionTime();
}

void PcOnlineThread::startOrPauseLight()
{
    Sema *light = race ? race->sema.load() : nullptr;
    if (!light)
        return;
    std::lock_guard<std::recursive_mutex> lock(light->sequenceMutex);
    // Outside manual mode the key toggles the pause, and the repetition time is then recalculated.
    // In manual mode it toggles the pause of a running sequence, or else starts a new one.
    if (light->sequenceMode != SemaEnum::SEQUENCE_MODE_MANUAL) {
        light->changePause();
        light->calculateRepetitionTime();
    } else if (light->sequenceStatus() && !light->isOff()) {
        light->changePause();
    } else {
        // Read once, so that the sequence and its start reference share exactly the same instant.
        const qint64 now = DateTime::getDateTime();
        light->startAutoSequence(now);
        light->setStartReference(now);
    }
}

// A stop found for this bib and run ends the call without a question, so a finished or already
// declared run is not declared again. Otherwise the event is stored before it is sent and printed.
void PcOnlineThread::onDeclareDNF(int bibNumber, int run)
{
    if (!events
        || events->findPrevious(QVariant(), bibNumber, run, Vek3Enum::QSTOP, EventPtr(), 0, NOT_A_PASSAGE))
        return;
    Application *app = application();
    if (!app || !app->messageBox().sure(tr("Declare %1 DNF").arg(bibNumber)))
        return;
    const EventPtr declared =
        events->storeBasic(QVariant(), bibNumber, run, Vek3Enum::QSTOP, 0, DateTime::getDateTime(), DID_NOT_ARRIVE);
    send(declared, 'A');
    printKind(declared, DNF_PRINT);
}

// Works on the current bib and run, not on values from the page. A start found for them ends the
// call, as a stop does for DNF.
void PcOnlineThread::onDeclareDNS()
{
    const boost::optional<quint32> current = currentBib();
    if (!current || !events || !race)
        return;
    const int bib = int(*current);
    const int run = int(race->currentRun());
    if (events->findPrevious(QVariant(), bib, run, Vek3Enum::QSTART, EventPtr(), 0, NOT_A_PASSAGE))
        return;
    Application *app = application();
    if (!app || !app->messageBox().sure(tr("Declare %1 DNS").arg(bib)))
        return;
    const EventPtr declared =
        events->storeBasic(QVariant(), bib, run, Vek3Enum::QSTART, 0, DateTime::getDateTime(), DID_NOT_START);
    send(declared, 'P');
    printKind(declared, DNS_PRINT);
    separator();
}

void PcOnlineThread::onShortCutStartVintageCar()
{
    shortCut(0);
}

void PcOnlineThread::onShortCutStopVintageCar()
{
    shortCut(1);
}

// Index 0 is the start shortcut and 1 the stop. It acts only while no tubes are configured and the
// record already has a deadline.
void PcOnlineThread::shortCut(int index)
{
    if (!m_program || m_program->tubesCount != 0)
        return;
    TubeState &record = tubes[index];
    if (!record.deadline)
        return;
    const qint64 now = DateTime::getDateTime();
    // The first press arms the record and moves its deadline to now; later presses queue their
    // instants behind it in order.
    if (!record.armed) {
        record.armed = true;
        record.deadline = now;
    } else {
        tubeQueues[index].append(now);
    }
}

// Builds an input on channel 0 with the present time and puts it into raw buffer 0, so it takes
// the path of a measured input and is not stored directly. The flag tells it apart from a real
// one.
void PcOnlineThread::onAdvance()
{
    auto event = EventPtr::create();
    event->setLogicalChannel(0);
    event->setPhysicalChannel(0);
    event->setTicks(boost::optional<qint64>(DateTime::getDateTime()));
    event->setFlag(EventsListsProxyModel::PC_ONLINE_AUTO_TUBE_FLAG);
    RawEventsListModel::putEventSafe(0, event);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

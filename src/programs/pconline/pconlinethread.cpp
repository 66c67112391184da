// PcOnlineThread: construction and wiring, the loop with its messages, the
// focus checks and the phrases of its outputs.

#include "programs/pconline/pconlinethread.h"

#include "app/application.h"
#include "app/blockingcall.h"
#include "app/queuemessage.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "devices/clima.h"
#include "entities/event.h"
#include "entities/poenum.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/pconline/pconlinelogging.h"
#include "programs/pconline/prgpconline.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr unsigned PRINT_OPTION = 1;
constexpr const char *INFO_COLOUR = "#d29730";
constexpr int INFO_MS = 3000;
constexpr int ANY_RUN = 0;

// Yields null while no Application exists, so the callers here test the result before they use its
// serial, printer, timers or clima.
Application *application()
{
    return applicationPointer.data();
}

// findChild goes through the whole tree below form by object name. A null form or a missing field
// gives null, and the users of the three fields in this file test for that.
QObject *findField(QObject *form, const char *name)
{
    return form ? form->findChild<QObject *>(QLatin1String(name)) : nullptr;
}

} // namespace

PcOnlineThread::PcOnlineThread(PrgPcOnline *program, QObject *form)
    : m_program(program)
    , m_form(form)
    , m_keyControl(std::make_unique<KeyControl>())
{
    // Holds the gate before the thread is started: the first pass stops in gate().wait until
    // resume is called, so no input is taken while the owner is still wiring things up.
    suspend();
    bibNumberField = findField(form, "txtBibNumber");
    timeField = findField(form, "txtTime");
    runField = findField(form, "txtRun");
    race = m_program ? m_program->race() : nullptr;
    if (race) {
        events = race->eventsModel;
        displayboard = race->displayboard;
        nextTos = race->nextToModel;
    }
    if (Application *app = application()) {
        serial = app->serial();
        printer = app->printer();
    }
    // The text form of connect is needed because checkFocus is looked up on a plain QObject at run
    // time. Queued delivery puts the slot on the worker's thread, where processEvents at the top
    // of runPass runs it between two passes.
    if (bibNumberField)
        m_connections << connect(bibNumberField, SIGNAL(checkFocus()), this, SLOT(onBibNumberCheckFocus()),
                                 Qt::QueuedConnection);
    if (timeField)
        m_connections << connect(timeField, SIGNAL(checkFocus()), this, SLOT(onTimeCheckFocus()),
                                 Qt::QueuedConnection);
    if (runField)
        m_connections << connect(runField, SIGNAL(checkFocus()), this, SLOT(onRunCheckFocus()),
                                 Qt::QueuedConnection);
    if (TimerSoftware *timer = editTimer()) {
        // Directly: the close is queued before the timer reads as stopped,
        // so no input is taken between the two while the passage is held.
        m_connections << connect(timer, &TimerSoftware::timerEnd, this, &PcOnlineThread::timeOutEditTimer,
                                 Qt::DirectConnection);
        timer->signalOnEnd = true;
    }
    connectPage();
    if (m_program) {
        m_connections << connect(this, &PcOnlineThread::timeChanged, m_program, &PrgPcOnline::timeChanged)
                      << connect(this, &PcOnlineThread::timeWithTimerChanged, m_program,
                                 &PrgPcOnline::timeWithTimerChanged)
                      << connect(this, &PcOnlineThread::bibNumberChanged, m_program, &PrgPcOnline::bibNumberChanged)
                      << connect(this, &PcOnlineThread::runChanged, m_program, &PrgPcOnline::runChanged)
                      << connect(this, &PcOnlineThread::logicalChannelChanged, m_program,
                                 &PrgPcOnline::logicalChannelChanged);
    }
    emit timeChanged(QString());
    // A race opened again goes on with the bib it was left with.
    boost::optional<int> stored;
    if (race) {
        bool ok = false;
        // Stored text "17" gives bib 17. The empty text that saveCurrentBib writes for "no bib"
        // makes toInt report failure, and a 0 or negative number is refused by the second test, so
        // both leave the worker without a current bib.
        const int bib = race->loadValue(race->getIdRace(), QStringLiteral("CurrentBibNumber")).toString().toInt(&ok);
        if (ok && bib > 0)
            stored = bib;
    }
    // Comes after the race, the outputs and the links to the program are in place, because setBib
    // shows and sends the bib through them. Called earlier, the page would miss the restored bib.
    setBib(stored);
    if (Application *app = application())
        m_connections << connect(app, &Application::eventReceived, this, &PcOnlineThread::eventReceived,
                                 Qt::DirectConnection);
    // Direct, because a queued call would wait for processEvents, which a loop sleeping at its
    // gate does not reach. The quit request has to get through from the emitting thread.
    m_connections << connect(this, &PcOnlineThread::quit, this, &PcOnlineThread::quitHandler, Qt::DirectConnection);
}

PcOnlineThread::~PcOnlineThread()
{
    qCDebug(lcPcOnline).noquote() << QStringLiteral("********~PcOnlineThread********");
    // QObject's own destructor would drop these links too, but only after the members of this
    // class are gone. The direct ones can fire from other threads, so they are cut while the
    // members still exist.
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
}

void PcOnlineThread::pause()
{
    // The suspend request goes first, so that a loop woken by the message finds it set when it
    // comes to its gate. The other way round it could wake, pass the gate and go on for another
    // pass.
    suspend();
    Utils::postMessage(QUEUE, WAKE);
}

bool PcOnlineThread::isKeyEntryWaiting() const
{
    return m_keyControl->isBusy();
}

boost::optional<quint32> PcOnlineThread::currentBib() const
{
    QMutexLocker locker(&mutex);
    return m_currentBib;
}

void PcOnlineThread::setCurrentBib(const boost::optional<quint32> &bib)
{
    QMutexLocker locker(&mutex);
    m_currentBib = bib;
}

void PcOnlineThread::saveCurrentBib()
{
    // Takes a copy through currentBib, which releases the mutex before the race is asked to save.
    // The lock is thus not held during the write, and setCurrentBib on another thread does not
    // wait for it.
    const boost::optional<quint32> bib = currentBib();
    if (race)
        race->saveValue(QStringLiteral("CurrentBibNumber"), bib ? QString::number(*bib) : QString());
}

int PcOnlineThread::configuration() const
{
    // Without a program the worker behaves as in the configuration that assigns no bibs, so the
    // methods that branch on this value need no null test of their own.
    return m_program ? int(m_program->configuration()) : int(POEnum::NO_ASSEGNAZIONE_PETTORALI);
}

TimerSoftware *PcOnlineThread::editTimer() const
{
    Application *app = application();
    return app ? &app->softwareTimer(PrgPcOnline::EDIT_TIMER) : nullptr;
}

TimerSoftware *PcOnlineThread::entryTimer() const
{
    Application *app = application();
    return app ? &app->softwareTimer(PrgPcOnline::ENTRY_TIMER) : nullptr;
}

// --- the slots

void PcOnlineThread::eventReceived()
{
    Utils::postMessage(QUEUE, INPUT_WAITS);
}

void PcOnlineThread::onBibNumberCheckFocus()
{
    // The focus an entry gives its own field asks for no other entry.
    if (m_keyControl->isBusy())
        return;
    QVariant first;
    QVariant second;
    // Several focus signals may arrive before the loop reads its queue. Posting only when no
    // BIB_ENTRY waits makes them open one entry instead of a row of them.
    if (!Utils::findMessage(QUEUE, BIB_ENTRY, first, second, false))
        Utils::postMessage(QUEUE, BIB_ENTRY);
}

void PcOnlineThread::onRunCheckFocus()
{
    if (m_keyControl->isBusy())
        return;
    QVariant first;
    QVariant second;
    if (!Utils::findMessage(QUEUE, RUN_ENTRY, first, second, false))
        Utils::postMessage(QUEUE, RUN_ENTRY);
}

void PcOnlineThread::onTimeCheckFocus()
{
    // The field is the GUI thread's.
    QString text;
    // The lambda writes into the local text by reference and the text is read right after, so this
    // relies on the call returning only once the lambda has run.
    if (timeField)
        runOnThreadOf(m_keyControl.get(), [this, &text] {
            // Tested a second time because the field may be deleted on its own thread between the
            // outer test and this point, which sets the QPointer to null.
            if (timeField)
                text = timeField->property("displayText").toString();
        });
    // Taking the focus ends the confirm window early, but only where no bib is assigned and a time
    // is on show. An empty field means there is no passage to confirm.
    if (!text.isEmpty() && configuration() == POEnum::NO_ASSEGNAZIONE_PETTORALI)
        Utils::postMessage(QUEUE, CONFIRM_OVER);
}

void PcOnlineThread::timeOutEditTimer()
{
    Utils::postMessage(QUEUE, CONFIRM_OVER);
}

void PcOnlineThread::onReprintVintageCarPassage(qint64 rowIndex)
{
    const EventPtr taken = events ? events->get(int(rowIndex)) : EventPtr();
    if (!taken)
        return;
    separator();
    // The aux value is the key that passages of one tube window share. A passage without it is
    // printed alone; otherwise the list is walked from row 0 and each event with an equal value is
    // printed, annulled ones left out.
    const boost::optional<qint64> window = taken->getAux();
    if (!window) {
        printKind(taken, 9);
    } else {
        bool runPrinted = false;
        EventPtr at;
        for (int row = 0; events->getEventAtIndex(row, at); ++row) {
            if (at->getAux() != window || (at->getFlag() & Vek3Enum::QANN))
                continue;
            // The run is printed once, above the first passage that has a run over 1. With runs 2,
            // 2, 2 there is one run line and three passages; with run 1 there is none.
            if (!runPrinted && at->getRun() > 1) {
                printText(tr("Run") + QStringLiteral(" ") + QString::number(at->getRun()) + QStringLiteral("\r\n"));
                runPrinted = true;
            }
            printKind(at, 9);
        }
    }
    separator();
}

void PcOnlineThread::wakeLoop()
{
    // A slot blocked in an operator entry returns, so the pass can end.
    m_keyControl->close();
    // A box question waits in an event loop of this thread: quitting the
    // thread ends it, and every one asked afterwards. A worker never moved
    // to a thread of its own leaves the GUI thread alone.
    QThread *own = thread();
    const QCoreApplication *instance = QCoreApplication::instance();
    if (instance && own != instance->thread())
        own->quit();
    // Cuts short a takeMessage that would otherwise wait up to 50 ms. runPass looks at the quit
    // request right after the wait, so this message is not handled any more.
    Utils::postMessage(QUEUE, WAKE);
}

// --- the loop

void PcOnlineThread::runLoop()
{
    try {
        if (m_program && m_program->tubesCount != 0)
            emitPassagesCount();
    } catch (const std::exception &e) {
        qCWarning(lcPcOnline) << "PcOnlineThread start:" << e.what();
    }
    while (!gate().isQuitRequested()) {
        // Caught inside the loop, so an exception from one input or message ends that pass and not
        // the worker. Around the while it would stop the timing for good.
        try {
            runPass();
        } catch (const std::exception &e) {
            qCWarning(lcPcOnline) << "Wenlo::Vek3::UI::PcOnlineThread::process:" << e.what();
        }
    }
    m_isWaiting = false;
}

void PcOnlineThread::runPass()
{
    // The loop occupies the thread, so its event loop does not get to deliver queued slots by
    // itself. Without this call the focus signals of the page would stay undelivered.
    QCoreApplication::processEvents();
    // An input taken and neither stored nor sent back is settled now; one
    // whose store failed stays in the journal for the next opening.
    if (takenBuffer && takenEvent && events)
        events->confirmEvent(takenEvent);
    takenEvent.reset();
    takenBuffer = boost::none;
    m_isWaiting = isPaused();
    const bool goOn = gate().wait(0);
    m_isWaiting = false;
    if (!goOn)
        return;
    // The flag stays false when inputs are already in the buffers, so the worker does not look
    // idle from outside, although the wait for a message on the next line takes place all the
    // same.
    m_isWaitingForMessage = !RawEventsListModel::hasAnyEvent();
    const boost::optional<QueueMessage> message = Utils::takeMessage(QUEUE, MESSAGE_WAIT_MS);
    m_isWaitingForMessage = false;
    if (gate().isQuitRequested())
        return;
    bool scan = message ? handleMessage(*message) : true;
    // Inputs are taken whenever no window holds them, whatever woke the loop.
    if (scan && !takenBuffer && !holdsInputs() && RawEventsListModel::hasAnyEvent())
        scan = takeInput();
    if (scan)
        vintageCarScan();
}

bool PcOnlineThread::holdsInputs() const
{
    // The tests run from strong to weak: a running window holds inputs in any configuration,
    // without a pending passage nothing does, and a vintage-car passage holds them until it gets
    // its bib. What is left is a window already ended whose CONFIRM_OVER is still in the queue.
    const TimerSoftware *timer = editTimer();
    if (timer && timer->isRunning())
        return true;
    if (!m_passagePending)
        return false;
    if (configuration() == POEnum::AUTOSTORICHE)
        return true;
    // The operator closed the window: the close goes first, whatever waits.
    QVariant first;
    QVariant second;
    return Utils::findMessage(QUEUE, CONFIRM_OVER, first, second, false);
}

bool PcOnlineThread::takeInput()
{
    EventPtr input;
    const boost::optional<int> buffer = RawEventsListModel::takeEarliestEvent(input);
    // Finding nothing counts as success, so the caller goes on to the vintage-car scan and the
    // tube windows can still run out while no input arrives.
    if (!buffer || !input)
        return true;
    takenEvent = input;
    takenBuffer = buffer;
    // takenEvent and takenBuffer go in by reference. storePassage clears the buffer when the input
    // went back or was not stored, and that is how the next pass knows not to confirm it.
    return storePassage(takenEvent, lastEvent, takenBuffer, deferred);
}

void PcOnlineThread::vintageCarScan()
{
    if (configuration() != POEnum::AUTOSTORICHE)
        return;
    // Windows are measured against the present time only when buffers 0, 1 and 2 are empty. A
    // waiting input may carry a time before a deadline, and closing the window first would shut it
    // out.
    for (int n = 0; n <= 2; ++n) {
        if (RawEventsListModel::hasEvents(n))
            return;
    }
    qint64 now = 0;
    // One reading of the clock serves the whole round, so the tubes are compared with the same
    // instant.
    DateTime::currentTicks(now);
    for (auto &entry : tubes)
        tubeTimeout(now, entry.second);
}

bool PcOnlineThread::handleMessage(const QueueMessage &message)
{
    switch (message.code) {
    case INPUT_WAITS:
        // The input waits in its buffer until the window closes.
        if (holdsInputs()) {
            deferred = true;
            return false;
        }
        return takeInput();
    case WAKE:
        return takeInput();
    case SELECTED_ITEM:
        selectItem(message.value1);
        return true;
    case BIB_ENTRY:
        bibEntry();
        return true;
    case CONFIRM_OVER:
        confirmWindowOver();
        return true;
    case RUN_ENTRY:
        runEntry();
        return true;
    case START_LIGHT:
        startLightNotice();
        return true;
    case ANNUL:
    case ANNUL_ALL:
        annulCommand(message.code == ANNUL_ALL);
        return true;
    case SKIP:
    case SKIP_ALL:
        skipCommand(message.code == SKIP_ALL);
        return true;
    default:
        return true;
    }
}

// --- the phrases

void PcOnlineThread::send(const EventPtr &event, char reason)
{
    if (serial && event)
        serial->serialOutEvent(true, true, event, reason, false);
}

void PcOnlineThread::print(const EventPtr &event)
{
    if (printer && event)
        printer->printEvent(event, boost::none, PRINT_OPTION);
}

void PcOnlineThread::printKind(const EventPtr &event, unsigned kind)
{
    if (printer && event)
        printer->printEvent(event, kind, PRINT_OPTION);
}

void PcOnlineThread::weatherPrint(const EventPtr &event)
{
    Application *app = application();
    if (app && app->clima() && event)
        app->clima()->printClimaData(uint(event->getBibNumber()), uint(event->getRun()),
                                     uint(event->getLogicalChannel()), event);
}

void PcOnlineThread::printText(const QString &text)
{
    if (printer)
        printer->printText(1, 2, text, false);
}

void PcOnlineThread::printLine(const QString &text)
{
    if (!printer)
        return;
    if (printer->isReducedPrintout)
        printer->printText(1, 2, text, false);
    else
        printer->printText(0, 0, text, false);
}

void PcOnlineThread::separator()
{
    printLine(QStringLiteral("________________________\r\n"));
}

void PcOnlineThread::infoMessage(const QString &text)
{
    Utils::showInfoMessage(text, INFO_MS, QLatin1String(INFO_COLOUR));
}

void PcOnlineThread::duplicateNotice()
{
    printText(tr("!!EVENT ALREADY EXIST!!") + QStringLiteral("\r\n"));
    separator();
    infoMessage(tr("!!!ATTENTION EVENT ALREADY EXIST!!!"));
}

void PcOnlineThread::closePassage()
{
    // Cleared first, so holdsInputs no longer counts the passage. Then the empty text wipes the
    // time shown, and the bib moves on unless shouldAdvance says that the start light is in its
    // sequence.
    m_passagePending = false;
    emit timeChanged(QString());
    if (shouldAdvance())
        applyBibMode();
}

void PcOnlineThread::emitPassagesCount()
{
    if (!m_program || !events)
        return;
    // The signal belongs to the program but is emitted here on the worker's thread, so receivers
    // living on another thread get it queued under Qt's automatic connection.
    emit m_program->passagesCountChanged(events->getNumberOfPassages(ANY_RUN, Vek3Enum::QNO_LOGICAL_CHANNEL),
                                         events->getLastNumberInTubes(), events->getLastTubeNumber());
}

bool PcOnlineThread::isDuplicate(int bib, int run, int logicalChannel, const EventPtr &self)
{
    // With checkEventExist off nothing is reported as a duplicate, so the same bib, run and
    // channel can be stored again.
    if (!events || !m_program || !m_program->checkEventExist)
        return false;
    // The passage's own run: a second run of the bib is no duplicate.
    EventInfo info;
    events->initSearch(info, true);
    info.bibNumber = quint32(bib);
    info.run = quint32(run);
    info.logicalChannel = quint32(logicalChannel);
    // Annulled events are passed over, so a bib can be given again after its passage was annulled.
    info.excludedFlags = Vek3Enum::QANN;
    EventPtr found = events->findNext(info, false);
    // The first hit may be the passage under test. The search then steps off it and looks once
    // more: with self 40 and another match 31, it finds 40, moves on, finds 31 and returns true.
    // If there is no row to move to, the answer is false.
    if (found && self && found->getidEvent() == self->getidEvent()) {
        info.current = events->move(found, -1);
        found = info.current ? events->findNext(info, false) : EventPtr();
    }
    return bool(found);
}

QString PcOnlineThread::displayedTime(const EventPtr &event) const
{
    if (!event || !event->getTicks())
        return QString();
    const uint precision = race ? race->timePrecision() : 0;
    // The format is a base plus the number of decimals: precision 3 asks for QFMT_CRONO + 3.
    // Without a race the precision is 0.
    return DateTime::displayTime(*event->getTicks(), precision + Vek3Enum::QFMT_CRONO);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

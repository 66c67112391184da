/*
 * Runs the worker side of the dual-timer page: it links page and program, turns queue messages
 * into handled impulses and keeps what the four tracks show. The constructor ties the page's
 * signals to slots here and relays this object's signals to the program; process then repeats
 * runPass until the gate reports a quit. A pass lets the page's slots run, confirms the event of
 * the pass before, waits out a pause, takes at most one message and dispatches the impulse it led
 * to. Time and gap texts are stored under eventMutex before they are emitted, so other threads can
 * read them back. Display functions count tracks from 1 to 4, the stored arrays from 0 to 3.
 */
#include "programs/dualtimer/dualtimerthread.h"

#include "app/application.h"
#include "app/blockingcall.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "intake/keycontrol.h"
#include "intake/raweventslistmodel.h"
#include "models/dualtimeritemslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "programs/dualtimer/dualtimerlogging.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QQuickItem>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Bounds the wait for a message in one pass. Page slots run at the head of a pass, so a longer
// wait would delay the operator's commands while the queue is empty.
constexpr unsigned long MESSAGE_WAIT_MS = 50;
// Time texts: running time with both overwrites; gaps likewise.
constexpr uint TIME_FLAGS = Vek3Enum::QFMT_RUNNING | Vek3Enum::QLEFT_OVERWRITE | Vek3Enum::QRIGHT_OVERWRITE;
constexpr uint GAP_FLAGS = Vek3Enum::QFMT_GAP | Vek3Enum::QLEFT_OVERWRITE | Vek3Enum::QRIGHT_OVERWRITE;
constexpr qint64 STOP_CHANNEL = Vek3Enum::QSTOP;
constexpr qint64 DISQUALIFIED = Vek3Enum::QSQ;

// Object names looked up in the page, in track index order. A name the page lacks leaves a null
// pointer in m_bibFields.
const char *const BIB_FIELDS[DualTimerThread::TRACKS] = {"txtBibNumber1", "txtBibNumber2", "txtBibNumber3",
                                                         "txtBibNumber4"};

// Takes an index, not a track number: the display functions subtract 1 first, so track 0 becomes
// -1 and is refused here.
bool isTrack(int index)
{
    return index >= 0 && index < DualTimerThread::TRACKS;
}

// Track 1 and 2, and 3 and 4, are partners (indexes).
int partnerOf(int index)
{
    // Gives 0 and 1 for each other, and 2 and 3 likewise. The index must have passed isTrack: -1
    // would give -2.
    return index % 2 == 0 ? index + 1 : index - 1;
}

} // namespace

DualTimerThread::DualTimerThread(PrgDualTimer *program, QObject *viewItem, QObject *parent)
    : TwoLaneWorker(parent)
{
    // Qt needs these types registered before a queued signal can carry them by value, so this
    // comes ahead of the connections.
    qRegisterMetaType<DTEnum::Status>();
    qRegisterMetaType<DTEnum::UiStatus>();
    qRegisterMetaType<DualTimerItemsListModelEx *>();
    connectViewSignals(program, viewItem);
    connectInputsAndQuit();
}

DualTimerThread::~DualTimerThread()
{
    qCDebug(lcDualTimer).noquote() << QStringLiteral("********~DualTimerThread********");
    disconnectAll();
}

void DualTimerThread::connectViewSignals(PrgDualTimer *program, QObject *viewItem)
{
    m_viewItem = viewItem;
    m_program = program;
    if (viewItem) {
        for (int i = 0; i < TRACKS; ++i)
            m_bibFields[std::size_t(i)] = viewItem->findChild<QQuickItem *>(QLatin1String(BIB_FIELDS[i]));
        m_runField = viewItem->findChild<QObject *>(QStringLiteral("txtRun"));
    }
    // The open race takes precedence over the program's own. With neither there is no race to
    // bind, a case the methods below meet by testing m_race.
    const QSharedPointer<RunningRace> open = currentRunningRace();
    bindRace(open ? open.data() : (program ? program->race() : nullptr));
    if (program) {
        const auto queued = Qt::QueuedConnection;
        // Keeps the handle of the connection in m_connections. An automatic connection is decided
        // at emission: direct when the emitting thread is the program's own, queued otherwise.
        const auto relay = [&](auto signal, auto target, Qt::ConnectionType type = Qt::AutoConnection) {
            m_connections.append(connect(this, signal, program, target, type));
        };
        // Times and gaps are queued even within one thread: the running-time pass emits them while
        // it holds eventMutex, and a direct call would run the program's side inside that lock.
        relay(&DualTimerThread::time1Changed, &PrgDualTimer::time1Changed, queued);
        relay(&DualTimerThread::time2Changed, &PrgDualTimer::time2Changed, queued);
        relay(&DualTimerThread::time3Changed, &PrgDualTimer::time3Changed, queued);
        relay(&DualTimerThread::time4Changed, &PrgDualTimer::time4Changed, queued);
        relay(&DualTimerThread::lap1Changed, &PrgDualTimer::lap1Changed);
        relay(&DualTimerThread::lap2Changed, &PrgDualTimer::lap2Changed);
        relay(&DualTimerThread::lap3Changed, &PrgDualTimer::lap3Changed);
        relay(&DualTimerThread::lap4Changed, &PrgDualTimer::lap4Changed);
        relay(&DualTimerThread::gap1Changed, &PrgDualTimer::gap1Changed, queued);
        relay(&DualTimerThread::gap2Changed, &PrgDualTimer::gap2Changed, queued);
        relay(&DualTimerThread::gap3Changed, &PrgDualTimer::gap3Changed, queued);
        relay(&DualTimerThread::gap4Changed, &PrgDualTimer::gap4Changed, queued);
        relay(&DualTimerThread::runChanged, &PrgDualTimer::runChanged);
        relay(&DualTimerThread::bibNumber1Changed, &PrgDualTimer::bibNumber1Changed);
        relay(&DualTimerThread::bibNumber2Changed, &PrgDualTimer::bibNumber2Changed);
        relay(&DualTimerThread::bibNumber3Changed, &PrgDualTimer::bibNumber3Changed);
        relay(&DualTimerThread::bibNumber4Changed, &PrgDualTimer::bibNumber4Changed);
        relay(&DualTimerThread::lapNumberChanged, &PrgDualTimer::lapNumberChanged);
        relay(&DualTimerThread::uiStatusChanged, &PrgDualTimer::uiStatusChanged);
        relay(&DualTimerThread::statusChanged, &PrgDualTimer::statusChanged);
        relay(&DualTimerThread::status1Changed, &PrgDualTimer::status1Changed);
        relay(&DualTimerThread::status2Changed, &PrgDualTimer::status2Changed);
        relay(&DualTimerThread::status3Changed, &PrgDualTimer::status3Changed);
        relay(&DualTimerThread::status4Changed, &PrgDualTimer::status4Changed);
        relay(&DualTimerThread::uiStatusRefresh, &PrgDualTimer::uiStatusRefresh);
        relay(&DualTimerThread::setFocusOnRun, &PrgDualTimer::setFocusOnRun);
        relay(&DualTimerThread::resetFocusOnRun, &PrgDualTimer::resetFocusOnRun);
        relay(&DualTimerThread::setFocusOnBibNumber1, &PrgDualTimer::setFocusOnBibNumber1);
        relay(&DualTimerThread::resetFocusOnBibNumber1, &PrgDualTimer::resetFocusOnBibNumber1);
        relay(&DualTimerThread::setFocusOnBibNumber2, &PrgDualTimer::setFocusOnBibNumber2);
        relay(&DualTimerThread::resetFocusOnBibNumber2, &PrgDualTimer::resetFocusOnBibNumber2);
        relay(&DualTimerThread::setFocusOnBibNumber3, &PrgDualTimer::setFocusOnBibNumber3);
        relay(&DualTimerThread::resetFocusOnBibNumber3, &PrgDualTimer::resetFocusOnBibNumber3);
        relay(&DualTimerThread::setFocusOnBibNumber4, &PrgDualTimer::setFocusOnBibNumber4);
        relay(&DualTimerThread::resetFocusOnBibNumber4, &PrgDualTimer::resetFocusOnBibNumber4);
        relay(&DualTimerThread::isDeletedAChanged, &PrgDualTimer::isDeletedAChanged);
        relay(&DualTimerThread::isDeletedBChanged, &PrgDualTimer::isDeletedBChanged);
        relay(&DualTimerThread::runCleared, &PrgDualTimer::runCleared);
    }
    // These connections go by signature text because the view is known here only as a QObject.
    // Once this object lives on the worker's thread, a signal emitted on the GUI thread is queued
    // and its slot runs in processEvents.
    connectView(SIGNAL(keyPressed(int, int)), SLOT(onKeyPressed(int, int)));
    connectView(SIGNAL(isDraggingChanged(bool)), SLOT(onIsDraggingChanged(bool)));
    connectView(SIGNAL(changeForerunnerMode()), SLOT(onChangeForerunnerMode()));
    connectView(SIGNAL(dualTimerItemMoved(int, QVariant, QVariant)),
                SLOT(onDualTimerItemMoved(int, QVariant, QVariant)));
    connectView(SIGNAL(addLap(int)), SLOT(onAddLap(int)));
    connectView(SIGNAL(removeLap(int)), SLOT(onRemoveLap(int)));
    connectView(SIGNAL(deleteItem(int)), SLOT(onDeleteItem(int)));
    connectView(SIGNAL(dnfItem(int)), SLOT(onDnfItem(int)));
    connectView(SIGNAL(clearRun()), SLOT(onClearRun()));
    connectView(SIGNAL(confirmRun()), SLOT(onConfirmRun()));
    // A recalled race gets its bibs and run back here, before process starts the loop; otherwise
    // the tracks keep their NO_BIB defaults.
    if (m_race && m_race->isNewRace() == Vek3Enum::RECALLED_RACE)
        loadCurrentValues();
}

void DualTimerThread::connectView(const char *signal, const char *slot)
{
    if (!m_viewItem)
        return;
    // SIGNAL() prefixes the code digit 2.
    const QByteArray signature = QMetaObject::normalizedSignature(signal + 1);
    // The index lookup needs the normalized form, for example "keyPressed(int,int)" without the
    // space. A page may lack a signal and is then passed over silently, so a misspelt signature
    // also shows up only as a slot that is not reached.
    if (m_viewItem->metaObject()->indexOfSignal(signature.constData()) >= 0)
        m_connections.append(connect(m_viewItem.data(), signal, this, slot));
}

// --- pause and quit

void DualTimerThread::pauseWorker()
{
    suspendLoop();
}

void DualTimerThread::resumeWorker()
{
    m_gate.resume();
}

void DualTimerThread::onKeyPressed(int, int) {}

// Runs on the worker's thread between two events, so the flag does not change in the middle of a
// take.
void DualTimerThread::onIsDraggingChanged(bool dragging)
{
    isDragging = dragging;
    // The takes asked for during the drag took nothing: one take for each
    // impulse that waited.
    if (dragging)
        return;
    // The count is read once: three waiting impulses post three messages, which later passes take
    // one by one.
    for (int waiting = RawEventsListModel::totalEventCount(); waiting > 0; --waiting)
        Utils::postMessage(QUEUE, TAKE_EVENT, QVariant(), QVariant());
}

// --- the loop

void DualTimerThread::process()
{
    qCDebug(lcDualTimer).noquote() << QStringLiteral("********DualTimerThread process********");
    crnDualTimer();
    emit finished();
}

void DualTimerThread::crnDualTimer()
{
    loopEntry();
    while (!m_gate.isQuitRequested()) {
        // The try block sits inside the loop, so an exception ends one pass and not the worker.
        try {
            runPass();
        } catch (const std::exception &e) {
            Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::DualTimerThread::crnDualTimer", __FILE__,
                                               __LINE__);
        }
    }
    // These fields belong to the worker's thread, so they are let go here, before process emits
    // finished.
    m_currentEvent.reset();
    m_currentItem.reset();
    m_eventKind = boost::none;
}

void DualTimerThread::loopEntry()
{
    // Emits directly instead of calling showTime, so the page is emptied while the stored time
    // texts stay as they are. The bibs are treated the same way below: showBibNumber leaves
    // trackBib alone, and restored bibs survive.
    for (int track = 1; track <= TRACKS; ++track)
        emitTime(track, QString());
    emit lap1Changed(QString());
    emit lap2Changed(QString());
    emit lap3Changed(QString());
    emit lap4Changed(QString());
    for (int track = 1; track <= TRACKS; ++track)
        emitGap(track, QString());
    emit runChanged(QString(), QString());
    for (int track = 1; track <= TRACKS; ++track)
        showBibNumber(track, boost::none);
    if (m_race && m_race->isJustOpened) {
        resetRun(true, true);
        emit setFocusOnRun();
    }
    // Comes after the emptying above, which would otherwise wipe the values the reload puts on the
    // page.
    if (m_race && m_race->isExitProgram())
        reloadTracks(true);
}

void DualTimerThread::runPass()
{
    // The page's queued slot calls run here, between two events.
    QCoreApplication::processEvents();
    // Confirmation waits until the handlers of the previous pass have returned, so an event is not
    // marked as done while it is still being worked on. A refused store keeps it unconfirmed, to
    // be replayed.
    if (m_eventKind && m_currentEvent && m_eventsModel && !m_storeRefused)
        m_eventsModel->confirmEvent(m_currentEvent);
    // These five fields describe a single pass and are cleared only after the test above; clearing
    // m_storeRefused earlier would confirm an event whose store was refused.
    m_currentEvent.reset();
    m_currentItem.reset();
    m_eventKind = boost::none;
    m_isRequeued = false;
    m_storeRefused = false;
    if (m_gate.isSuspended()) {
        // Tells other threads that the loop has really stopped. isPaused turns true as soon as the
        // pause is requested, while a pass may still be at work.
        m_isWaitingResume = true;
        const bool goOn = m_gate.wait(0);
        m_isWaitingResume = false;
        // Going back to the loop lets its condition look at the quit request before a message is
        // taken.
        if (!goOn)
            return;
    }
    const boost::optional<QueueMessage> message = Utils::takeMessage(QUEUE, MESSAGE_WAIT_MS);
    if (message) {
        // A quit may have arrived during the wait; the message is then dropped rather than
        // starting new work.
        if (m_gate.isQuitRequested())
            return;
        qCDebug(lcDualTimer).noquote() << QStringLiteral("DualTimerThread takes code %1").arg(message->code);
        switch (message->code) {
        case TAKE_EVENT:
        case WAKE:
            // During a drag the message is used up without a take, and the impulse stays in its
            // buffer. onIsDraggingChanged makes up for it by posting new messages when the drag
            // ends.
            if (!isDragging)
                takeDualEvent();
            break;
        case RESET_RUN:
            resetRun(true, true);
            break;
        case RELOAD:
        case ANNULLED:
            reloadTracks(false);
            break;
        case WorkerCatchUp::MESSAGE:
            // Reported from the loop itself, so the passes before this message have ended by the
            // time the program hears of it.
            if (m_program)
                m_program->workerCatchUp().taken(message->value1.toInt());
            break;
        default:
            break;
        }
    }
    // The kind was cleared at the head of the pass, so one found here belongs to an impulse of
    // this pass. Without a message, or with one that takes no impulse, the pass simply ends.
    if (m_eventKind)
        dispatchEvent();
}

// --- the display values

void DualTimerThread::showBibNumber(int track, const boost::optional<int> &bib)
{
    const QString text = bib && *bib != 0 && *bib != NO_BIB ? QString::number(*bib) : QString();
    switch (track) {
    case 1:
        emit bibNumber1Changed(text);
        break;
    case 2:
        emit bibNumber2Changed(text);
        break;
    case 3:
        emit bibNumber3Changed(text);
        break;
    case 4:
        emit bibNumber4Changed(text);
        break;
    default:
        break;
    }
}

uint DualTimerThread::timeFormat(const boost::optional<int> &precision, uint flags) const
{
    // A given precision wins over the race's; with neither it is 0. Precision and flags share one
    // word through the OR, so a precision must not use the flags' bits.
    const uint base = precision ? uint(*precision) : (m_race ? m_race->timePrecision() : 0u);
    return base | flags;
}

// Each track has a signal of its own, hence the switch. A number outside 1 to 4 emits nothing.
void DualTimerThread::emitTime(int track, const QString &text)
{
    switch (track) {
    case 1:
        emit time1Changed(text);
        break;
    case 2:
        emit time2Changed(text);
        break;
    case 3:
        emit time3Changed(text);
        break;
    case 4:
        emit time4Changed(text);
        break;
    default:
        break;
    }
}

void DualTimerThread::emitGap(int track, const QString &text)
{
    switch (track) {
    case 1:
        emit gap1Changed(text);
        break;
    case 2:
        emit gap2Changed(text);
        break;
    case 3:
        emit gap3Changed(text);
        break;
    case 4:
        emit gap4Changed(text);
        break;
    default:
        break;
    }
}

void DualTimerThread::showTime(int track, const boost::optional<qint64> &ticks, const boost::optional<int> &precision)
{
    const int index = track - 1;
    if (!isTrack(index))
        return;
    const QString text = DateTime::displayOptionalTime(ticks, timeFormat(precision, TIME_FLAGS),
                                                       m_race && m_race->isOnlySeconds(), false, 0, false, nullptr);
    {
        // The inner block releases the lock before the signal goes out, so a directly connected
        // receiver does not run under this lock.
        QMutexLocker lock(&eventMutex);
        m_timeTexts[std::size_t(index)] = text;
    }
    emitTime(track, text);
}

void DualTimerThread::showGap(int track, const boost::optional<qint64> &ticks, const boost::optional<int> &precision)
{
    const int index = track - 1;
    // When gaps are not shown, this returns before touching anything: even a call with no ticks
    // then leaves the old gap text in place.
    if (!isTrack(index) || !m_program || !m_race || !m_program->isShowGap(int(m_race->currentRun())))
        return;
    const QString text = DateTime::displayOptionalTime(ticks, timeFormat(precision, GAP_FLAGS),
                                                       m_race->isOnlySeconds(), false, 0, false, nullptr);
    const int partner = partnerOf(index);
    {
        QMutexLocker lock(&eventMutex);
        m_gapTexts[std::size_t(index)] = text;
        // A couple shows one gap at a time. With 150 ticks for track 2, index 1 takes the text,
        // index 0 is cleared, and gap2Changed carries the text while gap1Changed carries an empty
        // one. An empty text leaves the partner's gap alone.
        if (!text.isEmpty())
            m_gapTexts[std::size_t(partner)].clear();
    }
    emitGap(track, text);
    if (!text.isEmpty())
        emitGap(partner + 1, QString());
}

void DualTimerThread::showLap(int track, const boost::optional<qint64> &logicalChannel)
{
    QString text;
    // Tested before the general case, which would print the stop channel's own number instead of
    // the lap count.
    if (logicalChannel && *logicalChannel == STOP_CHANNEL)
        text = m_race ? QString::number(m_race->lapToBeStop()) : QString();
    else if (logicalChannel && *logicalChannel != 0)
        text = QString::number(*logicalChannel);
    switch (track) {
    case 1:
        emit lap1Changed(text);
        break;
    case 2:
        emit lap2Changed(text);
        break;
    case 3:
        emit lap3Changed(text);
        break;
    case 4:
        emit lap4Changed(text);
        break;
    default:
        break;
    }
}

void DualTimerThread::showLapOfEvent(int track, const Entities::EntityPtr<Entities::Event> &event)
{
    if (!event || (event->getFlag() & DISQUALIFIED))
        showLap(track, boost::none);
    else
        showLap(track, qint64(event->getLogicalChannel()));
}

void DualTimerThread::showRun(const boost::optional<int> &run)
{
    int bracket = 0;
    QString phase;
    if (m_program && m_program->getIsUsePhaseBracket()) {
        // Read only from here: a run outside the brackets is repaired on the
        // GUI thread.
        bracket = m_program->getPhaseBracket();
        if (m_race && m_race->isForerunnerEnabled())
            phase = m_program->getBasePhaseName();
    }
    // The run is shown relative to its bracket: run 18 with bracket 16 reads "2". Without phase
    // brackets the offset stays 0 and the run is shown unchanged.
    const QString text = run && *run != 0 ? QString::number(uint(*run - bracket)) : QString();
    emit runChanged(text, phase);
}

void DualTimerThread::showGapsFromBaseTimes()
{
    if (!m_race || m_race->currentRun() <= 1)
        return;
    const auto couple = [this](int outFlags, int first) {
        // A couple with any out flag set keeps the gaps it shows.
        if (outFlags != 0)
            return;
        qint64 difference = 0;
        {
            // Both base times are read under one lock, so they belong to the same moment. The lock
            // ends before showGap formats and emits.
            QMutexLocker lock(&eventMutex);
            difference = m_trackBaseTime[std::size_t(first + 1)] - m_trackBaseTime[std::size_t(first)];
        }
        // Base times 1000 and 1250 give 250, shown on the couple's second track; 1250 and 1000
        // give -250, shown as 250 on the first. Equal times need both calls, since an empty gap
        // does not clear the partner's.
        if (difference > 0) {
            showGap(first + 2, difference);
        } else if (difference < 0) {
            showGap(first + 1, -difference);
        } else {
            showGap(first + 1, boost::none);
            showGap(first + 2, boost::none);
        }
    };
    // The second argument is the index of the couple's first track, so first + 1 and first + 2 are
    // its two track numbers.
    couple(outFlagsA, 0);
    couple(outFlagsB, 2);
}

// NO_BIB is stored as a number like a real bib, so a track without one comes back the same way.
// The value names must match those in loadCurrentValues.
void DualTimerThread::saveBibNumbers()
{
    if (!m_race)
        return;
    for (int i = 0; i < TRACKS; ++i)
        m_race->saveValue(QStringLiteral("CurrentBibNumber%1").arg(i + 1),
                          QString::number(uint(trackBib[std::size_t(i)].load())));
    m_race->saveValue(QStringLiteral("lastBibNumber"), QString::number(uint(lastBibNumber.load())));
    m_race->saveValue(QStringLiteral("CurrentRun"), QString::number(m_race->currentRun()));
}

void DualTimerThread::loadCurrentValues()
{
    if (!m_race)
        return;
    const QVariant id = m_race->getIdRace();
    for (int i = 0; i < TRACKS; ++i)
        trackBib[std::size_t(i)] =
            int(m_race->loadUIntValue(id, QStringLiteral("CurrentBibNumber%1").arg(i + 1), NO_BIB));
    lastBibNumber = int(m_race->loadUIntValue(id, QStringLiteral("lastBibNumber"), NO_BIB));
    m_race->restoreCurrentRun(m_race->loadUIntValue(id, QStringLiteral("CurrentRun"), 0));
}

// --- what the program reads

QString DualTimerThread::bibText(int index) const
{
    // The atomic is read once into a local, so the test and the text use the same value even if
    // another thread changes the bib between them.
    const int bib = trackBib[std::size_t(index)];
    return bib == NO_BIB ? QString() : QString::number(bib);
}

// None means there is no such track; a track without a bib gives NO_BIB instead.
boost::optional<int> DualTimerThread::trackBibOf(int index) const
{
    return isTrack(index) ? boost::optional<int>(trackBib[std::size_t(index)].load()) : boost::none;
}

// A caller that needs several values of a track to agree holds eventMutex across the calls. The
// mutex is recursive, so locking it again here does not block that thread.
Entities::EntityPtr<Entities::Event> DualTimerThread::trackLastEventOf(int index) const
{
    if (!isTrack(index))
        return {};
    QMutexLocker lock(&eventMutex);
    return m_trackLastEvent[std::size_t(index)];
}

Entities::EntityPtr<Entities::Event> DualTimerThread::trackStartEventOf(int index) const
{
    if (!isTrack(index))
        return {};
    QMutexLocker lock(&eventMutex);
    return m_trackStartEvent[std::size_t(index)];
}

// The 0 for a bad index cannot be told from a base time of 0.
qint64 DualTimerThread::trackBaseTimeOf(int index) const
{
    if (!isTrack(index))
        return 0;
    QMutexLocker lock(&eventMutex);
    return m_trackBaseTime[std::size_t(index)];
}

// Hands out a copy: changing it does not change the track, which is why releasePassageHold exists.
boost::optional<TrackPassage> DualTimerThread::trackPassageOf(int index) const
{
    if (!isTrack(index))
        return boost::none;
    QMutexLocker lock(&eventMutex);
    return m_trackPassage[std::size_t(index)];
}

QString DualTimerThread::timeTextOf(int index) const
{
    if (!isTrack(index))
        return QString();
    QMutexLocker lock(&eventMutex);
    return m_timeTexts[std::size_t(index)];
}

QString DualTimerThread::gapTextOf(int index) const
{
    if (!isTrack(index))
        return QString();
    QMutexLocker lock(&eventMutex);
    return m_gapTexts[std::size_t(index)];
}

void DualTimerThread::releasePassageHold(int index)
{
    if (!isTrack(index))
        return;
    QMutexLocker lock(&eventMutex);
    // Bound by reference so that the stored passage is changed, not a copy. A track without a
    // passage is left as it is.
    if (boost::optional<TrackPassage> &passage = m_trackPassage[std::size_t(index)])
        passage->hold = false;
}

int DualTimerThread::maxGapTrackOf(int couple) const
{
    if (couple < 0 || couple >= int(m_maxGapTrack.size()))
        return 0;
    QMutexLocker lock(&eventMutex);
    return m_maxGapTrack[std::size_t(couple)];
}

void DualTimerThread::setMaxGapTrack(int couple, int trackBit)
{
    if (couple < 0 || couple >= int(m_maxGapTrack.size()))
        return;
    QMutexLocker lock(&eventMutex);
    m_maxGapTrack[std::size_t(couple)] = trackBit;
}

void DualTimerThread::clearMaxGapTrackUnless(int couple, int trackBit)
{
    if (couple < 0 || couple >= int(m_maxGapTrack.size()))
        return;
    // Test and reset happen under one lock, so a setMaxGapTrack from another thread cannot fall
    // between them and be lost. A word of 1 survives trackBit 1 but becomes 0 for trackBit 2.
    QMutexLocker lock(&eventMutex);
    int &word = m_maxGapTrack[std::size_t(couple)];
    if ((word & trackBit) == 0)
        word = 0;
}

void DualTimerThread::resetForRun(int challenge)
{
    // With challenge 7, couple A takes 7 and couple B takes 8. Events, base times and passages are
    // not touched here; setTrackState replaces those.
    challengeA = challenge;
    challengeB = challenge + 1;
    // The stores are atomic one by one, not as a group, so another thread may see some tracks
    // cleared before the others.
    for (std::atomic<int> &bib : trackBib)
        bib = NO_BIB;
    lastBibNumber = NO_BIB;
}

void DualTimerThread::setTrackState(int index, const Entities::EntityPtr<Entities::Event> &start,
                                    const Entities::EntityPtr<Entities::Event> &last, qint64 baseTime,
                                    const boost::optional<TrackPassage> &passage)
{
    if (!isTrack(index))
        return;
    // One lock covers the five values, so a running-time pass cannot combine a new start event
    // with an old base time. Nothing is emitted: the caller has to refresh the page itself.
    QMutexLocker lock(&eventMutex);
    m_trackStartEvent[std::size_t(index)] = start;
    m_trackLastEvent[std::size_t(index)] = last;
    m_trackBaseTime[std::size_t(index)] = baseTime;
    m_trackRankOffset[std::size_t(index)] = baseTime;
    m_trackPassage[std::size_t(index)] = passage;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

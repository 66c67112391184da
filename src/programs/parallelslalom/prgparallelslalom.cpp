/*
 * Drives the page side of the two-track program: it creates the worker that times the pair, hands
 * it the operator's bibs and answers questions about the tracks from its state. init makes the
 * worker on the first showing with a race open and releases it on each such showing; onSetQuit
 * holds it when the page is left, and closeThreads ends it. The track getters copy the shared
 * worker pointer once, test that copy and read through it, because closeThreads can clear the
 * pointer in between. Without a worker they return an empty, zero or false value.
 */
#include "programs/parallelslalom/prgparallelslalom.h"

#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "programs/parallelslalom/parallelslalomlogging.h"
#include "programs/parallelslalom/parallelslalomthread.h"
#include "programs/startlightpoll.h"
#include "programs/unconfirmedentry.h"
#include "race/runningrace.h"

#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Checked at compile time, so a change to one of the two event numbers alone stops the build.
static_assert(PrgParallelSlalom::LAMP_POLL_EVENT == START_LIGHT_POLL_EVENT, "the programs poll on one event");

QString framed(const char *text)
{
    // The text is read as Latin-1 and set between eight stars on each side: "Init" becomes
    // "********Init********".
    return QStringLiteral("********%1********").arg(QLatin1String(text));
}

} // namespace

PrgParallelSlalom::PrgParallelSlalom(RunningRace *race, QObject *parent)
    : PrgBaseDual(race, parent)
{
    isRankingByChallenges = true;
    // Named from the start: the boards' two-track lines print the names'
    // letters, which would be NUL characters before the page is shown.
    setDefaultTrackColors();
    // Only a recalled race brings its own configuration along; for other races the member keeps
    // the value it had. An identifier that maps to no configuration gives 0.
    if (race && race->isNewRace() == Vek3Enum::RECALLED_RACE && race->race()) {
        if (const Entities::EntityPtr<Entities::Configuration> configured = race->race()->getidConfiguration())
            configuration = configurationOfIdentifier(configured->getidConfiguration()).value_or(0);
    }
}

PrgParallelSlalom::~PrgParallelSlalom()
{
    // Cuts the links only; the worker's thread is ended by closeThreads, which also empties the
    // list, so after it this loop has nothing to do.
    qCDebug(lcParallelSlalom).noquote() << framed("Init ~PrgParallelSlalom");
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    qCDebug(lcParallelSlalom).noquote() << framed("~PrgParallelSlalom");
}

QString PrgParallelSlalom::timingPageUrl() const
{
    return QStringLiteral("qrc:/prgs/PrgParallelSlalom/PrgParallelSlalom.qml");
}

QString PrgParallelSlalom::menuPageUrl() const
{
    return QStringLiteral("qrc:/prgs/PrgParallelSlalom/MenuParallelSlalom.qml");
}

// --- init and leaving the page

void PrgParallelSlalom::init(QObject *form)
{
    // Without an open race nothing is touched: no worker is made and the stored form and models
    // stay as they were.
    RunningRace *const open = race();
    if (!open)
        return;
    markShown(*open);
    m_form = form;
    m_rankingsModel = open->realTimeRankingModel;
    m_startingListModel = open->startingListModel;
    m_nextStartingListModel = open->nextStartingListModel;
    ParallelSlalomThread *current = worker;
    if (!current) {
        makeWorker(form);
        current = worker;
    } else {
        // A worker from an earlier showing was held while the page was away, so events may have
        // waited; a new worker has none to ask for.
        askForHeldEvents();
    }
    // Every showing ends with the worker released, reloading and the lamps
    // polled, the first one too: otherwise nothing is timed until the page
    // shows a second time.
    current->release();
    if (isUsePhaseBracket)
        setRunsForTotal();
    // Posted after the release, since a held loop would leave the message in the queue.
    Utils::postMessage(PROGRAM_QUEUE, RELOAD_MESSAGE, QVariant(), QVariant());
    emit uiStatusRefresh();
    restartLampPoll();
    // From here the race no longer counts as recalled, so a program constructed on it later skips
    // the configuration step of the constructor.
    open->setIsNewRace(Vek3Enum::OLD_RACE);
    // Looked up again because tr follows the language installed at this moment, which may have
    // changed since construction.
    setDefaultTrackColors();
    // Behind the worker's start and reload, which rewrite the run and bib fields.
    workerCatchUp().post(ParallelSlalomThread::QUEUE);
}

void PrgParallelSlalom::makeWorker(QObject *form)
{
    // A worker gone before it answered answers no more.
    workerCatchUp().forget();
    worker = Utils::createWorker<ParallelSlalomThread>(QStringLiteral("ParallelSlalomThread"), this, form);
    // Links are made before the thread starts, so no signal of the worker's first pass is missed.
    // They are kept in m_connections for closeThreads and the destructor to cut.
    linkPageAndLines(form, m_connections);
    worker.load()->thread()->start(QThread::InheritPriority);
}

bool PrgParallelSlalom::refusesLeaving()
{
    // With no worker there can be no unfinished key entry, so leaving is allowed.
    ParallelSlalomThread *const current = worker;
    return current && refuseUnconfirmedEntry(current->keyControl());
}

bool PrgParallelSlalom::checkQuit()
{
    return !refusesLeaving();
}

void PrgParallelSlalom::onSetQuit()
{
    // Asked before anything changes: a refused leave must find the worker still timing and the
    // lamps still polled.
    if (refusesLeaving())
        return;
    ParallelSlalomThread *const current = worker;
    // The hold comes before the save so that the loop takes no further passes; a pass already
    // under way may still finish. The worker stays alive, and the next init releases it.
    if (current)
        current->hold();
    if (RunningRace *open = race())
        open->setIsExitProgram(true);
    if (current)
        current->saveCurrentValues();
    stopLampPoll();
    emit closing();
}

void PrgParallelSlalom::closeThreads()
{
    qCDebug(lcParallelSlalom).noquote() << framed("Init stopThread PrgParallelSlalom");
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    // Emptied so that the destructor does not go through connections already cut.
    m_connections.clear();
    ParallelSlalomThread *current = worker;
    // Saved while the worker still exists, because its bibs and runs go with it.
    if (current)
        current->saveCurrentValues();
    stopLampsAndRunningTime();
    if (current) {
        // Other threads stop asking the worker before it goes.
        worker = nullptr;
        // quit comes before release: the loop must find the quit flag set when it leaves its hold,
        // or it would start another timing pass.
        emit current->quit();
        current->release();
        // When the thread does not stop, the pointer is put back, so the getters and a later
        // closeThreads still find the living worker.
        if (!Utils::stopThread(&current, false))
            worker = current;
    }
    qCDebug(lcParallelSlalom).noquote() << framed("stopThread PrgParallelSlalom");
}

void PrgParallelSlalom::saveCurrentValues()
{
    if (ParallelSlalomThread *current = worker)
        current->saveCurrentValues();
}

// --- slots

PrgParallelSlalom::LineLock PrgParallelSlalom::lineLockOf(Line line) const
{
    // Without an open race the title is filled in but lineStatus keeps its default.
    LineLock lock;
    RunningRace *const open = race();
    // With the blue track on the left, its start is the lap line and its
    // finish the aux line.
    const bool blueOnLeft = leftTrackSide == uint(TRACK_BLUE);
    // The title names the line asked for, while the status may come from its partner: Start pairs
    // with Lap, Stop with Aux. With blue on the left, Line::Start gives "START LCK" with
    // lineStatusLap. The race keeps ownership of the status objects.
    switch (line) {
    case Line::Start:
        lock.title = QStringLiteral("START LCK");
        if (open)
            lock.lineStatus = blueOnLeft ? open->lineStatusLap.get() : open->lineStatusStart.get();
        break;
    case Line::Lap:
        lock.title = QStringLiteral("LAP LCK");
        if (open)
            lock.lineStatus = blueOnLeft ? open->lineStatusStart.get() : open->lineStatusLap.get();
        break;
    case Line::Stop:
        lock.title = QStringLiteral("STOP LCK");
        if (open)
            lock.lineStatus = blueOnLeft ? open->lineStatusAux.get() : open->lineStatusStop.get();
        break;
    case Line::Aux:
        lock.title = QStringLiteral("AUX LCK");
        if (open)
            lock.lineStatus = blueOnLeft ? open->lineStatusStop.get() : open->lineStatusAux.get();
        break;
    }
    return lock;
}

void PrgParallelSlalom::showLockedLine(Line line, bool isLocked)
{
    const LineLock lock = lineLockOf(line);
    RawEventsListModel::showLockedLineEvents(lock.title, lock.lineStatus, isLocked, {});
}

void PrgParallelSlalom::onLineStatusStartLockedChanged(bool isLocked)
{
    // A change of the lock is shown only when the race has the popup option on; this holds for the
    // four Changed slots.
    if (race() && race()->isDisplayEventLockedWithPopup())
        showLockedLine(Line::Start, isLocked);
}

void PrgParallelSlalom::onLineStatusLapLockedChanged(bool isLocked)
{
    if (race() && race()->isDisplayEventLockedWithPopup())
        showLockedLine(Line::Lap, isLocked);
}

void PrgParallelSlalom::onLineStatusStopLockedChanged(bool isLocked)
{
    if (race() && race()->isDisplayEventLockedWithPopup())
        showLockedLine(Line::Stop, isLocked);
}

void PrgParallelSlalom::onLineStatusAuxLockedChanged(bool isLocked)
{
    if (race() && race()->isDisplayEventLockedWithPopup())
        showLockedLine(Line::Aux, isLocked);
}

void PrgParallelSlalom::onLineStatusStartLockedHandle()
{
    // The four Handle slots do not look at the popup option and pass the line as not locked.
    showLockedLine(Line::Start, false);
}

void PrgParallelSlalom::onLineStatusLapLockedHandle()
{
    showLockedLine(Line::Lap, false);
}

void PrgParallelSlalom::onLineStatusStopLockedHandle()
{
    showLockedLine(Line::Stop, false);
}

void PrgParallelSlalom::onLineStatusAuxLockedHandle()
{
    showLockedLine(Line::Aux, false);
}

// --- properties

void PrgParallelSlalom::setStartMode(int value)
{
    // exchange stores and compares in one step, so setting the same value again emits nothing, and
    // of two threads setting the same new value only one emits.
    if (startMode.exchange(value) != value)
        emit startModeChanged();
}

uint PrgParallelSlalom::getIsDeleted() const
{
    // Despite the name this is the worker's word of tracks that are out, a set of bits rather than
    // a yes or no.
    return uint(getOutTrackFlags());
}

// --- colours

void PrgParallelSlalom::setDefaultTrackColors()
{
    // Both names are replaced in one call, index 0 for track 1 and index 1 for track 2.
    trackColor.set({{tr("RED"), tr("BLUE")}});
}

QString PrgParallelSlalom::getTrackColorString(int index) const
{
    // The index counts from 0, unlike the track numbers 1 and 2 used with the worker. Outside the
    // range the name is empty, and the two functions below rely on that.
    if (index < 0 || index >= LANES)
        return QString();
    return trackColor.read([index](const std::array<QString, LANES> &names) { return names[std::size_t(index)]; });
}

QString PrgParallelSlalom::getTrackColorHeaderString(int index) const
{
    return getTrackColorString(index).left(1);
}

char PrgParallelSlalom::getTrackColorLetter(int index) const
{
    const QString name = getTrackColorString(index);
    // "RED" gives 'R'. The result is 0 for an empty name and also for a first letter that Latin-1
    // does not have.
    return name.isEmpty() ? 0 : name.at(0).toLatin1();
}

// --- bibs and laps

QString PrgParallelSlalom::getBibNumber1() const
{
    const ParallelSlalomThread *current = worker;
    return current ? current->bibNumber1Text() : QString();
}

QString PrgParallelSlalom::getBibNumber2() const
{
    const ParallelSlalomThread *current = worker;
    return current ? current->bibNumber2Text() : QString();
}

// The text goes to the worker's thread, taken between two passes of its
// loop; false when it is no bib (the page restores and marks the field).
bool PrgParallelSlalom::setBibNumber1(const QString &bibNumberStr)
{
    return handBibToWorker(1, bibNumberStr);
}

bool PrgParallelSlalom::setBibNumber2(const QString &bibNumberStr)
{
    return handBibToWorker(2, bibNumberStr);
}

bool PrgParallelSlalom::handBibToWorker(int track, const QString &text)
{
    ParallelSlalomThread *current = worker;
    // Tests whether a bib was read, not its value: an empty text reads as bib 0 and passes, while
    // "60000" is above the limit of 59999 and is refused.
    if (!current || !ParallelSlalomThread::bibOfText(text))
        return false;
    // The text is captured by value because the call runs after this function has returned. With
    // the worker as context, Qt drops the call if the worker is destroyed first.
    QMetaObject::invokeMethod(
        current,
        [current, track, text] {
            if (track == 1)
                current->setBibNumber1(text);
            else
                current->setBibNumber2(text);
        },
        Qt::QueuedConnection);
    // True means handed over, not accepted: the worker can still refuse the bib, and the page
    // learns the one that holds from its bibNumber1Changed or bibNumber2Changed signal.
    return true;
}

QString PrgParallelSlalom::lastLapOf(int track) const
{
    const ParallelSlalomThread *current = worker;
    // A missing worker and a track without events both reach lapTextOf as a null event.
    return lapTextOf(current ? current->lastEventOf(track) : nullptr);
}

QString PrgParallelSlalom::getLastLap1() const
{
    return lastLapOf(1);
}

QString PrgParallelSlalom::getLastLap2() const
{
    return lastLapOf(2);
}

// --- the worker's track state

boost::optional<int> PrgParallelSlalom::getTrackBibNumber1() const
{
    const ParallelSlalomThread *current = worker;
    // None means there is no worker; a worker whose track has no bib yet returns its NO_BIB mark
    // instead, so callers must tell the two apart.
    return current ? boost::optional<int>(current->bibNumber1.load()) : boost::none;
}

boost::optional<int> PrgParallelSlalom::getTrackBibNumber2() const
{
    const ParallelSlalomThread *current = worker;
    return current ? boost::optional<int>(current->bibNumber2.load()) : boost::none;
}

Entities::EntityPtr<Entities::Event> PrgParallelSlalom::getStartEvent1() const
{
    const ParallelSlalomThread *current = worker;
    return current ? current->startEventOf(1) : nullptr;
}

Entities::EntityPtr<Entities::Event> PrgParallelSlalom::getStartEvent2() const
{
    const ParallelSlalomThread *current = worker;
    return current ? current->startEventOf(2) : nullptr;
}

Entities::EntityPtr<Entities::Event> PrgParallelSlalom::getLastEvent1() const
{
    const ParallelSlalomThread *current = worker;
    return current ? current->lastEventOf(1) : nullptr;
}

Entities::EntityPtr<Entities::Event> PrgParallelSlalom::getLastEvent2() const
{
    const ParallelSlalomThread *current = worker;
    return current ? current->lastEventOf(2) : nullptr;
}

qint64 PrgParallelSlalom::getBaseTime1() const
{
    const ParallelSlalomThread *current = worker;
    // A result of 0 can mean either no worker or no carried total.
    return current ? current->totalOffsetOf(1) : 0;
}

qint64 PrgParallelSlalom::getBaseTime2() const
{
    const ParallelSlalomThread *current = worker;
    return current ? current->totalOffsetOf(2) : 0;
}

int PrgParallelSlalom::getRun1() const
{
    const ParallelSlalomThread *current = worker;
    // A worker's runs start at 1, so 0 here points to a missing worker.
    return current ? current->run1.load() : 0;
}

int PrgParallelSlalom::getRun2() const
{
    const ParallelSlalomThread *current = worker;
    return current ? current->run2.load() : 0;
}

boost::optional<TrackPassage> PrgParallelSlalom::getPassage1() const
{
    const ParallelSlalomThread *current = worker;
    return current ? current->lastLapOf(1) : boost::none;
}

boost::optional<TrackPassage> PrgParallelSlalom::getPassage2() const
{
    const ParallelSlalomThread *current = worker;
    return current ? current->lastLapOf(2) : boost::none;
}

int PrgParallelSlalom::getDisqualifiedFlags() const
{
    const ParallelSlalomThread *current = worker;
    return current ? current->disqualifiedFlags.load() : 0;
}

int PrgParallelSlalom::getOutTrackFlags() const
{
    const ParallelSlalomThread *current = worker;
    return current ? current->outFlags.load() : 0;
}

bool PrgParallelSlalom::isTrackStarted1() const
{
    const ParallelSlalomThread *current = worker;
    // Reads the running flag, not the start event, so it answers whether the time runs now.
    return current && current->isTimeRunning1;
}

bool PrgParallelSlalom::isTrackStarted2() const
{
    const ParallelSlalomThread *current = worker;
    return current && current->isTimeRunning2;
}

int PrgParallelSlalom::getStatus1() const
{
    const ParallelSlalomThread *current = worker;
    // 0 stands in when there is no worker; otherwise the number is a PSEnum::Status.
    return current ? current->status1.load() : 0;
}

int PrgParallelSlalom::getStatus2() const
{
    const ParallelSlalomThread *current = worker;
    return current ? current->status2.load() : 0;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

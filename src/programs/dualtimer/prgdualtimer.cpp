/*
 * Runs the dual timer's page: builds the four icon lists, makes the worker on the first showing
 * and answers QML and the head-to-head interface from it. init creates or reloads the worker,
 * resumes it and restarts the lamp poll; onSetQuit only pauses it, so the next init finds it
 * again; closeThreads ends it. Getters that ask the worker give an empty, zero or false answer
 * while m_worker is null. Next bibs come from the challenge pairs first, otherwise from the start
 * order. Colours live in the guarded trackColor map, keyed by track index as text.
 */
#include "programs/dualtimer/prgdualtimer.h"
#include "programs/unconfirmedentry.h"

#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/dtenum.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "models/dualtimeritemslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "programs/dualtimer/dualtimerlogging.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "race/runningrace.h"

#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

QString framed(const char *text)
{
    return QStringLiteral("********%1********").arg(QLatin1String(text));
}

} // namespace

// The program is handed to the lists twice, as the rules they ask for colours, bibs and timer
// values and as their QObject parent, which deletes them. Without a race the lists stay empty and
// the configuration keeps its initial value.
PrgDualTimer::PrgDualTimer(RunningRace *race, QObject *parent)
    : PrgBaseDual(race, parent)
    , listBeforeUp(new DualTimerItemsListModelEx(race, DTEnum::BEFORE_UP, this, this))
    , listAfterUp(new DualTimerItemsListModelEx(race, DTEnum::AFTER_UP, this, this))
    , listBeforeDown(new DualTimerItemsListModelEx(race, DTEnum::BEFORE_DOWN, this, this))
    , listAfterDown(new DualTimerItemsListModelEx(race, DTEnum::AFTER_DOWN, this, this))
{
    isRankingByChallenges = true;
    if (race)
        m_printer = race->printer;
    // Only a recalled race brings a stored configuration identifier. One that matches no preset
    // gives configuration 0.
    if (race && race->isNewRace() == Vek3Enum::RECALLED_RACE && race->race()) {
        if (const Entities::EntityPtr<Entities::Configuration> configured = race->race()->getidConfiguration())
            configuration = configurationOfIdentifier(configured->getidConfiguration()).value_or(0);
    }
}

// Clears the pointers only: the lists are children of this object and are deleted later, by the
// QObject base's destructor.
PrgDualTimer::~PrgDualTimer()
{
    qCDebug(lcDualTimer).noquote() << framed("Init ~PrgDualTimer");
    // The race cleared the lists' context names before the program goes.
    listBeforeUp = listAfterUp = listBeforeDown = listAfterDown = nullptr;
    qCDebug(lcDualTimer).noquote() << framed("~PrgDualTimer");
}

QString PrgDualTimer::timingPageUrl() const
{
    return QStringLiteral("qrc:/prgs/PrgDualTimer/PrgDualTimer.qml");
}

QString PrgDualTimer::menuPageUrl() const
{
    return QStringLiteral("qrc:/prgs/PrgDualTimer/MenuDualTimer.qml");
}

// --- init and leaving the page

void PrgDualTimer::init(QObject *form)
{
    RunningRace *const open = race();
    if (!open)
        return;
    // Comes first because it reads the new or recalled status, which the end of this method
    // overwrites with OLD_RACE.
    markShown(*open);
    m_form = form;
    m_rankingsModel = open->realTimeRankingModel;
    m_challengeListModel = open->startingListModel;
    m_viewListModel = open->nextStartingListModel;
    // The worker outlives the page's closing, so its presence tells a later showing from the
    // first. Then the events held meanwhile are asked for, the totals' runs are set in phase mode
    // and the worker is told to reload.
    if (!m_worker) {
        makeWorker(form);
    } else {
        askForHeldEvents();
        if (isUsePhaseBracket)
            setRunsForTotal();
        // Posted to the program's queue, so this call does not wait for the reload to be done.
        Utils::postMessage(PROGRAM_QUEUE, RELOAD_MESSAGE, QVariant(), QVariant());
        emit uiStatusRefresh();
    }
    // Every showing ends with the worker running and the lamps polled, the
    // first one too: otherwise nothing is timed until the page shows again.
    m_worker->resumeWorker();
    restartLampPoll();
    // From here on markShown sees an old race, so a later showing is no longer taken for a fresh
    // opening.
    open->setIsNewRace(Vek3Enum::OLD_RACE);
    // Behind the worker's start or reload, which rewrite the bib fields.
    workerCatchUp().post(DualTimerThread::QUEUE);
}

void PrgDualTimer::makeWorker(QObject *form)
{
    // A worker gone before it answered answers no more.
    workerCatchUp().forget();
    m_worker = Utils::createWorker<DualTimerThread>(QStringLiteral("DualTimerThread"), this, form);
    linkPageAndLines(form, m_connections);
    m_worker->thread()->start(QThread::InheritPriority);
}

bool PrgDualTimer::refusesLeaving()
{
    // Without a worker there is no entry to confirm and leaving is allowed. Both checkQuit and
    // onSetQuit come through here, so the message appears whichever way the page is left.
    return m_worker && refuseUnconfirmedEntry(m_worker->keyControl());
}

bool PrgDualTimer::checkQuit()
{
    return !refusesLeaving();
}

void PrgDualTimer::onSetQuit()
{
    // Checked before anything changes: a refused quit leaves the worker running, the lamps polled
    // and the exit flag as it was.
    if (refusesLeaving())
        return;
    // Paused, not ended: m_worker stays set, and the next init resumes it.
    if (m_worker)
        m_worker->pauseWorker();
    if (RunningRace *open = race())
        open->setIsExitProgram(true);
    if (m_worker)
        m_worker->saveBibNumbers();
    stopLampPoll();
    emit closing();
}

void PrgDualTimer::closeThreads()
{
    qCDebug(lcDualTimer).noquote() << framed("Init stopThread PrgDualTimer");
    // qAsConst keeps the loop from detaching the shared list. The links go first, so page and
    // hardware signals no longer reach the program while the worker is being stopped.
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
    // Must precede stopThread, as the bibs are read from the worker itself.
    if (m_worker)
        m_worker->saveBibNumbers();
    // The running-time pass works on the worker from a cyclic thread, so it has to stop before the
    // worker is taken away.
    stopLampsAndRunningTime();
    if (m_worker) {
        // The worker may still be paused from onSetQuit, so it is resumed after the quit signal to
        // let it run to its end. stopThread gets the address of m_worker and can thus change the
        // pointer itself.
        emit m_worker->quit();
        m_worker->resumeWorker();
        Utils::stopThread(&m_worker, false);
    }
    qCDebug(lcDualTimer).noquote() << framed("stopThread PrgDualTimer");
}

void PrgDualTimer::saveCurrentValues()
{
    if (m_worker)
        m_worker->saveBibNumbers();
}

// --- properties

void PrgDualTimer::setIsReverseTrack(bool value)
{
    if (isReverseTrack.exchange(value) != value)
        emit isReverseTrackChanged();
}

void PrgDualTimer::setTrackColor(const QVariantMap &value)
{
    bool changed = false;
    // Comparing and storing happen in one guarded update, so no other thread can change the map in
    // between. The signal follows after the update, which lets a slot read trackColor without
    // meeting the guard.
    trackColor.update([&](QVariantMap &colours) {
        changed = colours != value;
        if (changed)
            colours = value;
    });
    if (changed)
        emit trackColorChanged();
}

void PrgDualTimer::setIsUseBibNumberInFlag(bool value)
{
    if (isUseBibNumberInFlag.exchange(value) != value)
        emit isUseBibNumberInFlagChanged();
}

bool PrgDualTimer::isQuadConfiguration() const
{
    return configuration == DTEnum::CONFIGURATIONE_PATTINAGGIO_QUAD;
}

// --- colours

int PrgDualTimer::getColorOfItem(int itemIndex)
{
    const QString key = QString::number(itemIndex);
    int code = 0;
    // An update rather than a read, since a missing track is inserted with an empty QVariant,
    // whose toInt gives 0. No trackColorChanged is emitted for that insertion.
    trackColor.update([&](QVariantMap &colours) {
        if (!colours.contains(key))
            colours.insert(key, QVariant());
        code = colours.value(key).toInt();
    });
    return code;
}

int PrgDualTimer::colourCodeOf(int index) const
{
    const QString key = QString::number(index);
    // The const counterpart of getColorOfItem: a missing track also reads 0 but is not added to
    // the map.
    return trackColor.read([&key](const QVariantMap &colours) { return colours.value(key).toInt(); });
}

QString PrgDualTimer::getTrackColorString(int index) const
{
    switch (colourCodeOf(index)) {
    case DTEnum::RED:
        return tr("RED");
    case DTEnum::BLUE:
        return tr("BLUE");
    case DTEnum::WHITE:
        return tr("WHITE");
    case DTEnum::GREEN:
        return tr("GREEN");
    case DTEnum::YELLOW:
        return tr("YELLOW");
    default:
        return QString();
    }
}

QString PrgDualTimer::getTrackColorHeaderString(int index) const
{
    switch (colourCodeOf(index)) {
    case DTEnum::RED:
        // The second argument is Qt's disambiguation text: it shows translators which colour the
        // single letter stands for and is not displayed.
        return tr("R", "RED");
    case DTEnum::BLUE:
        return tr("B", "BLUE");
    case DTEnum::WHITE:
        return tr("W", "WHITE");
    case DTEnum::GREEN:
        return tr("G", "GREEN");
    case DTEnum::YELLOW:
        return tr("Y", "YELLOW");
    default:
        return QString();
    }
}

char PrgDualTimer::getTrackColorLetter(int index) const
{
    // Takes the first character of the translated header text, so the letter follows the language.
    // A colour code without a name gives a space.
    const QString letter = getTrackColorHeaderString(index);
    return letter.isEmpty() ? ' ' : letter.at(0).toLatin1();
}

// --- bibs and laps

QString PrgDualTimer::getBibNumber1() const
{
    return m_worker ? m_worker->getBibNumber1() : QString();
}

QString PrgDualTimer::getBibNumber2() const
{
    return m_worker ? m_worker->getBibNumber2() : QString();
}

QString PrgDualTimer::getBibNumber3() const
{
    return m_worker ? m_worker->getBibNumber3() : QString();
}

QString PrgDualTimer::getBibNumber4() const
{
    return m_worker ? m_worker->getBibNumber4() : QString();
}

bool PrgDualTimer::setBibNumber1(const QString &bibNumberStr)
{
    // False both when there is no worker and when the worker refuses the text; the same holds for
    // the other three.
    return m_worker && m_worker->setBibNumber1(bibNumberStr);
}

bool PrgDualTimer::setBibNumber2(const QString &bibNumberStr)
{
    return m_worker && m_worker->setBibNumber2(bibNumberStr);
}

bool PrgDualTimer::setBibNumber3(const QString &bibNumberStr)
{
    return m_worker && m_worker->setBibNumber3(bibNumberStr);
}

bool PrgDualTimer::setBibNumber4(const QString &bibNumberStr)
{
    return m_worker && m_worker->setBibNumber4(bibNumberStr);
}

QString PrgDualTimer::lastLapOf(int index) const
{
    return lapTextOf(workerLast(index));
}

QString PrgDualTimer::getLastLap1() const
{
    return lastLapOf(0);
}

QString PrgDualTimer::getLastLap2() const
{
    return lastLapOf(1);
}

QString PrgDualTimer::getLastLap3() const
{
    return lastLapOf(2);
}

QString PrgDualTimer::getLastLap4() const
{
    return lastLapOf(3);
}

// --- next bib

boost::optional<int> PrgDualTimer::challengeBib(int track)
{
    RunningRace *const open = race();
    if (!m_worker || !open || !m_challengeListModel)
        return boost::none;
    // Tracks 0 and 1 form couple A, 2 and 3 couple B, and the even track of a couple is position
    // 1. Track 3 thus asks for position 2 of challengeB.
    const int challenge = track < 2 ? m_worker->challengeA : m_worker->challengeB;
    const int position = track % 2 == 0 ? 1 : 2;
    const boost::optional<int> bib =
        m_challengeListModel->getBibNumberChallenge(int(open->currentRun()), challenge, position);
    // A stored 0 counts as no bib, so the callers fall back to the start order.
    if (!bib || *bib == 0)
        return boost::none;
    return bib;
}

QString PrgDualTimer::getNextBibNumber1()
{
    RunningRace *const open = race();
    // Nothing is proposed while forerunners are enabled or no run is set; the other three tracks
    // keep the same rule.
    if (!m_worker || !open || open->isForerunnerEnabled() || open->currentRun() == 0)
        return QString();
    if (const boost::optional<int> bib = challengeBib(0)) {
        // Only track 1 brings the view's starting list to the current run; the answers for the
        // other tracks leave it alone.
        followCurrentRun(m_viewListModel);
        return QString::number(*bib);
    }
    // Goes on after the last bib used, or after the one on track 1 if there is none: with 64999
    // and 12 the search starts after 12.
    return nextStartAfter(firstBib({m_worker->lastBibNumber, m_worker->trackBib[0]}), true);
}

QString PrgDualTimer::getNextBibNumber2()
{
    RunningRace *const open = race();
    if (!m_worker || !open || open->isForerunnerEnabled() || open->currentRun() == 0)
        return QString();
    if (const boost::optional<int> bib = challengeBib(1))
        return QString::number(*bib);
    // The order is the reverse of track 1's: the bib on track 1 leads, so the second lane is
    // offered the starter following its partner.
    return nextStartAfter(firstBib({m_worker->trackBib[0], m_worker->lastBibNumber}), false);
}

QString PrgDualTimer::getNextBibNumber3()
{
    RunningRace *const open = race();
    if (!m_worker || !open || open->isForerunnerEnabled() || open->currentRun() == 0)
        return QString();
    if (const boost::optional<int> bib = challengeBib(2))
        return QString::number(*bib);
    // The nearest earlier track with a bib leads, track 2 before track 1. Zero means neither has
    // one, and the search then starts from the last bib, this time with the refresh flag set.
    const int onTrack = firstBib({m_worker->trackBib[1], m_worker->trackBib[0]});
    if (onTrack != 0)
        return nextStartAfter(onTrack, false);
    return nextStartAfter(firstBib({m_worker->lastBibNumber}), true);
}

QString PrgDualTimer::getNextBibNumber4()
{
    RunningRace *const open = race();
    if (!m_worker || !open || open->isForerunnerEnabled() || open->currentRun() == 0)
        return QString();
    if (const boost::optional<int> bib = challengeBib(3))
        return QString::number(*bib);
    // Looks back from track 3 to track 1 and then to the last bib. With track 3 empty and 8 on
    // track 2, the search starts after 8.
    return nextStartAfter(firstBib({m_worker->trackBib[2], m_worker->trackBib[1], m_worker->trackBib[0],
                                    m_worker->lastBibNumber}),
                          false);
}

// --- the worker's track state

boost::optional<int> PrgDualTimer::workerBib(int index) const
{
    return m_worker ? m_worker->trackBibOf(index) : boost::none;
}

Entities::EntityPtr<Entities::Event> PrgDualTimer::workerStart(int index) const
{
    return m_worker ? m_worker->trackStartEventOf(index) : Entities::EntityPtr<Entities::Event>();
}

Entities::EntityPtr<Entities::Event> PrgDualTimer::workerLast(int index) const
{
    return m_worker ? m_worker->trackLastEventOf(index) : Entities::EntityPtr<Entities::Event>();
}

qint64 PrgDualTimer::workerBaseTime(int index) const
{
    return m_worker ? m_worker->trackBaseTimeOf(index) : 0;
}

int PrgDualTimer::workerRun() const
{
    // The run is the race's, not a value of the worker's, but it is reported only while a worker
    // exists.
    return m_worker && race() ? int(race()->currentRun()) : 0;
}

boost::optional<TrackPassage> PrgDualTimer::workerPassage(int index) const
{
    return m_worker ? m_worker->trackPassageOf(index) : boost::none;
}

bool PrgDualTimer::workerStarted(int index) const
{
    // The range is checked before the cast, as -1 turned into std::size_t would become a huge
    // index. Any index outside 0 to TRACKS - 1 reads as not started.
    return m_worker && index >= 0 && index < DualTimerThread::TRACKS && m_worker->trackStarted[std::size_t(index)];
}

int PrgDualTimer::workerStatus(int index) const
{
    // Status 0 also stands for a missing worker or an index out of range, so a caller can't tell
    // these cases from a track whose status is 0.
    return m_worker && index >= 0 && index < DualTimerThread::TRACKS ? m_worker->trackStatus[std::size_t(index)].load()
                                                                     : 0;
}

int PrgDualTimer::getOutTrackFlags() const
{
    return m_worker ? m_worker->outFlagsA.load() : 0;
}

int PrgDualTimer::getIsDeletedA() const
{
    return m_worker ? m_worker->isDeletedA.load() : 0;
}

int PrgDualTimer::getIsDeletedB() const
{
    return m_worker ? m_worker->isDeletedB.load() : 0;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

#pragma once
// The dual-timer program object: what QML talks to ("prgDualTimer", and
// "prgBaseDual" for the head-to-head base), the four icon lists of the track
// view (children of the program, published by the race), and the worker
// DualTimerThread it makes on the page's first init, resumes on every init,
// pauses when the page is left and stops when the race closes. Most track
// state lives in the worker; the program answers the head-to-head interface
// from it (the base's answers while there is none).
//
// Thread rules: the GUI thread, but the lamp poll (a cyclic task thread,
// which only emits), the running-time pass (a cyclic task thread, under the
// worker's event mutex), getPhaseBracket (any thread; it repairs the run on
// the GUI thread only) and the head-to-head getters (any thread; they read
// the worker's atomics and its event-guarded state through its accessors).
// trackColor and getColorOfItem from any thread. The worker is made and
// dropped on the GUI thread only.

#include "entities/dtenum.h"
#include "models/dualtimeritemrules.h"
#include "programs/dualtimer/prgbasedual.h"
#include "programs/startlightpoll.h"
#include "race/guarded.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class CyclicHandlerEx;
class DualTimerItemsListModelEx;
class DualTimerThread;
class Printer;
class RankingsListModelEx;
class Sema;
class StartingListsListModelEx;

class PrgDualTimer : public PrgBaseDual, public DualTimerItemRules
{
    Q_OBJECT
    Q_PROPERTY(int configuration READ getConfiguration WRITE setConfiguration NOTIFY configurationChanged)
    Q_PROPERTY(int timeLapBlocked READ getTimeLapBlocked WRITE setTimeLapBlocked)
    Q_PROPERTY(qint64 maxGap READ getMaxGap WRITE setMaxGap)
    Q_PROPERTY(bool isAutoMaxGap READ getIsAutoMaxGap WRITE setIsAutoMaxGap)
    Q_PROPERTY(bool isReverseTrack READ getIsReverseTrack WRITE setIsReverseTrack NOTIFY isReverseTrackChanged)
    Q_PROPERTY(uint leftTrackSide READ getLeftTrackSide WRITE setLeftTrackSide NOTIFY leftTrackSideChanged)
    Q_PROPERTY(bool isPrintAllNetTimesAtStop READ getIsPrintAllNetTimesAtStop WRITE setIsPrintAllNetTimesAtStop)
    Q_PROPERTY(uint leftTrackSideDisplayboard READ getLeftTrackSideDisplayboard WRITE setLeftTrackSideDisplayboard)
    Q_PROPERTY(
        bool isUsePhaseBracket READ getIsUsePhaseBracket WRITE setIsUsePhaseBracket NOTIFY isUsePhaseBracketChanged)
    Q_PROPERTY(QString bibNumber1 READ getBibNumber1 WRITE setBibNumber1 NOTIFY bibNumber1Changed)
    Q_PROPERTY(QString bibNumber2 READ getBibNumber2 WRITE setBibNumber2 NOTIFY bibNumber2Changed)
    Q_PROPERTY(QString bibNumber3 READ getBibNumber3 WRITE setBibNumber3 NOTIFY bibNumber3Changed)
    Q_PROPERTY(QString bibNumber4 READ getBibNumber4 WRITE setBibNumber4 NOTIFY bibNumber4Changed)
    Q_PROPERTY(uint isDeletedA READ getIsDeletedA NOTIFY isDeletedAChanged)
    Q_PROPERTY(uint isDeletedB READ getIsDeletedB NOTIFY isDeletedBChanged)
    Q_PROPERTY(bool isBreakLineAfterEvent READ getIsBreakLineAfterEvent WRITE setIsBreakLineAfterEvent)
    Q_PROPERTY(bool isHandleHalfTurn READ getIsHandleHalfTurn WRITE setIsHandleHalfTurn)
    Q_PROPERTY(int rightMenuMode READ getRightMenuMode WRITE setRightMenuMode NOTIFY rightMenuModeChanged)
    Q_PROPERTY(QVariantMap trackColor READ getTrackColor WRITE setTrackColor NOTIFY trackColorChanged)
    Q_PROPERTY(bool isChangeTrackAfterStart READ getIsChangeTrackAfterStart WRITE setIsChangeTrackAfterStart)
    Q_PROPERTY(bool isUseBibNumberInFlag READ getIsUseBibNumberInFlag WRITE setIsUseBibNumberInFlag NOTIFY
                   isUseBibNumberInFlagChanged)
    Q_PROPERTY(bool isRankingByChallenges READ getIsRankingByChallenges WRITE setIsRankingByChallenges NOTIFY
                   isRankingByChallengesChanged)
public:
    static constexpr int DEFAULT_TIME_LAP_BLOCKED = 10;
    // The cyclic handler's identifier of the lamp poll.
    static constexpr int LAMP_POLL_EVENT = START_LIGHT_POLL_EVENT;

    // The four lists over race (empty without one); a recalled race takes
    // its configuration from the race's configuration identifier.
    explicit PrgDualTimer(RunningRace *race = nullptr, QObject *parent = nullptr);
    ~PrgDualTimer() override;

    // --- configurations and header (dualtimerpresets.cpp)
    // What a preset writes: one row of the preset table.
    struct Preset;
    void applyRaceConfiguration() override { applyConfiguration(); }
    // The base configuration, then the preset of the race's configuration
    // identifier (none for an unknown one); a new race stores the result as
    // its parameters, any other loads its stored parameters over it.
    void applyConfiguration();
    void applyBaseConfiguration();
    // The configuration's name (withConfigurationName); then, while the
    // printer prints configurations, the dual-timer section, the net-times
    // accuracy, the rounding and the main lines.
    void printHeader(bool withConfigurationName) override;
    // The DTEnum::Configuration of a configuration identifier; none for an
    // identifier of no preset.
    static boost::optional<int> configurationOfIdentifier(const QString &idConfiguration);
    // Saves the worker's values, stops the lamp poll and the running time,
    // then ends the worker.
    void closeThreads() override;
    // The worker's bibs and the run into the race settings.
    void saveCurrentValues() override;
    QString timingPageUrl() const override;
    TimingLines timingLines() const override;
    QString menuPageUrl() const override;

    // --- QML
    // The page shows itself: the first time after the race opened makes
    // the worker; every time resumes it and restarts the lamp poll.
    Q_INVOKABLE void init(QObject *form);
    // The presets; none writes the race parameters itself.
    Q_INVOKABLE void configCycling();
    Q_INVOKABLE void configSkating();
    Q_INVOKABLE void configSkatingQuad();
    Q_INVOKABLE void configRally();
    // False, with the message, while a key entry waits for confirmation.
    Q_INVOKABLE bool checkQuit();
    QString getTrackColorString(int index) const override;
    Q_INVOKABLE QString getTrackColorHeaderString(int index) const;

    // --- runs and phases (dualtimerphases.cpp; the bracket arithmetic is
    // PrgBaseDual's)
    // Phase mode: enters the phase of bracket value at its run 1.
    Q_INVOKABLE void setBaseRun(int value);
    // Makes run (the run within the phase) the race's current run, prints
    // it and resets the worker for it. False, with nothing printed or
    // changed, without a worker or for a run outside 0 to 3 (phase mode) or
    // 0 to 999.
    bool setRun(const QVariant &run) override;
    bool isShowGap(int run) const override;
    int getCurrentBaseRun() const override { return getBaseRun(); }
    QString getPhaseName(int run) const override;

    // --- the running-time display (dualtimerrunningtime.cpp)
    // One pass of the cyclic running-time event: hold ends, the started
    // tracks' times and the couples' gaps, under the worker's event mutex.
    // A cyclic task thread; nothing without a race or a worker.
    void showRunningTimes(unsigned cyclicEventHandle);
    std::function<void(unsigned)> runningTimeRefresh() override
    {
        return [this](unsigned handle) { showRunningTimes(handle); };
    }
    char getTrackColorLetter(int index) const override;
    Q_INVOKABLE QString getNextBibNumber1();
    Q_INVOKABLE QString getNextBibNumber2();
    Q_INVOKABLE QString getNextBibNumber3();
    Q_INVOKABLE QString getNextBibNumber4();
    Q_INVOKABLE QString getBibNumber1() const;
    Q_INVOKABLE QString getBibNumber2() const;
    Q_INVOKABLE QString getBibNumber3() const;
    Q_INVOKABLE QString getBibNumber4() const;
    // The bib entry reaches the worker with its own operations; until then
    // nothing is taken.
    Q_INVOKABLE bool setBibNumber1(const QString &bibNumberStr);
    Q_INVOKABLE bool setBibNumber2(const QString &bibNumberStr);
    Q_INVOKABLE bool setBibNumber3(const QString &bibNumberStr);
    Q_INVOKABLE bool setBibNumber4(const QString &bibNumberStr);
    // The lap whose passage ends a run (1 to 61440): the stored passages of
    // the run are rewritten to agree with it once the operator confirms; a
    // declined rewrite keeps the old value.
    Q_INVOKABLE void setLapToBeStop(const QVariant &laps);
    // Track index t's passages at or past lapToBeStop: the one on it becomes
    // the stop, later ones are annulled; its icon goes past the last line.
    void changeLapToStop(int t, bool post);
    // Track index t's stop goes back to being lap number lap; its icon goes
    // back before the next line.
    void changeStopToLap(int t, int lap, bool post);
    // The lap of the track's last event as text; empty for none, a start or
    // a stop.
    Q_INVOKABLE QString getLastLap1() const;
    Q_INVOKABLE QString getLastLap2() const;
    Q_INVOKABLE QString getLastLap3() const;
    Q_INVOKABLE QString getLastLap4() const;

    // --- the head-to-head answers (the base's without a worker)
    int getLeftTrackSide() const override { return int(leftTrackSide.load()); }
    int getLeftTrackSideDisplayboard() const override { return int(leftTrackSideDisplayboard.load()); }
    bool getIsUsePhaseBracket() const override { return isUsePhaseBracket; }
    bool getIsRankingByChallenges() const override { return isRankingByChallenges; }
    boost::optional<int> getTrackBibNumber1() const override { return workerBib(0); }
    boost::optional<int> getTrackBibNumber2() const override { return workerBib(1); }
    boost::optional<int> getTrackBibNumber3() const override { return workerBib(2); }
    boost::optional<int> getTrackBibNumber4() const override { return workerBib(3); }
    Entities::EntityPtr<Entities::Event> getStartEvent1() const override { return workerStart(0); }
    Entities::EntityPtr<Entities::Event> getStartEvent2() const override { return workerStart(1); }
    Entities::EntityPtr<Entities::Event> getStartEvent3() const override { return workerStart(2); }
    Entities::EntityPtr<Entities::Event> getStartEvent4() const override { return workerStart(3); }
    Entities::EntityPtr<Entities::Event> getLastEvent1() const override { return workerLast(0); }
    Entities::EntityPtr<Entities::Event> getLastEvent2() const override { return workerLast(1); }
    Entities::EntityPtr<Entities::Event> getLastEvent3() const override { return workerLast(2); }
    Entities::EntityPtr<Entities::Event> getLastEvent4() const override { return workerLast(3); }
    qint64 getBaseTime1() const override { return workerBaseTime(0); }
    qint64 getBaseTime2() const override { return workerBaseTime(1); }
    qint64 getBaseTime3() const override { return workerBaseTime(2); }
    qint64 getBaseTime4() const override { return workerBaseTime(3); }
    int getRun1() const override { return workerRun(); }
    int getRun2() const override { return workerRun(); }
    boost::optional<TrackPassage> getPassage1() const override { return workerPassage(0); }
    boost::optional<TrackPassage> getPassage2() const override { return workerPassage(1); }
    boost::optional<TrackPassage> getPassage3() const override { return workerPassage(2); }
    boost::optional<TrackPassage> getPassage4() const override { return workerPassage(3); }
    int getOutTrackFlags() const override;
    int getIsDeletedA() const override;
    int getIsDeletedB() const;
    bool isTrackStarted1() const override { return workerStarted(0); }
    bool isTrackStarted2() const override { return workerStarted(1); }
    bool isTrackStarted3() const override { return workerStarted(2); }
    bool isTrackStarted4() const override { return workerStarted(3); }
    int getStatus1() const override { return workerStatus(0); }
    int getStatus2() const override { return workerStatus(1); }
    int getStatus3() const override { return workerStatus(2); }
    int getStatus4() const override { return workerStatus(3); }

    // --- the icons of the track view (dualtimericons.cpp; GUI thread, the
    // worker through a blocking queued call)
    // Places track itemIndex's icon by its last event: before its next
    // line, after it once arrived, in no list once disqualified (toInsert:
    // at the top). Nothing without a worker, during a drag or when the
    // icon is where it belongs.
    Q_INVOKABLE void setIconsOnTrack(int itemIndex, bool toInsert);
    // Places the icons of the tracks with a bib and none (tracks 3 and 4
    // only in the quad configuration), but not a deleted track's.
    Q_INVOKABLE void checkIconsOnTrack();
    bool isItemOnTrack(int itemIndex) const;
    void removeItemFromLists(int itemIndex);
    void refreshLists();

    // --- for the other parts of the program
    // The colour code (DTEnum::Color) of track itemIndex in trackColor; a
    // missing track is added with an empty value and reads 0.
    int getColorOfItem(int itemIndex);
    // The bib the lists show for track itemIndex (0 to 3): the worker's,
    // 64999 included; without a worker the stored "CurrentBibNumber1" ..
    // "CurrentBibNumber4". Empty for any other index.
    QString getItemBibText(int itemIndex) const;
    // The four-track skating configuration, the only one with tracks 3 and 4.
    bool isQuadConfiguration() const;
    DualTimerThread *worker() const { return m_worker; }
    // A worker its caller made and runs (a test drives one without a
    // thread) in place of the page's; null takes it away again. The program
    // neither owns nor stops it. GUI thread, while no running time runs.
    void attachWorker(DualTimerThread *worker) { m_worker = worker; }

    // --- the properties' accessors
    int getTimeLapBlocked() const { return timeLapBlocked; }
    void setTimeLapBlocked(int value) { timeLapBlocked = value; }
    bool getIsReverseTrack() const { return isReverseTrack; }
    void setIsReverseTrack(bool value);
    bool getIsHandleHalfTurn() const { return isHandleHalfTurn; }
    void setIsHandleHalfTurn(bool value) { isHandleHalfTurn = value; }
    QVariantMap getTrackColor() const { return trackColor.get(); }
    void setTrackColor(const QVariantMap &value);
    bool getIsChangeTrackAfterStart() const { return isChangeTrackAfterStart; }
    void setIsChangeTrackAfterStart(bool value) { isChangeTrackAfterStart = value; }
    bool getIsUseBibNumberInFlag() const { return isUseBibNumberInFlag; }
    void setIsUseBibNumberInFlag(bool value);

    int timeLapBlocked = DEFAULT_TIME_LAP_BLOCKED;
    // Read by the intake and the boards' executors too, as is isReverseTrack.
    std::atomic<bool> isHandleHalfTurn{false};
    std::atomic<bool> isChangeTrackAfterStart{false};
    std::atomic<bool> isUseBibNumberInFlag{false};
    std::atomic<bool> isReverseTrack{false};
    // Colour code by track index as text "0" to "3".
    Guarded<QVariantMap> trackColor;
    // The intake reads the first icon of before-down (stop) and before-up (lap).
    DualTimerItemsListModelEx *listBeforeUp = nullptr;
    DualTimerItemsListModelEx *listAfterUp = nullptr;
    DualTimerItemsListModelEx *listBeforeDown = nullptr;
    DualTimerItemsListModelEx *listAfterDown = nullptr;

    // what the models' icon lists ask
    qint64 itemStartTimerValue() const override { return 10 * qint64(timeLapBlocked); }
    int itemColour(int itemIndex) override { return getColorOfItem(itemIndex); }
    bool showsItemBib() const override { return isUseBibNumberInFlag; }
    QString itemBibText(int itemIndex) const override { return getItemBibText(itemIndex); }
    // what the intake asks (basedualintake.cpp)
    int queuedLane(bool stopLine) const override;
    bool holdsLane(int lane, bool stopLine) const override;
    // what the printouts ask (dualtimersection.cpp)
    PrintedSection printedSection() const override { return PrintedSection::DualTimer; }
    void printConfigurationSection(Printer &printer) const override;
    // what the boards ask (prgdualtimerboards.cpp)
    bool showsGapInRun(int run) const override { return isShowGap(run); }
    bool holdsRunningTimeFlag() const override;
    bool isQuadSkating() const override;
    bool isRally() const override;
    int trackAfterLaps(int current, uint lapToBeStop) const override;
    QString extraLaneBibText(int item) const override;

signals:
    void bibNumber1Changed(QString text);
    void bibNumber2Changed(QString text);
    void bibNumber3Changed(QString text);
    void bibNumber4Changed(QString text);
    void time3Changed(QString text);
    void time4Changed(QString text);
    void lap1Changed(QString text);
    void lap2Changed(QString text);
    void lap3Changed(QString text);
    void lap4Changed(QString text);
    void gap3Changed(QString text);
    void gap4Changed(QString text);
    void statusChanged(Wenlo::Vek3::UI::DTEnum::Status status);
    void status1Changed(Wenlo::Vek3::UI::DTEnum::Status status);
    void status2Changed(Wenlo::Vek3::UI::DTEnum::Status status);
    void status3Changed(Wenlo::Vek3::UI::DTEnum::Status status);
    void status4Changed(Wenlo::Vek3::UI::DTEnum::Status status);
    void setFocusOnBibNumber3();
    void resetFocusOnBibNumber3();
    void setFocusOnBibNumber4();
    void resetFocusOnBibNumber4();
    void uiStatusChanged(Wenlo::Vek3::UI::DTEnum::UiStatus uiStatus);
    void runCleared();
    void isReverseTrackChanged();
    void isDeletedAChanged();
    void isDeletedBChanged();
    void trackColorChanged();
    void isUseBibNumberInFlagChanged();

public slots:
    void onSetQuit();

private:
    // The first init after the race opened: the worker, its thread and the
    // page's and hardware's connections.
    void makeWorker(QObject *form);
    // A key entry of the worker waits for confirmation: refused with the
    // message.
    bool refusesLeaving();
    // The challenge pair's bib of track (0 to 3) in the current run.
    boost::optional<int> challengeBib(int track);
    QString lastLapOf(int index) const;
    int colourCodeOf(int index) const;
    void applyPreset(const Preset &preset);
    // A new run: the worker's challenges and bibs, the track texts and the
    // view's starting list.
    void resetWorkerForRun();

    boost::optional<int> workerBib(int index) const;
    Entities::EntityPtr<Entities::Event> workerStart(int index) const;
    Entities::EntityPtr<Entities::Event> workerLast(int index) const;
    qint64 workerBaseTime(int index) const;
    int workerRun() const;
    boost::optional<TrackPassage> workerPassage(int index) const;
    bool workerStarted(int index) const;
    int workerStatus(int index) const;

    QPointer<QObject> m_form;
    DualTimerThread *m_worker = nullptr;
    Printer *m_printer = nullptr;
    RankingsListModelEx *m_rankingsModel = nullptr;
    StartingListsListModelEx *m_challengeListModel = nullptr;
    StartingListsListModelEx *m_viewListModel = nullptr;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

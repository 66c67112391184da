#pragma once
// The single-start program of the open race ("prgPsegStart", configuration
// codes "SI..." and "GS..."): its settings as properties (stored with the race
// parameters), its three line workers on their own threads, which line has
// the operator's edit, the 100 ms refresh of the page's line memories, board
// state, edit gauges and start-light lamps, the running stop time, the sport
// presets and the configuration header.
//
// The athlete on course (onCourse) is where the board's running time counts
// from; the stop worker's display lock guards it while the running stop time
// reads it.
//
// Thread rules: the object lives on the GUI thread; its slots, init and
// closeThreads run there. The properties are atomic: the workers, the intake
// and the cyclic tasks read them from their threads. currentDisplayMode, the
// activate...Edit operations and the UI-status queries may be called from
// any thread. onCyclicRefresh and onStopRunningTimeTick run on cyclic task
// threads; their signals reach the page queued.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "entities/sienum.h"
#include "entities/vek3enum.h"
#include "programs/singlestart/lapthread.h"
#include "programs/singlestart/startthread.h"
#include "programs/singlestart/stopthread.h"
#include "race/timingprogram.h"

#include <QList>
#include <QMetaObject>
#include <QMutex>

#include <boost/optional.hpp>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;
class Sema;

class PrgSingleStart : public TimingProgram
{
    Q_OBJECT
    Q_PROPERTY(Wenlo::Vek3::UI::StartThread *startThread READ getStartThread)
    Q_PROPERTY(Wenlo::Vek3::UI::StopThread *stopThread READ getStopThread)
    Q_PROPERTY(Wenlo::Vek3::UI::LapThread *lapThread READ getLapThread)
    Q_PROPERTY(bool isFastEditActive READ isFastEditActive WRITE setIsFastEditActive NOTIFY isFastEditActiveChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::SIEnum::SkipMode autoSkip READ getAutoSkip WRITE setAutoSkip NOTIFY autoSkipChanged)
    Q_PROPERTY(bool isDisplayboardActiveInEditMenu READ getIsDisplayboardActiveInEditMenu WRITE
                   setIsDisplayboardActiveInEditMenu)
    Q_PROPERTY(bool isLockKeyDeleteEvent READ getIsLockKeyDeleteEvent WRITE setIsLockKeyDeleteEvent)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::LastLapsMode lastLapsMode READ getLastLapsMode WRITE setLastLapsMode)
    Q_PROPERTY(bool isPrintAllNetTimesAtStop READ getIsPrintAllNetTimesAtStop WRITE setIsPrintAllNetTimesAtStop)
    Q_PROPERTY(bool isRiduzorev READ isRiduzorev WRITE setIsRiduzorev NOTIFY isRiduzorevChanged)
    Q_PROPERTY(bool isReferenceTimeRiduzorev READ getIsReferenceTimeRiduzorev WRITE setIsReferenceTimeRiduzorev)
    Q_PROPERTY(bool isAutoStartStopChange READ getIsAutoStartStopChange WRITE setIsAutoStartStopChange)
    Q_PROPERTY(bool isStartAutoSearch READ getIsStartAutoSearch WRITE setIsStartAutoSearch)
    Q_PROPERTY(uint startEditTime READ getStartEditTime WRITE setStartEditTime)
    Q_PROPERTY(uint lapEditTime READ getLapEditTime WRITE setLapEditTime)
    Q_PROPERTY(uint stopEditTime READ getStopEditTime WRITE setStopEditTime)
    Q_PROPERTY(bool isStopAutoSearch READ getIsStopAutoSearch WRITE setIsStopAutoSearch)
    Q_PROPERTY(bool isStopAutoStore READ getIsStopAutoStore WRITE setIsStopAutoStore)
    Q_PROPERTY(bool isShowRankLap READ getIsShowRankLap WRITE setIsShowRankLap NOTIFY isShowRankLapChanged)
    Q_PROPERTY(uint lapDisplayTime READ getLapDisplayTime WRITE setLapDisplayTime)
    Q_PROPERTY(bool isLapAutoSearch READ getIsLapAutoSearch WRITE setIsLapAutoSearch)
    Q_PROPERTY(bool isLapAutoStore READ getIsLapAutoStore WRITE setIsLapAutoStore)
    Q_PROPERTY(bool isInEdit READ getIsInEdit WRITE setIsInEdit NOTIFY isInEditChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::SIEnum::LapMode lapMode READ getLapMode WRITE setLapMode NOTIFY lapModeChanged)
    Q_PROPERTY(bool isBreakLineAfterEvent READ getIsBreakLineAfterEvent WRITE setIsBreakLineAfterEvent)
    Q_PROPERTY(uint numberInEditMenu READ getNumberInEditMenu WRITE setNumberInEditMenu NOTIFY
                   numberInEditMenuChanged)
    Q_PROPERTY(uint flagInEditMenu READ getFlagInEditMenu WRITE setFlagInEditMenu NOTIFY flagInEditMenuChanged)
    Q_PROPERTY(qlonglong delayRadioBEvent READ getDelayRadioBEvent WRITE setDelayRadioBEvent)
    Q_PROPERTY(Wenlo::Vek3::UI::SIEnum::RightMenuMode rightMenuMode READ getRightMenuMode WRITE setRightMenuMode
                   NOTIFY rightMenuModeChanged)
    Q_PROPERTY(uint stopToIncreaseRun READ getStopToIncreaseRun WRITE setStopToIncreaseRun)

public:
    // The athlete on course: the start the running time counts from, the
    // base time added in total mode and the last passage (lap mode).
    struct OnCourse
    {
        Entities::EntityPtr<Entities::Event> startEvent;
        boost::optional<qint64> totalOffset;
        Entities::EntityPtr<Entities::Event> lastPassage;
    };

    // The settings one sport preset writes (singlestartpresets.cpp).
    struct Preset;

    // Creates no thread; the race's board, start light and scheduler are
    // taken when used.
    explicit PrgSingleStart(RunningRace *race = nullptr, QObject *parent = nullptr);
    ~PrgSingleStart() override;

    // Quits and stops the workers (a worker whose thread will not stop is
    // reported and kept); their values are saved first.
    void closeThreads() override;

    // what the models ask
    int rankedLastLapsMode() const override { return lastLapsMode; }
    bool usesRiduzorev(StartCode code) const override;
    bool usesRiduzorevReferenceTime() const override;
    bool showsRankLap(StartCode code) const override;
    bool printsAllNetTimesAtStop() const override;
    bool timesSingleStarts() const override { return true; }
    boost::optional<NextStarter> nextStarter() const override;
    void generatedStartStored(int bib, int run) override;

    // How many 100 ms waits closeThreads gives the workers' threads to end
    // (Utils::STOP_THREAD_WAITS unless set).
    void setWorkerStopWaits(int waits) { m_workerStopWaits = waits; }

    // The three line workers. The GUI thread sets and clears them under the
    // worker gate; the intake, the links and the models read them through
    // workers() from their own threads.
    struct Workers
    {
        StartThread *start = nullptr;
        LapThread *lap = nullptr;
        StopThread *stop = nullptr;
    };
    Workers workers() const;
    // Takes workers made elsewhere (init makes its own).
    void setWorkers(const Workers &workers);
    // Start, lap, stop.
    void saveCurrentValues() override;
    QString timingPageUrl() const override;
    // The common reset, the preset of the race's configuration code, then the
    // race parameters saved (new race) or loaded.
    void applyConfiguration();
    // The configuration's name (printName), then, when the printer prints the
    // configuration, the program's settings, the time accuracy and rounding,
    // and the main lines.
    void printConfigurationHeader(bool printName);
    void applyRaceConfiguration() override { applyConfiguration(); }
    void printHeader(bool printName) override { printConfigurationHeader(printName); }
    void resetRaceDefaults();
    // NO_DISPLAY_MODE without a race; SHOW_FORERUNNER in forerunner mode
    // unless the race shows groups; else the race's display mode.
    Vek3Enum::DisplayMode currentDisplayMode() const;
    // Gives one line the operator's edit: an active other line is suspended,
    // the rest disabled (a suspended line stays so).
    void activateStartEdit();
    void activateLapEdit();
    void activateStopEdit();
    void setManualCategory(int bib, int run);
    // Every 100 ms from the second init on: the line memories, the board's
    // status, number and gauge, the edit gauges and the start light; each
    // emitted only when it changed.
    void onCyclicRefresh(unsigned slot);
    // The running time of the athlete on course at the finish field.
    void onStopRunningTimeTick(unsigned slot);
    boost::optional<qint64> runningTimeOrigin() const override
    {
        return onCourse.startEvent ? onCourse.startEvent->getTicks() : boost::none;
    }
    qint64 runningTimeTotalOffset() const override { return onCourse.totalOffset.value_or(0); }
    std::function<void(unsigned)> runningTimeRefresh() override
    {
        return [this](unsigned slot) { onStopRunningTimeTick(slot); };
    }

    // what the intake asks (singlestartintake.cpp, singlestarteventchange.cpp)
    int takeTypedNumber(int lineKind) override;
    ImpulseTaken takeImpulse(IntakeImpulse &impulse, int lineKind) override;
    void impulseBuffered(int lineKind) override;
    int typedStopNumber() const override;
    bool keepsRunningTimeAtLap() const override;
    boost::optional<RunningTimeCandidates> runningTimeCandidates(int channel, int bib, int run) const override;
    bool startsDueAthletes() const override;
    void dueAthleteStarted(int bib, int run) override;
    uint rankingRun() const override { return uint(currentRun.load()); }
    void eventChanged(RunningRace &race, const QSharedPointer<Entities::Event> &event, bool fromEventList) override;

    Q_INVOKABLE void init(QObject *form);
    Q_INVOKABLE int startUiStatus() const;
    Q_INVOKABLE int lapUiStatus() const;
    Q_INVOKABLE int stopUiStatus() const;
    // The UI status of the line that holds the edit (the active one, else the
    // enabled one); 0 when no line does.
    Q_INVOKABLE int editLineUiStatus() const;
    // False, with a message, while a line still waits for the operator.
    Q_INVOKABLE bool checkQuit();
    Q_INVOKABLE void enterInEditMenu();
    Q_INVOKABLE void configAlpineSki();
    Q_INVOKABLE void configNordicSki();
    Q_INVOKABLE void configEndurance();
    Q_INVOKABLE void configTraining();
    Q_INVOKABLE void configRelay();
    Q_INVOKABLE void configRiduzorev();
    Q_INVOKABLE void configIndividualCyclingTrack();
    Q_INVOKABLE void configGeneric();
    Q_INVOKABLE void configMarathon();
    Q_INVOKABLE void configRegularity();
    Q_INVOKABLE void configCycling();

    // --- properties
    StartThread *getStartThread() const { return startThread; }
    StopThread *getStopThread() const { return stopThread; }
    LapThread *getLapThread() const { return lapThread; }
    bool isFastEditActive() const { return m_isFastEditActive; }
    void setIsFastEditActive(bool value);
    SIEnum::SkipMode getAutoSkip() const { return SIEnum::SkipMode(autoSkip.load()); }
    // Also stores "AutoSkip".
    void setAutoSkip(SIEnum::SkipMode value);
    bool getIsDisplayboardActiveInEditMenu() const { return isDisplayboardActiveInEditMenu; }
    void setIsDisplayboardActiveInEditMenu(bool value) { isDisplayboardActiveInEditMenu = value; }
    bool getIsLockKeyDeleteEvent() const { return isLockKeyDeleteEvent; }
    void setIsLockKeyDeleteEvent(bool value) { isLockKeyDeleteEvent = value; }
    Vek3Enum::LastLapsMode getLastLapsMode() const { return Vek3Enum::LastLapsMode(lastLapsMode.load()); }
    void setLastLapsMode(Vek3Enum::LastLapsMode value) { lastLapsMode = value; }
    bool getIsPrintAllNetTimesAtStop() const { return isPrintAllNetTimesAtStop; }
    void setIsPrintAllNetTimesAtStop(bool value) { isPrintAllNetTimesAtStop = value; }
    bool isRiduzorev() const { return m_isRiduzorev; }
    void setIsRiduzorev(bool value);
    bool getIsReferenceTimeRiduzorev() const { return isReferenceTimeRiduzorev; }
    void setIsReferenceTimeRiduzorev(bool value) { isReferenceTimeRiduzorev = value; }
    bool getIsAutoStartStopChange() const { return isAutoStartStopChange; }
    void setIsAutoStartStopChange(bool value) { isAutoStartStopChange = value; }
    bool getIsStartAutoSearch() const { return isStartAutoSearch; }
    void setIsStartAutoSearch(bool value) { isStartAutoSearch = value; }
    uint getStartEditTime() const { return startEditTime; }
    void setStartEditTime(uint value) { startEditTime = value; }
    uint getLapEditTime() const { return lapEditTime; }
    void setLapEditTime(uint value) { lapEditTime = value; }
    uint getStopEditTime() const { return stopEditTime; }
    void setStopEditTime(uint value) { stopEditTime = value; }
    bool getIsStopAutoSearch() const { return isStopAutoSearch; }
    void setIsStopAutoSearch(bool value) { isStopAutoSearch = value; }
    bool getIsStopAutoStore() const { return isStopAutoStore; }
    void setIsStopAutoStore(bool value) { isStopAutoStore = value; }
    bool getIsShowRankLap() const { return isShowRankLap; }
    void setIsShowRankLap(bool value);
    uint getLapDisplayTime() const { return lapDisplayTime; }
    void setLapDisplayTime(uint value) { lapDisplayTime = value; }
    bool getIsLapAutoSearch() const { return isLapAutoSearch; }
    void setIsLapAutoSearch(bool value) { isLapAutoSearch = value; }
    bool getIsLapAutoStore() const { return isLapAutoStore; }
    void setIsLapAutoStore(bool value) { isLapAutoStore = value; }
    bool getIsInEdit() const { return isInEdit; }
    void setIsInEdit(bool value);
    SIEnum::LapMode getLapMode() const { return SIEnum::LapMode(lapMode.load()); }
    // Also stores "LapMode".
    void setLapMode(SIEnum::LapMode value);
    bool getIsBreakLineAfterEvent() const { return isBreakLineAfterEvent; }
    void setIsBreakLineAfterEvent(bool value) { isBreakLineAfterEvent = value; }
    uint getNumberInEditMenu() const { return uint(numberInEditMenu.load()); }
    void setNumberInEditMenu(uint value);
    uint getFlagInEditMenu() const { return uint(flagInEditMenu.load()); }
    void setFlagInEditMenu(uint value);
    qlonglong getDelayRadioBEvent() const { return delayRadioBEvent; }
    void setDelayRadioBEvent(qlonglong value) { delayRadioBEvent = value; }
    SIEnum::RightMenuMode getRightMenuMode() const { return m_rightMenuMode; }
    void setRightMenuMode(SIEnum::RightMenuMode value);
    uint getStopToIncreaseRun() const { return stopToIncreaseRun; }
    void setStopToIncreaseRun(uint value) { stopToIncreaseRun = value; }

    // The settings, also read and written directly by the workers, the
    // intake and the race parameters.
    std::atomic<int> autoSkip{SIEnum::NO_AUTOSKIP};
    std::atomic<bool> isDisplayboardActiveInEditMenu{false};
    std::atomic<bool> isLockKeyDeleteEvent{false};
    std::atomic<int> lastLapsMode{Vek3Enum::NO_TAKE_LAPS};
    std::atomic<bool> isPrintAllNetTimesAtStop{true};
    std::atomic<bool> isReferenceTimeRiduzorev{false};
    std::atomic<bool> isAutoStartStopChange{true};
    std::atomic<bool> isStartAutoSearch{false};
    std::atomic<uint> startEditTime{600};
    std::atomic<uint> lapEditTime{500};
    std::atomic<uint> stopEditTime{500};
    std::atomic<bool> isStopAutoSearch{true};
    std::atomic<bool> isStopAutoStore{false};
    std::atomic<bool> isShowRankLap{false};
    std::atomic<uint> lapDisplayTime{500};
    std::atomic<bool> isLapAutoSearch{false};
    std::atomic<bool> isLapAutoStore{false};
    std::atomic<bool> isInEdit{false};
    std::atomic<int> lapMode{SIEnum::LAP_MODE_AUTO};
    std::atomic<bool> isBreakLineAfterEvent{false};
    // The bib typed in the edit menu (0: none) and the lines (1 start, 2 lap,
    // 4 stop) it is for (0: all).
    std::atomic<int> numberInEditMenu{0};
    std::atomic<int> flagInEditMenu{0};
    std::atomic<qint64> delayRadioBEvent{0};
    std::atomic<uint> stopToIncreaseRun{0};
    // The run the ranking worker ranks; 0: the race's current run.
    std::atomic<int> currentRun{0};
    // Set by the page while the operator is in a menu.
    std::atomic<bool> isInMenu{false};

    // Null until the first init and after closeThreads; written through
    // setWorkers only. Another thread reads them through workers().
    StartThread *startThread = nullptr;
    StopThread *stopThread = nullptr;
    LapThread *lapThread = nullptr;

    // Null start event: nobody on course.
    OnCourse onCourse;

    // what the links ask (singlestartlinks.cpp)
    bool sendsReducedTime(int run) const override;
    void takeHandheldBib(uint bib) override;
    bool isCurrentAthlete(uint bib, int run) const override;

    // what the printouts ask (singlestartsection.cpp)
    PrintedSection printedSection() const override { return PrintedSection::SingleStart; }
    void printConfigurationSection(Printer &printer) const override;
    // what the boards ask (prgsinglestartboards.cpp)
    bool ranksLaps() const override;
    bool takesLastLaps() const override;
    // Re-enabled boards rebuild the display from the bib at the finish line
    // (the race's board, once the program is made).
    void showStopWorkerBibOnBoards();

signals:
    void startNumberChanged(QString text);
    void startTimeChanged(QString text);
    void startMemoryChanged(QString text);
    void startRunChanged(QString text);
    void categoryChanged(QString text);
    void lapNumberChanged(QString text);
    void lapTimeChanged(QString text);
    void numberDisplayboardChanged(QString text);
    void statusDisplayboardChanged(QString text);
    void gaugeDisplayboardChanged(int value);
    void semaGreenChanged(bool isOn);
    void semaYellowChanged(bool isOn);
    void semaRedChanged(bool isOn);
    void semaTimeChanged(QString text);
    void lapRunChanged(QString text);
    void lapChanged(QString text);
    void lapMemoryChanged(QString text);
    void lapRankChanged(QString text);
    void stopRunChanged(QString text);
    void stopMemoryChanged(QString text);
    void stopNumberChanged(QString text);
    void stopTimeChanged(QString textTime, QString textDate);
    void stopRankChanged(QString text);
    void noTotalVisibleChanged(bool value);
    void stopGroupLabelVisibleChanged(bool value);
    void uiStatusChanged(Wenlo::Vek3::UI::SIEnum::UiStatus status);
    void uiStatusRefresh();
    void timerStartGaugeChanged(int value, int maxValue);
    void timerLapGaugeChanged(int value, int maxValue);
    void timerStopGaugeChanged(int value, int maxValue);
    void isFastEditActiveChanged();
    void autoSkipChanged();
    void isInEditChanged();
    void lapModeChanged();
    void closing();
    void numberInEditMenuChanged();
    void flagInEditMenuChanged();
    void rightMenuModeChanged();
    void runningListChanged(QString text);
    void isShowRankLapChanged();
    void isRiduzorevChanged();
    void forceFocusTxtStartNumber();
    void forceFocusTxtStartRun();
    void forceFocusTxtStartTime();
    void forceFocusTxtStartCategory();
    void forceFocusTxtStopNumber();
    void forceFocusTxtStopRun();
    void forceFocusTxtStopTime();
    void forceFocusTxtLapNumber();
    void forceFocusTxtLap();
    void forceFocusTxtLapTime();

public slots:
    // The operator's keys, the event table, the settings page and the line
    // locks reach these; today only a requested edit status is applied.
    void onKeyPressed(int key, int modifiers);
    // A key of the device's keyboard with its Alt key held or not, for a PC
    // key that stands for one the PC keyboard lacks (F13, Alt+F15 ...).
    void onDeviceKeyPressed(int key, bool altHeld);
    void onSiEditStatusChanged(Wenlo::Vek3::UI::SIEnum::EditStatus status);
    void onTableViewEventChanged(int row);
    void onQuitFromSettings();
    void onQmlDestroyed(QObject *obj);
    void onCurrentRunChanged();
    void onLineStatusStartLockedChanged(bool isLocked);
    void onLineStatusLapLockedChanged(bool isLocked);
    void onLineStatusStopLockedChanged(bool isLocked);
    void onLineStatusAuxLockedChanged(bool isLocked);
    void onLineStatusStartLockedHandle();
    void onLineStatusLapLockedHandle();
    void onLineStatusStopLockedHandle();
    void onLineStatusAuxLockedHandle();
    void onAllLineStatusLockedHandle();
    void onHandleBDispKey(bool altPressed);
    void onHandleLampKey(bool altPressed);
    void onIsInMenu(bool value);

private:
    struct LineMemory
    {
        int count = 0;
        int lockedCount = 0;
        int shownCount = -1;
        int shownLockedCount = -1;
        bool shownLocked = false;
    };
    // What the refresh last emitted; empty until it emitted once.
    struct RefreshCache
    {
        LineMemory start;
        LineMemory lap;
        LineMemory stop;
        int blink = 0;
        boost::optional<QString> boardStatus;
        boost::optional<QString> boardNumber;
        boost::optional<int> boardGauge;
        boost::optional<int> startGauge;
        boost::optional<int> lapGauge;
        boost::optional<int> stopGauge;
        boost::optional<int> semaColor;
        boost::optional<QString> semaText;
    };

    // --- the operator's keys (prgsinglestartkeys.cpp)
    void handleKey(int key, int modifiers, bool alt);
    // The entries that only wait for a bib to be chosen end as their Escape
    // ends them (before a quit check).
    void endIdleEntries();
    // The entry of the line with the edit (by the lines' edit statuses) waits
    // for a key: it takes a key from its field itself.
    bool activeEntryTakesKeys(SIEnum::EditStatus start, SIEnum::EditStatus stop, SIEnum::EditStatus lap);
    // The start light's key (startlightkey.cpp): switches the light off,
    // takes its activation or restarts its sequence on the minute.
    void startLightKey();
    void restartSequenceOnTheMinute(Sema &light);
    // Runs the ranks task on the thread pool while the GUI stays live.
    void addRanksToDisplayboard();

    void initFirst(QObject *form);
    void initLater();
    void connectForm(QObject *form);
    void refreshMemories(RefreshCache &cache);
    void refreshBoard(RefreshCache &cache);
    void refreshEditGauges(RefreshCache &cache);
    void refreshStartLight(RefreshCache &cache);
    void applyPresetOfCode();
    void applyPreset(const Preset &preset);

    QObject *m_form = nullptr;
    // GUI thread only, like closeThreads.
    int m_workerStopWaits;
    std::atomic<bool> m_isFastEditActive{false};
    std::atomic<bool> m_isRiduzorev{false};
    std::atomic<SIEnum::RightMenuMode> m_rightMenuMode{SIEnum::FAST_EDIT};
    QList<QMetaObject::Connection> m_connections;
    // Guards the three worker pointers. The service thread reaches the
    // start worker only while the gate is open: opened once init has made
    // the workers, shut before closeThreads stops them (which waits for a
    // call under way).
    mutable QMutex m_startWorkerGate;
    bool m_startWorkerOpen = false;
    // Guards m_cache: the refresh runs on a cyclic task, init resets it.
    QMutex m_cacheMutex;
    RefreshCache m_cache;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

#pragma once
// The swimming program of an open race ("prgSwimming" in QML): its settings,
// the nine configurations and their channel map, its one worker
// (SwimmingThread) on the thread "SwimmingThread", the relay of the worker's
// signals to the page and the operator's commands to the worker.
//
// Thread rules: made, used and deleted on the GUI thread; `worker` is set
// and cleared there. Other threads (boards, intake, links, print jobs) read
// the worker only through withWorker(), which holds the worker lock for the
// length of the read: a worker is never deleted under a reader. The atomic
// settings may be read from any thread; the others are the GUI thread's
// (the worker reads them unguarded, as they change only on operator edits).

#include "entities/entityptr.h"
#include "entities/event.h"
#include "entities/swenum.h"
#include "programs/raceconfiguration.h"
#include "programs/swimming/swimmingthread.h"
#include "race/guarded.h"
#include "race/swimmingheats.h"
#include "race/timingprogram.h"
#include "race/uploadedswimmingrace.h"

#include <QMap>
#include <QSet>
#include <QMutex>
#include <QPointer>
#include <QVariant>
#include <QVariantList>

class QQuickItem;

#include <array>
#include <atomic>
#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ResultsListModel;
class RunningRace;

class PrgSwimming : public TimingProgram, public SwimmingHeats
{
    Q_OBJECT
    Q_PROPERTY(Wenlo::Vek3::UI::SWEnum::Configuration configuration READ getConfiguration WRITE setConfiguration
                   NOTIFY configurationChanged)
    Q_PROPERTY(qint64 timeFalseStartAnte READ readTimeFalseStartAnte WRITE writeTimeFalseStartAnte)
    Q_PROPERTY(qint64 timeFalseStartPost READ readTimeFalseStartPost WRITE writeTimeFalseStartPost)
    Q_PROPERTY(qint64 autoManual MEMBER autoManual)
    Q_PROPERTY(qint64 autoTouchpad MEMBER autoTouchpad)
    Q_PROPERTY(qint64 deltaManual MEMBER deltaManual NOTIFY deltaManualChanged)
    Q_PROPERTY(bool isUsingBibNumbers READ readIsUsingBibNumbers WRITE writeIsUsingBibNumbers NOTIFY
                   isUsingBibNumbersChanged)
    Q_PROPERTY(bool isPrintManualTime MEMBER isPrintManualTime NOTIFY isPrintManualTimeChanged)
    Q_PROPERTY(bool isPrintTimeDifference MEMBER isPrintTimeDifference NOTIFY isPrintTimeDifferenceChanged)
    Q_PROPERTY(bool isPrintComplete MEMBER isPrintComplete NOTIFY isPrintCompleteChanged)
    Q_PROPERTY(bool isUsingSpecialLength MEMBER isUsingSpecialLength NOTIFY isUsingSpecialLengthChanged)
    Q_PROPERTY(bool isPrintHeader MEMBER isPrintHeader NOTIFY isPrintHeaderChanged)
    Q_PROPERTY(bool isLaneNumberFrom0 READ readIsLaneNumberFrom0 WRITE writeIsLaneNumberFrom0 NOTIFY
                   isLaneNumberFrom0Changed)
    Q_PROPERTY(uint poolLength MEMBER poolLength NOTIFY poolLengthChanged)
    Q_PROPERTY(uint totalLanes READ readTotalLanes WRITE writeTotalLanes NOTIFY totalLanesChanged)
    Q_PROPERTY(bool isDirectionRightToLeft MEMBER isDirectionRightToLeft NOTIFY isDirectionRightToLeftChanged)
    Q_PROPERTY(bool isBottomToTop MEMBER isBottomToTop NOTIFY isBottomToTopChanged)
    Q_PROPERTY(bool isTwoSides READ isTwoSides NOTIFY isTwoSidesChanged)
    Q_PROPERTY(int selectedLane READ getSelectedLane WRITE setSelectedLane NOTIFY selectedLaneChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::SWEnum::RightMenuMode rightMenuMode READ getRightMenuMode WRITE setRightMenuMode
                   NOTIFY rightMenuModeChanged)
    Q_PROPERTY(QVariant idRankingRightMenu MEMBER idRankingRightMenu)
    Q_PROPERTY(QString backgroundRaceDataChanged MEMBER backgroundRaceDataChanged NOTIFY
                   notifyBackgroundRaceDataChanged)
    Q_PROPERTY(bool isAssignRowingEventsOnlyToCurrentRun MEMBER isAssignRowingEventsOnlyToCurrentRun)
    Q_PROPERTY(bool isPrintSkippedTimes MEMBER isPrintSkippedTimes)
    Q_PROPERTY(bool isShowDirectionRightToLeft READ isShowDirectionRightToLeft NOTIFY isDirectionRightToLeftChanged)
    Q_PROPERTY(bool isCurrentPennetInverted READ isCurrentPennetInverted NOTIFY isDirectionRightToLeftChanged)
    Q_PROPERTY(QString isShowDirectionRightToLeftChanged MEMBER isShowDirectionRightToLeftChanged NOTIFY
                   isDirectionRightToLeftChanged)
    Q_PROPERTY(bool isArmedStart READ isArmedStart WRITE setIsArmedStart NOTIFY armedStartChanged)
    Q_PROPERTY(bool isArmedStartEnabled READ isArmedStartEnabled WRITE setIsArmedStartEnabled NOTIFY armedStartChanged)
    Q_PROPERTY(bool isStaticRankingOnDisplayboard READ isStaticRankingOnDisplayboard WRITE
                   setIsStaticRankingOnDisplayboard NOTIFY isStaticRankingOnDisplayboardChanged)

public:
    struct Heat
    {
        Entities::EntityPtr<Entities::Event> startEvent;
    };

    explicit PrgSwimming(RunningRace *race = nullptr, QObject *parent = nullptr);
    ~PrgSwimming() override;

    // --- what the open race calls
    void applyConfiguration();
    void applyRaceConfiguration() override { applyConfiguration(); }
    // The header printed when a swimming race opens: the configuration's
    // name (withTitle), then, while the printer prints configurations, the
    // accuracy and rounding, the main lines and the special lap lengths of a
    // manual configuration that uses them.
    void printRaceHeader(bool withTitle);
    void printHeader(bool printName) override { printRaceHeader(printName); }
    void closeThreads() override;
    void saveCurrentValues() override;
    QString timingPageUrl() const override;
    TimingLines timingLines() const override;

    // --- the running time
    // The page's running time or gap, on cyclic identifier 0 (a cyclic
    // task thread).
    void refreshRunningTime(unsigned slot);
    // The start of the heat on course (the worker's pending start).
    boost::optional<qint64> runningTimeOrigin() const override;
    std::function<void(unsigned)> runningTimeRefresh() override
    {
        return [this](unsigned slot) { refreshRunningTime(slot); };
    }
    // The page's gauge and lamps every 100 ms while it is shown (a cyclic
    // task thread).
    void refreshDisplays();

    // --- what the models ask (prgswimmingmodels.cpp)
    bool runsHeatsOfLanes() const override { return true; }
    bool timesRowing() const override { return isRowing(); }
    bool hasHeatResults() const override;
    boost::optional<SwimmingTrial> heatTrial(int run) const override;
    SwimmingTrial currentHeatTrial() const override { return currentTrial(); }
    int heatLaneSide(int run, int lane) const override { return getLaneSide(uint(run), uint(lane)); }
    bool listsMissingLanes() const override { return rightMenuMode == SWEnum::MISSING_LIST; }
    int heatConfiguration() const override { return configuration; }
    Entities::EntityPtr<Entities::Event> currentHeatStart() const override { return currentHeat.startEvent; }
    bool holdsBackSkip(const Entities::EntityPtr<Entities::Event> &event) const override;
    bool rankHeat(int run) override;
    bool printHeatResults(const Entities::EntityPtr<Entities::Event> &event, int lane) override;
    void markHeatLane(int run, uint bib, int state, bool on) override;
    uint heatLaneBib(int run, int lane) const override;
    void numberHeatLane(int run, int lane) override;
    void recoverHeatStartTime(const Entities::EntityPtr<Entities::Event> &event, int run) override;
    // --- what the intake asks (swimmingintake.cpp)
    bool numbersByInput() const override { return isRowing(); }
    bool holdsOffPerDevice() const override { return configuration != SWEnum::CONFIGURAZIONE_CANOTTAGGIO; }
    ImpulseTaken takeImpulse(IntakeImpulse &impulse, int lineKind) override;
    bool beepsLap(int run) const override;
    void eventChanged(RunningRace &race, const QSharedPointer<Entities::Event> &event, bool fromEventList) override;
    // --- what the links ask (prgswimminglinks.cpp)
    bool recordsLanes() const override { return hasWorker(); }
    bool laneOfBib(int run, uint bib, int &lane, bool &present) const override;
    bool storeUploadedRace(int number, const UploadedSwimmingRace &race, bool single, uint currentRun) override;
    // --- what the printouts ask
    boost::optional<uint> specialLapLength(int index) const override { return uint(specialLengths.value(index, 0)); }
    bool printsLanes() const override { return true; }
    int printedHeat(int run) const override { return heatOfRun(run); }
    bool entersBibNumbers() const override { return isUsingBibNumbers; }
    // --- what the boards ask (prgswimmingboards.cpp)
    const SwimmingHeats *swimmingHeats() const override { return this; }
    int raceLaneCount() const override;
    bool showsSideLaps() const override;
    bool countsPerSide() const override;
    bool countsHeatLaps() const override;
    int shownLane(int lane) const override;
    uint printedLane(uint lane) const override;
    int laneSideOf(int run, int lane) const override;
    bool isLaneSideTested(int run, int lane) const override;
    bool keepsStaticRanking() const override;
    void lapsOfRun(int run, uint *total, uint *done) const override;

    // --- the worker
    // Null before the first init and after closeThreads. Set and cleared on
    // the GUI thread only; other threads go through withWorker.
    SwimmingThread *worker = nullptr;
    // Sets worker under the worker lock, which the other threads' readers
    // hold: the program's own worker, or one a test lends it.
    void setWorker(SwimmingThread *made);
    bool hasWorker() const;
    // Runs read with the worker under the worker lock; false (nothing run)
    // without a worker. read must not call into another thread.
    bool withWorker(const std::function<void(const SwimmingThread &)> &read) const;
    bool withWorker(const std::function<void(SwimmingThread &)> &change);
    // A copy of the worker's trial of the race's current run.
    SwimmingTrial currentTrial() const;
    // The race's heat-reset request, taken (and cleared) by the worker's loop.
    bool takeHeatResetRequest() { return heatResetRequest.exchange(false); }
    // The edit page's list of the heat's times ("EditResultsListModel").
    ResultsListModel *editResultsModel() const { return m_editResultsModel; }
    // Stops slot 7 and allocates the 100 ms display task there.
    void restartDisplayTask();
    // The run definition of run held by its trial, made and stored when absent.
    void checkRunDefinition(uint run);
    // The stored run definition of run; made from trial and stored when
    // absent. Null without a race.
    Entities::EntityPtr<Entities::RunDefinition> runDefinitionOf(uint run, const SwimmingTrial &trial);
    // ceil(length / lap length); 0 for a pool length of 0.
    uint getLapsFromLength(uint length) const;
    // The lap length in metres: the pool length, twice it with two sides.
    uint lapLength() const;

    // --- settings
    SWEnum::Configuration getConfiguration() const { return SWEnum::Configuration(int(configuration)); }
    void setConfiguration(SWEnum::Configuration value);
    qint64 readTimeFalseStartAnte() const { return timeFalseStartAnte; }
    void writeTimeFalseStartAnte(qint64 value) { timeFalseStartAnte = value; }
    qint64 readTimeFalseStartPost() const { return timeFalseStartPost; }
    void writeTimeFalseStartPost(qint64 value) { timeFalseStartPost = value; }
    bool readIsUsingBibNumbers() const { return isUsingBibNumbers; }
    void writeIsUsingBibNumbers(bool value);
    bool readIsLaneNumberFrom0() const { return isLaneNumberFrom0; }
    void writeIsLaneNumberFrom0(bool value);
    uint readTotalLanes() const { return totalLanes; }
    void writeTotalLanes(uint value);
    bool isTwoSides() const { return totalSides == 2; }
    int getSelectedLane() const { return selectedLane; }
    void setSelectedLane(int lane) { selectedLane = lane; }
    SWEnum::RightMenuMode getRightMenuMode() const { return SWEnum::RightMenuMode(int(rightMenuMode)); }
    void setRightMenuMode(SWEnum::RightMenuMode mode);
    bool isShowDirectionRightToLeft() const;
    bool isCurrentPennetInverted() const;
    bool isArmedStart() const { return armedStart == SWEnum::START_ARMED; }
    void setIsArmedStart(bool armed);
    bool isArmedStartEnabled() const { return armedStart != SWEnum::ARMED_START_NOT_ENABLED; }
    void setIsArmedStartEnabled(bool enabled);
    bool isStaticRankingOnDisplayboard() const { return m_isStaticRankingOnDisplayboard; }
    void setIsStaticRankingOnDisplayboard(bool value);

    // An SWEnum::Configuration code.
    std::atomic<int> configuration{SWEnum::CONFIGURAZIONE_MANUALE};
    std::atomic<qint64> timeFalseStartAnte{1000};
    std::atomic<qint64> timeFalseStartPost{125};
    qint64 autoManual = 0;
    qint64 autoTouchpad = 0;
    qint64 deltaManual = 0;
    // Read by the links' threads too.
    std::atomic<bool> isUsingBibNumbers{false};
    bool isPrintManualTime = true;
    bool isPrintTimeDifference = false;
    bool isPrintComplete = false;
    bool isUsingSpecialLength = false;
    bool isPrintHeader = false;
    // Read by the boards' threads too.
    std::atomic<bool> isLaneNumberFrom0{false};
    uint poolLength = 25;
    std::atomic<uint> totalLanes{10};
    bool isDirectionRightToLeft = false;
    bool isBottomToTop = false;
    int selectedLane = 0;
    // An SWEnum::RightMenuMode code: what the page's right menu lists.
    std::atomic<int> rightMenuMode{SWEnum::MISSING_LIST};
    QVariant idRankingRightMenu{QStringLiteral("1B0C932E-3F98-44CE-9FC8-B61A93A33272")};
    QString backgroundRaceDataChanged;
    bool isAssignRowingEventsOnlyToCurrentRun = true;
    bool isPrintSkippedTimes = true;
    QString isShowDirectionRightToLeftChanged;
    // 1 or 2 pool ends with timing equipment.
    std::atomic<uint> totalSides{1};
    bool isSessionConfigured = false;
    std::atomic<int> armedStart{SWEnum::ARMED_START_NOT_ENABLED};
    QMap<int, int> specialLengths;
    bool isInEdit = false;
    // The heat-reset request of a newly created race.
    std::atomic<bool> heatResetRequest{false};

    // --- invokables
    Q_INVOKABLE bool checkQuit();
    Q_INVOKABLE void init(QObject *form);
    Q_INVOKABLE bool isRowing() const;
    Q_INVOKABLE void configManual();
    Q_INVOKABLE void configAuto1Side();
    Q_INVOKABLE void configAuto2Side();
    Q_INVOKABLE void configAuto2SideStart();
    Q_INVOKABLE void config3Manual1Side();
    Q_INVOKABLE void config3Manual2Side();
    Q_INVOKABLE void configRowing();
    Q_INVOKABLE void configRowingNoNumber();
    Q_INVOKABLE void configClimbing();
    Q_INVOKABLE void enableDisableLane(uint lane, bool isPresent);
    Q_INVOKABLE bool isLaneEnable(uint lane) const;
    Q_INVOKABLE QString getBibNumber(uint run, uint lane) const;
    Q_INVOKABLE void setBibNumber(uint run, uint lane, const QString &bibNumberString);
    Q_INVOKABLE bool checkBibNumber(uint run, uint lane, const QString &bibNumberString) const;
    Q_INVOKABLE void changeLapNumber(uint run, uint lapNumber);
    Q_INVOKABLE uint getTotalLaps(uint run) const;
    Q_INVOKABLE void setTotalLaps(uint run, uint laps);
    Q_INVOKABLE uint getLength(uint run);
    Q_INVOKABLE void setLength(uint run, uint length);
    Q_INVOKABLE qint64 getRearmTime(uint run) const;
    Q_INVOKABLE void setRearmTime(uint run, qint64 rearmTime);
    Q_INVOKABLE int getEvent(uint run) const;
    Q_INVOKABLE void setEvent(uint run, int value);
    Q_INVOKABLE int getHeat(uint run) const;
    Q_INVOKABLE void setHeat(uint run, int value);
    Q_INVOKABLE int getSex(uint run) const;
    Q_INVOKABLE void setSex(uint run, int value);
    Q_INVOKABLE int getStyle(uint run) const;
    Q_INVOKABLE void setStyle(uint run, int value);
    Q_INVOKABLE int getStepHeat(uint run) const;
    Q_INVOKABLE void setStepHeat(uint run, int value);
    Q_INVOKABLE bool getIsPennetInverted(uint run) const;
    Q_INVOKABLE void setIsPennetInverted(uint run, bool value);
    Q_INVOKABLE void initializeRaceConfig(uint newRun, uint oldRun);
    Q_INVOKABLE void createSessionMenu(bool initialize);
    Q_INVOKABLE void createRaceConfigMenu(bool initialize, bool firstTime);
    Q_INVOKABLE int getLaneFlag(uint lane, int side) const;
    Q_INVOKABLE int getTrialFlag() const;
    Q_INVOKABLE void setAbsentPresent(uint lane);
    Q_INVOKABLE void setDisqualifQualif(uint lane);
    Q_INVOKABLE void setAbandon(uint lane);
    Q_INVOKABLE void setLocked(uint lane);
    Q_INVOKABLE void quitFromRowSelected();
    Q_INVOKABLE QVariantList getRacesList() const;
    Q_INVOKABLE QString getEventString(int value) const;
    Q_INVOKABLE QString getStyleString(int value) const;
    Q_INVOKABLE QString getSexString(int value) const;
    Q_INVOKABLE QString getShortSexString(int value) const;
    Q_INVOKABLE uint getDistanceFromLap(uint run, uint lap) const;
    Q_INVOKABLE QString getLabelOfPennet(uint physicalChannel) const;
    Q_INVOKABLE void setTrial(uint newRun, bool showRaceConfigMenu, bool forceDisplay);
    // The special length of lap index + 1 in metres; an absent index 0 to
    // 999 is inserted with 0. Any other index reads 0 and is never kept.
    Q_INVOKABLE uint getSpecialLength(int index);
    Q_INVOKABLE void setSpecialLength(int index, uint value);
    Q_INVOKABLE QString getStringFromLaneNumber(uint num, bool extended) const;
    // 0 stays 0; otherwise lane - 1 when the lanes count from 0.
    Q_INVOKABLE uint getValueFromLaneNumber(uint num) const
    {
        return num == 0 ? 0 : isLaneNumberFrom0 ? num - 1 : num;
    }
    Q_INVOKABLE bool isOnlyManual() const;

    // The pool side (0 or 1) of lane in trial; 0 without worker.
    int getLaneSide(uint trial, uint lane) const;

    // Null start event: no heat running.
    Heat currentHeat;
    // How the boards count and show a heat's laps; the trials do not say.
    std::atomic<bool> isLapMode{false};
    std::atomic<bool> isSideMode{false};
    std::atomic<bool> isLapCounted{false};
    // The heat number of each run, by run number; 0 for a run without one.
    Guarded<QMap<int, int>> runHeats;
    int heatOfRun(int run) const { return runHeats.get().value(run, 0); }
    // The athlete of lane in trial run becomes bib (1 to 29999; anything
    // else empties the lane). A bib another lane holds swaps the two lanes;
    // in a started trial the athletes' events are renumbered with them, all
    // or none. The serial reader calls it with a partner's numbers.
    void setLaneBibNumber(uint run, uint lane, uint bib);
    // The race numbers a partner has uploaded.
    Guarded<QSet<int>> receivedRaces;

signals:
    void configurationChanged();
    void runChanged(QString text);
    void timeChanged(QString text);
    void gapChanged(QString text);
    void lapNumberChanged(QString lap, QString totalLap);
    void timerGaugeChanged(int value, int maxValue);
    void closing();
    void uiStatusChanged(Wenlo::Vek3::UI::SWEnum::UiStatus uiStatus);
    void uiStatusRefresh();
    void semaGreenChanged(bool isOn);
    void semaYellowChanged(bool isOn);
    void semaRedChanged(bool isOn);
    void semaTimeChanged(QString text);
    void isUsingBibNumbersChanged();
    void isPrintManualTimeChanged();
    void isPrintTimeDifferenceChanged();
    void isPrintCompleteChanged();
    void isUsingSpecialLengthChanged();
    void isPrintHeaderChanged();
    void isLaneNumberFrom0Changed();
    void poolLengthChanged();
    void totalLengthChanged();
    void totalLanesChanged();
    void isDirectionRightToLeftChanged();
    void isBottomToTopChanged();
    void isTwoSidesChanged();
    void selectedLaneChanged();
    void deltaManualChanged();
    void armedStartChanged();
    void isStaticRankingOnDisplayboardChanged();
    void laneLapChanged(uint row, int side, uint lap);
    void laneTimeChanged(uint row, int side, QString time);
    void laneFlagChanged(uint row, int side, Wenlo::Vek3::UI::SWEnum::StatusLane flag, uint rank = 0);
    void laneManualChanged(uint row, int side);
    void laneTouchpadChanged(uint row, int side);
    void laneBalanceChanged(uint row, int side);
    void laneDirectionChanged(uint row, int side, int expectedTime, int currentTime);
    void rightMenuModeChanged();
    void notifyBackgroundRaceDataChanged();

public slots:
    void onSetQuit();
    void onQuitFromSettings();
    void onEnterInEdit();
    void onQuitFromEdit();
    void onQmlDestroyed(QObject *object);
    void onLineStatusStartLockedChanged(bool isLocked);
    void onLineStatusLapLockedChanged(bool isLocked);
    void onLineStatusStopLockedChanged(bool isLocked);
    void onLineStatusAuxLockedChanged(bool isLocked);
    void onLineStatusStartLockedHandle();
    void onLineStatusLapLockedHandle();
    void onLineStatusStopLockedHandle();
    void onLineStatusAuxLockedHandle();
    void onAllLineStatusLockedHandle();
    void onTableViewEventChanged(int row);
    void onHandleBDispKey(bool altPressed);
    void onHandleLampKey(bool altPressed);
    void onLaneSelected(int lane);
    void onKeyPressed(int key, int modifiers);
    void onStatusLineEvent(uint physicalChannel, bool isFalling);
    void onDeleteLap(int run, int lane, int lap, bool forceDeleteManual, bool createExtraEvent);
    void onDeleteManualLap(int run, int lane, int lap);
    void onAssignBackup(int run, int lane, int lap);
    void onAddLap(int run, int lane, int lap);
    void onNewTrial();
    void onDeleteTrial(int run);
    void onChangeRun(int newRun);
    void onChangeMaxLapNumber(int maxLapNumber);
    void onPrintRanking(int printoutType);
    void onEditStartTime();
    void onRightMenuModeChanged();
    void onPrintHeader();

private:
    // The presets, the totalSides and the channel map of the configuration
    // just set.
    void applyConfigurationPreset();
    void setRaceDefaults();
    void setChannelMap();
    void applyConfigurationOf(SWEnum::Configuration value);
    // The worker and its (not yet started) thread.
    void createWorker(QObject *form);
    void connectForm(QObject *form);
    // What every init but a first one with a closing application ends with.
    void wakeWorker();
    // Refused with a message while the worker's key control waits.
    bool refuseWhileKeyEntry();
    void lineLock(const char *label, bool isLocked, bool withPopupTest);
    // setTotalLaps inside its exception boundary.
    void storeTotalLaps(uint run, uint laps);
    // Writes change into the trial's run definition (made when absent) and
    // stores it.
    void storeRunDefinition(uint run, const std::function<void(Entities::RunDefinition &)> &change);
    // Pushes the menu page on "mainItem" and waits until it pops or the
    // application closes; false when no page came.
    bool runMenu(const QString &page);
    // The lane swap and event renumbering of setLaneBibNumber; false when
    // the race file refused it (nothing changed then).
    bool renumberEvents(int run, uint oldBib, uint newBib, bool swap);
    void applyLaneBib(uint run, uint lane, uint bib);
    void storeUploadedTrial(uint number, const UploadedSwimmingRace &record, bool single, uint currentRun,
                            bool receivedBefore);
    bool storeUploadedDefinition(uint number, const UploadedSwimmingRace &record, bool single, uint currentRun,
                                 bool receivedBefore);

    QPointer<QQuickItem> m_mainItem;
    mutable QMutex m_workerMutex;
    QPointer<QObject> m_form;
    QList<QMetaObject::Connection> m_connections;
    ResultsListModel *m_editResultsModel = nullptr;
    bool m_isStaticRankingOnDisplayboard = false;
    // The display task's caches (m_displayMutex): cleared by init on the
    // GUI thread, used by the task on its cyclic thread.
    void clearDisplayCaches();
    void driveArmedOutput();
    QMutex m_displayMutex;
    boost::optional<unsigned> m_lastCountdown;
    boost::optional<int> m_lastSemaStatus;
    boost::optional<QString> m_lastSemaTime;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

#pragma once
// The one race that is open: what every timing program, the intake, the
// boards, the printer and the QML pages ask while it runs. Its program type,
// the physical-to-logical channel map, the line-status maps of the line
// locks, the hold-off of every input, the speed bases, reference times and
// windows, the runs that count for the total, the time precision and
// rounding, the race parameters QML sees as properties, and the objects that
// live for one race.
//
// The Application creates one per opened race, publishes it as
// "currentRace", calls init, hands it the current synchronisation record,
// and at the close calls closeThreads, then closeRace (which clears the
// Application's isRaceClosing), and drops it.
//
// Invariants: timeRoundingThreshold = timePrecisionStep x rounding digit / 10
// (timeRounding reads the digit back); programType is 255 until init finds
// the race's program and again after closeRace; runsForTotal holds runs 0 to
// 999 from resetRaceState on.
//
// Thread rules: created, initialised, closed and destroyed on the GUI thread;
// the reads, predicates and properties may be called from any thread.
// - The maps are each behind their own lock (Guarded): a read sees a whole
//   map, never one half rewritten. runsForTotal is guarded by
//   runsForTotalMutex instead, as the race parameters require.
// - Scalar properties and flags (trackFlags too) are atomic.
// - currentStartItem is guarded by sharedItemMutex, the time-to-beat items
//   and count by timeToBeatMutex; parametersMutex is held by the whole-race
//   parameter procedures.
// - Race parameters: a whole-race procedure (load, save, import, export,
//   the JSON message) holds parametersMutex and may point the race's one
//   settings service at a settings file or a JSON object for its run. Only
//   the thread running it reaches that service: a single-key read or write
//   of any other thread goes to the race database through a service of its
//   own, so it never lands in the file or the message. (The procedure's own
//   thread processes its events between steps; what runs there meanwhile
//   counts as part of the procedure.)
// - The objects of the race (program objects, models) are set on the GUI
//   thread before the workers that use them run and cleared after they
//   stop; displayboard, which the cyclic tick reads at any time, is atomic.

#include "entities/entityptr.h"
#include "entities/vek3enum.h"
#include "race/autostartsequence.h"
#include "race/guarded.h"
#include "race/timingprogram.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include <boost/optional.hpp>

class QJsonArray;
class QJsonObject;
class QQmlContext;
class QThread;

namespace Wenlo {
namespace Vek3 {
namespace Biz {
class SettingsBiz;
} // namespace Biz
namespace Entities {
class Race;
class Ranking;
class StartingList;
class Synchronizatione;
} // namespace Entities
namespace UI {

class AthletesListModelEx;
class AvailableDisplayboardsListModel;
class DisplayboardsListModelEx;
class EventsListModelEx;
class GroupBibsListModelEx;
class GroupsListModelEx;
class Modem;
class NextTosListModelEx;
class PointsListModelEx;
class RankingsListModelEx;
class ResultsListModel;
class RunDefinitionsListModelEx;
class StartingListsListModelEx;
class TimeToBeatThread;
class VekNetListModel;
enum class ParameterGroup;
struct ParameterKey;
class PrgBaseDual;
class PrgDualTimer;
class PrgParallelSlalom;
class PrgPcOnline;
class PrgShowJumping;
class PrgSimpleStopwatch;
class PrgSingleStart;
class PrgSwimming;
class PrgTrainingLight;
class PrgVintageCarsTraining;
class Printer;
class RunningDisplayboard;
class Sema;
class Serial;
class VekNet;

class RunningRace : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isExitProgram READ isExitProgram WRITE setIsExitProgram)
    Q_PROPERTY(uint timePrecision READ timePrecision WRITE setTimePrecision NOTIFY setTimePrecisionChanged)
    Q_PROPERTY(qint64 timeRounding READ timeRounding WRITE setTimeRounding NOTIFY setTimeRoundingChanged)
    Q_PROPERTY(bool isForerunnerEnabled READ isForerunnerEnabled WRITE setIsForerunnerEnabled NOTIFY
                   isForerunnerEnabledChanged)
    Q_PROPERTY(bool isCronoCut READ isCronoCut WRITE setIsCronoCut)
    Q_PROPERTY(bool isIaafRule READ isIaafRule WRITE setIsIaafRule)
    Q_PROPERTY(bool isGapEnabled READ isGapEnabled WRITE setIsGapEnabled)
    Q_PROPERTY(bool isMultibase READ isMultibase WRITE setIsMultibase NOTIFY isMultibaseChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::SpeedUnit speedUnit READ speedUnit WRITE setSpeedUnit)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::SpeedMaxRange speedMaxRange READ speedMaxRange WRITE setSpeedMaxRange NOTIFY
                   speedMaxRangeChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::DisplayMode displayMode READ displayMode WRITE setDisplayMode)
    Q_PROPERTY(bool isOnlySeconds READ isOnlySeconds WRITE setIsOnlySeconds)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::RankType rankType READ rankType WRITE setRankType)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::TieMode tieMode READ tieMode WRITE setTieMode)
    Q_PROPERTY(uint bestTimeOfRuns READ bestTimeOfRuns WRITE setBestTimeOfRuns)
    Q_PROPERTY(bool isHandlePenaltiesWithoutTimes READ isHandlePenaltiesWithoutTimes WRITE
                   setIsHandlePenaltiesWithoutTimes)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::PenaltyMode penaltyMode READ penaltyMode WRITE setPenaltyMode)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::ReferenceTimeType referenceTimeType READ referenceTimeType WRITE
                   setReferenceTimeType NOTIFY referenceTimeTypeChanged)
    Q_PROPERTY(int penaltyFactorInTime READ penaltyFactorInTime WRITE setPenaltyFactorInTime)
    Q_PROPERTY(qint64 maxReferenceTime READ maxReferenceTime WRITE setMaxReferenceTime NOTIFY maxReferenceTimeChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::PointPrecision precisionReferenceTime READ precisionReferenceTime WRITE
                   setPrecisionReferenceTime)
    Q_PROPERTY(bool isOrlemFilterEnabled READ isOrlemFilterEnabled WRITE setIsOrlemFilterEnabled)
    Q_PROPERTY(bool useAveragePenalty READ useAveragePenalty WRITE setUseAveragePenalty)
    Q_PROPERTY(bool isNoiseFilterStartOn READ isNoiseFilterStartOn WRITE setIsNoiseFilterStartOn)
    Q_PROPERTY(bool isNoiseFilterLapOn READ isNoiseFilterLapOn WRITE setIsNoiseFilterLapOn)
    Q_PROPERTY(bool isNoiseFilterStopOn READ isNoiseFilterStopOn WRITE setIsNoiseFilterStopOn)
    Q_PROPERTY(bool isNoiseFilterAuxOn READ isNoiseFilterAuxOn WRITE setIsNoiseFilterAuxOn)
    Q_PROPERTY(bool isUseAthleteReferenceTime READ isUseAthleteReferenceTime WRITE setIsUseAthleteReferenceTime)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::PointPrecision pointPrecision READ pointPrecision WRITE setPointPrecision
                   NOTIFY pointPrecisionChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::PenaltyPointVisualizationMode penaltyPointVisualizationMode READ
                   penaltyPointVisualizationMode WRITE setPenaltyPointVisualizationMode NOTIFY
                   penaltyPointVisualizationModeChanged)
    Q_PROPERTY(uint currentRun READ currentRun WRITE setCurrentRun NOTIFY currentRunChanged)
    Q_PROPERTY(QVariant idRace READ getIdRace NOTIFY idRaceChanged)
    Q_PROPERTY(uint lapToBeStop READ lapToBeStop WRITE setLapToBeStop NOTIFY lapToBeStopChanged)
    Q_PROPERTY(bool isGroupMode READ isGroupMode WRITE setIsGroupMode NOTIFY isGroupModeChanged)
    Q_PROPERTY(bool lockKeyDeleteEvents READ lockKeyDeleteEvents WRITE setLockKeyDeleteEvents)
    Q_PROPERTY(bool isPrintDataFromNet READ isPrintDataFromNet WRITE setIsPrintDataFromNet)
    Q_PROPERTY(bool isSendConfigurationFromNet READ isSendConfigurationFromNet WRITE setIsSendConfigurationFromNet)
    Q_PROPERTY(bool isSendDisplayboardConfigFromNet READ isSendDisplayboardConfigFromNet WRITE
                   setIsSendDisplayboardConfigFromNet)
    Q_PROPERTY(bool isSendStartGroupForAll READ isSendStartGroupForAll WRITE setIsSendStartGroupForAll)
    Q_PROPERTY(int rankingFormRun READ rankingFormRun WRITE setRankingFormRun NOTIFY rankingFormRunChanged)
    Q_PROPERTY(QString rankingFormGroup READ rankingFormGroup WRITE setRankingFormGroup NOTIFY rankingFormGroupChanged)
    Q_PROPERTY(int rankingFormLapNumber READ rankingFormLapNumber WRITE setRankingFormLapNumber NOTIFY
                   rankingFormLapNumberChanged)
    Q_PROPERTY(int rankingFormSpeedBase READ rankingFormSpeedBase WRITE setRankingFormSpeedBase NOTIFY
                   rankingFormSpeedBaseChanged)
    Q_PROPERTY(int rankingFormBibNumber READ rankingFormBibNumber WRITE setRankingFormBibNumber NOTIFY
                   rankingFormBibNumberChanged)
    Q_PROPERTY(int startingListFormRun READ startingListFormRun WRITE setStartingListFormRun NOTIFY
                   startingListFormRunChanged)
    Q_PROPERTY(int disqualifiedFormType READ disqualifiedFormType WRITE setDisqualifiedFormType NOTIFY
                   disqualifiedFormTypeChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::RankingType rankingType READ rankingType WRITE setRankingType NOTIFY
                   rankingTypeChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::RankingSubTypeTime rankingSubTypeTime READ rankingSubTypeTime WRITE
                   setRankingSubTypeTime NOTIFY rankingSubTypeTimeChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::RankingSubTypeIntermediate rankingSubTypeIntermediate READ
                   rankingSubTypeIntermediate WRITE setRankingSubTypeIntermediate NOTIFY
                   rankingSubTypeIntermediateChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::RankingSubTypeSpeed rankingSubTypeSpeed READ rankingSubTypeSpeed WRITE
                   setRankingSubTypeSpeed NOTIFY rankingSubTypeSpeedChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::RankingColor rankingColor READ rankingColor WRITE setRankingColor NOTIFY
                   rankingColorChanged)
    Q_PROPERTY(bool isGroupRunEnabled READ isGroupRunEnabled WRITE setIsGroupRunEnabled NOTIFY isGroupRunEnabledChanged)
    Q_PROPERTY(int timeToRefreshListView READ timeToRefreshListView WRITE setTimeToRefreshListView NOTIFY
                   timeToRefreshListViewChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::RaceStatus isNewRace READ isNewRace WRITE setIsNewRace NOTIFY
                   isNewRaceChanged)
    Q_PROPERTY(int displayboardNumber READ displayboardNumber WRITE setDisplayboardNumber NOTIFY
                   displayboardNumberChanged)
    Q_PROPERTY(bool isSettingChanged READ isSettingChanged WRITE setIsSettingChanged)
    Q_PROPERTY(bool isCreateNewEventAfterChanges READ isCreateNewEventAfterChanges WRITE setIsCreateNewEventAfterChanges
                   NOTIFY isCreateNewEventAfterChangesChanged)
    Q_PROPERTY(bool isDisplayEventLockedWithPopup READ isDisplayEventLockedWithPopup WRITE
                   setIsDisplayEventLockedWithPopup NOTIFY isDisplayEventLockedWithPopupChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::EmulatorDisplayboardType emulatorDisplayboardType READ
                   emulatorDisplayboardType WRITE setEmulatorDisplayboardType NOTIFY emulatorDisplayboardTypeChanged)
    Q_PROPERTY(int emulatorDisplayboardRows READ emulatorDisplayboardRows WRITE setEmulatorDisplayboardRows NOTIFY
                   emulatorDisplayboardRowsChanged)
    Q_PROPERTY(int emulatorDisplayboardColumns READ emulatorDisplayboardColumns WRITE setEmulatorDisplayboardColumns
                   NOTIFY emulatorDisplayboardColumnsChanged)
    Q_PROPERTY(float emulatorDisplayboardZoom READ emulatorDisplayboardZoom WRITE setEmulatorDisplayboardZoom NOTIFY
                   emulatorDisplayboardZoomChanged)

public:
    template <class E>
    using EntityPtr = Entities::EntityPtr<E>;
    template <class E>
    using EntityList = Entities::EntityList<E>;

    // Program type codes; NO_PROGRAM while no race program is set.
    enum ProgramType {
        SINGLE_START = 0,
        GROUP_START = 1,
        SIMPLE_STOPWATCH = 2,
        PARALLEL_SLALOM = 3,
        SHOW_JUMPING = 4,
        SWIMMING = 5,
        DUAL_TIMER = 6,
        PC_ONLINE = 7,
        TRAINING_LIGHT = 8,
        VINTAGE_CARS_TRAINING = 9
    };
    static constexpr int NO_PROGRAM = 255;
    // Sets the context names of the program objects (and of their lists) to
    // null, so the pages find them before any race opens.
    static void publishNoProgram(QQmlContext *context);
    // The race's configuration chosen again while it is open
    // (runningraceconfiguration.cpp), GUI thread. The configurations of the
    // race's program (of its configuration's version type), in their order:
    // a map {"idConfiguration", "ConfigurationName"} each; none without a
    // configuration or when the store fails (logged).
    QVariantList configurationChoices() const;
    // Makes idConfiguration, one of configurationChoices, the race's
    // configuration in its file, applies and stores its settings as a new
    // race of it gets them and prints the program's header. False, and
    // nothing changed, for another configuration or when the store fails.
    bool changeConfiguration(const QString &idConfiguration);

    // Publishes object to the race's QML context under name (the program's
    // maker publishes the program and its lists).
    void publish(const QString &name, QObject *object);
    // The places of timeToBeatItems.
    static constexpr std::size_t TIME_TO_BEAT_AHEAD = 0;
    static constexpr std::size_t TIME_TO_BEAT_TO_BEAT = 1;
    static constexpr std::size_t TIME_TO_BEAT_LEADER = 2;
    static constexpr int TRACK_FLAGS = 8;

    // A reference passage time of a logical channel with the window allowed
    // before and after it.
    struct ReferenceData
    {
        qint64 Time = 0; // ticks
        qint64 LowerGap = 0; // seconds
        qint64 UpperGap = 0; // seconds
    };

    RunningRace(QQmlContext *qmlContext, EntityPtr<Entities::Race> race, bool isNew, QObject *parent = nullptr);
    ~RunningRace() override;

    // Opens the race: its displayboard, link, start light and modem, its
    // program object, its fifteen list models and (single start, group start,
    // show jumping) its time-to-beat worker, each published to QML; the
    // header printed (not in race recovery, and only with printHeader); the
    // race parameters applied, then those of settingsFileName when given.
    // What goes wrong reaches the caller; the objects made so far stay for
    // closeThreads and closeRace.
    void init(const QString &settingsFileName, bool printHeader);
    // Stops the race's workers and empties the six raw-event buffers (their
    // journal rows stay unconfirmed, so the next opening gives the inputs
    // back); a second call does nothing. A failure is logged and passed on.
    void closeThreads();
    // Saves the race parameters and deletes the objects of the race, each
    // context name cleared before its object goes; then clears the
    // Application's isRaceClosing, also when a step fails (logged).
    void closeRace();

    // Stores a copy of the record as a new row of the race's synchronisation
    // table, then emits newSynchronization; a store failure reaches the caller.
    void addSynchronization(EntityPtr<Entities::Synchronizatione> synchronization);
    EntityList<Entities::Synchronizatione> getSynchronizations();

    // --- the QML interface, in the order QML and the meta-object readers rely on

    // channel map and runs
    // 0 for a channel without entry.
    Q_INVOKABLE uint getPhysic2Logic(int physicalChannel) const;
    Q_INVOKABLE void setPhysic2Logic(int index, uint value);
    Q_INVOKABLE bool getRunsForTotal(int run) const;
    Q_INVOKABLE void setRunsForTotal(int index, bool value);
    // Every run 0 to 999 takes value.
    Q_INVOKABLE void resetRunsForTotal(bool value);
    // Only run counts for the total.
    Q_INVOKABLE void resetRunForTotal(int run);
    // No run counts.
    Q_INVOKABLE void resetRunForTotal();
    // The runs that count, ascending.
    Q_INVOKABLE QVariantList getListRunsForTotal() const;

    // reference times
    Q_INVOKABLE qlonglong getReferenceTimes(int index) const;
    Q_INVOKABLE void setReferenceTimes(int index, qlonglong value);
    // Every value, ascending by index.
    Q_INVOKABLE QVariantList getListReferenceTimes() const;
    // Replaces the map: run i + 1 takes list[i].
    Q_INVOKABLE void setListReferenceTimes(const QVariantList &list);

    // inputs and lines
    Q_INVOKABLE bool getIsNormallyClosed(int index) const;
    // Emits isNormallyClosedChanged when the entry changes.
    Q_INVOKABLE void setIsNormallyClosed(int index, bool value);
    Q_INVOKABLE bool getLineStatusStart(int logicalChannel) const;
    Q_INVOKABLE void setLineStatusStart(int index, bool value);
    Q_INVOKABLE bool getLineStatusLap(int logicalChannel) const;
    Q_INVOKABLE void setLineStatusLap(int index, bool value);
    Q_INVOKABLE bool getLineStatusStop(int logicalChannel) const;
    Q_INVOKABLE void setLineStatusStop(int index, bool value);
    Q_INVOKABLE bool getLineStatusAux(int logicalChannel) const;
    Q_INVOKABLE void setLineStatusAux(int index, bool value);
    // The logical channels that the line map holds as true, ascending.
    Q_INVOKABLE QVariantList getListLineStatusStart() const;
    Q_INVOKABLE QVariantList getListLineStatusLap() const;
    Q_INVOKABLE QVariantList getListLineStatusStop() const;
    Q_INVOKABLE QVariantList getListLineStatusAux() const;
    Q_INVOKABLE void resetAllLineStatus();
    Q_INVOKABLE void resetLineStatusStart();
    Q_INVOKABLE void resetLineStatusLap();
    Q_INVOKABLE void resetLineStatusStop();
    Q_INVOKABLE void resetLineStatusAux();

    // speed lengths
    Q_INVOKABLE uint getAverageSpeedLength(int logicalChannel) const;
    // Length 0 removes the entry.
    Q_INVOKABLE void setAverageSpeedLength(int index, uint value);
    Q_INVOKABLE bool isExistAverageSpeedLength() const;
    // The lengths that are neither 0 nor 65526, ascending by channel.
    Q_INVOKABLE QVariantList getListAverageSpeedLength() const;
    // The channels whose length is not 0 (65526 included).
    Q_INVOKABLE QVariantList getListAverageSpeedLogicalChannel() const;
    Q_INVOKABLE void resetAverageSpeedLength();
    Q_INVOKABLE uint getRadioSpeedLength(int logicalChannel) const;
    Q_INVOKABLE void setRadioSpeedLength(int index, uint value);
    Q_INVOKABLE bool isExistRadioSpeedLength() const;
    Q_INVOKABLE QVariantList getListRadioSpeedLength() const;
    Q_INVOKABLE QVariantList getListRadioSpeedLogicalChannel() const;
    Q_INVOKABLE void resetRadioSpeedLength();

    // reference data
    // {"Time", "LowerGap", "UpperGap", "LogicalChannel"} per entry, ascending.
    Q_INVOKABLE QVariantList getListReferenceData() const;
    // Replaces the map from [logical channel, Time, LowerGap, UpperGap]
    // elements; a shorter element is skipped.
    Q_INVOKABLE void setListReferenceData(const QVariantList &list);

    // program predicates
    Q_INVOKABLE bool isSingleStart() const;
    Q_INVOKABLE bool isGroupStart() const;
    Q_INVOKABLE bool isSingleGroupStart() const;
    Q_INVOKABLE bool isParallelOrDualTimer() const;
    Q_INVOKABLE bool isDualTimer() const;
    Q_INVOKABLE bool isShowJumping() const;
    Q_INVOKABLE bool isParallelSlalom() const;
    Q_INVOKABLE bool isPcOnline() const;
    Q_INVOKABLE bool isSimpleStopwatch() const;
    Q_INVOKABLE bool isSwimming() const;
    Q_INVOKABLE bool isTrainingLight() const;
    Q_INVOKABLE bool isVintageCarsTraining() const;
    Q_INVOKABLE bool isAStopwatch() const;
    Q_INVOKABLE bool isVintageCarsRace() const;
    Q_INVOKABLE bool isVintageCarsPcOnline() const;

    // hold-offs
    // The hold-off in milliseconds of the first input (1 to 560, never the
    // keys 5 to 8) carrying the logical channel; 0 without one.
    Q_INVOKABLE qlonglong getHoldoffTimes(uint logicalChannel) const;
    // The hold-off of every input (1 to 560 but the keys) that carries the
    // logical channel, or of every input for 65531; the radio and remote
    // banks keep at least 50 ticks. Leaves an entry in both maps for every
    // input.
    Q_INVOKABLE void setHoldoffTimes(uint logicalChannel, qlonglong holdoffMillis);
    // Inputs 1 to 175 (not the keys) carrying an even (tubes) or odd
    // (manuals) logical channel; then saveHoldoffTimes.
    Q_INVOKABLE void setHoldoffTimesTubes(qlonglong holdoffMillis);
    Q_INVOKABLE void setHoldoffTimesManuals(qlonglong holdoffMillis);
    // 0, then 65535 (not for a vintage-car race), then the other logical
    // channels in use, ascending, each once.
    Q_INVOKABLE QVariantList getListPhysic2Logic() const;

    // parameter storage
    // Empty fileName: the open race's database; else a settings file. False
    // when a key or the file could not be written.
    Q_INVOKABLE bool saveRaceParameters(const QString &fileName = QString());
    // Without CurrentRun, IsForerunnerEnabled and DisplayboardNumber for a
    // file or a message.
    Q_INVOKABLE void saveRunningRaceParameters(bool isXmlOrJsonFile = false);
    Q_INVOKABLE void savePrinterParameters();
    Q_INVOKABLE void saveClimaParameters();
    Q_INVOKABLE void saveSemaParameters();
    Q_INVOKABLE void saveModemParameters();
    Q_INVOKABLE void saveRealTimeRankingParameters();
    Q_INVOKABLE void saveDisplayboardParameters();
    Q_INVOKABLE void saveSerialParameters();
    // The whole race, GUI thread. Empty fileName: the open race's database.
    // A settings file (suffix "vek") is read as such; any other file must
    // pass the race-database import check and is read through a connection
    // of its own: its first race's parameters, and on the operator's yes its
    // athletes and groups, are taken into the open race, which is then saved.
    // False after any error, and for a race database without races.
    Q_INVOKABLE bool loadRaceParameters(const QString &fileName = QString());

    // settings files
    // Whether the settings file is one of the open race's program.
    Q_INVOKABLE bool checkToImportConfiguration(const QString &fileName);
    Q_INVOKABLE bool importConfiguration(const QString &fileName);
    // Writes a new settings file, or replaces a settings file, atomically;
    // false, touching nothing, for any other file at that path.
    Q_INVOKABLE bool exportConfiguration(const QString &fileName);

    // partial saves
    // One or a few keys each; an error is logged under the writer's name and
    // passed on.
    Q_INVOKABLE void saveLinesStatus();
    Q_INVOKABLE void saveLinesAssignment();
    Q_INVOKABLE void saveHoldoffTimes();
    Q_INVOKABLE void saveIsNormallyClosed();
    Q_INVOKABLE void saveRunsForTotal();
    Q_INVOKABLE void saveAverageSpeedLeng();
    Q_INVOKABLE void saveRadioSpeedLeng();
    Q_INVOKABLE void saveReferenceData();
    Q_INVOKABLE void saveReferenceTimes();
    // Also hands the four noise filters to the hardware.
    Q_INVOKABLE void saveNoiseFilter();

    // others
    Q_INVOKABLE QString getSpeedString() const;
    // Builds the message on the global pool and emits netDataReady with it,
    // when something changed (or completeParameters, or force) and the
    // PC-to-PC link is active. A complete message asked for while another
    // has not started building is that one: it reads the parameters then.
    Q_INVOKABLE void sendNetData(bool completeParameters = false, bool force = false);
    // Keeps form as the running program's form (deleting the one before);
    // the QML engine never deletes it.
    Q_INVOKABLE void setPrgForm(QObject *form);
    // Takes the reference windows of the race from the passages of bib in
    // run, each window seconds wide on both sides; false, leaving them as
    // they were, when no passage gives a time.
    Q_INVOKABLE bool importReferenceData(int bibNumber, int run, int seconds);
    Q_INVOKABLE bool showPenaltyInRanking(int run);
    // Whether any input of the ten input-device banks is assigned.
    Q_INVOKABLE bool isPennetDefined() const;

    // --- operations on the parameter maps (none writes the store unless said)
    // The radio and remote banks keep at least 50 ticks.
    void ensureHoldoffEntries();
    // Sets the hardware lock of every line type whose map holds a lap
    // channel (1 to 61440) as true.
    void setAllLinesLocked(bool locked);
    // Sets the hardware lock of every line type whose map holds the channel.
    void setLineLocked(bool locked, int logicalChannel);
    // Both at once, in one hardware write: the lines of the channels, and
    // those holding a lap channel when lapLines. A page sees the whole lock
    // or none of it, so the operator's unlock never meets a part still to come.
    void setLinesLocked(bool locked, const QVector<int> &logicalChannels, bool lapLines);
    void setSharedItem(EntityPtr<Entities::StartingList> item);

    // --- race parameters: reading. Any thread; none throws: a store error
    // is logged and reads as absent.
    // The stored text; an invalid QVariant when the key is absent.
    QVariant loadValue(const QVariant &idRace, const QString &key);
    bool isExistValue(const QVariant &idRace, const QString &key);
    // defaultValue when the key is absent, else the text read as the type.
    int loadIntValue(const QVariant &idRace, const QString &key, int defaultValue);
    uint loadUIntValue(const QVariant &idRace, const QString &key, uint defaultValue);
    // A 64-bit decimal narrowed to 32 bits.
    int loadLongValue(const QVariant &idRace, const QString &key, int defaultValue);
    qint64 loadLongLongValue(const QVariant &idRace, const QString &key, qint64 defaultValue);
    bool loadBoolValue(const QVariant &idRace, const QString &key, bool defaultValue);
    double loadDoubleValue(const QVariant &idRace, const QString &key, double defaultValue);
    QString loadStringValue(const QVariant &idRace, const QString &key, const QString &defaultValue);
    // defaultValue also for a blank text.
    boost::optional<uint> loadOptionalUIntValue(const QVariant &idRace, const QString &key,
                                                const boost::optional<uint> &defaultValue);
    boost::optional<qint64> loadOptionalLongLongValue(const QVariant &idRace, const QString &key,
                                                      const boost::optional<qint64> &defaultValue);

    // --- race parameters: writing. saveValue writes one key of the open
    // race (a null text as the empty one); it never throws: a store error is
    // logged, the key is not written and the answer is false, which also
    // makes the whole-race procedure under way answer false.
    bool saveValue(const QString &key, const QString &text);

    // The groups of keys, each read and written in its table's order.
    void loadRunningRaceParameters(const QVariant &idRace, bool fromFile);
    void loadPrinterParameters(const QVariant &idRace);
    void loadSerialParameters(const QVariant &idRace);
    void loadDisplayboardParameters(const QVariant &idRace);
    void loadDisplayboards(const QVariant &idRace);
    void loadSemaParameters(const QVariant &idRace);
    void loadModemParameters(const QVariant &idRace);
    void loadSingleStartParameters(const QVariant &idRace);
    void loadDualTimerParameters(const QVariant &idRace);
    void loadParallelSlalomParameters(const QVariant &idRace);
    void loadPcOnlineParameters(const QVariant &idRace);
    void loadShowJumpingParameters(const QVariant &idRace);
    void loadSimpleStopwatchParameters(const QVariant &idRace);
    void loadSwimmingParameters(const QVariant &idRace);
    void loadTrainingLightParameters(const QVariant &idRace);
    void loadVintageCarsTrainingParameters(const QVariant &idRace);
    void saveDisplayboards();
    void saveSingleStartParameters();
    void saveDualTimerParameters();
    void saveParallelSlalomParameters();
    void savePcOnlineParameters();
    void saveShowJumpingParameters();
    void saveSimpleStopwatchParameters();
    void saveSwimmingParameters();
    void saveTrainingLightParameters();
    void saveVintageCarsTrainingParameters();

    // --- race parameters as a JSON message of type "Commands"
    // The program set ("RaceSettings") or the complete set ("Settings"); the
    // empty text after an error. PhoneNumbers is never part of it.
    QString getJsonRaceParameters(bool completeParameters, bool framed);
    QString convertToJSonString(const QString &section, const QJsonObject &parameters, bool framed);
    // Applies a received "Data" array of section "Settings" or
    // "RaceSettings" (other sections are ignored), only while the operator
    // allows it (isNetCommandsAllowed): otherwise it is refused and logged.
    void convertJSonArray(const QString &section, const QJsonArray &data);
    // Applies one parameters object (PhoneNumbers is not taken) and asks the
    // program worker to reload; false after an error.
    bool setJsonRaceParameters(QJsonObject *parameters, bool completeParameters);
    // Waits until no message of sendNetData is being built.
    void waitForNetData();
    // The operator setting "AllowCommandsFromNet" (false unless set): whether
    // "Commands" messages of peers are applied.
    static bool isNetCommandsAllowed();
    static void setNetCommandsAllowed(bool allowed);

    // --- not for QML
    // Whether the lock of a line type is on and its map holds the channel.
    bool isLineLocked(int logicalChannel) const;
    // Whether a locked line type holds a lap channel (1 to 61440).
    bool isAnyLineLocked() const;
    // Whether time lies in the channel's reference window (bounds inside);
    // true without a window.
    bool getLapReference(int logicalChannel, qint64 time) const;
    bool findReferenceTime(int logicalChannel) const;
    EntityPtr<Entities::StartingList> getSharedItem() const;
    // Every input 10,000 ticks, the keys 5 to 8 2,500, the start line 25,000.
    void resetHoldoffTimes();
    // Default hold-offs, every input unassigned, runs 0 to 999 counting for
    // the total, the speed-unit texts, the noise filters to the hardware.
    void resetRaceState();

    // --- identity and life cycle
    EntityPtr<Entities::Race> race() const { return m_race; }
    QVariant getIdRace() const;
    Vek3Enum::RaceStatus isNewRace() const { return m_isNewRace; }
    bool isInitialized() const { return m_isInitialized; }
    bool threadsClosed() const { return m_threadsClosed; }
    int programType() const { return m_programType; }
    void setProgramType(int value) { m_programType = value; }

    // --- properties
    bool isExitProgram() const { return m_isExitProgram; }
    // Set by the program's page while the operator has left it.
    // Vek3Enum::TimePrecision code of the shown decimals. Setting it moves
    // the step to the code's unit and keeps the rounding digit.
    uint timePrecision() const { return m_timePrecision; }
    void setTimePrecision(uint code);
    // The rounding digit: tenths of a precision unit from which a time is
    // rounded up.
    qint64 timeRounding() const;
    void setTimeRounding(qint64 digit);
    // Ticks of one unit of the precision.
    qint64 timePrecisionStep() const { return m_timePrecisionStep; }
    // Remainder from which a time is rounded up; 0: never.
    qint64 timeRoundingThreshold() const { return m_timeRoundingThreshold; }
    bool isForerunnerEnabled() const { return m_isForerunnerEnabled; }
    // Stores the switch, then (unless a race is being recovered) clears the
    // board and prints the forerunner banner, or re-enables the board and
    // prints its end.
    void setIsForerunnerEnabled(bool value);
    bool isCronoCut() const { return m_isCronoCut; }
    bool isIaafRule() const { return m_isIaafRule; }
    bool isGapEnabled() const { return m_isGapEnabled; }
    bool isMultibase() const { return m_isMultibase; }
    Vek3Enum::SpeedUnit speedUnit() const { return m_speedUnit; }
    Vek3Enum::SpeedMaxRange speedMaxRange() const { return m_speedMaxRange; }
    Vek3Enum::DisplayMode displayMode() const { return m_displayMode; }
    bool isOnlySeconds() const { return m_isOnlySeconds; }
    Vek3Enum::RankType rankType() const { return m_rankType; }
    Vek3Enum::TieMode tieMode() const { return m_tieMode; }
    uint bestTimeOfRuns() const { return m_bestTimeOfRuns; }
    bool isHandlePenaltiesWithoutTimes() const { return m_isHandlePenaltiesWithoutTimes; }
    Vek3Enum::PenaltyMode penaltyMode() const { return m_penaltyMode; }
    Vek3Enum::ReferenceTimeType referenceTimeType() const { return m_referenceTimeType; }
    // The low 32 bits of the 64-bit factor.
    int penaltyFactorInTime() const { return static_cast<int>(m_penaltyFactorInTime); }
    qint64 maxReferenceTime() const { return m_maxReferenceTime; }
    Vek3Enum::PointPrecision precisionReferenceTime() const { return m_precisionReferenceTime; }
    bool isOrlemFilterEnabled() const { return m_isOrlemFilterEnabled; }
    bool useAveragePenalty() const { return m_useAveragePenalty; }
    bool isNoiseFilterStartOn() const { return m_isNoiseFilterStartOn; }
    bool isNoiseFilterLapOn() const { return m_isNoiseFilterLapOn; }
    bool isNoiseFilterStopOn() const { return m_isNoiseFilterStopOn; }
    bool isNoiseFilterAuxOn() const { return m_isNoiseFilterAuxOn; }
    bool isUseAthleteReferenceTime() const { return m_isUseAthleteReferenceTime; }
    // Ticks of one unit of the penalty points.
    Vek3Enum::PointPrecision pointPrecision() const { return m_pointPrecision; }
    Vek3Enum::PenaltyPointVisualizationMode penaltyPointVisualizationMode() const
    {
        return m_penaltyPointVisualizationMode;
    }
    uint currentRun() const { return m_currentRun; }
    // Makes run the current run, stores it (and, unless 0, makes it the run
    // of the ranking and starting-list forms), then redoes the ranking and
    // shows the run's starting list; nothing for the current run.
    void setCurrentRun(int run);
    // A program restoring its own saved values: the run, neither stored
    // nor announced.
    void restoreCurrentRun(uint run) { m_currentRun = run; }
    uint lapToBeStop() const { return m_lapToBeStop; }
    bool isGroupMode() const { return m_isGroupMode; }
    bool lockKeyDeleteEvents() const { return m_lockKeyDeleteEvents; }
    bool isPrintDataFromNet() const { return m_isPrintDataFromNet; }
    bool isSendConfigurationFromNet() const { return m_isSendConfigurationFromNet; }
    bool isSendDisplayboardConfigFromNet() const { return m_isSendDisplayboardConfigFromNet; }
    bool isSendStartGroupForAll() const { return m_isSendStartGroupForAll; }
    int rankingFormRun() const { return m_rankingFormRun; }
    QString rankingFormGroup() const { return m_rankingFormGroup.get(); }
    int rankingFormLapNumber() const { return m_rankingFormLapNumber; }
    int rankingFormSpeedBase() const { return m_rankingFormSpeedBase; }
    int rankingFormBibNumber() const { return m_rankingFormBibNumber; }
    int startingListFormRun() const { return m_startingListFormRun; }
    int disqualifiedFormType() const { return m_disqualifiedFormType; }
    Vek3Enum::RankingType rankingType() const { return m_rankingType; }
    Vek3Enum::RankingSubTypeTime rankingSubTypeTime() const { return m_rankingSubTypeTime; }
    Vek3Enum::RankingSubTypeIntermediate rankingSubTypeIntermediate() const { return m_rankingSubTypeIntermediate; }
    Vek3Enum::RankingSubTypeSpeed rankingSubTypeSpeed() const { return m_rankingSubTypeSpeed; }
    Vek3Enum::RankingColor rankingColor() const { return m_rankingColor; }
    bool isGroupRunEnabled() const { return m_isGroupRunEnabled; }
    int timeToRefreshListView() const { return m_timeToRefreshListView; }
    int displayboardNumber() const { return m_displayboardNumber; }
    void setDisplayboardNumber(int value);
    bool isSettingChanged() const { return m_isSettingChanged; }
    bool isCreateNewEventAfterChanges() const { return m_isCreateNewEventAfterChanges; }
    bool isDisplayEventLockedWithPopup() const { return m_isDisplayEventLockedWithPopup; }
    Vek3Enum::EmulatorDisplayboardType emulatorDisplayboardType() const { return m_emulatorDisplayboardType; }
    int emulatorDisplayboardRows() const { return m_emulatorDisplayboardRows; }
    int emulatorDisplayboardColumns() const { return m_emulatorDisplayboardColumns; }
    float emulatorDisplayboardZoom() const { return m_emulatorDisplayboardZoom; }
    // Each stores a changed value and its key, then notifies.
    void setEmulatorDisplayboardType(Vek3Enum::EmulatorDisplayboardType value);
    void setEmulatorDisplayboardRows(int value);
    void setEmulatorDisplayboardColumns(int value);
    void setEmulatorDisplayboardZoom(float value);
    Vek3Enum::PenaltyOrder penaltyOrder() const { return m_penaltyOrder; }
    // Written directly, as a program's defaults are; the race parameter
    // "PenaltyOrder" stores it.
    void setPenaltyOrder(Vek3Enum::PenaltyOrder value) { m_penaltyOrder = value; }

    // --- direct property writes: a change is stored and notified; nothing
    // is saved (storing the parameters is saveRaceParameters).
    void setIsExitProgram(bool value);
    // A program's worker clears isExitProgram as its rebuild begins, unless
    // left answers true (its page left: the worker is paused). The check
    // and the clear are one step against setIsExitProgram, so a page that
    // leaves while the rebuild runs is never taken back: it pauses the
    // worker before it raises the flag. Any thread.
    void clearIsExitProgramUnless(const std::function<bool()> &left);
    void setIsCronoCut(bool value) { writeProperty(m_isCronoCut, value); }
    void setIsIaafRule(bool value) { writeProperty(m_isIaafRule, value); }
    void setIsGapEnabled(bool value) { writeProperty(m_isGapEnabled, value); }
    void setIsMultibase(bool value) { writeProperty(m_isMultibase, value, &RunningRace::isMultibaseChanged); }
    void setSpeedUnit(Vek3Enum::SpeedUnit value) { writeProperty(m_speedUnit, value); }
    void setSpeedMaxRange(Vek3Enum::SpeedMaxRange value)
    {
        writeProperty(m_speedMaxRange, value, &RunningRace::speedMaxRangeChanged);
    }
    void setDisplayMode(Vek3Enum::DisplayMode value) { writeProperty(m_displayMode, value); }
    void setIsOnlySeconds(bool value) { writeProperty(m_isOnlySeconds, value); }
    void setRankType(Vek3Enum::RankType value) { writeProperty(m_rankType, value); }
    void setTieMode(Vek3Enum::TieMode value) { writeProperty(m_tieMode, value); }
    void setBestTimeOfRuns(uint value) { writeProperty(m_bestTimeOfRuns, value); }
    void setIsHandlePenaltiesWithoutTimes(bool value) { writeProperty(m_isHandlePenaltiesWithoutTimes, value); }
    void setPenaltyMode(Vek3Enum::PenaltyMode value) { writeProperty(m_penaltyMode, value); }
    void setReferenceTimeType(Vek3Enum::ReferenceTimeType value)
    {
        writeProperty(m_referenceTimeType, value, &RunningRace::referenceTimeTypeChanged);
    }
    void setMaxReferenceTime(qint64 value)
    {
        writeProperty(m_maxReferenceTime, value, &RunningRace::maxReferenceTimeChanged);
    }
    void setPrecisionReferenceTime(Vek3Enum::PointPrecision value) { writeProperty(m_precisionReferenceTime, value); }
    void setIsOrlemFilterEnabled(bool value) { writeProperty(m_isOrlemFilterEnabled, value); }
    void setUseAveragePenalty(bool value) { writeProperty(m_useAveragePenalty, value); }
    void setIsNoiseFilterStartOn(bool value) { writeProperty(m_isNoiseFilterStartOn, value); }
    void setIsNoiseFilterLapOn(bool value) { writeProperty(m_isNoiseFilterLapOn, value); }
    void setIsNoiseFilterStopOn(bool value) { writeProperty(m_isNoiseFilterStopOn, value); }
    void setIsNoiseFilterAuxOn(bool value) { writeProperty(m_isNoiseFilterAuxOn, value); }
    void setIsUseAthleteReferenceTime(bool value) { writeProperty(m_isUseAthleteReferenceTime, value); }
    void setPointPrecision(Vek3Enum::PointPrecision value)
    {
        writeProperty(m_pointPrecision, value, &RunningRace::pointPrecisionChanged);
    }
    void setPenaltyPointVisualizationMode(Vek3Enum::PenaltyPointVisualizationMode value)
    {
        writeProperty(m_penaltyPointVisualizationMode, value, &RunningRace::penaltyPointVisualizationModeChanged);
    }
    void setLapToBeStop(uint value) { writeProperty(m_lapToBeStop, value, &RunningRace::lapToBeStopChanged); }
    void setIsGroupMode(bool value) { writeProperty(m_isGroupMode, value, &RunningRace::isGroupModeChanged); }
    void setLockKeyDeleteEvents(bool value) { writeProperty(m_lockKeyDeleteEvents, value); }
    void setIsPrintDataFromNet(bool value) { writeProperty(m_isPrintDataFromNet, value); }
    void setIsSendConfigurationFromNet(bool value) { writeProperty(m_isSendConfigurationFromNet, value); }
    void setIsSendDisplayboardConfigFromNet(bool value) { writeProperty(m_isSendDisplayboardConfigFromNet, value); }
    void setIsSendStartGroupForAll(bool value) { writeProperty(m_isSendStartGroupForAll, value); }
    void setRankingFormRun(int value) { writeProperty(m_rankingFormRun, value, &RunningRace::rankingFormRunChanged); }
    void setRankingFormLapNumber(int value)
    {
        writeProperty(m_rankingFormLapNumber, value, &RunningRace::rankingFormLapNumberChanged);
    }
    void setRankingFormSpeedBase(int value)
    {
        writeProperty(m_rankingFormSpeedBase, value, &RunningRace::rankingFormSpeedBaseChanged);
    }
    void setRankingFormBibNumber(int value)
    {
        writeProperty(m_rankingFormBibNumber, value, &RunningRace::rankingFormBibNumberChanged);
    }
    void setStartingListFormRun(int value)
    {
        writeProperty(m_startingListFormRun, value, &RunningRace::startingListFormRunChanged);
    }
    void setDisqualifiedFormType(int value)
    {
        writeProperty(m_disqualifiedFormType, value, &RunningRace::disqualifiedFormTypeChanged);
    }
    void setRankingType(Vek3Enum::RankingType value)
    {
        writeProperty(m_rankingType, value, &RunningRace::rankingTypeChanged);
    }
    void setRankingSubTypeTime(Vek3Enum::RankingSubTypeTime value)
    {
        writeProperty(m_rankingSubTypeTime, value, &RunningRace::rankingSubTypeTimeChanged);
    }
    void setRankingSubTypeIntermediate(Vek3Enum::RankingSubTypeIntermediate value)
    {
        writeProperty(m_rankingSubTypeIntermediate, value, &RunningRace::rankingSubTypeIntermediateChanged);
    }
    void setRankingSubTypeSpeed(Vek3Enum::RankingSubTypeSpeed value)
    {
        writeProperty(m_rankingSubTypeSpeed, value, &RunningRace::rankingSubTypeSpeedChanged);
    }
    void setRankingColor(Vek3Enum::RankingColor value)
    {
        writeProperty(m_rankingColor, value, &RunningRace::rankingColorChanged);
    }
    void setIsGroupRunEnabled(bool value)
    {
        writeProperty(m_isGroupRunEnabled, value, &RunningRace::isGroupRunEnabledChanged);
    }
    void setTimeToRefreshListView(int value)
    {
        writeProperty(m_timeToRefreshListView, value, &RunningRace::timeToRefreshListViewChanged);
    }
    void setIsNewRace(Vek3Enum::RaceStatus value) { writeProperty(m_isNewRace, value, &RunningRace::isNewRaceChanged); }
    void setIsSettingChanged(bool value) { writeProperty(m_isSettingChanged, value); }
    void setIsCreateNewEventAfterChanges(bool value)
    {
        writeProperty(m_isCreateNewEventAfterChanges, value, &RunningRace::isCreateNewEventAfterChangesChanged);
    }
    void setIsDisplayEventLockedWithPopup(bool value)
    {
        writeProperty(m_isDisplayEventLockedWithPopup, value, &RunningRace::isDisplayEventLockedWithPopupChanged);
    }
    // Sign-extended into the 64-bit factor.
    void setPenaltyFactorInTime(int value) { writeProperty(m_penaltyFactorInTime, qint64(value)); }
    void setRankingFormGroup(const QString &value);

    // The second flag of track 0: in a simple-stopwatch race, set when the
    // board's command group 0 has nothing pending.
    std::atomic<bool> &simpleStopwatchBoardFree() { return trackFlags[1]; }

    // --- the maps (each behind its own lock)
    // The automatic start sequences, in the order they were defined; only
    // the printer reads them.
    Guarded<QVector<AutostartSequence>> autostartSequences;
    GuardedMap<int, uint> physic2logic;
    GuardedMap<int, qint64> holdoffTimes;
    GuardedMap<int, bool> lineStatusStart;
    GuardedMap<int, bool> lineStatusLap;
    GuardedMap<int, bool> lineStatusStop;
    GuardedMap<int, bool> lineStatusAux;
    GuardedMap<int, bool> isNormallyClosed;
    GuardedMap<int, uint> averageSpeedLength;
    GuardedMap<int, uint> radioSpeedLength;
    GuardedMap<int, qint64> referenceTimes;
    GuardedMap<int, ReferenceData> referenceData;
    GuardedMap<int, QString> speedStrings;

    // Two flags per dual-timer track 0 to 3 (track t owns 2t and 2t + 1),
    // set by one thread and cleared by another.
    std::array<std::atomic<bool>, TRACK_FLAGS> trackFlags{};
    // Cleared by the program object or its worker when it starts working on
    // the race.
    std::atomic<bool> isJustOpened{true};
    // Whether the rankings keep time penalties over the maximum time as
    // penalties; the program clears it where they are to be subtracted.
    std::atomic<bool> rankingPenaltyFlag{true};
    // The boards' running-time flags: the first is set when a board's
    // running time starts, the second by the parallel slalom's second track.
    std::array<std::atomic<bool>, 2> runningTimeFlags{};
    // Set by the finish line when it has queued a board running time and when
    // it has started the cyclic one; an input of the second radio bank old
    // enough to be taken clears both.
    std::atomic<bool> runningTimeQueued{false};
    std::atomic<bool> runningTimeStarted{false};
    // The ranking pages the boards still have to show; the ranking pages
    // take one each under its lock.
    Guarded<qint32> rankingPageCount;
    // The time the two-lane time pages subtract from the running time.
    Guarded<boost::optional<qint64>> currentReferenceRecord;
    // Non-zero while the two-lane boards compare the two tracks.
    std::atomic<int> twoLaneStateValue{0};

    // --- the mutexes of the race
    QRecursiveMutex parametersMutex;
    mutable QMutex sharedItemMutex;
    mutable QMutex timeToBeatMutex;
    mutable QMutex timeToBeatStateMutex;

    // The time to beat of the athlete on course, written by the time-to-beat
    // worker only, under timeToBeatMutex: the 1-based ranking position the
    // running time would take (none: nothing to show), and the rows ahead,
    // to beat and of the leader (TIME_TO_BEAT_AHEAD, _TO_BEAT, _LEADER).
    boost::optional<unsigned> timeToBeatPosition;
    std::array<EntityPtr<Entities::Ranking>, 3> timeToBeatItems;
    // The boards count it down; guarded by timeToBeatMutex.
    int timeToBeatRepeatCount = 0;
    // Raised by the boards, served by the time-to-beat worker; guarded by
    // timeToBeatStateMutex.
    bool timeToBeatResetRequest = false;

    // --- the objects of the race (null until made; made by init, deleted by
    // closeRace, each published to QML under its context name while it lives)
    std::atomic<RunningDisplayboard *> displayboard{nullptr};
    // The PC-to-PC link and the start light, which the intake reads at any time.
    // A thread that the close does not stop first reads the link through
    // lookAtNet.
    std::atomic<VekNet *> net{nullptr};
    // Runs look on the link (null: none) from any thread; the close deletes
    // the link only once no look holds it. A look is short and waits for no
    // other thread.
    template <class Look>
    auto lookAtNet(Look &&look) const
    {
        std::shared_lock<std::shared_mutex> holding(m_netLooks);
        return look(net.load());
    }
    // The link taken out of the race once no look holds it (GUI thread, at
    // the close); the caller deletes it.
    VekNet *takeNet();
    std::atomic<Sema *> sema{nullptr};
    TimeToBeatThread *timeToBeatThread = nullptr;
    StartingListsListModelEx *nextStartingListModel = nullptr;
    AthletesListModelEx *athletesModel = nullptr;
    EventsListModelEx *eventsModel = nullptr;
    GroupsListModelEx *groupsModel = nullptr;
    GroupBibsListModelEx *groupBibsModel = nullptr;
    PointsListModelEx *pointModel = nullptr;
    AvailableDisplayboardsListModel *availableDisplayboardModel = nullptr;
    RunDefinitionsListModelEx *runDefinitionsModel = nullptr;
    NextTosListModelEx *nextToModel = nullptr;
    VekNetListModel *netListModel = nullptr;
    ResultsListModel *resultsModel = nullptr;
    // The open race's program for any thread (empty before init and after
    // closeRace): a reader keeps it alive while it holds it.
    ProgramHold program() const { return std::atomic_load(&m_program); }
    // Hands out a program made elsewhere (not owned) in place of the race's
    // own, until lendProgram(nullptr) takes it back; both wait for readers
    // of the one handed out before.
    void lendProgram(TimingProgram *program);
    // Typed views of the same one program, for QML and the program's own
    // code; the GUI thread's only.
    // The single-start program object of either code; of code 0 and of code 1.
    PrgSingleStart *prgPsegStart = nullptr;
    PrgSingleStart *prgSingleStart = nullptr;
    PrgSingleStart *prgGroupStart = nullptr;
    PrgPcOnline *prgPcOnline = nullptr;
    PrgSimpleStopwatch *prgSimpleStopwatch = nullptr;
    PrgShowJumping *prgShowJumping = nullptr;
    PrgSwimming *prgSwimming = nullptr;
    PrgParallelSlalom *prgParallelSlalom = nullptr;
    PrgDualTimer *prgDualTimer = nullptr;
    PrgBaseDual *prgBaseDual = nullptr;
    PrgTrainingLight *prgTrainingLight = nullptr;
    PrgVintageCarsTraining *prgVintageCarsTraining = nullptr;
    Modem *modem = nullptr;
    RankingsListModelEx *rankingModel = nullptr;
    RankingsListModelEx *realTimeRankingModel = nullptr;
    StartingListsListModelEx *startingListModel = nullptr;
    DisplayboardsListModelEx *displayboardModel = nullptr;
    // The Application's, not owned; null without an Application.
    Printer *const printer;
    Serial *const serial;

signals:
    void currentRunChanged();
    void idRaceChanged();
    void isGroupRunEnabledChanged();
    void lapToBeStopChanged();
    void isGroupModeChanged();
    void isForerunnerEnabledChanged(bool value);
    void rankingFormRunChanged();
    void rankingFormGroupChanged();
    void rankingFormLapNumberChanged();
    void rankingFormSpeedBaseChanged();
    void rankingFormBibNumberChanged();
    void rankingTypeChanged();
    void rankingSubTypeTimeChanged();
    void rankingSubTypeIntermediateChanged();
    // No property notifies with it.
    void rankingSubTypeBibNumberChanged();
    void rankingSubTypeSpeedChanged();
    void rankingColorChanged();
    void startingListFormRunChanged();
    void disqualifiedFormTypeChanged();
    void speedMaxRangeChanged();
    void isMultibaseChanged();
    void isNormallyClosedChanged(int index, bool value);
    void pointPrecisionChanged();
    void penaltyPointVisualizationModeChanged();
    void timeToRefreshListViewChanged();
    void setTimeRoundingChanged();
    void setTimePrecisionChanged();
    void isNewRaceChanged();
    void displayboardNumberChanged();
    void isCreateNewEventAfterChangesChanged();
    void isDisplayEventLockedWithPopupChanged();
    void referenceTimeTypeChanged();
    void maxReferenceTimeChanged();
    void netDataReady(const QString &netData);
    void newSynchronization();
    void emulatorDisplayboardTypeChanged();
    void emulatorDisplayboardRowsChanged();
    void emulatorDisplayboardColumnsChanged();
    void emulatorDisplayboardZoomChanged();

private:
    friend class RaceParameterKeys;
    // A sport preset sets the current run without storing or announcing it.
    friend class PrgSingleStart;
    template <class T, class V>
    void writeProperty(std::atomic<T> &field, V value, void (RunningRace::*notify)() = nullptr)
    {
        if (field.exchange(T(value)) != T(value) && notify)
            emit(this->*notify)();
    }
    class ParametersProcedure;
    enum class ParameterSource { Race, File, OtherRace, Peer };

    // The values of a line map that are true, as channel numbers.
    static QVariantList trueKeys(const GuardedMap<int, bool> &map);

    // Reads the keys of a group in its table's order; fromFile: the keys
    // come from a settings file or a message, not the own race.
    void readGroup(ParameterGroup group, const QVariant &idRace, bool fromFile = false);
    // Writes the keys of a group in its writer's order; ownRace false leaves
    // out the keys only the own race's database holds.
    void writeGroup(ParameterGroup group, bool ownRace = true);
    // Writes one key from its target; false when it was not written.
    bool writeKey(const ParameterKey &key);
    // Writes the named keys of the race-wide group; what goes wrong is
    // logged under function and passed on.
    void writeRaceKeys(const char *function, std::initializer_list<const char *> keys);
    // Every group a whole-race load reads, in order.
    void readRaceParameters(const QVariant &idRace, bool fromFile);
    // The race-wide group, then those of the printer, the serial link, the
    // board, the weather station, the start light, the modem and the
    // real-time ranking.
    void readRaceAndDeviceGroups(const QVariant &idRace, bool fromFile);
    void writeRaceAndDeviceGroups(bool ownRace);
    // The group of the open program (the first program object that exists).
    bool openProgramGroup(ParameterGroup &group) const;
    void readProgramGroup(const QVariant &idRace);
    void writeProgramGroup();
    void saveProgramCurrentValues();
    bool saveParameters(const QString &fileName, bool freshFile);
    // --- the steps of init, closeThreads and closeRace (runningracelifecycle.cpp)
    void publishRaceObjects();
    void printRaceHeader();
    void clearProgramNames();
    void createProgramObject();
    void printProgramNameAndUnlockLines(bool printHeader);
    void createListModels();
    void applyProgramConfiguration();
    void loadSettingsFile(const QString &settingsFileName);
    void printProgramConfiguration();
    void registerNewRace();
    void resumeForerunnerMode(bool printHeader);
    void prepareModelsAndBoards();
    void startTimeToBeatWorker();
    void startRanking();
    void restoreStartLight();
    void clearBoardsForClosing();
    void stopModelWorkers();
    void deleteProgramObject();
    void stopSoftwareTimers();
    void clearObjectNames();
    void deleteRaceObjects();
    void deleteListModels();
    // Hands a program just made to readers (the typed fields are set
    // before); letting go of it waits until no reader holds it.
    void holdProgram(TimingProgram *program);
    void letGoOfProgram();
    // Hands out program (none: null) and returns once no reader holds the
    // one handed out before.
    void handOutProgram(TimingProgram *program);

    // The settings service of this thread: the race's own while this thread
    // runs a whole-race procedure, else a database one made in local.
    Biz::SettingsBiz &storeOfThisThread(std::unique_ptr<Biz::SettingsBiz> &local);
    void handNoiseFiltersToHardware();
    // A stored CurrentRun of the own race: run, and the run of the forms
    // (1 for run 0).
    void takeStoredCurrentRun(uint run);
    bool loadFromOtherRace(const QString &fileName);
    bool isProcedureThread() const;
    // Switches the procedure's store; false (logged) when it cannot. Back to
    // the database always ends on the database store.
    bool useSettingsFile(const QString &fileName);
    bool useJsonObject(const QSharedPointer<QJsonObject> &object);
    bool useRaceDatabase();

    QPointer<QQmlContext> m_qmlContext;
    const EntityPtr<Entities::Race> m_race;
    std::atomic<Vek3Enum::RaceStatus> m_isNewRace;
    std::atomic<int> m_programType{NO_PROGRAM};
    std::atomic<bool> m_isInitialized{false};
    bool m_threadsClosed = false;

    mutable QRecursiveMutex m_runsForTotalMutex;
    QMap<int, bool> m_runsForTotal;

    EntityPtr<Entities::StartingList> m_currentStartItem;

    // Owned by the thread running a whole-race procedure (under
    // parametersMutex); no other thread touches it.
    std::unique_ptr<Biz::SettingsBiz> m_settingsBiz;
    std::atomic<QThread *> m_procedureThread{nullptr};
    int m_procedureDepth = 0;
    int m_failedWrites = 0;
    ParameterSource m_source = ParameterSource::Race;
    bool m_writingForPeers = false;
    QPointer<QObject> m_prgForm;
    // Owned; the hold's deleter deletes nothing, so the last reader never
    // deletes a QObject on its thread.
    std::unique_ptr<TimingProgram> m_ownedProgram;
    ProgramHold m_program;
    mutable std::shared_mutex m_netLooks;
    // Messages of sendNetData being built (standard primitives, which a
    // thread-sanitizer build sees).
    std::mutex m_netTasksMutex;
    std::condition_variable m_netTasksDone;
    int m_netTasks = 0;
    bool m_isCompleteNetDataQueued = false;

    std::atomic<uint> m_currentRun{1};
    std::atomic<uint> m_timePrecision{Vek3Enum::TIME_PRECISION_CEN};
    std::atomic<qint64> m_timePrecisionStep{500};
    std::atomic<qint64> m_timeRoundingThreshold{0};

    std::atomic<bool> m_isExitProgram{false};
    QMutex m_exitProgramMutex;
    std::atomic<bool> m_isForerunnerEnabled{false};
    std::atomic<bool> m_isCronoCut{false};
    std::atomic<bool> m_isIaafRule{false};
    std::atomic<bool> m_isGapEnabled{true};
    std::atomic<bool> m_isMultibase{true};
    std::atomic<Vek3Enum::SpeedUnit> m_speedUnit{Vek3Enum::SPEED_UNIT_KMH};
    std::atomic<Vek3Enum::SpeedMaxRange> m_speedMaxRange{Vek3Enum::M_CM};
    std::atomic<Vek3Enum::DisplayMode> m_displayMode{Vek3Enum::SHOW_MANCHE};
    std::atomic<bool> m_isOnlySeconds{false};
    std::atomic<Vek3Enum::RankType> m_rankType{Vek3Enum::ORDINAL};
    std::atomic<Vek3Enum::TieMode> m_tieMode{Vek3Enum::TIE_FIRST_HIGHER};
    std::atomic<uint> m_bestTimeOfRuns{0};
    std::atomic<bool> m_isHandlePenaltiesWithoutTimes{false};
    std::atomic<Vek3Enum::PenaltyMode> m_penaltyMode{Vek3Enum::PENALTY_MODE_POINT};
    std::atomic<Vek3Enum::PenaltyOrder> m_penaltyOrder{Vek3Enum::PENALTY_DESC};
    std::atomic<Vek3Enum::ReferenceTimeType> m_referenceTimeType{Vek3Enum::TEMPO_DI_RIFERIMENTO_LAP};
    std::atomic<qint64> m_penaltyFactorInTime{0};
    std::atomic<qint64> m_maxReferenceTime{0};
    std::atomic<Vek3Enum::PointPrecision> m_precisionReferenceTime{Vek3Enum::POINT_PRECISION_UNIT};
    std::atomic<bool> m_isOrlemFilterEnabled{false};
    std::atomic<bool> m_useAveragePenalty{false};
    std::atomic<bool> m_isNoiseFilterStartOn{true};
    std::atomic<bool> m_isNoiseFilterLapOn{true};
    std::atomic<bool> m_isNoiseFilterStopOn{true};
    std::atomic<bool> m_isNoiseFilterAuxOn{true};
    std::atomic<bool> m_isUseAthleteReferenceTime{false};
    std::atomic<Vek3Enum::PointPrecision> m_pointPrecision{Vek3Enum::POINT_PRECISION_UNIT};
    std::atomic<Vek3Enum::PenaltyPointVisualizationMode> m_penaltyPointVisualizationMode{Vek3Enum::PEN};
    std::atomic<uint> m_lapToBeStop{0};
    std::atomic<bool> m_isGroupMode{false};
    std::atomic<bool> m_lockKeyDeleteEvents{false};
    std::atomic<bool> m_isPrintDataFromNet{true};
    std::atomic<bool> m_isSendConfigurationFromNet{true};
    std::atomic<bool> m_isSendDisplayboardConfigFromNet{true};
    std::atomic<bool> m_isSendStartGroupForAll{false};
    std::atomic<int> m_rankingFormRun{1};
    Guarded<QString> m_rankingFormGroup;
    std::atomic<int> m_rankingFormLapNumber{1};
    std::atomic<int> m_rankingFormSpeedBase{1};
    std::atomic<int> m_rankingFormBibNumber{1};
    std::atomic<int> m_startingListFormRun{1};
    std::atomic<int> m_disqualifiedFormType{Vek3Enum::QSQ};
    std::atomic<Vek3Enum::RankingType> m_rankingType{Vek3Enum::RANK_TYPE_ARRIVAL_TIME};
    std::atomic<Vek3Enum::RankingSubTypeTime> m_rankingSubTypeTime{Vek3Enum::RANK_SUB_TYPE_TOTAL};
    std::atomic<Vek3Enum::RankingSubTypeIntermediate> m_rankingSubTypeIntermediate{Vek3Enum::RANK_SUB_TYPE_LAP};
    std::atomic<Vek3Enum::RankingSubTypeSpeed> m_rankingSubTypeSpeed{Vek3Enum::RANK_SUB_TYPE_AVERAGE_SPEED};
    std::atomic<Vek3Enum::RankingColor> m_rankingColor{Vek3Enum::RANK_NO_COLOR};
    std::atomic<bool> m_isGroupRunEnabled{false};
    std::atomic<int> m_timeToRefreshListView{0};
    std::atomic<int> m_displayboardNumber{1};
    std::atomic<bool> m_isSettingChanged{false};
    std::atomic<bool> m_isCreateNewEventAfterChanges{false};
    std::atomic<bool> m_isDisplayEventLockedWithPopup{false};
    std::atomic<Vek3Enum::EmulatorDisplayboardType> m_emulatorDisplayboardType{Vek3Enum::EMULATOR_DISP_TYPE_ALPHA};
    std::atomic<int> m_emulatorDisplayboardRows{1};
    std::atomic<int> m_emulatorDisplayboardColumns{1};
    std::atomic<float> m_emulatorDisplayboardZoom{1.0f};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

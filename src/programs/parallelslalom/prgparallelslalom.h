#pragma once
// The parallel-slalom program object: what QML talks to
// ("prgParallelSlalom", and "prgBaseDual" for the head-to-head base), the
// program's race parameters and six presets, its runs and knockout phases,
// and the worker ParallelSlalomThread it makes on the page's first init,
// releases on every init, holds when the page is left and stops when the
// race closes. The two tracks' state lives in the worker; the program
// answers the head-to-head interface from it (the base's empty answers while
// there is none).
//
// Thread rules: the GUI thread, but the lamp poll (a cyclic task thread,
// which only emits), getPhaseBracket (any thread; it repairs the run on the
// GUI thread only) and the head-to-head getters (any thread; they read the
// worker's atomics and its event-guarded state through its accessors). The
// settings the intake, the boards' executors and the worker read are
// atomic, the track colour names guarded. The worker pointer is set and
// cleared on the GUI thread only; other threads load it once per question.

#include "entities/psenum.h"
#include "programs/dualtimer/prgbasedual.h"
#include "race/guarded.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <array>
#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class CyclicHandlerEx;
class ParallelSlalomThread;
class Printer;
class RankingsListModelEx;
class Sema;
class StartingListsListModelEx;

class PrgParallelSlalom : public PrgBaseDual
{
    Q_OBJECT
    Q_PROPERTY(int configuration READ getConfiguration WRITE setConfiguration NOTIFY configurationChanged)
    Q_PROPERTY(int startMode READ getStartMode WRITE setStartMode NOTIFY startModeChanged)
    Q_PROPERTY(qlonglong maxGap READ getMaxGap WRITE setMaxGap)
    Q_PROPERTY(bool isAutoMaxGap READ getIsAutoMaxGap WRITE setIsAutoMaxGap)
    Q_PROPERTY(uint leftTrackSide READ getLeftTrackSideFlag WRITE setLeftTrackSide NOTIFY leftTrackSideChanged)
    Q_PROPERTY(bool isPrintAllNetTimesAtStop READ getIsPrintAllNetTimesAtStop WRITE setIsPrintAllNetTimesAtStop)
    Q_PROPERTY(int dragsterMode READ getDragsterMode WRITE setDragsterMode)
    Q_PROPERTY(uint leftTrackSideDisplayboard READ getLeftTrackSideDisplayboardFlag WRITE
                   setLeftTrackSideDisplayboard)
    Q_PROPERTY(
        bool isUsePhaseBracket READ getIsUsePhaseBracket WRITE setIsUsePhaseBracket NOTIFY isUsePhaseBracketChanged)
    Q_PROPERTY(QString bibNumber1 READ getBibNumber1 WRITE setBibNumber1 NOTIFY bibNumber1Changed)
    Q_PROPERTY(QString bibNumber2 READ getBibNumber2 WRITE setBibNumber2 NOTIFY bibNumber2Changed)
    Q_PROPERTY(uint isDeleted READ getIsDeleted NOTIFY isDeletedChanged)
    Q_PROPERTY(bool isBreakLineAfterEvent READ getIsBreakLineAfterEvent WRITE setIsBreakLineAfterEvent)
    Q_PROPERTY(int rightMenuMode READ getRightMenuMode WRITE setRightMenuMode NOTIFY rightMenuModeChanged)
    Q_PROPERTY(bool isStartLikeStop READ getIsStartLikeStop WRITE setIsStartLikeStop)
    Q_PROPERTY(bool isRankingByChallenges READ getIsRankingByChallenges WRITE setIsRankingByChallenges NOTIFY
                   isRankingByChallengesChanged)
public:
    // The cyclic handler's identifier of the lamp poll.
    static constexpr int LAMP_POLL_EVENT = 7;

    // A recalled race takes its configuration from the race's configuration
    // identifier; every other case starts at snowboard.
    explicit PrgParallelSlalom(RunningRace *race = nullptr, QObject *parent = nullptr);
    ~PrgParallelSlalom() override;

    // --- configurations and header (parallelslalompresets.cpp)
    struct Preset;
    void applyRaceConfiguration() override { applyConfiguration(); }
    // The common defaults, then the preset of the race's configuration
    // identifier (none for an unknown one); a new race stores the result as
    // its parameters, any other loads its stored parameters over it.
    void applyConfiguration();
    void resetConfigurationDefaults();
    void printHeader(bool printName) override { printConfigurationHeader(printName); }
    // The configuration's name (printName); then, while the printer prints
    // configurations, the slalom section, the net-times accuracy, the
    // rounding and the main lines.
    void printConfigurationHeader(bool printName);
    // The PSEnum::Configuration of a configuration identifier; none for an
    // identifier of no preset.
    static boost::optional<int> configurationOfIdentifier(const QString &idConfiguration);
    Q_INVOKABLE void configSnowboard();
    Q_INVOKABLE void configAlpineSki();
    Q_INVOKABLE void configRally();
    Q_INVOKABLE void configRockSpeed();
    Q_INVOKABLE void configRelay();
    Q_INVOKABLE void configDragster();

    // --- life (prgparallelslalom.cpp)
    // The page shows itself: the first time after the race opened makes the
    // worker; every time releases it, asks it to reload and polls the lamps.
    Q_INVOKABLE void init(QObject *form);
    // False, with the message, while a key entry waits for confirmation.
    Q_INVOKABLE bool checkQuit();
    // Saves the worker's values, stops the lamp poll and the running time,
    // then ends the worker.
    void closeThreads() override;
    void saveCurrentValues() override;
    QString timingPageUrl() const override;
    TimingLines timingLines() const override;
    QString menuPageUrl() const override;

    // The four lines' lock titles and the line-status maps they hand on, as
    // seen from the left track: with the blue track on the left the tracks'
    // start and finish lines change places.
    enum class Line { Start, Lap, Stop, Aux };
    struct LineLock
    {
        QString title;
        QMap<int, bool> lineStatus;
    };
    LineLock lineLockOf(Line line) const;

    // --- runs and phases (parallelslalomphases.cpp; the bracket arithmetic
    // is PrgBaseDual's)
    int getCurrentBaseRun() const override { return getBaseRun(); }
    QString getPhaseName(int run) const override;
    Q_INVOKABLE void setBaseRun(int value);
    // Makes run (within the phase) the race's current run, prints it and
    // resets the worker's pair for it. False without a worker, or for a run
    // that is no whole number within 0 to 3 (phase mode) or 0 to 999.
    bool setRun(const QVariant &run) override;
    bool isShowGap(int run) const override;
    Q_INVOKABLE QString getNextBibNumber1();
    Q_INVOKABLE QString getNextBibNumber2();
    Q_INVOKABLE QString getBibNumber1() const;
    Q_INVOKABLE QString getBibNumber2() const;
    // The bib entry reaches the worker with its bib change; until then
    // nothing is taken.
    Q_INVOKABLE bool setBibNumber1(const QString &bibNumberStr);
    Q_INVOKABLE bool setBibNumber2(const QString &bibNumberStr);
    Q_INVOKABLE QString getLastLap1() const;
    Q_INVOKABLE QString getLastLap2() const;

    // --- track colours
    QString getTrackColorString(int index) const override;
    Q_INVOKABLE QString getTrackColorHeaderString(int index) const;
    char getTrackColorLetter(int index) const override;
    // "RED" and "BLUE", translated.
    void setDefaultTrackColors();

    // --- the head-to-head answers (the base's without a worker)
    int getLeftTrackSide() const override { return int(leftTrackSide.load()); }
    int getLeftTrackSideDisplayboard() const override { return int(leftTrackSideDisplayboard.load()); }
    bool getIsUsePhaseBracket() const override { return isUsePhaseBracket; }
    bool getIsRankingByChallenges() const override { return isRankingByChallenges; }
    boost::optional<int> getTrackBibNumber1() const override;
    boost::optional<int> getTrackBibNumber2() const override;
    Entities::EntityPtr<Entities::Event> getStartEvent1() const override;
    Entities::EntityPtr<Entities::Event> getStartEvent2() const override;
    Entities::EntityPtr<Entities::Event> getLastEvent1() const override;
    Entities::EntityPtr<Entities::Event> getLastEvent2() const override;
    qint64 getBaseTime1() const override;
    qint64 getBaseTime2() const override;
    int getRun1() const override;
    int getRun2() const override;
    boost::optional<TrackPassage> getPassage1() const override;
    boost::optional<TrackPassage> getPassage2() const override;
    int getDisqualifiedFlags() const;
    int getOutTrackFlags() const override;
    bool isTrackStarted1() const override;
    bool isTrackStarted2() const override;
    int getStatus1() const override;
    int getStatus2() const override;

    // --- the properties' accessors
    int getStartMode() const { return startMode; }
    void setStartMode(int value);
    uint getLeftTrackSideFlag() const { return leftTrackSide; }
    int getDragsterMode() const { return dragsterMode; }
    void setDragsterMode(int value) { dragsterMode = value; }
    uint getLeftTrackSideDisplayboardFlag() const { return leftTrackSideDisplayboard; }
    uint getIsDeleted() const;
    bool getIsStartLikeStop() const { return isStartLikeStop; }
    void setIsStartLikeStop(bool value) { isStartLikeStop = value; }

    // PSEnum::StartMode; read by the intake, the boards and the worker too.
    std::atomic<int> startMode{PSEnum::START_SDOPPIATO};
    std::atomic<bool> isStartLikeStop{false};
    // PSEnum::DragsterMode; the dragster watch reads it.
    std::atomic<int> dragsterMode{PSEnum::DRAGSTER_PARTENZA_SPORT};
    // Track 1's and track 2's colour names; init and the worker's refresh
    // name them again (in the language of the moment).
    Guarded<std::array<QString, LANES>> trackColor;
    // Null before init and after closeThreads.
    std::atomic<ParallelSlalomThread *> worker{nullptr};

    // what the intake asks (parallelslalomintake.cpp)
    // Start mode 5 ranks no challenges.
    bool ranksByChallenges() const override { return getIsRankingByChallenges() && startMode != 5; }
    int routeChannel(int logicalChannel) const override;
    int lockedLineChannel(int routedChannel) const override;
    // what the printouts ask (parallelslalomsection.cpp)
    PrintedSection printedSection() const override { return PrintedSection::ParallelSlalom; }
    void printConfigurationSection(Printer &printer) const override;
    // what the boards ask (prgparallelslalomboards.cpp)
    bool showsGapInRun(int run) const override { return isShowGap(run); }
    bool isDragster() const override { return configuration == PSEnum::CONFIGURAZIONE_DRAGSTER; }
    bool startsLanesApart() const override { return startMode == PSEnum::START_SDOPPIATO; }
    // what the cyclic scheduler calls every 100 ms (prgparallelslalomrunningtime.cpp)
    std::function<void(unsigned)> runningTimeRefresh() override
    {
        return [this](unsigned slot) { onRunningTime(slot); };
    }
    void onRunningTime(unsigned slot);
    bool runsWithoutStart() const override;
    bool holdsRunningTimeFlag() const override;

signals:
    void bibNumber1Changed(QString text);
    void bibNumber2Changed(QString text);
    void run1Changed(QString text);
    void run2Changed(QString text);
    void statusChanged(Wenlo::Vek3::UI::PSEnum::Status status);
    void status1Changed(Wenlo::Vek3::UI::PSEnum::Status status);
    void status2Changed(Wenlo::Vek3::UI::PSEnum::Status status);
    void uiStatusChanged(Wenlo::Vek3::UI::PSEnum::UiStatus uiStatus);
    void startModeChanged();
    void isDeletedChanged();

public slots:
    void onSetQuit();
    // A locked line shows its locked events (with the popup option for a
    // lock's change).
    void onLineStatusStartLockedChanged(bool isLocked) override;
    void onLineStatusLapLockedChanged(bool isLocked) override;
    void onLineStatusStopLockedChanged(bool isLocked) override;
    void onLineStatusAuxLockedChanged(bool isLocked) override;
    void onLineStatusStartLockedHandle() override;
    void onLineStatusLapLockedHandle() override;
    void onLineStatusStopLockedHandle() override;
    void onLineStatusAuxLockedHandle() override;

private:
    // The channel once the lanes take their sides (the left track blue swaps them).
    int laneChannel(int logicalChannel) const;
    bool handBibToWorker(int track, const QString &text);
    // The first init after the race opened: the worker, its thread and the
    // page's and hardware's connections.
    void makeWorker(QObject *form);
    bool refusesLeaving();
    void showLockedLine(Line line, bool isLocked);
    void applyPreset(const Preset &preset);
    // A new run: the worker's challenge, runs and bibs, the track texts and
    // the view's starting list.
    void resetWorkerForRun();
    QString lastLapOf(int track) const;

    QPointer<QObject> m_form;
    RankingsListModelEx *m_rankingsModel = nullptr;
    StartingListsListModelEx *m_startingListModel = nullptr;
    StartingListsListModelEx *m_nextStartingListModel = nullptr;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

#pragma once
// The training-light program of the open race ("prgTrainingLight",
// configurations "TL_TR" and "TL_RA"): up to six runners on the course at
// once, one per row of its worker (TrainingLightThread). The object holds the
// operator's settings (stored with the race parameters), applies the training
// or race configuration, prints its header, relays the worker's row signals,
// shows the start-light lamps (cyclic event 7) and the rows' running times,
// moves a runner to another row, edits a run's info text, and owns the worker.
//
// Thread rules: the object lives on the GUI thread; QML, the page's and the
// hardware's signals, init and closeThreads run there. The settings and
// currentUiStatus are atomic: the worker and the cyclic tasks read them.
// pollStartLight and showRunningTimeTrainingLight run on cyclic task threads
// and never wait: the running-time display only tries rowsMutex. rowsMutex
// (recursive) guards the worker's rows; the worker's runningTimeMutex comes
// before it.

#include "entities/tlenum.h"
#include "programs/startlightpoll.h"
#include "race/timingprogram.h"

#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QString>

#include <boost/optional.hpp>

#include <atomic>
#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class CyclicHandlerEx;
class EventsListModelEx;
class RunningRace;
class TrainingLightThread;

class PrgTrainingLight : public TimingProgram
{
    Q_OBJECT
    Q_PROPERTY(bool isPrintAllNetTimesAtStop READ getIsPrintAllNetTimesAtStop WRITE setIsPrintAllNetTimesAtStop)
    Q_PROPERTY(qlonglong confirmTimeStart READ getConfirmTimeStart WRITE setConfirmTimeStart)
    Q_PROPERTY(qlonglong confirmTimeLap READ getConfirmTimeLap WRITE setConfirmTimeLap)
    Q_PROPERTY(qlonglong confirmTimeStop READ getConfirmTimeStop WRITE setConfirmTimeStop)
    Q_PROPERTY(Wenlo::Vek3::UI::TLEnum::UiStatus currentUiStatus READ getCurrentUiStatus WRITE setCurrentUiStatus
                   NOTIFY currentUIStatusChanged)
    Q_PROPERTY(bool isShowInfo READ getIsShowInfo WRITE setIsShowInfo NOTIFY isShowInfoChanged)

public:
    static constexpr int ROW_COUNT = 6;
    static constexpr int START_LIGHT_EVENT = START_LIGHT_POLL_EVENT;

    // The race's board, start light and events model are taken when used;
    // the scheduler is the Application's unless useCyclicHandler gave one.
    explicit PrgTrainingLight(RunningRace *race = nullptr, QObject *parent = nullptr);
    ~PrgTrainingLight() override;

    // --- what the race calls
    // The common defaults, the configuration's preset, then the race
    // parameters saved (new race) or loaded.
    void applyRaceConfiguration() override;
    // The configuration's name (printName), then, while the printer prints
    // configurations, the training section, accuracy, rounding and main lines.
    void printHeader(bool printName) override;
    // The worker's rows into the race settings.
    void saveCurrentValues() override;
    // Stops the cyclic events and the worker (its rows stored first).
    void closeThreads() override;
    QString timingPageUrl() const override;
    QString menuPageUrl() const override;

    // The board's running time counts from the start of the lowest row that
    // shows one (none when rowsMutex is busy).
    boost::optional<qint64> runningTimeOrigin() const override;
    std::function<void(unsigned)> runningTimeRefresh() override;
    // The rows' running times (the running-time cyclic event).
    void showRunningTimeTrainingLight(unsigned slot);
    // The lamps and text of the start light (cyclic event 7): each signal only
    // when its value changed, all of them after an init.
    void pollStartLight(unsigned slot);

    // The scheduler the program arms its events on; null: the Application's.
    void useCyclicHandler(CyclicHandlerEx *handler) { cyclicHandler = handler; }
    CyclicHandlerEx *scheduler() const { return cyclicHandler; }

    // what the models and links ask
    bool showsStartInfo() const override { return isShowInfo; }
    bool sendsStartInfo() const override { return isShowInfo; }
    // what the printouts ask (traininglightsection.cpp)
    PrintedSection printedSection() const override { return PrintedSection::TrainingLight; }
    void printConfigurationSection(Printer &printer) const override;

    // --- QML
    // Shows the page: the first call after the race opened makes the worker
    // (paused); a later one resumes it, asks it to reload and polls the light.
    Q_INVOKABLE void init(QObject *form);
    Q_INVOKABLE void configTraining();
    Q_INVOKABLE void configRace();
    // False, with a message, while the worker reads an operator entry.
    Q_INVOKABLE bool checkQuit();
    Q_INVOKABLE bool canMove(int row);
    Q_INVOKABLE void move(int fromRow, int toRow);
    Q_INVOKABLE QString getInfo(int bibNumber, int run);
    // False when the bib has no valid start in that run: only a row showing
    // the athlete takes the text then.
    Q_INVOKABLE bool setExtra(int bibNumber, int run, const QString &info);

    // --- properties
    bool getIsPrintAllNetTimesAtStop() const { return isPrintAllNetTimesAtStop; }
    void setIsPrintAllNetTimesAtStop(bool value) { isPrintAllNetTimesAtStop = value; }
    // The stored 32 bits, sign-extended; a write keeps the low 32 bits.
    qlonglong getConfirmTimeStart() const { return confirmTimeStart; }
    void setConfirmTimeStart(qlonglong ticks) { confirmTimeStart = qint32(ticks); }
    qlonglong getConfirmTimeLap() const { return confirmTimeLap; }
    void setConfirmTimeLap(qlonglong ticks) { confirmTimeLap = qint32(ticks); }
    qlonglong getConfirmTimeStop() const { return confirmTimeStop; }
    void setConfirmTimeStop(qlonglong ticks) { confirmTimeStop = qint32(ticks); }
    TLEnum::UiStatus getCurrentUiStatus() const { return TLEnum::UiStatus(currentUiStatus.load()); }
    void setCurrentUiStatus(TLEnum::UiStatus status);
    bool getIsShowInfo() const { return isShowInfo; }
    void setIsShowInfo(bool value) { isShowInfo = value; }

    // --- members the worker, the race parameters and the printouts read
    std::atomic<int> configuration{TLEnum::TRAINING};
    std::atomic<bool> isPrintAllNetTimesAtStop{false};
    std::atomic<int> currentUiStatus{TLEnum::STATUS_DEFAULT};
    // Guards the worker's rows.
    mutable QRecursiveMutex rowsMutex;
    QPointer<QObject> form;
    // Made by the first init, null again after closeThreads.
    TrainingLightThread *worker = nullptr;
    std::atomic<qint32> confirmTimeStart{300000};
    std::atomic<qint32> confirmTimeLap{150000};
    std::atomic<qint32> confirmTimeStop{1500000};
    std::atomic<bool> isShowInfo{false};
    EventsListModelEx *eventsModel = nullptr;

signals:
    void infoChanged(int index, const QString &text);
    void bibNumberChanged(int index, const QString &text);
    void runChanged(int index, const QString &text);
    void lapDataChanged(int index, const QString &text);
    void speedDataChanged(int index, const QString &text);
    void statusChanged(int index, int status);
    void timeChanged(int index, const QString &text);
    void currentUIStatusChanged();
    void closing();
    void resetAfterDeclare();
    void semaGreenChanged(bool isOn);
    void semaYellowChanged(bool isOn);
    void semaRedChanged(bool isOn);
    void semaTimeChanged(const QString &text);
    void isShowInfoChanged();

public slots:
    void onSetQuit();
    void onQuitFromSettings();
    void onQmlDestroyed(QObject *obj);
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

private:
    // The defaults both configurations start from (traininglightpresets.cpp).
    void applyDefaults();
    // The settings both configurations write alike.
    void applyCommonPreset();
    void initFirst(QObject *form);
    void initLater();
    void connectForm(QObject *form);
    void connectHardware();
    // The worker's key entry is open: its field shows the error and the
    // operator is told; true then.
    bool refusesToLeave();

    // The Application's scheduler unless useCyclicHandler gave another.
    CyclicHandlerEx *cyclicHandler = nullptr;
    // Every connection init made.
    QList<QMetaObject::Connection> connections;
    // What the lamps and the light's text showed last; forgotten by init.
    std::mutex lightMutex;
    boost::optional<int> lastLightColour;
    boost::optional<QString> lastLightTime;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

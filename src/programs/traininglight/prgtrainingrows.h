#pragma once
// The program-object frame of the training programs with a row table (the
// training light's six rows, the vintage cars' sixty): the showings of the
// timing page (init makes the worker on the first, resumes it and asks it to
// reload on the next), leaving the page, the operator's row moves, the
// start-light lamps (cyclic event 7), the rows' running times, the page's,
// keys' and hardware's slots, and the end of the worker.
//
// Thread rules: the object lives on the GUI thread; QML, the page's and the
// hardware's signals, init and closeThreads run there. pollStartLight and the
// running-time display run on cyclic task threads and never wait: the
// running-time display only tries rowsMutex. rowsMutex (recursive) guards the
// worker's rows; the worker's runningTimeMutex comes before it.

#include "programs/startlightpoll.h"
#include "programs/traininglight/trainingrow.h"
#include "race/timingprogram.h"

#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QString>

#include <boost/optional.hpp>

#include <functional>
#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class CyclicHandlerEx;
class EventsListModelEx;
class RunningRace;
class TrainingRowsWorker;

class PrgTrainingRows : public TimingProgram
{
    Q_OBJECT
public:
    static constexpr int START_LIGHT_EVENT = START_LIGHT_POLL_EVENT;

    // The scheduler is the Application's unless useCyclicHandler gives one.
    explicit PrgTrainingRows(RunningRace *race = nullptr, QObject *parent = nullptr);
    ~PrgTrainingRows() override;

    // The worker's rows into the race settings.
    void saveCurrentValues() override;
    // Stops the cyclic events and the worker (its rows stored first).
    void closeThreads() override;
    // The board's running time counts from the start of the lowest row that
    // shows one (none when rowsMutex is busy).
    boost::optional<qint64> runningTimeOrigin() const override;
    // The lamps and text of the start light (cyclic event 7): each signal only
    // when its value changed, all of them after an init.
    void pollStartLight(unsigned slot);
    void useCyclicHandler(CyclicHandlerEx *handler) { cyclicHandler = handler; }
    CyclicHandlerEx *scheduler() const { return cyclicHandler; }

    // --- QML
    // Shows the page: the first call after the race opened makes the worker
    // (paused); a later one resumes it, asks it to reload and polls the light.
    Q_INVOKABLE void init(QObject *form);
    // False, with a message, while the worker reads an operator entry.
    Q_INVOKABLE bool checkQuit();
    Q_INVOKABLE bool canMove(int row);
    Q_INVOKABLE void move(int fromRow, int toRow);

    // Guards the worker's rows.
    mutable QRecursiveMutex rowsMutex;
    QPointer<QObject> form;
    EventsListModelEx *eventsModel = nullptr;

signals:
    void timeChanged(int index, const QString &text);
    void closing();
    void semaGreenChanged(bool isOn);
    void semaYellowChanged(bool isOn);
    void semaRedChanged(bool isOn);
    void semaTimeChanged(const QString &text);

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

protected:
    // The program's worker: made (with its thread, not started) for page,
    // the one there is (null before the first init and after the last close),
    // and its thread stopped and the worker forgotten.
    virtual TrainingRowsWorker *makeWorker(QObject *page) = 0;
    virtual TrainingRowsWorker *rowsWorker() const = 0;
    virtual void stopWorker() = 0;
    // Each running row (status RUNNING with a start) with its elapsed time
    // since the start (the running-time lag taken off), under the worker's
    // runningTimeMutex and a tried rowsMutex; a busy table skips the refresh.
    void forEachRunningRow(const char *function, const std::function<void(int, const TrainingRow &, qint64)> &show);

private:
    void initFirst(QObject *form);
    void initLater();
    void connectForm(QObject *form);
    void connectHardware();
    // The worker's key entry is open: its field shows the error and the
    // operator is told; true then.
    bool refusesToLeave();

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

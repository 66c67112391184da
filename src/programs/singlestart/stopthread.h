#pragma once
// The worker of the finish line of the single-start program (queue 2, raw
// buffer 1, thread "StopThread"): the bib, start group and run at the finish,
// the page's stop fields it shows them in, its saved values, the lock the
// running stop time reads under, the result of a passage the intake stored
// for it, and the frame of SingleStartWorker. The intake reads the bib and
// run and marks a bib it used (isTypedNumberUsed).
//
// Thread rules: as SingleStartWorker. The numbers and flags may be read and
// set from any thread; calcResult runs on the calling thread's database
// connection; reinit, saveCurrentValues and refocus on the caller's thread.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "programs/singlestart/singlestartworker.h"

#include <QMetaType>
#include <QMutex>
#include <QSharedPointer>

#include <boost/optional.hpp>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventsListModelEx;

class StopThread : public SingleStartWorker
{
    Q_OBJECT
public:
    struct Result
    {
        // Set when the intake stored the passage with the typed number.
        bool isTypedNumber = false;
        Entities::EntityPtr<Entities::Event> event;
        boost::optional<qint64> time;
    };
    using ResultPtr = QSharedPointer<Result>;

    // Finds the stop fields of form and hooks up; a recalled race restores
    // the saved values.
    explicit StopThread(PrgSingleStart *program = nullptr, QObject *form = nullptr, QObject *parent = nullptr);

    // Null when there is no passage to compute; today only the passage's
    // time since its bib's start in its run.
    ResultPtr calcResult(EventsListModelEx &events, const Entities::EntityPtr<Entities::Event> &stored) const;

    // Shows the run (the race's current run) and the bib again, then asks the
    // loop to refresh (code 5).
    void reinit();
    // "StopNumber", "StopGroupNumber", "CurrentStopRun".
    void saveCurrentValues();
    void restoreValues();
    void refocus();

    // The bib at the finish (0: none) and its run.
    std::atomic<int> typedNumber{0};
    std::atomic<int> typedRun{1};
    // Set by the intake once it stored a finish for typedNumber by itself.
    std::atomic<bool> isTypedNumberUsed{false};
    // The start group shown in place of a bib in group mode (0: none).
    std::atomic<int> stopGroupNumber{0};
    // A finish waits for the start line's edit to end.
    std::atomic<bool> waitingForStartEdit{false};
    // Held while the shown athlete's start, base time and passages are read
    // or changed (the running stop time reads them under it).
    QMutex displayMutex;

signals:
    void stopRunChanged(QString text);
    void stopNumberChanged(QString text);
    void stopTimeChanged(QString textTime, QString textDate);
    void stopRankChanged(QString text);
    void stopGroupLabelVisibleChanged(bool value);
    void noTotalVisibleChanged(bool value);
    void runningListChanged(QString text);
    void forceFocusTxtStopNumber();
    void forceFocusTxtStopRun();
    void forceFocusTxtStopTime();
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

Q_DECLARE_METATYPE(Wenlo::Vek3::UI::StopThread::ResultPtr)

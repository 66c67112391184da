#pragma once
// The vintage-cars training worker ("vintageCarsTrainingThread"): sixty rows,
// one car each, on the training programs' row-table frame (TrainingRowsWorker,
// which holds the loop, the rows and their storage, the new-race start-up and
// the reload). For each tube impulse it decides whether it starts a car, ends
// a trial or finishes a run and for which car (VintageCarsAssignment), stores
// the passage and shows the row: its current trial and reference, trial times
// and differences, deviations and speeds; a new passage goes to the printer,
// the serial partners and the boards.
//
// Rows: row 0 holds the car at the start; each start pushes the rows down, so
// a higher index is an earlier start; a finished car moves below the running
// cars that started before it; finished rows leave from the bottom up.
//
// Thread rules: those of TrainingRowsWorker; the program's rowsMutex guards
// the rows.

#include "programs/traininglight/trainingrowsworker.h"
#include "programs/vintagecarstraining/vintagecarstrialprintout.h"

#include <QString>
#include <QVariantList>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class PrgVintageCarsTraining;
struct Result;

class VintageCarsTrainingThread : public TrainingRowsWorker
{
    Q_OBJECT
public:
    static constexpr int ROW_COUNT = 60;

    // Paused, with row 0 given bib 1 and run 1.
    VintageCarsTrainingThread(PrgVintageCarsTraining *program, QObject *form, QObject *parent = nullptr);
    ~VintageCarsTrainingThread() override;

    PrgVintageCarsTraining *program() const { return m_program; }

    // --- the impulses and the periodic part (vintagecarstrainingthread.cpp)
    bool handleImpulse(int buffer, const EventPtr &impulse) override;
    // Start window of row 0, lap and finish displays, the cars past their
    // longest running time; only while the page holds no edit.
    void periodic() override;
    // Row 0 takes the next car to start; false, with "No race available!",
    // without one.
    bool loadNextAthlete();
    // A free row leaves the table: the rows below it move up (row 0 only
    // loses its events).
    void clearRow(int row, bool restoreToTop) override;
    // A did-not-arrive finish for the row's car (at its start plus the longest
    // running time when it has run that long), sent and printed.
    EventPtr storeDNF(int row);
    // The DNF of a car on course; the row leaves the table (row 0 waits for
    // its next car).
    void doDeclareDNF(int row);

    // --- the row display (vintagecarsrowdisplay.cpp)
    // Every text of a row; a row waiting to be cleared is settled.
    void displayRow(int row) override;
    // The row's texts from its last passage; isNew: the passage goes to the
    // serial partners, the printer and the boards.
    void refreshRow(int row, bool isNew) override;
    void updateCurrentTrial(int row);

    // The trial printout of a run (without an event, of bibNumber, run and
    // logicalChannel).
    void printAllData(uint bibNumber, uint run, uint logicalChannel, const EventPtr &event = EventPtr());

signals:
    void lapTimeChanged(int index, const QString &text);
    void avgDevChanged(int index, const QString &text);
    void sumDevChanged(int index, const QString &text);
    void lapsChanged(int index, const QVariantList &laps);
    void currentTrialChanged(int index, const QString &text);
    void currentReferenceTimeChanged(int index, const QString &text);

protected:
    void startUp() override;
    CyclicHandlerEx *scheduler() const override;
    qint64 lapConfirmTime() const override;
    void firstRowTimesShown() override;
    void firstRowPrepared() override;
    void clearedRowTimesShown(int row) override;
    bool isUiIdle() const override;
    void setRowEdit(RowEdit edit) override;
    // A finished car's finish time retyped through the events model's typed
    // correction; refused while the car runs.
    void editStopTime(int row, QObject *field) override;
    bool takeNextAthlete() override { return loadNextAthlete(); }
    void declareRowDNF(int row) override { doDeclareDNF(row); }
    void declarationEnded() override;
    const char *loopFunction() const override;
    QString workerName() const override;

private:
    bool handleManual(const EventPtr &impulse);
    bool handleStart(const EventPtr &impulse);
    bool handleLap(const EventPtr &impulse, qint64 channel);
    bool handleFinish(const EventPtr &impulse);
    // Stored as skipped with flags; true when the store took it.
    bool skip(const EventPtr &impulse, qint64 flags);
    // Every row one down and row 0 set to status; row 0 takes the next car,
    // or is left empty when none waits.
    void rollDown(int status);
    Result eventTimes(const EventPtr &event);
    // The trial entries of the row's run, and the next trial's when it runs.
    QVariantList trialEntries(const Result &result, const EventPtr &last);
    QVariantMap pendingTrial(int trial) const;
    void emitRowTextsEmpty(int row, bool withLaps);

    PrgVintageCarsTraining *const m_program;
    VintageCarsTrialPrintout m_printout;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

#pragma once
// The training-light worker ("trainingLightThread"): six rows, one athlete
// each, on the training programs' row-table frame (TrainingRowsWorker, which
// holds the loop, the rows and their storage): the impulses, the periodic
// part, the start-up and reload and the rows' display.
//
// Thread rules: those of TrainingRowsWorker. The rows are guarded by the
// program's recursive rowsMutex; it is never held across a store or any other
// call that waits for another thread (the GUI thread's canMove and move take
// it). Lock order: runningTimeMutex before rowsMutex, never the other way.

#include "programs/traininglight/trainingrowsworker.h"

#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class CyclicHandlerEx;
class PrgTrainingLight;
struct Result;

class TrainingLightThread : public TrainingRowsWorker
{
    Q_OBJECT
public:
    // One athlete on the course (or waiting at the start, row 0).
    using Row = TrainingRow;

    static constexpr int ROW_COUNT = 6;

    // Paused, with row 0 given bib 1 and run 1.
    TrainingLightThread(PrgTrainingLight *program, QObject *form, QObject *parent = nullptr);
    ~TrainingLightThread() override;

    PrgTrainingLight *program() const { return m_program; }

    // The texts of a row; a free row other than 0 shows empty texts.
    void displayRow(int row) override;
    void refreshRow(int row, bool isNew) override;
    // The Extra text of a start: extra's JSON object with "Info" set to info.
    static QString makeInfoExtra(const QString &info, const boost::optional<QString> &extra);

    // --- the impulses and the periodic part (traininglightimpulses.cpp).
    // Each handler answers whether the impulse is settled: stored, skipped,
    // or dropped on purpose; an unsettled one stays in the input journal.
    enum Buffer { START_BUFFER = 0, STOP_BUFFER = 1, LAP_BUFFER = 2 };
    bool handleImpulse(int buffer, const EventPtr &impulse) override;
    bool handleStart(const EventPtr &impulse);
    bool handleStop(const EventPtr &impulse);
    bool handleLap(const EventPtr &impulse);
    // Start confirmation, lap and stop windows, the automatic DNF; only while
    // the page holds no edit.
    void periodic() override;


    // --- row operations (traininglightrowops.cpp), over the row count
    void clearRow(int row, bool restoreToTop) override;
    EventPtr storeDNF(int row, bool isAutomatic);
    void doDeclareDNF(int row, bool isAutomatic);
    // Row 0 takes the next athlete; false, and row 0 unchanged, without one.
    bool prepareNextStart();


    // A missed gate of the row's athlete (of bibNumber and run for row -1),
    // after the operator's yes: one passage on the missed-gate channel, sent
    // and printed. Refused without a start, or when one is stored already.
    void doDeclareMissedGate(int row, int bibNumber, int run);

signals:
    void infoChanged(int index, const QString &text);

public slots:
    void onDeclareMissedGate(int row, int bibNumber, int run);
    // The page's info field, focused for an entry: a changed text becomes
    // the row's info and its start's, and the start is sent again.
    void onInfoCheckFocus(int row, const QVariant &field);

protected:
    // A new race's first row, a reopened page's reload.
    void startUp() override;
    // The run's info text.
    boost::optional<QString> startExtra(const Row &row) const override;
    CyclicHandlerEx *scheduler() const override;
    qint64 lapConfirmTime() const override;
    bool isUiIdle() const override;
    void setRowEdit(RowEdit edit) override;
    // The runner's time retyped: the field shows it as the row does (net,
    // plus the base time in SHOW_TOTAL) and what is typed means the same.
    void editStopTime(int row, QObject *field) override;
    bool takeNextAthlete() override { return prepareNextStart(); }
    void firstRowBibTyped(int run) override;
    void declareRowDNF(int row) override { doDeclareDNF(row, false); }
    void declarationEnded() override;
    const char *loopFunction() const override;
    QString workerName() const override;

private:
    // The athlete's times after a stop, as the program prints them.
    void printStopTimes(int bibNumber, int run, const Result &result);
    // A late stop of the device link that replaces an automatic DNF; true
    // when it was handled (stored or dropped).
    bool replacesAutomaticDnf(const EventPtr &impulse);
    // Stores the stop for a row found by the normal stop rules.
    void stopRow(int row, bool pushed, const EventPtr &impulse);
    // Row 0 takes bib's next run; false with "No race available!".
    bool takeBibIntoRowZero(int bibNumber);
    Result eventTimes(const EventPtr &event);
    void emitRowTextsEmpty(int row);

    PrgTrainingLight *const m_program;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

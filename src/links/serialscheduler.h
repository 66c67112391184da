#pragma once
// The serial link's send worker on the "SerialScheduler thread": it waits on
// control queue 6 (SEMA_SERIAL_OUTPUT), takes the requests that the receive
// worker queued one at a time and answers them: event records for event
// queries, parameter records for status queries, the bib ranges of the
// groups for group queries; a break cancels a query still queued or being
// answered. Nothing is sent without a request.
//
// Thread rules: every answer runs on the worker's thread and reads the
// models directly; the request queue's lock is held only to take a request
// and inside checkForBreak, never while writing to a port. quit, suspend
// and resume may be called from any thread.

#include "app/loopworker.h"
#include "links/serialport.h"
#include "links/serialrequest.h"

#include <QSharedPointer>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Application;
class RunningRace;
class Serial;
class SerialRequestQueue;
struct ShowJumpingRun;

class SerialScheduler : public LoopWorker
{
    Q_OBJECT
public:
    // The request kinds checkForBreak tells apart (their lead bytes).
    static constexpr char TYPE_EVENT_QUERY = 17;
    static constexpr char TYPE_BREAK = 21;
    static constexpr char TYPE_STATUS_QUERY = 22;
    static constexpr char TYPE_GROUP_QUERY = 26;

    explicit SerialScheduler(QObject *parent = nullptr);

    // Answers one request; the worker's loop calls it for each request taken.
    void handleRequest(SerialRequest &request);
    // True when the work may go on; false when a break cancels it.
    bool checkForBreak(char type, SerialRequest &request);
    // The pause before each request and each event record.
    static constexpr int PACING_MS = 10;
    // A benchmark sets 0 to measure the work alone, a test whose subject is
    // not the pacing to hear its answers sooner.
    void setPacingMs(int ms) { pacingMs = ms; }

protected:
    void runLoop() override;
    void wakeLoop() override;

private:
    SerialRequestQueue *requestQueue() const;
    void answerStatusQuery(SerialRequest &request);
    // Status code '8': the show-jumping parameters of the current run.
    void answerShowJumpingStatus(const SerialPort &port, char kind, unsigned number, const char *code,
                                 RunningRace &race, const ShowJumpingRun &program);
    void answerGroupQuery(SerialRequest &request);
    void answerBreak(SerialRequest &request);
    // The real-time ranking on the race's printer.
    void printRanking(RunningRace &race);
    // serialeventquery.cpp
    void answerEventQuery(SerialRequest &request);

    Application *const application;
    Serial *const serial;
    // The open race while a request is answered; null otherwise.
    QSharedPointer<RunningRace> runningRace;
    std::atomic<int> pacingMs{PACING_MS};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

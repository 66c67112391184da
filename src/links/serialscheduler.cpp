/*
 * Takes partner requests off a queue, one at a time, and answers them through Serial to the port
 * and target each request names. The race is fetched anew for each request and let go on the next
 * pass, so the answer methods share it as a member and test it for null. A break and the query it
 * is meant for carry the same number: whichever is handled first looks for the other in the queue
 * and marks both as cancelled. Status queries are told apart by a code, and a group query lists
 * the bib ranges of the current run.
 */
#include "links/serialscheduler.h"

#include "app/application.h"
#include "app/signalsema.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "links/serial.h"
#include "links/serialprogram.h"
#include "links/serialpathfinder.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/rankingproxymodel.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QDateTime>
#include <QThread>

#include <cstring>
#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Highest run number tried when the answer to code 4 collects its runs.
constexpr int LAST_RUN = 999;
// Runs above 99 are reported counted from 1 again: 101 is sent as 2.
constexpr uint SECOND_PHASE_OFFSET = 99;
constexpr int FIRST_VERSION_PART = 1;
constexpr int SECOND_VERSION_PART = 9;
constexpr int THIRD_VERSION_PART = 2;

SerialPort replyPortOf(int key, int target)
{
    return SerialPort{key, target};
}

int precisionDecimals(uint precision)
{
    switch (precision) {
    case Vek3Enum::TIME_PRECISION_SEC:
        return 0;
    case Vek3Enum::TIME_PRECISION_DEC:
        return 1;
    case Vek3Enum::TIME_PRECISION_CEN:
        return 2;
    case Vek3Enum::TIME_PRECISION_MIL:
        return 3;
    // Any other precision counts as the finest, with four decimals.
    default:
        return 4;
    }
}

// The order decides: no race gives '9', and the vintage cars check comes before the program type.
// If the program has no letter of its own, the last digit of its type is used, so type 12 gives
// '2'.
char programLetter(const RunningRace *race)
{
    if (!race)
        return '9';
    if (race->isVintageCarsPcOnline())
        return '8';
    const int type = race->programType();
    if (const char letter = SerialProgram::of(type).programLetter())
        return letter;
    return char('0' + type % 10);
}

// The letter is the distance from SER_PCA, so it depends on the port values from SER_PCA to
// BLUETOOTH following one another. A new port value inside that range shifts the letters partners
// receive.
char portLetter(int type)
{
    if (type >= SerialEnum::SER_PCA && type <= SerialEnum::BLUETOOTH)
        return char('A' + type - SerialEnum::SER_PCA);
    return type == SerialEnum::SER_ALL ? 'T' : '0';
}

} // namespace

SerialScheduler::SerialScheduler(QObject *parent)
    : LoopWorker(parent)
    , application(applicationPointer.data())
    , serial(application ? application->serial() : nullptr)
{
}

// The queue belongs to the path finder. The result is null without an application or a path
// finder, so callers have to test it.
SerialRequestQueue *SerialScheduler::requestQueue() const
{
    SerialPathFinder *receiver = application ? application->serialPathFinder() : nullptr;
    return receiver ? &receiver->requestQueue : nullptr;
}

// Each pass handles one request or sleeps until there may be one. The gate is asked at the top of
// each pass, so a request already begun is finished before the loop can end.
void SerialScheduler::runLoop()
{
    // wait(0) only holds the loop while it is suspended.
    while (gate().wait(0)) {
        // Released before the wait below, so that an idle worker does not keep a finished race
        // alive.
        runningRace.reset();
        // The pause comes before the request is taken, so the request stays in the queue meanwhile
        // and a break or a query can still find it there.
        if (const int pause = pacingMs.load())
            QThread::msleep(unsigned(pause));
        SerialRequestQueue *queue = requestQueue();
        const SerialRequestPtr request = queue ? queue->takeFirst() : nullptr;
        if (request && request->client != 0 && serial)
            serial->offerClientInput();
        // After a wake-up the loop starts over instead of expecting a request, because wakeLoop
        // also ends this wait when nothing was queued.
        if (!request) {
            // Without an application there is no queue to wait on: only the quit can come.
            if (!Utils::takeControlCommand(SEMA_SERIAL_OUTPUT, WorkerGate::WAIT_FOREVER))
                gate().wait(WorkerGate::WAIT_FOREVER);
            continue;
        }
        handleRequest(*request);
    }
    runningRace.reset();
}

// Ends the wait on the control queue in runLoop, so that the loop gets back to its gate and
// notices a change there.
void SerialScheduler::wakeLoop()
{
    Utils::wakeControlQueue(SEMA_SERIAL_OUTPUT);
}

// Answers at most one part of the request; the first pending one in this order wins. Its pending
// mark is cleared before the answer starts. While the forerunner is enabled the request is dropped
// without a reply.
void SerialScheduler::handleRequest(SerialRequest &request)
{
    runningRace = application ? application->getRunningRace() : QSharedPointer<RunningRace>();
    if (runningRace && runningRace->isForerunnerEnabled())
        return;
    if (request.eventQuery.isPending) {
        request.eventQuery.isPending = false;
        answerEventQuery(request);
    } else if (request.statusQuery.isPending) {
        request.statusQuery.isPending = false;
        answerStatusQuery(request);
    } else if (request.groupQuery.isPending) {
        request.groupQuery.isPending = false;
        answerGroupQuery(request);
    } else if (request.breakRequest.isPending) {
        request.breakRequest.isPending = false;
        answerBreak(request);
    }
}

// Returns true when the request may go on. False means that its counterpart was found in the
// queue, with both then marked as cancelled, or that the search failed. It must be called before
// any part of the answer is sent, since a reply already on its way cannot be taken back.
bool SerialScheduler::checkForBreak(char type, SerialRequest &request)
{
    SerialRequestQueue *queue = requestQueue();
    if (!queue)
        return true;
    try {
        // The lock is held over the whole search, so the request that is found cannot be taken off
        // the queue before it is marked.
        return queue->withLock([&](const std::deque<SerialRequestPtr> &queued) {
            if (type == TYPE_BREAK) {
                const unsigned value = request.breakRequest.value;
                // A break with value 12 cancels the first pending query numbered 12. Later ones
                // with the same number stay as they are.
                for (const SerialRequestPtr &other : queued) {
                    bool *cancelled = nullptr;
                    if (other->eventQuery.isPending && unsigned(other->eventQuery.number) == value)
                        cancelled = &other->eventQuery.isCancelled;
                    else if (other->statusQuery.isPending && unsigned(other->statusQuery.number) == value)
                        cancelled = &other->statusQuery.isCancelled;
                    else if (other->groupQuery.isPending && unsigned(other->groupQuery.number) == value)
                        cancelled = &other->groupQuery.isCancelled;
                    if (cancelled) {
                        *cancelled = true;
                        // The break is used up now. The cancelled mark keeps it from stopping
                        // another query as well.
                        request.breakRequest.isCancelled = true;
                        return false;
                    }
                }
                return true;
            }
            // Number and cancel mark are picked by type, so that one search serves all three kinds
            // of query.
            int number = 0;
            bool *answeredCancelled = nullptr;
            switch (type) {
            case TYPE_EVENT_QUERY:
                number = request.eventQuery.number;
                answeredCancelled = &request.eventQuery.isCancelled;
                break;
            case TYPE_STATUS_QUERY:
                number = request.statusQuery.number;
                answeredCancelled = &request.statusQuery.isCancelled;
                break;
            case TYPE_GROUP_QUERY:
                number = request.groupQuery.number;
                answeredCancelled = &request.groupQuery.isCancelled;
                break;
            default:
                return true;
            }
            for (const SerialRequestPtr &other : queued) {
                SerialRequest::Break &pause = other->breakRequest;
                // The reverse case: the query came up first and its break is still queued. A break
                // already cancelled has done its work and is passed over.
                if (pause.isPending && !pause.isCancelled && pause.value == unsigned(number)) {
                    *answeredCancelled = true;
                    pause.isCancelled = true;
                    return false;
                }
            }
            return true;
        });
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::SerialScheduler::checkForBreak",
                                           __FILE__, __LINE__);
        // A failed search counts like a break: the caller marks the request as cancelled and sends
        // nothing.
        return false;
    }
}

// Sends no reply of its own. If the query is not in the queue, the break ends here without effect.
void SerialScheduler::answerBreak(SerialRequest &request)
{
    if (!request.breakRequest.isCancelled && !checkForBreak(TYPE_BREAK, request))
        request.breakRequest.isCancelled = true;
}

// The first character of the code selects the question, and codes not settled by it are compared
// in full further down. Replies carry the kind and number of the query so that the partner can
// match them, and nearly all repeat the code too. Where race data is needed and there is no race,
// nothing is sent.
void SerialScheduler::answerStatusQuery(SerialRequest &request)
{
    SerialRequest::StatusQuery &query = request.statusQuery;
    if (query.isCancelled)
        return;
    if (!checkForBreak(TYPE_STATUS_QUERY, request)) {
        query.isCancelled = true;
        return;
    }
    const SerialPort port = replyPortOf(query.replyPort, query.target);
    const char kind = query.kind;
    const unsigned number = unsigned(query.number);
    const char *code = query.code;
    // A borrowed pointer: the runningRace member keeps the race alive until the next pass of the
    // loop.
    RunningRace *race = runningRace.data();

    switch (code[0]) {
    case '0':
        if (race) {
            const Vek3Enum::DisplayMode mode = race->displayMode();
            const char digit = mode == Vek3Enum::SHOW_MANCHE || mode == Vek3Enum::SHOW_COUNTDOWN ? '1'
                               : mode == Vek3Enum::SHOW_LAP                                     ? '2'
                                                                                                : '0';
            serial->serial_out(port, "\x18R %cE%03.3u%4.4s%c000000000\r\n", kind, number, code, digit);
        }
        return;
    case '1':
        if (race)
            serial->serial_out(port, "\x18R %cE%03.3u%4.4s%01.1u%01.1lld%01.1u%01.1u000000\r\n", kind, number, code,
                               unsigned(precisionDecimals(race->timePrecision())), qlonglong(race->timeRounding()),
                               unsigned(race->isCronoCut()), unsigned(race->isIaafRule()));
        return;
    case '2':
        // The second character selects the form of the answer; any value other than 0, 1 or 2 gets
        // none.
        if (code[1] == '0')
            serial->serial_out(port, "\x18R %cE%03.3u%4.4s%4.4s000000\r\n", kind, number, code, "1111");
        else if (code[1] == '1' || code[1] == '2')
            // No device hardware answers in this build.
            serial->serial_out(port, "\x17R %c%03.3u%c\r\n", kind, number, code[1] == '1' ? '0' : '9');
        return;
    case '3':
        // Ten lines, each with its digit followed by eight zeros to fill the nine-character field.
        // The lines for 0 to 8 carry '0' after the kind, and the last one carries 'E'.
        for (int digit = 0; digit <= 9; ++digit) {
            const QByteArray flags = QByteArray::number(digit) + QByteArray(8, '0');
            serial->serial_out(port, digit < 9 ? "\x18R %c0%03.3u%4.4s%9.9s0\r\n" : "\x18R %cE%03.3u%4.4s%9.9s0\r\n",
                               kind, number, code, flags.constData());
        }
        return;
    case '4':
        if (race) {
            // The runs are collected before anything is sent, because the last line has to be
            // marked with 'E' and is not known earlier. Runs 2 and 5 give 002 with '0' and 005
            // with 'E'.
            QVector<unsigned> runs;
            for (int run = 1; run <= LAST_RUN; ++run) {
                if (!race->getRunsForTotal(run))
                    runs.append(unsigned(run));
            }
            // With no run to report, a single line with run 000 still closes the answer.
            if (runs.isEmpty())
                runs.append(0);
            for (int i = 0; i < runs.size(); ++i)
                serial->serial_out(port,
                                   i + 1 < runs.size() ? "\x18R %c0%03.3u%4.4s%03.3u0000000\r\n"
                                                       : "\x18R %cE%03.3u%4.4s%03.3u0000000\r\n",
                                   kind, number, code, runs.at(i));
        }
        return;
    case '5':
        if (race) {
            // What follows the first character is the timing line. It is read as a number for the
            // lookup and echoed as text in the reply.
            const uint line = SerialPathFinder::fieldNumber(code + 1);
            serial->serial_out(port, "\x18R %cE%03.3u%4.4s%3.3s%05.5u00\r\n", kind, number, code, code + 1,
                               unsigned(race->getHoldoffTimes(line)));
        }
        return;
    case '6':
        if (race) {
            // Four flags and a closing zero, since the format reads them as a string.
            char lines[5] = {0, 0, 0, 0, 0};
            for (int line = 1; line <= 4; ++line)
                lines[line - 1] = race->getIsNormallyClosed(line) ? '1' : '0';
            serial->serial_out(port, "\x18R %cE%03.3u%4.4s%4.4s000000\r\n", kind, number, code, lines);
        }
        return;
    case '7':
        if (race) {
            CyclicHandlerEx *handler = application->cyclicHandler();
            // Slots 1 and 2 are the ones initSerialOutDynamic accepts, so these flags tell whether
            // a running-time cycle is active.
            const auto active = [&](int identifier) {
                return handler && handler->cyclicEvent(identifier) ? '1' : '0';
            };
            const auto ticking = [&](int port_, char yes) {
                // A port without a tick setting counts as disabled.
                return serial->serialTickType.value(port_, SerialEnum::SER_TICK_DISABLED)
                               != SerialEnum::SER_TICK_DISABLED
                           ? yes
                           : '0';
            };
            // Eight characters and a closing zero, in the order the partner reads them. With slot
            // 1 active, ticks on SER_PCA only, and SER_PCA as the reply port of running time 1
            // alone, the text is 1010A0I0.
            const char flags[9] = {active(1),
                                   active(2),
                                   ticking(SerialEnum::SER_PCA, '1'),
                                   ticking(SerialEnum::SER_PCB, '1'),
                                   portLetter(serial->serialOutDynamic(1).get().replyPort.type),
                                   portLetter(serial->serialOutDynamic(2).get().replyPort.type),
                                   ticking(SerialEnum::SER_PCA, 'I'),
                                   ticking(SerialEnum::SER_PCB, 'I'),
                                   0};
            serial->serial_out(port, "\x18R %cE%03.3u%4.4s%8.8s00\r\n", kind, number, code, flags);
        }
        return;
    case '8':
        if (race) {
            const ProgramHold program = race->program();
            // Without a program, or without such settings for the current run, the query gets no
            // answer.
            const boost::optional<ShowJumpingRun> settings =
                program ? program->showJumpingRun(int(race->currentRun())) : boost::none;
            if (settings)
                answerShowJumpingStatus(port, kind, number, code, *race, *settings);
        }
        return;
    default:
        break;
    }

    // The codes that reach this point are compared over four characters. An unknown code falls
    // through the chain and gets no reply.
    if (std::strncmp(code, "9999", 4) == 0) {
        serial->serial_out(port, "\x18R %cE%03.3u%4.4s%c %c0%01.1u%s0\r\n", kind, number, code, 'T',
                           programLetter(race), 0u, "0000");
    } else if (std::strncmp(code, "9000", 4) == 0) {
        if (race && race->eventsModel)
            serial->serial_out(port, "\x18R %cE%03.3u%4.4s%010.10d\r\n", kind, number, code,
                               race->eventsModel->count(true));
    } else if (std::strncmp(code, "9001", 4) == 0) {
        serial->serial_out(port, "\x18R %cE%03.3u%4.4s%03.3d%03.3d%03.3d0\r\n", kind, number, code,
                           FIRST_VERSION_PART, SECOND_VERSION_PART, THIRD_VERSION_PART);
    } else if (std::strncmp(code, "9111", 4) == 0) {
        // This code starts a printout and sends nothing back.
        if (race)
            printRanking(*race);
    } else if (std::strncmp(code, "9002", 4) == 0) {
        // Read once for both lines, so that time and date belong to the same moment even around
        // midnight.
        const QDateTime now = QDateTime::currentDateTime();
        serial->serial_out(port, "\x18R %cE%03.3u%4.4s0%6.6s000\r\n", kind, number, code,
                           now.toString(QStringLiteral("HHmmss")).toLatin1().constData());
        serial->serial_out(port, "\x18R %cE%03.3u%4.4s1%8.8s0\r\n", kind, number, code,
                           now.toString(QStringLiteral("ddMMyyyy")).toLatin1().constData());
    }
}

// Sends one line per setting, each named by a parameter character running from '0' to '9' and then
// 'A'. The lines carry '0' after the kind except the last, which carries 'E', so a new setting has
// to go in before that one.
void SerialScheduler::answerShowJumpingStatus(const SerialPort &port, char kind, unsigned number, const char *code,
                                               RunningRace &race, const ShowJumpingRun &program)
{
    const uint currentRun = race.currentRun();
    const auto sendChar = [&](char parameter, char value) {
        serial->serial_out(port, "\x18R %c%c%03.3u%4.4s%c        %c\r\n", kind, '0', number, code, parameter, value);
    };
    const auto sendText = [&](char parameter, const QString &text) {
        serial->serial_out(port, "\x18R %c%c%03.3u%4.4s%c        %s\r\n", kind, '0', number, code, parameter,
                           text.toLatin1().constData());
    };
    // Unlike the other two helpers this one takes the letter as an argument, because the closing
    // line is a number.
    const auto sendNumber = [&](char letter, char parameter, qint64 value) {
        serial->serial_out(port, "\x18R %c%c%03.3u%4.4s%c%06.6lld000\r\n", kind, letter, number, code, parameter,
                           qlonglong(value));
    };
    const auto digit = [](bool on) { return on ? '1' : '0'; };

    // A one-phase course in run mode 1 is told apart: 4, or 5 when the
    // points are carried into a second phase.
    int concourse = program.concourseType;
    if (!program.twoPhases && program.mode == 1)
        concourse = program.takePointForPhase2 ? 5 : 4;
    // One digit only: a type of 12 would go out as '2'.
    sendChar('0', char('0' + concourse % 10));
    sendText('1', program.tableFISE);
    sendText('2', program.tableFISE2);
    sendNumber('0', '3', program.maxTime);
    sendNumber('0', '4', program.timeLimit);
    sendNumber('0', '5', program.maxTime2);
    sendNumber('0', '6', program.timeLimit2);
    sendChar('7', digit(program.takeDisqualified));
    sendChar('8', digit(program.equalPenaltyEqualRankOfRun));
    char step = '0';
    // The digits do not follow the number of decimals: hundredths are 1, thousandths 2 and tenths
    // 3. Any other precision stays at '0'.
    switch (race.pointPrecision()) {
    case Vek3Enum::POINT_PRECISION_CEN:
        step = '1';
        break;
    case Vek3Enum::POINT_PRECISION_MIL:
        step = '2';
        break;
    case Vek3Enum::POINT_PRECISION_DEC:
        step = '3';
        break;
    default:
        break;
    }
    sendChar('9', step);
    // Run 3 is sent as 3, run 100 as 1 and run 101 as 2.
    sendNumber('E', 'A', currentRun > SECOND_PHASE_OFFSET ? currentRun - SECOND_PHASE_OFFSET : currentRun);
}

// Prints the real-time ranking and returns only when the print call is done, so the worker takes
// no further request meanwhile. The direct call is needed when this already is the ranking's
// thread, where a blocking queued call would wait for itself forever.
void SerialScheduler::printRanking(RunningRace &race)
{
    Printer *printer = race.printer;
    RankingsListModelEx *ranking = race.realTimeRankingModel;
    if (!printer || !ranking)
        return;
    // The proxy lives and prints on the ranking's thread.
    QMetaObject::invokeMethod(
        ranking,
        [printer, ranking] {
            // The captured pointers and this local proxy are used only while the caller is
            // blocked, so none of them is needed after printRanking returns.
            RankingProxyModel proxy;
            proxy.setSourceModel(ranking);
            proxy.setSortRoleName(QByteArrayLiteral("RankingPosition"));
            printer->printRanking(&proxy, QStringLiteral("Ranking"), false);
        },
        QThread::currentThread() == ranking->thread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
}

// Gathers all bib ranges first and then writes them as one line. A query without a race or groups
// model, or one stopped by a break, is marked as cancelled and gets no reply.
void SerialScheduler::answerGroupQuery(SerialRequest &request)
{
    SerialRequest::GroupQuery &query = request.groupQuery;
    RunningRace *race = runningRace.data();
    GroupsListModelEx *groups = race ? race->groupsModel : nullptr;
    if (!groups) {
        query.isCancelled = true;
        return;
    }
    if (query.isCancelled)
        return;
    if (!checkForBreak(TYPE_GROUP_QUERY, request)) {
        query.isCancelled = true;
        return;
    }
    // The query names no run: the race's current one is listed.
    const uint run = race->currentRun();
    struct Range
    {
        uint group;
        uint range;
        uint from;
        uint to;
    };
    QVector<Range> ranges;
    // Groups are numbered without gaps from 0, so the first one that does not exist ends the list.
    // Within a group, a first bib of 0 marks the end of its ranges.
    for (uint group = 0; groups->exist(run, group); ++group) {
        for (uint range = 0;; ++range) {
            const uint from = groups->getBibFrom(run, group, range);
            if (from == 0)
                break;
            // Partners count groups and ranges from 1. If group 0 has the bibs 1 to 20 and 41 to
            // 60, the entries are 1, 1, 1, 20 and 1, 2, 41, 60.
            ranges.append({group + 1, range + 1, from, groups->getBibTo(run, group, range)});
        }
    }
    const SerialPort port = replyPortOf(query.replyPort, query.target);
    // The head states how many ranges follow, which is why they are collected beforehand. With no
    // ranges it says 00000, and the line end comes right after it.
    serial->serial_out(port, "\x1bR %c%03.3u%05.5u", query.kind, unsigned(query.number), unsigned(ranges.size()));
    for (const Range &range : ranges)
        serial->serial_out(port, "%03.3u%03.3u%05.5u%05.5u", range.group, range.range, range.from, range.to);
    // The pieces above carry no line end, so this one closes the whole answer.
    serial->serial_out(port, "\r\n");
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

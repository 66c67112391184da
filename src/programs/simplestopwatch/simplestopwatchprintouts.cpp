// The stopwatch's printed timing: the header of a run, the block of one
// split, lap or arrival (the hippodrome form with distances and reductions,
// the other configurations' form), and a whole run on request.

#include "programs/simplestopwatch/simplestopwatchthread.h"

#include "app/application.h"
#include "app/utils.h"
#include "database/databasepool.h"
#include "devices/clima.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "models/resultslistmodel.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchsteps.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QVector>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace EventBits;
using EventPtr = Entities::EntityPtr<Entities::Event>;

const QString LINE_END = QStringLiteral("\r\n");
const QString SEPARATOR = QStringLiteral("________________________\r\n");
// The running and gap formats are ORed with the race's precision before they reach the printer.
// The reduction and speed trap formats are passed as they are, so the race's precision does not
// affect those lines.
constexpr uint RUNNING_FORMAT = 0x2000;
constexpr uint RUNNING_WIDE_FORMAT = 0x2300;
constexpr uint GAP_FORMAT = 0x8000;
constexpr uint REDUCTION_FORMAT = 0x2303;
constexpr uint SPEED_TRAP_FORMAT = 0x2700;
// A reduction is the time per kilometre, to the tenth of a second.
constexpr qint64 PER_KILOMETRE = 100000;
// A second has 50000 ticks, so a tenth has 5000; half of that is what reductionOf passes to the
// rounding.
constexpr qint64 TENTH = 5000;
constexpr qint64 HALF_TENTH = 2500;
constexpr uint CENTIMETRES_PER_METRE = 100;
constexpr uint FIRST_LAP = 1;
constexpr qint64 REDUCED_THREE = 1000;
constexpr qint64 REDUCED_FOUR = 10000;

// May return null, so callers test the result before they ask it for the printer.
Application *application()
{
    return applicationPointer.data();
}

// The translation of a format in the worker's context when it reads its
// arguments as the source does.
QByteArray workerFormat(const char *source, const char *disambiguation = nullptr)
{
    return checkedFormat(SimpleStopwatchThread::tr(source, disambiguation), source);
}

// Ticks of time per kilometre over distance, to the tenth.
qint64 reductionOf(qint64 time, uint distance)
{
    // The distance is in centimetres and must not be zero; callers check that first. Multiplying
    // before dividing keeps the fraction: 120.2 s over 1600 m is 6010000 * 100000 / 160000 =
    // 3756250 ticks, which rounds to 3755000, or 75.1 s per kilometre.
    qint64 reduction = time * PER_KILOMETRE / qint64(distance);
    DateTime::roundTicks(reduction, TENTH, HALF_TENTH);
    return reduction;
}

// The distance covered at the event: a stop after laps counts them in a race
// of one generic lap length.
uint coveredDistance(EventsListModelEx &events, const EventPtr &event)
{
    if (!event)
        return 0;
    EventPtr lap;
    // The last lap of the same bib and run is looked up for a stop alone; for other events the lap
    // stays null.
    if (event->getLogicalChannel() == Vek3Enum::QSTOP)
        lap = events.findLastLap(uint(event->getBibNumber()), uint(event->getRun()), LAP_BIT_FLAG, NOT_VALID);
    // A negative distance becomes 0 before the cast. Cast directly, -1 would turn into a huge
    // unsigned number and pass the callers' test for a known distance.
    return uint(qMax(0, events.getAvgSpeedDistance(event, lap)));
}

} // namespace

// Takes the printer's mutex itself, although printAllData calls it with that mutex already held by
// the same thread. The mutex therefore has to be recursive.
void SimpleStopwatchThread::printRaceHeader(uint bibNumber, uint run, bool isOffline)
{
    Application *app = application();
    Printer *printer = app ? app->printer() : nullptr;
    RunningRace *open = race();
    if (!printer || !open)
        return;
    QMutexLocker lock(&printer->mutex);
    printer->printText(1, 2, QLatin1String(StopwatchSteps::HEADER_STARS));
    if (prg->configuration == SSEnum::CRONO_IPPODROMI) {
        // The translated word becomes part of a printf format, so it goes through formatLiteral: a
        // percent sign in a translation would otherwise be read as a conversion. The hippodrome
        // form prints the bib number as the race number.
        const QByteArray raceLine = formatLiteral(tr("Race")) + " %u\r\n";
        printer->printFormattedText(1, 2, raceLine.constData(), bibNumber);
        printer->printText(1, 2, prg->getCurrentHippodromeSequenceName() + LINE_END);
        // Channel 0 asks for the length of the whole course. It is in centimetres and printed in
        // whole metres, so 160000 gives 1600m. A length of 0 counts as unknown and prints nothing.
        const uint total = open->getAverageSpeedLength(0);
        if (total != 0 && !isOffline)
            printer->printText(1, 2,
                               tr("DISTANCE") + QStringLiteral(": ") + QString::number(total / CENTIMETRES_PER_METRE)
                                   + QStringLiteral("m") + LINE_END);
        printer->printText(1, 2, QLatin1String(StopwatchSteps::HEADER_STARS));
        printer->printLineFeed(1);
    } else if (prg->isHandleBibNumber) {
        // The arguments follow the words: the run fills the trial and the bib number fills the
        // heat.
        const QByteArray line =
            formatLiteral(tr("Trial")) + " %u " + formatLiteral(tr("Heat")) + " %u\r\n";
        printer->printFormattedText(0, 0, line.constData(), run, bibNumber);
    } else {
        printer->printBibNumberLine(bibNumber, run);
    }
}

// Prints one result as a block and does nothing for a row without a run time. The hippodrome form
// is complete in itself and returns early; the rest serves the other configurations. In the
// hippodrome form, isOffline leaves out reductions and speeds.
void SimpleStopwatchThread::printSplitLine(const Result &row, bool isOffline)
{
    Application *app = application();
    Printer *printer = app ? app->printer() : nullptr;
    RunningRace *open = race();
    EventsListModelEx *events = open ? open->eventsModel : nullptr;
    if (!printer || !events || !row.RunTime)
        return;
    const uint precision = open->timePrecision();
    const int configuration = prg->configuration;
    const bool isStop = row.LogicalChannel == Vek3Enum::QSTOP;
    // The day offset and the line end belong to the time, so the label has to be printed first and
    // nothing can follow on the same line.
    const auto printTime = [&](uint format, const boost::optional<qint64> &time, char suffix = 0) {
        printer->printTime(1, 2, format, time, 0, suffix, false, boost::none);
        printer->printDayOffsetAndLineEnd(time, 2);
    };
    // The temporary byte array from toUtf8 lives until the end of the full call, so its pointer
    // stays valid while the line is formatted.
    const auto printSpeed = [&](double speed) {
        const QByteArray format = formatLiteral(tr("SPEED        ")) + "  %6.2f%s";
        printer->printFormattedText(0, 0, format.constData(), speed, open->getSpeedString().toUtf8().constData());
    };
    const auto printClima = [&] {
        if (const Clima *clima = app->clima())
            clima->printClimaData(row.BibNumber, row.Run, row.LogicalChannel, row.event);
    };

    if (configuration == SSEnum::CRONO_IPPODROMI) {
        // Held for the whole block, so that lines of another thread that takes this lock cannot
        // fall between a label and its time.
        QMutexLocker lock(&printer->mutex);
        const uint covered = coveredDistance(*events, row.event);
        const uint total = open->getAverageSpeedLength(0);
        QByteArray label;
        // The label depends on what is known. An arrival has a fixed text. With both distances
        // known a split shows the metres still to go: 160000 less 40000 covered gives 1200.
        // Otherwise it shows the channel number.
        if (isStop) {
            printer->printText(0, 0, tr("ARRIVE      ") + QStringLiteral(" "));
        } else if (covered != 0 && total != 0) {
            // A covered distance past the total leaves none to go.
            const uint remaining = total > covered ? total - covered : 0;
            label = workerFormat("SPLIT %4um ") + " ";
            printer->printFormattedText(0, 0, label.constData(), remaining / CENTIMETRES_PER_METRE);
        } else {
            label = workerFormat("SPLIT #%-3u  ") + " ";
            printer->printFormattedText(0, 0, label.constData(), row.LogicalChannel);
        }
        // An asterisk behind the run time marks an event that carries KEYB_FLAG.
        const bool typed = row.event && (row.event->getFlag() & KEYB_FLAG);
        printTime(precision | RUNNING_WIDE_FORMAT, row.RunTime, typed ? '*' : 0);
        if (!isOffline) {
            // The test also protects reductionOf, which divides by the distance.
            if (covered != 0) {
                printer->printText(0, 0, tr("REDUCTION    "));
                printTime(REDUCTION_FORMAT, reductionOf(*row.RunTime, covered));
            }
            if (row.AverageSpeedStSp)
                printSpeed(*row.AverageSpeedStSp);
        }
        // The lap block is left out on channel 1, when the row has no lap time, and when the
        // preset prints splits alone.
        if (row.LogicalChannel != FIRST_LAP && row.LapTime && !prg->isPrintOnlySplit) {
            printer->printText(0, 0, tr("LAP") + QStringLiteral("          "));
            printTime(precision | RUNNING_WIDE_FORMAT, row.LapTime);
            if (!isOffline) {
                // The length of this one lap, asked for by its channel, and not the covered
                // distance used for the run time above.
                const uint length = open->getAverageSpeedLength(int(row.LogicalChannel));
                if (length != 0) {
                    printer->printText(0, 0, tr("REDUCTION    "));
                    printTime(REDUCTION_FORMAT, reductionOf(*row.LapTime, length));
                }
                if (row.AverageSpeed)
                    printSpeed(*row.AverageSpeed);
            }
        }
        printClima();
        printer->printText(0, 0, SEPARATOR);
        return;
    }

    const bool cars = configuration == SSEnum::AUTOMOBILISMO;
    const bool reduced = printer->isReducedPrintout;
    const bool handleBibs = prg->isHandleBibNumber;
    const bool isSplit = row.Flag & Vek3Enum::QRANK_SPLIT;
    // The arrival's number for a stop. A missing number counts as 0, which takes the same path as
    // a small number.
    const qint64 aux = row.Aux.value_or(0);
    // A row ranked as a split shows its run time alone, without arrival number, lap or gap.
    if (isSplit) {
        printer->printText(0, 0, cars ? tr("   BOX    ") : tr("   SLR    ", "Split run"));
        printTime(precision | RUNNING_FORMAT, row.RunTime);
    } else {
        // The arrival number gets a line of its own, except in the reduced printout without bibs,
        // where it is put into the label of the time below.
        if (isStop && (!reduced || handleBibs)) {
            printer->printFormattedText(1, 2, workerFormat("   #%-5u").constData(), uint(aux));
            if (row.Aux2)
                printer->printFormattedText(1, 2, workerFormat("N%-5u", "Number").constData(), uint(*row.Aux2));
            printer->printEmptyLines(1);
        }
        if (cars) {
            printer->printText(0, 0, tr("   T      ", "Time"));
        } else if (reduced && !handleBibs && isStop) {
            // Eleven characters whatever the arrival's number.
            const char *number = aux < REDUCED_THREE ? "#%-3u" : aux < REDUCED_FOUR ? "#%-4u" : "#%-5u";
            // The blanks shrink as the number grows: 12 gives 4 + 3 + 4 characters, 1234 gives 5 +
            // 3 + 3 and 12345 gives 6 + 3 + 2, with a label of three letters. This keeps the times
            // in one column.
            const char *blanks = aux < REDUCED_THREE ? "    " : aux < REDUCED_FOUR ? "   " : "  ";
            const QByteArray label = QByteArray(number) + formatLiteral(tr("SLR", "Split run")) + blanks;
            // The cast matches the %u of the format; a 64-bit value passed through variable
            // arguments would not.
            printer->printFormattedText(0, 0, label.constData(), uint(aux));
        } else if (!isStop || aux == 1) {
            // Index counts from 0 and the print from 1, so index 0 prints 1 and index 3 prints 4.
            // Laps and the first arrival come here.
            const int split = row.Index != 0 ? row.Index + 1 : 1;
            printer->printFormattedText(0, 0, workerFormat("   SLR%-3u ", "Split run").constData(), uint(split));
        } else {
            // A later arrival needs no number in its label, because the number line above has
            // already been printed in each case that leads here.
            printer->printText(0, 0, tr("   SLR    ", "Split run"));
        }
        printTime(precision | RUNNING_FORMAT, row.RunTime);
        if (row.LapTime && !prg->isPrintOnlySplit) {
            printer->printText(0, 0, tr("   LAP    "));
            printTime(precision | RUNNING_FORMAT, row.LapTime);
        }
        if (!reduced && row.Gap) {
            printer->printText(0, 0, tr("   GAP    "));
            printTime(precision | GAP_FORMAT, row.Gap);
        }
    }
    if (row.EventRadioSpeed) {
        if (row.RadioSpeed) {
            printer->printSpeedLine(tr("RSpe", "RSpe is Radio speed"), *row.RadioSpeed);
        } else {
            // Width and precision are both 6, so the channel name is padded on the left or cut to
            // exactly six bytes. This branch prints the measured time when no speed is available.
            printer->printFormattedText(0, 0, workerFormat("   Ts%6.6s      ", "Ts is Time speed").constData(),
                                        Utils::getLogicalChannelString(row.LogicalChannel).toUtf8().constData());
            printer->printTime(0, 0, SPEED_TRAP_FORMAT, row.EventRadioSpeed, 0, 0, true, boost::none);
        }
    }
    if (row.AverageSpeedStSp)
        printer->printSpeedLine(tr("ASpe", "ASpe is Average speed"), *row.AverageSpeedStSp);
    if (row.AverageSpeed)
        printer->printSpeedLine(tr("LSpe", "LSpe is lap speed"), *row.AverageSpeed);
    printClima();
    if (!reduced && !cars)
        printer->printEmptyLines(1);
}

// Prints one competitor's run on a pool thread and returns the future at once. The task uses this
// object, so the object has to outlive it; printTask keeps the future of the latest request.
QFuture<void> SimpleStopwatchThread::printAllData(uint bibNumber, uint run, bool printHeader, bool isOffline)
{
    // Held until the function returns, so that the future handed back is the one started here and
    // not that of a second request.
    QMutexLocker lock(&printTaskMutex);
    printTask = QtConcurrent::run([this, bibNumber, run, printHeader, isOffline] {
        Application *app = application();
        Printer *printer = app ? app->printer() : nullptr;
        RunningRace *open = race();
        // Exceptions are handled inside the task, since one that left it would not surface before
        // somebody waited on the future.
        try {
            if (printer && open && open->eventsModel) {
                // Gathered before the printer's lock: the models may be busy
                // with a printout of the GUI thread, which waits for that lock.
                const bool withStart = prg->configuration == SSEnum::AUTOMOBILISMO || prg->isPrintStartTime;
                // Without the start setting or the motorsport configuration the start stays null,
                // and the start line below is skipped.
                const EventPtr start = withStart ? open->eventsModel->findStart(QVariant(), int(bibNumber), int(run),
                                                                                EventPtr(), false, false)
                                                 : EventPtr();
                // Holds copies of the rows, so that the sorting and the printing no longer depend
                // on the model.
                QVector<Result> rows;
                if (ResultsListModel *results = open->resultsModel) {
                    for (int i = 0, count = results->rowCount(); i < count; ++i) {
                        // The model may shrink after the count was read; a row that is gone comes
                        // back empty and is passed over.
                        const boost::optional<Result> row = results->resultAt(i);
                        if (row && row->BibNumber == bibNumber && row->Run == run)
                            rows.append(*row);
                    }
                }
                std::sort(rows.begin(), rows.end(), &SimpleStopwatchThread::isResultEarlier);

                // Keeps the header, the start and the rows together as one block on paper.
                QMutexLocker block(&printer->mutex);
                if (printHeader)
                    printRaceHeader(bibNumber, run, isOffline);
                if (start) {
                    {
                        // The inner scope releases eventMutex before printing begins, so that
                        // threads waiting for the events are not held up by the printer.
                        QMutexLocker events(&eventMutex);
                        currentEvent = start;
                    }
                    printer->printEvent(start);
                }
                for (const Result &row : qAsConst(rows))
                    printSplitLine(row, isOffline);
            }
        } catch (const std::exception &e) {
            Exceptions::inlineExceptionHandler(e.what(), "SimpleStopwatchThread::printAllData()", __FILE__, __LINE__);
        }
        // Stands after the try block, so it runs after a normal printout and after a caught
        // exception alike. Pool threads are reused, and the database connection is tied to the
        // thread.
        Dal_QxORM::removeDatabaseByThread();
    });
    return printTask;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

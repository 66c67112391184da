// The event list printouts: the rows of an events proxy as timing lines or
// as bib and name lines under a title, and the last events between two
// times of day printed by a task of the global pool. The lists read every
// row, event and name before the printer's lock and hold it only while the
// lines go out; the task prints from copies taken when it is asked for.

#include "printouts/printer.h"

#include "app/utils.h"
#include "database/databasepool.h"
#include "models/athleteslistmodelex.h"
#include "models/eventcopy.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/eventslistsproxymodel.h"
#include "models/groupslistmodelex.h"
#include "printouts/listprintout.h"
#include "printouts/printoutguard.h"
#include "printouts/printprogram.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <stdexcept>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

const char *const PRINT_EVENTS = "Wenlo::Vek3::UI::Printer::printEvents";
const char *const PRINT_EVENTS_NUMBERS = "Wenlo::Vek3::UI::Printer::printEventsNumbers";
const QString LINE_END = QStringLiteral("\r\n");
constexpr uint FORCE_PRINT = 1;
constexpr int NAME_WIDTH = 17;

QString errorPrintingEvents()
{
    return Printer::tr("Error printing events");
}

QVector<ListRow> eventRows(QObject *argument)
{
    auto *proxy = qobject_cast<EventsListsProxyModel *>(argument);
    if (!proxy)
        throw std::invalid_argument("not an events list");
    return readListRows(proxy);
}

// The list's frame around its rows: the title, the run row, the opening
// piece, the rows, the total and the footer; after a failed reading, the
// error in place of the opening piece, and nothing after it.
template <class Rows>
void printEventList(Printer &printer, const QString &title, const QString &runRow, const std::exception_ptr &failure,
                    int total, const char *function, Rows &&rows)
{
    printer.printText(0, 0, QStringLiteral("***") + title + QStringLiteral("***"));
    printer.printEmptyLines(2);
    if (!runRow.isEmpty())
        printer.printText(1, 2, runRow);
    if (failure) {
        guardPrintout(function, errorPrintingEvents(), [&] { std::rethrow_exception(failure); });
        return;
    }
    printer.printFormattedText(16385, 2, "%s", "");
    rows();
    printer.printEmptyLines(1);
    printer.printText(0, 0, Printer::tr("Total") + QStringLiteral(": ") + QString::number(total));
    printListFooter(printer);
}

// One bib line of printEventsNumbers, read before the printer's lock.
struct NumberLine
{
    bool isGroup = false;
    int number = 0;
    QString name;
};

// The limit of a typed time of day and date; none when the time is empty
// or either text does not read.
boost::optional<qint64> timeLimit(const QString &timeText, const QString &dateText)
{
    if (timeText.isEmpty())
        return boost::none;
    qint64 time = 0;
    qint64 date = 0;
    if (!DateTime::stringToTimeWithPoint(timeText, &time, false, ':', '.') ||
        !DateTime::stringToDateWithPoint(dateText, &date, '/', nullptr))
        return boost::none;
    return date + time;
}

// Prints the events of the copy that lie within both limits, then drops
// the pool thread's race connection.
void printEventsWithin(Printer *printer, const QVector<EventPtr> &events, const boost::optional<qint64> &from,
                       const boost::optional<qint64> &to)
{
    if (from && to) {
        for (const EventPtr &event : events) {
            const boost::optional<qint64> ticks = event->getTicks();
            if (ticks && *ticks >= *from && *ticks <= *to)
                printer->printEvent(event, boost::none, FORCE_PRINT);
        }
    }
    Dal_QxORM::removeDatabaseByThread();
}

} // namespace

void Printer::printEvents(QObject *objEventsProxyModel, const QString &title, bool reducedPrintout, int run)
{
    QVector<EventPtr> events;
    int total = 0;
    std::exception_ptr failure;
    try {
        const QVector<ListRow> rows = eventRows(objEventsProxyModel);
        total = rows.size();
        EventsListModelEx *model = eventsModel;
        for (const ListRow &row : rows) {
            EventPtr event;
            if (model && model->getEventAtIndex(row.text("RowIndex").toInt(), event) && event)
                events.append(copyOfEvent(*event));
        }
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    QMutexLocker locker(&mutex);
    const bool reduced = isReducedPrintout;
    if (reducedPrintout)
        isReducedPrintout = true;
    const QString runRow =
        run != 0 ? tr("Run") + QLatin1Char(' ') + QString::number(run) + LINE_END : QString();
    guardPrintout(PRINT_EVENTS, errorPrintingEvents(), [&] {
        printEventList(*this, title, runRow, failure, total, PRINT_EVENTS, [&] {
            for (const EventPtr &event : events)
                printEvent(event, boost::none, FORCE_PRINT);
        });
    });
    if (reducedPrintout)
        isReducedPrintout = reduced;
}

void Printer::printEventsNumbers(QObject *objEventsProxyModel, const QString &title, int run)
{
    QVector<NumberLine> lines;
    std::exception_ptr failure;
    try {
        const QVector<ListRow> rows = eventRows(objEventsProxyModel);
        const RunningRace *race = runningRace;
        GroupsListModelEx *groups = groupsModel;
        AthletesListModelEx *athletes = race ? race->athletesModel : nullptr;
        const bool groupStart = PrintProgram::of(race).startsInGroups();
        for (const ListRow &row : rows) {
            NumberLine line;
            line.number = row.text("BibNumber").toInt();
            const int rowRun = row.text("Run").toInt();
            QString name;
            line.isGroup = groupStart && row.text("LogicalChannel").toInt() == Vek3Enum::QSTART &&
                           (row.text("Flag").toLongLong() & EventBits::NP_FLAG);
            if (line.isGroup) {
                // A group the run does not hold has no name.
                if (groups && line.number >= 1 && groups->exist(uint(rowRun), uint(line.number - 1)))
                    name = groups->getGroupName(uint(rowRun), uint(line.number - 1));
            } else if (athletes) {
                name = athletes->getNameByBibNumber(line.number, rowRun);
            }
            Utils::formatBibNumberText(name, line.name, NAME_WIDTH, false);
            lines.append(line);
        }
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    QMutexLocker locker(&mutex);
    const QString runRow = tr("Run") + QLatin1Char(' ') + (run == 0 ? tr("All") : QString::number(run)) + LINE_END;
    guardPrintout(PRINT_EVENTS_NUMBERS, errorPrintingEvents(), [&] {
        printEventList(*this, title, runRow, failure, lines.size(), PRINT_EVENTS_NUMBERS, [&] {
            for (const NumberLine &line : lines) {
                if (line.isGroup) {
                    printText(1, 2, tr("Gr", "Group"));
                    printFormattedText(1, 2, "%3d ", line.number);
                } else {
                    printFormattedText(1, 2, "%5d ", line.number);
                }
                printText(1, 2, line.name + LINE_END);
            }
        });
    });
}

void Printer::printLastEventsWithTimeLimits(int count, const QString &fromTimeString, const QString &fromDateString,
                                            const QString &toTimeString, const QString &toDateString)
{
    const boost::optional<qint64> from = timeLimit(fromTimeString, fromDateString);
    const boost::optional<qint64> to = timeLimit(toTimeString, toDateString);
    // The events the task looks at, copied now: the model may change or go
    // with its race while the task runs.
    QVector<EventPtr> events;
    EventsListModelEx *model = eventsModel;
    if (model && count >= 0) {
        const int number = model->count(false);
        for (int index = count == 0 ? 0 : qMax(0, number - count); index < number; ++index) {
            EventPtr event;
            if (model->getEventAtIndex(index, event) && event)
                events.append(copyOfEvent(*event));
        }
    }
    lastEventsTask = QtConcurrent::run(QThreadPool::globalInstance(), [this, events, from, to] {
        printEventsWithin(this, events, from, to);
    });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

/*
 * Gathers what a list printout needs as plain copies and prints the parts around the list.
 * readListRows and readRaceDataRows take values out of the model and the race entity first;
 * printTitleAndRaceData then works from those copies alone. The footer takes only the clock as
 * input and comes after the rows.
 */
#include "printouts/listprintout.h"

#include "app/application.h"
#include "app/blockingcall.h"
#include "entities/race.h"
#include "printouts/printer.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QAbstractItemModel>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString LINE_END = QStringLiteral("\r\n");
constexpr uint HOURS_AND_MINUTES = 8;

} // namespace

// A null proxy gives an empty list, the same result as a proxy without rows.
QVector<ListRow> readListRows(QAbstractItemModel *proxy)
{
    QVector<ListRow> rows;
    if (!proxy)
        return rows;
    // The lambda fills the local vector by reference, which works only because the call returns
    // after the lambda has finished. Roles, row count and data are read in one go, so they belong
    // together.
    runOnThreadOf(proxy, [proxy, &rows] {
        const QHash<int, QByteArray> roles = proxy->roleNames();
        const int count = proxy->rowCount();
        rows.reserve(count);
        for (int row = 0; row < count; ++row) {
            // Values come from column 0 only; the roles stand in for columns.
            const QModelIndex at = proxy->index(row, 0);
            ListRow read;
            for (auto role = roles.cbegin(); role != roles.cend(); ++role)
                read.values.insert(role.value(), proxy->data(at, role.key()));
            rows.append(read);
        }
    });
    return rows;
}

// Without a race or its entity all four texts stay empty, and printTitleAndRaceData then prints
// the title alone.
RaceDataRows readRaceDataRows(const RunningRace *race)
{
    RaceDataRows rows;
    const auto entity = race ? race->race() : Entities::EntityPtr<Entities::Race>();
    if (!entity)
        return rows;
    rows.name = entity->getRaceName();
    const QSharedPointer<Application> application = applicationPointer;
    const auto date = entity->getRaceDate();
    // The date format belongs to the application, so without one the date stays empty even if the
    // race has it.
    if (date && application)
        rows.date = date->toString(application->getDateFormatString());
    rows.category = entity->getCategory().value_or(QString());
    rows.place = entity->getPlace().value_or(QString());
    return rows;
}

QString printoutProductLine()
{
    return QStringLiteral("   Dravo By Tessaro");
}

QString printoutFullName(const QString &surname, const QString &name)
{
    QString first = name;
    // Names of one or two characters keep their case: "maria" becomes "Maria", but "jo" stays
    // "jo". The size check also keeps the index valid for an empty name.
    if (first.size() > 2)
        first[0] = first.at(0).toUpper();
    // Trimming removes the joining space when the surname or the name is empty.
    return (surname.toUpper() + QLatin1Char(' ') + first).trimmed();
}

void printTitleAndRaceData(Printer &printer, const QString &title, const RaceDataRows &race)
{
    printer.printText(1, 2, title + LINE_END);
    // The name gets a row of its own below its label; the other values follow their label on the
    // same row.
    if (!race.name.isEmpty())
        printer.printText(1, 2, Printer::tr("Race name") + QStringLiteral(":") + LINE_END + race.name + LINE_END);
    if (!race.date.isEmpty())
        printer.printText(1, 2, Printer::tr("Race date") + QStringLiteral(": ") + race.date + LINE_END);
    if (!race.category.isEmpty())
        printer.printText(1, 2, Printer::tr("Category") + QStringLiteral(": ") + race.category + LINE_END);
    if (!race.place.isEmpty())
        printer.printText(1, 2, Printer::tr("Place") + QStringLiteral(": ") + race.place + LINE_END);
}

void printListFooter(Printer &printer)
{
    // Read once, so the date and the hour cannot fall on different sides of midnight.
    const qint64 now = DateTime::getDateTime();
    printer.printLineFeed(1);
    printer.printText(1, 2, Printer::tr("Date") + QStringLiteral(": "));
    printer.printText(1, 2, DateTime::displayDate(now));
    printer.printEmptyLines(1);
    printer.printText(1, 2, Printer::tr("Hour") + QStringLiteral(": "));
    printer.printText(1, 2, DateTime::displayTime(now, HOURS_AND_MINUTES));
    printer.printLineFeed(1);
    printer.printText(1, 2, printoutProductLine());
    printer.printLineFeed(2);
    printer.printFormattedText(16385, 16, "%s", "");
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

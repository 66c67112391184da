/*
 * Turns the rows of a sheet into athletes or starting-list entries of the open race and stores
 * them together. Both imports work in two steps: a pass over the rows builds entities in memory,
 * keeping a row only when it has a non-zero bib, and then the whole list is handed over in one go.
 * Nothing is stored while rows are being read, so an exception during the pass leaves the stored
 * data as it was. The athletes go through the race's athletes model; the starting list goes
 * through its own store inside NetImport, after which the models reload.
 */
#include "reports/listimports.h"

#include "app/application.h"
#include "biz/startinglistsbiz.h"
#include "entities/athlete.h"
#include "entities/race.h"
#include "entities/startinglist.h"
#include "models/athleteslistmodelex.h"
#include "models/netimport.h"
#include "models/startinglistslistmodelex.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "reports/sheetimport.h"

#include <QUuid>

#include <cmath>
#include <stdexcept>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace ListImports {

using namespace Entities;

namespace {

// Ticks are 20 microseconds long: a day of 86,400,000 ms times 50 gives the 4,320,000,000 below.
// The two constants must change together.
constexpr qint64 TICKS_PER_MS = 50;
constexpr qint64 TICKS_PER_DAY = 4320000000LL;

// Throws instead of returning null, so the imports use the result unchecked. The shared pointer
// they keep holds the race alive until the import ends.
QSharedPointer<RunningRace> openRace()
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    if (!race)
        throw std::runtime_error("no race is open");
    return race;
}

QString newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A tick time (local wall-clock time counted as UTC) as the local date-time
// that shows it.
QDateTime wallClock(qint64 ticks)
{
    // 1,800,000,000 ticks are 36,000,000 ms, which reads as 10:00 in UTC; the same date and clock
    // figures are then relabelled as local time, with no shift by the zone's offset.
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(ticks / TICKS_PER_MS, Qt::UTC);
    return QDateTime(wall.date(), wall.time(), Qt::LocalTime);
}

// The value's integer when it is one other than 0.
qint64 nonZero(const SheetCell &cell)
{
    bool ok = false;
    const qint64 number = cell.value.toLongLong(&ok);
    if (ok)
        return number;
    // Text such as "12.0" is refused as an integer but accepted as a real, giving 12. Text that is
    // no number gives 0, which the callers treat as no value.
    const double real = cell.value.toDouble(&ok);
    // Past the 64-bit range (or not finite) it is no bib, run or index.
    return ok && std::fabs(real) < 9.0e18 ? qint64(real) : 0;
}

} // namespace

void importAthletes(const SheetImport &import)
{
    const QSharedPointer<RunningRace> race = openRace();
    EntityList<Athlete> received;
    import.forEachRow([&](int row) {
        auto athlete = EntityPtr<Athlete>::create();
        athlete->setidRace(race->race());
        athlete->setidAthlete(newKey());
        bool hasBib = false;
        for (int column = 1; column <= import.columnCount(); ++column) {
            const SheetCell *cell = import.sheet().cell(row, column);
            // Empty cells are passed over, so their fields stay unset instead of being set to an
            // empty text.
            if (!cell || cell->value.toString().isEmpty())
                continue;
            const QString field = import.fieldOf(column);
            const QString text = cell->value.toString();
            if (field == QLatin1String("BibNumber")) {
                if (const qint64 bib = nonZero(*cell)) {
                    athlete->setBibNumber(boost::optional<qint64>(bib));
                    hasBib = true;
                }
            } else if (field == QLatin1String("Surname")) {
                athlete->setSurname(text);
            } else if (field == QLatin1String("Name")) {
                athlete->setName(text);
            } else if (field == QLatin1String("Aux")) {
                athlete->setAuxiliaryName(text);
            } else if (field == QLatin1String("Nation")) {
                athlete->setNation(text);
            }
        }
        // A row without a usable bib is dropped here, whatever else was read from it.
        if (hasBib)
            received.append(athlete);
    });
    if (received.isEmpty())
        return;
    // A negative result means that the store stopped; the throw then skips the refresh below.
    if (!race->athletesModel || race->athletesModel->importAthletes(received, false, import.function()) < 0)
        throw std::runtime_error("the athletes could not be stored");
    race->athletesModel->refreshFollowers();
}

void importStartingList(const SheetImport &import, int run)
{
    const QSharedPointer<RunningRace> race = openRace();
    if (!race->startingListModel)
        throw std::runtime_error("the race has no starting list");
    Biz::StartingListsBiz store;
    const QVariant idRace = race->race() ? race->race()->getidRace() : QVariant();
    // Read before the old entries are deleted: when the run's largest index is 20, the first
    // imported row gets 21.
    qint64 next = race->startingListModel->maxStartListIndex(uint(run)) + 1;
    EntityList<StartingList> received;
    import.forEachRow([&](int row) {
        auto entry = EntityPtr<StartingList>::create();
        entry->setRun(boost::optional<qint64>(run));
        bool hasBib = false;
        boost::optional<qint64> startTime;
        // The order of the columns matters: a start time counts only when the bib stands to its
        // left, and a start date only when a start time was already read.
        for (int column = 1; column <= import.columnCount(); ++column) {
            const SheetCell *cell = import.sheet().cell(row, column);
            if (!cell)
                continue;
            const QString field = import.fieldOf(column);
            if (field == QLatin1String("BibNumber") && nonZero(*cell)) {
                entry->setBibNumber(boost::optional<qint64>(nonZero(*cell)));
                hasBib = true;
            } else if (field == QLatin1String("StartTime") && hasBib) {
                // A date-time cell is turned into text first, so that typed cells and text cells
                // go through the same parser.
                const QString text = cell->isDateTime ? cell->dateTime.time().toString(QStringLiteral("HH:mm:ss"))
                                                      : cell->value.toString();
                qint64 ticks = 0;
                if (DateTime::stringToTimeWithPoint(text, &ticks, false, ':', '.'))
                    startTime = ticks;
            } else if (field == QLatin1String("StartDate") && hasBib) {
                qint64 date = 0;
                bool dated = false;
                if (cell->isDateTime) {
                    // Midnight of the cell's day, so that adding it to the start time does not
                    // count a time of day twice.
                    date = DateTime::qDateTimeToTicks(QDateTime(cell->dateTime.date(), QTime(0, 0)));
                    dated = true;
                } else {
                    dated = DateTime::stringToDateWithPoint(cell->value.toString(), &date, '/', nullptr);
                }
                if (dated && startTime)
                    *startTime += date;
            } else if (field == QLatin1String("Run") && nonZero(*cell)) {
                entry->setRun(boost::optional<qint64>(nonZero(*cell)));
            }
        }
        // Leaves only this row's lambda; the import goes on with the next row.
        if (!hasBib)
            return;
        entry->setidRace(race->race());
        entry->setidStartingList(newKey());
        // Counted up only for rows that are kept, so skipped rows leave no gaps in the numbering.
        entry->setRowIndex(boost::optional<qint64>(next++));
        if (startTime) {
            // Less than one day of ticks means a time without a date: 10:00 is 1,800,000,000,
            // below 4,320,000,000, and gets DateTime::getDate() added. A sum that already holds a
            // later date is left alone.
            if (*startTime < TICKS_PER_DAY)
                *startTime += DateTime::getDate();
            entry->setStartTime(boost::optional<QDateTime>(wallClock(*startTime)));
        }
        received.append(entry);
    });
    if (received.isEmpty())
        return;
    const int stored = NetImport::replace([&] { store.deleteByRun(idRace, run); }, received.size(),
                                          [&](int i) { store.add(received.at(i)); }, import.function());
    // The models reload before the result is checked, so the lists show what is stored even when
    // the import failed.
    race->startingListModel->refresh();
    if (race->nextStartingListModel)
        race->nextStartingListModel->refresh();
    if (stored < 0)
        throw std::runtime_error("the starting list could not be stored");
}

} // namespace ListImports
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

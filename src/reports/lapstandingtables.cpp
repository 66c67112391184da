/*
 * Answers rank and gap questions by binary search in sorted value lists. A question goes through
 * tablesOf, which reads the list's rows or reuses them, then lapTable and, with a group,
 * groupValues, which sort the values of one lap when first asked. The printed row is left in the
 * shared tables, so standing counts its own smaller values and place takes them out again. Events
 * run while rows are read, which is why list changes are tracked by a flag and the list itself by
 * a guarded pointer.
 */
#include "reports/lapstandingtables.h"

#include "app/application.h"
#include "app/utils.h"
#include "models/groupslistmodelex.h"
#include "models/sortfilterproxymodel.h"
#include "race/runningrace.h"
#include "race/tickclock.h"
#include "reports/laprecord.h"
#include "reports/pdfprinter.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// A value and the list row it belongs to.
using Entry = std::pair<qint64, int>;

// Pairs sort by value first and by row second. place searches these vectors by bisection, so sort
// must have run after the last add. Unset values are left out and so raise no rank.
struct SortedValues
{
    std::vector<Entry> splits;
    std::vector<Entry> laps;

    void add(int row, const boost::optional<qint64> &split, const boost::optional<qint64> &lap)
    {
        if (split)
            splits.emplace_back(*split, row);
        if (lap)
            laps.emplace_back(*lap, row);
    }
    void sort()
    {
        std::sort(splits.begin(), splits.end());
        std::sort(laps.begin(), laps.end());
    }
};

// all is filled and sorted when the lap is first asked; byGroup stays empty until a question names
// a group, and groupsSorted then marks it as built, even if no row has a group.
struct LapTable
{
    SortedValues all;
    std::map<int, SortedValues> byGroup;
    bool groupsSorted = false;
};

// Calls take(split, lap) for every record of lapNumber among records.
template <class Take>
void forEachRecordOfLap(const QVariantMap &records, int lapNumber, Take take)
{
    for (auto entry = records.cbegin(); entry != records.cend(); ++entry) {
        const QVariantMap record = entry.value().toMap();
        // The record's own lap value decides, not the map key. A missing or unreadable value
        // converts to 0 and so matches lap 0.
        if (record.value(LapRecord::lapValue()).toInt() != lapNumber)
            continue;
        take(LapRecord::ticks(record, LapRecord::splitTimeValue()),
             LapRecord::ticks(record, LapRecord::lapTimeValue()));
    }
}

// Rank of own among values, less those of excludedRow (whose own values
// are excludedLess below own), and the best value of the other rows.
struct Placing
{
    int rank = 1;
    qint64 gap = 0;
};

// Example: values 100, 120, 120 and 150 from rows 0 to 3, with own 150 from row 3 and no smaller
// value of its own. Three entries lie below, so the rank is 4 and the gap 50. For own 120 one
// entry lies below, so both tied rows get rank 2 and gap 20.
Placing place(const std::vector<Entry> &values, const boost::optional<qint64> &own, int excludedRow,
              int excludedLess)
{
    Placing placing;
    if (!own)
        return placing;
    // The smallest possible row number puts the search key ahead of the entries with an equal
    // value, so ties are not counted as smaller.
    const auto firstNotLess =
        std::lower_bound(values.begin(), values.end(), Entry(*own, std::numeric_limits<int>::min()));
    placing.rank = 1 + int(firstNotLess - values.begin()) - excludedLess;
    // A rank above 1 means that an entry of another row lies below own, so the loop stops before
    // the end of the list. This holds only if excludedLess counts exactly the excluded row's
    // entries below own. Example: 90 and 95 from the printed row, 97 from another, own 100: rank 1
    // + 3 - 2 = 2, best 97, gap 3.
    if (placing.rank > 1) {
        // The printed row's own values may lead the list; at most its few
        // records are passed over.
        auto best = values.begin();
        while (best->second == excludedRow)
            ++best;
        placing.gap = *own - best->first;
    }
    return placing;
}

} // namespace

// One list as it was read: bibs, runs and records run parallel, indexed by model row, and groups
// joins them once readGroups has run.
struct LapStandingTables::ListTables
{
    QPointer<SortFilterProxyModel> model;
    // Set by the list's change signals.
    std::shared_ptr<bool> changed = std::make_shared<bool>(false);
    // The lambdas are connected without a receiver object, so the connections would outlive these
    // tables; the destructor ends them.
    std::vector<QMetaObject::Connection> connections;
    std::vector<int> bibs;
    std::vector<int> runs;
    std::vector<QVariantMap> records;
    std::vector<boost::optional<int>> groups;
    bool groupsRead = false;
    std::map<int, LapTable> laps;

    ~ListTables()
    {
        for (const QMetaObject::Connection &connection : connections)
            QObject::disconnect(connection);
    }

    int rows() const { return int(records.size()); }

    // Runs at most once per read of the list. Without an open race or a groups model the rows keep
    // no group, and the group tables come out empty.
    void readGroups()
    {
        if (groupsRead)
            return;
        groupsRead = true;
        groups.assign(records.size(), boost::none);
        const QSharedPointer<RunningRace> race = currentRunningRace();
        GroupsListModelEx *const groupsModel = race ? race->groupsModel : nullptr;
        if (!groupsModel)
            return;
        for (std::size_t row = 0; row < records.size(); ++row) {
            const boost::optional<uint> group = groupsModel->getGroup(uint(bibs[row]), uint(runs[row]));
            if (group)
                groups[row] = int(*group);
        }
    }

    // The returned reference stays valid while other laps are added, because a std::map does not
    // move its elements.
    LapTable &lapTable(int lapNumber)
    {
        const auto known = laps.find(lapNumber);
        if (known != laps.end())
            return known->second;
        LapTable &table = laps[lapNumber];
        for (int row = 0; row < rows(); ++row)
            forEachRecordOfLap(records[std::size_t(row)], lapNumber,
                               [&](const boost::optional<qint64> &split, const boost::optional<qint64> &lap) {
                                   table.all.add(row, split, lap);
                               });
        table.all.sort();
        return table;
    }

    // The first group question for a lap fills the tables of all groups in one pass. Null means
    // that no row falls in the group; a group whose rows have no record of the lap gives empty
    // lists instead.
    const SortedValues *groupValues(LapTable &table, int lapNumber, int group)
    {
        if (!table.groupsSorted) {
            readGroups();
            table.groupsSorted = true;
            for (int row = 0; row < rows(); ++row) {
                const boost::optional<int> &rowGroup = groups[std::size_t(row)];
                if (!rowGroup)
                    continue;
                SortedValues &values = table.byGroup[*rowGroup];
                forEachRecordOfLap(records[std::size_t(row)], lapNumber,
                                   [&](const boost::optional<qint64> &split, const boost::optional<qint64> &lap) {
                                       values.add(row, split, lap);
                                   });
            }
            for (auto &entry : table.byGroup)
                entry.second.sort();
        }
        const auto found = table.byGroup.find(group);
        return found == table.byGroup.end() ? nullptr : &found->second;
    }
};

LapStandingTables::LapStandingTables()
    : m_lastEvents(TickClock::monotonic())
{
}

LapStandingTables::~LapStandingTables() = default;

void LapStandingTables::clear()
{
    m_lists.clear();
}

void LapStandingTables::pace()
{
    const qint64 now = TickClock::monotonic();
    if (now - m_lastEvents < PACE_TICKS)
        return;
    Utils::processEvents(0);
    // The clock is read again so that the time spent on the events does not count towards the next
    // interval.
    m_lastEvents = TickClock::monotonic();
}

LapStandingTables::ListTables *LapStandingTables::tablesOf(SortFilterProxyModel &model, LapTimesCache &cache)
{
    const auto known = m_lists.find(&model);
    // The address alone does not identify a list, since a new one may be created where an old one
    // was destroyed. The guarded pointer is null after that, so the comparison fails and the rows
    // are read anew.
    if (known != m_lists.end() && known->second->model == &model && !*known->second->changed)
        return known->second.get();

    auto tables = std::make_unique<ListTables>();
    tables->model = &model;
    // The signal handlers hold their own share of the flag and do not refer to the tables.
    const std::shared_ptr<bool> changed = tables->changed;
    const auto stale = [changed] { *changed = true; };
    // Connected before the first row is read, so that a change made by events during the reading
    // sets the flag too.
    tables->connections = {
        QObject::connect(&model, &QAbstractItemModel::modelReset, stale),
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, stale),
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, stale),
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, stale),
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, stale),
        QObject::connect(&model, &QAbstractItemModel::dataChanged, stale),
    };
    const int bibRole = model.roleKey(QByteArrayLiteral("BibNumber"));
    const int runRole = model.roleKey(QByteArrayLiteral("Run"));
    const int rows = model.count();
    tables->bibs.reserve(std::size_t(rows));
    tables->runs.reserve(std::size_t(rows));
    tables->records.reserve(std::size_t(rows));
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model.index(row, 0);
        const int bib = model.data(index, bibRole).toInt();
        const int run = model.data(index, runRole).toInt();
        tables->bibs.push_back(bib);
        tables->runs.push_back(run);
        tables->records.push_back(PDFPrinter::cachedLapTimes(cache, bib, run));
        pace();
        // The list may go or change while events are processed: what was
        // read stands for this question only.
        if (!tables->model)
            return nullptr;
        // Stopping here leaves the vectors equally long but possibly short of rows. The flag stays
        // set, so the next question reads the list again.
        if (*changed)
            break;
    }
    ListTables *const built = tables.get();
    // Replaces a stale entry, whose destructor drops its connections. built stays valid because
    // the move passes on ownership without moving the tables.
    m_lists[&model] = std::move(tables);
    return built;
}

LapStanding LapStandingTables::standing(SortFilterProxyModel &model, LapTimesCache &cache, int modelRow,
                                        int lapNumber, const boost::optional<int> &group,
                                        const boost::optional<qint64> &ownSplit,
                                        const boost::optional<qint64> &ownLap)
{
    LapStanding standing;
    ListTables *const tables = tablesOf(model, cache);
    if (!tables)
        return standing;
    LapTable &table = tables->lapTable(lapNumber);
    const SortedValues *values = &table.all;
    // A row outside the rows read, which can also follow from a reading cut short, has nothing in
    // the tables to take out.
    bool printedRowCounted = modelRow >= 0 && modelRow < tables->rows();
    if (group) {
        values = tables->groupValues(table, lapNumber, *group);
        // groupValues must come first: it is what fills groups, which is empty before. A printed
        // row of another group, or of none, is not in the chosen table.
        printedRowCounted = printedRowCounted && tables->groups[std::size_t(modelRow)] == group;
    }
    // With nobody in the group the default standing holds: ranks 1 and gaps 0.
    if (!values)
        return standing;

    // The printed row's own records of the lap are in the tables when it
    // belongs to them: taken out again.
    int splitsBelow = 0;
    int lapsBelow = 0;
    if (printedRowCounted)
        forEachRecordOfLap(tables->records[std::size_t(modelRow)], lapNumber,
                           [&](const boost::optional<qint64> &split, const boost::optional<qint64> &lap) {
                               // Adds 1 for an own record strictly below the printed value, the
                               // same comparison that place uses; an unset value on either side
                               // adds 0.
                               splitsBelow += split && ownSplit && *split < *ownSplit;
                               lapsBelow += lap && ownLap && *lap < *ownLap;
                           });
    // No entry has row -1, so place then skips nothing.
    const int excludedRow = printedRowCounted ? modelRow : -1;
    const Placing split = place(values->splits, ownSplit, excludedRow, splitsBelow);
    const Placing lap = place(values->laps, ownLap, excludedRow, lapsBelow);
    standing.splitRank = split.rank;
    standing.splitGap = split.gap;
    standing.lapRank = lap.rank;
    standing.lapGap = lap.gap;
    return standing;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

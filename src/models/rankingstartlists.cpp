// Start lists of a next run built from the rows shown: the reversed list
// (bibo) and the pursuit list with its gaps (riduzorevList). Entries go
// through the race's starting-lists model one by one; an entry that cannot
// be added stops the list and those added before stay.

#include "models/rankingslistmodelex.h"

#include "biz/startinglistsbiz.h"
#include "entities/ranking.h"
#include "entities/startinglist.h"
#include "entities/wenloexception.h"
#include "models/modelprintouts.h"
#include "models/startinglistslistmodelex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QUuid>

#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using RankingPtr = Entities::EntityPtr<Entities::Ranking>;
using StartingListPtr = Entities::EntityPtr<Entities::StartingList>;

namespace {

// Turns ranking rows into starting-list entries for a given run. The two list methods first settle
// how many rows to take, widening a cut so that tied athletes stay together, then create a
// StartListWriter and call its entry and add in turn for each row written. The writer keeps the
// row counter, so an entry has to be added before the next one is made, or both would carry the
// same row index. A std::exception thrown while the list is written ends in
// reportStartListFailure, whose false becomes the method's result.
constexpr qint64 TICKS_PER_SECOND = 50000;
constexpr qint64 TICKS_PER_MS = 50;

// A null row ties with nothing. Net times must match to the tick, while penalties may differ by
// the double epsilon, which for values above 2 amounts to exact equality.
bool tied(const RankingPtr &a, const RankingPtr &b)
{
    return a && b && a->getNetTime() == b->getNetTime()
        && std::fabs(a->getPenalty() - b->getPenalty()) <= std::numeric_limits<double>::epsilon();
}

// count rows, grown by the rows after them that tie with the last one.
int withTies(const QVector<RankingPtr> &rows, int count)
{
    // A count of zero or less, or one that reaches the end of the rows, comes back unchanged, so
    // the result may exceed the number of rows.
    if (count <= 0 || count >= rows.size())
        return count;
    int grown = count;
    // Each further row is compared with the last counted row, not with its neighbour. With equal
    // penalties, net times 60, 61, 61, 61, 62 and a count of 2 give 4.
    while (grown < rows.size() && tied(rows.at(grown), rows.at(count - 1)))
        ++grown;
    return grown;
}

// The local clock reading of a UTC instant.
QDateTime localReading(const QDateTime &utc)
{
    // Relabels the same date and time as local without converting: 10:00 UTC becomes 10:00 local,
    // whatever the zone offset.
    return QDateTime(utc.date(), utc.time(), Qt::LocalTime);
}

// An entry that the starting-lists model refused: its bib is printed.
struct RefusedEntry : std::runtime_error
{
    explicit RefusedEntry(qint64 bibNumber)
        : std::runtime_error("refused starting-list entry")
        , bib(bibNumber)
    {
    }
    qint64 bib;
};

class StartListWriter
{
public:
    StartListWriter(RunningRace *race, int run)
        : m_race(race)
        , m_run(run)
    {
        if (!race || !race->startingListModel)
            throw std::runtime_error("no open race");
        // Numbering goes on after the run's highest row index: if that is 20, the first entry gets
        // 21. m_base keeps the 20 so that added can count from it.
        m_next = Biz::StartingListsBiz().getMaxRowIndexByRun(race->getIdRace(), run);
        m_base = m_next;
    }

    StartingListPtr entry(qint64 bibNumber)
    {
        auto entry = StartingListPtr::create();
        entry->setidStartingList(QUuid::createUuid().toString(QUuid::WithoutBraces));
        entry->setidRace(m_race->race());
        entry->setBibNumber(bibNumber);
        entry->setRun(qlonglong(m_run));
        entry->setRowIndex(qlonglong(m_next + 1));
        return entry;
    }

    // The counter moves only after the model has accepted the entry, so a refused one uses up no
    // row index and is not counted by added.
    void add(const StartingListPtr &entry)
    {
        if (!m_race->startingListModel->add(entry))
            throw RefusedEntry(entry->getBibNumber_());
        ++m_next;
    }

    int added() const { return m_next - m_base; }

private:
    RunningRace *const m_race;
    const int m_run;
    int m_next = 0;
    int m_base = 0;
};

// Logs the failure and prints it: the refused bib, or the error's text.
bool reportStartListFailure(RunningRace *race, const std::exception &caught, const char *function)
{
    Exceptions::inlineExceptionHandler(caught.what(), function, __FILE__, __LINE__);
    Printer *printer = race ? race->printer : nullptr;
    // Without a printer the failure is only logged. The result is false on every path, so a caller
    // can return it directly.
    if (!printer)
        return false;
    QString text;
    // Only a RefusedEntry carries a bib; bib 42 turns the untranslated text into "Error to add
    // N.42".
    if (const auto *refused = dynamic_cast<const RefusedEntry *>(&caught)) {
        // The translation is a printf text; the bib is put in as text.
        text = QCoreApplication::translate("Wenlo::Vek3::UI::RankingsListModelEx", "Error to add N.%lld");
        text.replace(QStringLiteral("%lld"), QString::number(refused->bib));
    } else {
        text = QString::fromUtf8(caught.what());
    }
    ModelPrintouts::installed().printLine(printer, text);
    return false;
}

} // namespace

bool RankingsListModelEx::bibo(int toBeInverted, const QVariant &toBeInserted, int run, bool extract)
{
    const char *const function = "Wenlo::Vek3::UI::RankingsListModelEx::bibo";
    // An invalid or null variant means no limit, whereas 0, or a value that does not convert to a
    // number, ends the call here with success and nothing added.
    const bool limited = toBeInserted.isValid() && !toBeInserted.isNull();
    if (limited && toBeInserted.toInt() == 0)
        return true;
    // Athletes out of the ranking are never reversed: they follow in rank order.
    QVector<RankingPtr> shown;
    QVector<RankingPtr> out;
    for (const RankingPtr &row : rows()) {
        if (row)
            ((row->getRankingFlag() & OUT_OF_RANKING) ? out : shown).append(row);
    }
    // Rows before this index are in the ranking; those appended after it are not.
    const int ranked = shown.size();
    shown += out;
    const int n = shown.size();
    if (n == 0)
        return true;
    try {
        const QVector<RankingPtr> inRanking = shown.mid(0, ranked);
        // Ties are sought among ranked rows only, so the reversed block cannot reach into the
        // others. With 15 asked for, 12 ranked rows give 12, and a 16th row tied with the 15th
        // gives 16.
        const int reversed = ranked < toBeInverted ? ranked : withTies(inRanking, std::max(toBeInverted, 0));
        // The limit counts entries written, and its ties are looked up in rank order, not in the
        // reversed order of writing.
        const int limit = limited ? withTies(shown, toBeInserted.toInt()) : n;
        StartListWriter writer(m_race, run);
        const auto addRow = [&](int position) {
            writer.add(writer.entry(shown.at(position)->getBibNumber()));
            return writer.added() >= limit;
        };
        for (int position = reversed - 1; position >= 0; --position) {
            if (addRow(position))
                return true;
        }
        // With extract set, the list ends after the reversed block; otherwise the remaining rows
        // follow in rank order.
        if (!extract) {
            for (int position = reversed; position < n; ++position) {
                if (addRow(position))
                    return true;
            }
        }
        return true;
    } catch (const std::exception &caught) {
        return reportStartListFailure(m_race, caught, function);
    }
}

bool RankingsListModelEx::riduzorevList(const QVariant &toBeInserted, int run, const QString &startBib,
                                        const QString &maxTime, const QString &startTime, const QString &startDate)
{
    const char *const function = "Wenlo::Vek3::UI::RankingsListModelEx::riduzorevList";
    QVector<RankingPtr> shown;
    {
        // The lock covers only the copying of the row list; the entries below are written without
        // it.
        QMutexLocker locker(&mutex());
        shown = rows();
    }
    if (shown.isEmpty())
        return true;
    qint64 timeTicks = 0;
    qint64 dateTicks = 0;
    // Both texts must parse. If either fails, the list is still built, but the leader's entry gets
    // no start time.
    const bool hasStart = DateTime::stringToTimeWithPoint(startTime, &timeTicks, false, ':', '.')
        && DateTime::stringToDateWithPoint(startDate, &dateTicks, '/', nullptr);
    // Stays empty when maxTime is empty or does not parse, and gaps are then not capped.
    boost::optional<qint64> maxGap;
    if (!maxTime.isEmpty()) {
        qint64 ticks = 0;
        if (DateTime::stringToTimeWithPoint(maxTime, &ticks, false, ':', '.'))
            maxGap = ticks;
    }
    const bool limited = toBeInserted.isValid() && !toBeInserted.isNull();
    // Counts rows looked at, not entries written: rows skipped as out of the ranking still use up
    // the limit.
    const int entries = (!limited || toBeInserted.toInt() >= shown.size()) ? shown.size()
                                                                           : withTies(shown, toBeInserted.toInt());
    bool bibOk = false;
    const qint64 firstBib = startBib.toLongLong(&bibOk);
    // An empty, non-numeric or zero startBib keeps the athletes' own bibs.
    const bool renumber = bibOk && firstBib != 0;
    try {
        StartListWriter writer(m_race, run);
        const RankingPtr leader = shown.first();
        qint64 leaderTime = leader->getNetTime();
        DateTime::roundTicks(leaderTime, TICKS_PER_SECOND, 0);
        const QDateTime midnight(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime);
        for (int i = 0; i < entries; ++i) {
            const RankingPtr &row = shown.at(i);
            // An athlete out of the ranking has no pursuit gap.
            if (i > 0 && (row->getRankingFlag() & OUT_OF_RANKING))
                continue;
            // New bibs follow the entries added, so a skipped row leaves no hole: from 101, if the
            // third row is skipped, the fourth gets 103.
            StartingListPtr entry = writer.entry(renumber ? firstBib + writer.added() : row->getBibNumber());
            entry->setReference(renumber ? firstBib : leader->getBibNumber());
            // The athlete's original bib is kept in Aux, since the entry's own bib is now the new
            // number.
            if (renumber)
                entry->setAux(row->getBibNumber());
            if (i > 0) {
                qint64 time = row->getNetTime();
                DateTime::roundTicks(time, TICKS_PER_SECOND, 0);
                // Both times went through the same rounding before being subtracted, so the gap is
                // the difference of the rounded times.
                qint64 gap = time - leaderTime;
                if (maxGap && gap > *maxGap)
                    gap = *maxGap;
                // The gap is stored as a clock time on 1 January 1970: 4150000 ticks are 83
                // seconds, giving 00:01:23.
                entry->setGap(midnight.addSecs(gap / TICKS_PER_SECOND));
            } else if (hasStart) {
                // Date and time ticks are summed and divided by 50 to get milliseconds since 1970,
                // read as UTC and then relabelled, so the hour typed in is the hour stored.
                entry->setStartTime(localReading(
                    QDateTime::fromMSecsSinceEpoch((dateTicks + timeTicks) / TICKS_PER_MS, Qt::UTC)));
            }
            writer.add(entry);
        }
        return true;
    } catch (const std::exception &caught) {
        return reportStartListFailure(m_race, caught, function);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

#include "raceindexes.h"

#include "dbsession.h"
#include "orm/query.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

QString RaceIndex::createStatement() const
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS [%1] ON %2").arg(name, definition);
}

const QVector<RaceIndex> &raceIndexes()
{
    static const QVector<RaceIndex> indexes{
        // One bib's events: the bib searches, its start and stop on course,
        // the per-bib aggregates, the starting lists not yet started.
        {QStringLiteral("Events_idxBibNumber"),
         QStringLiteral("[Events] ([BibNumber] ASC, [Run] ASC, [LogicalChannel] ASC, [Flag] ASC, [idRace] ASC)")},
        // One channel's events of a run: the starts (or the passages before a
        // lap) of the competitors on course, the passages on a channel, the
        // highest bib started; bib and flag read from the index.
        {QStringLiteral("Events_idxLogicalChannel"),
         QStringLiteral("[Events] ([LogicalChannel] ASC, [Run] ASC, [BibNumber] ASC, [Flag] ASC, [idRace] ASC)")},
        // The list order and the event at a row.
        {QStringLiteral("Events_idxRowIndex"), QStringLiteral("[Events] ([RowIndex] ASC)")},
        // The last event by time.
        {QStringLiteral("Events_idxTicks"), QStringLiteral("[Events] ([Ticks] ASC)")},
        // The highest challenge number. Only aux passages carry one, so the
        // index holds those alone and the other writes never touch it.
        {QStringLiteral("Events_idxAux"), QStringLiteral("[Events] ([Aux] ASC) WHERE [Aux] IS NOT NULL")},
        // The athlete of a bib: the names on every start, printout and board.
        {QStringLiteral("Athletes_idxBibNumber"), QStringLiteral("[Athletes] ([idRace] ASC, [BibNumber] ASC)")},
        // The history of one race: its count and its first row.
        {QStringLiteral("HistoricalEvents_idxRace"), QStringLiteral("[HistoricalEvents] ([idRace] ASC)")},
        // A line's queue of next-to entries: its order, the place of a new
        // entry (the last row before it by time, read from the end), the
        // rows moved back behind it.
        {QStringLiteral("NextTos_idxLogicalChannel"),
         QStringLiteral("[NextTos] ([idRace] ASC, [LogicalChannel] ASC, [RowIndex] ASC, [Ticks] ASC, [BibNumber] ASC)")},
        // One bib's entries in a queue: the entry after or before it, and
        // whether it is still expected there.
        {QStringLiteral("NextTos_idxBibNumber"),
         QStringLiteral("[NextTos] ([BibNumber] ASC, [LogicalChannel] ASC, [idRace] ASC, [RowIndex] ASC)")},
        // The position of one row: the rows ahead of it are index ranges of
        // the comparison chain (masked flag as the ranking statements write
        // it, penalty, net time, then the ordinal tie-breaks). The other
        // columns of the chain follow, the flag itself last, so that every
        // comparison reads the index alone (SQLite reads a column only used
        // inside an indexed expression from the table).
        {QString::fromLatin1(RANKINGS_POSITION_INDEX),
         QStringLiteral("[Rankings] ([idRankingSet] ASC, [LogicalChannel] ASC, ([RankingFlag] & 4294966271) ASC, "
                        "[RankingPenalty] ASC, [RankingNetTime] ASC, [Run] ASC, [Lap] ASC, [EventTime] ASC, "
                        "[BibNumber] ASC, [RankingGroup] ASC, [Heat] ASC, [Challenge] ASC, [RankingFlag] ASC)")},
        // One bib's rows of a ranking set.
        {QString::fromLatin1(RANKINGS_BIB_NUMBER_INDEX),
         QStringLiteral("[Rankings] ([idRankingSet] ASC, [BibNumber] ASC, [LogicalChannel] ASC, [RankingGroup] ASC)")},
    };
    return indexes;
}

void createRaceIndexes(const QSqlDatabase &db)
{
    DbSession session(db);
    Orm::Query query;
    for (const RaceIndex &index : raceIndexes()) {
        query.setSql(index.createStatement());
        session.callQuery(query);
    }
    session.commit();
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo

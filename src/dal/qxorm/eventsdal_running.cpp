// EventsDal: the competitors on course.
//
// A competitor is on course in a run while it has a valid start (channel 0)
// and no valid stop. Events joins itself: ev is the start (or reference)
// event, ev2 the closing event looked for with a LEFT OUTER JOIN. In a group
// start one start event, whose bib is the group's GroupIndex + 1, starts
// every bib of the group's ranges (view vwGroupBibs).

#include "eventsdal.h"

#include "eventsqueryconstants.h"

#include "orm/changestamp.h"
#include "orm/database.h"
#include "orm/query.h"
#include "orm/sqlitehandle.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QVector>


#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using namespace EventsQuery;

namespace {

const QString PARAM_LOGICAL_CHANNEL_START = QStringLiteral(":logicalChannelStart");
const QString PARAM_LOGICAL_CHANNEL_STOP = QStringLiteral(":logicalChannelStop");
const QString PARAM_MAX_LAP_CHANNEL = QStringLiteral(":maxLapChannel");
const QString PARAM_FLAG_MASK_START = QStringLiteral(":flagMaskStart");
const QString PARAM_FLAG_MASK_STOP = QStringLiteral(":flagMaskStop");
const QString PARAM_FORERUNNER_MASK = QStringLiteral(":forerunnerMask");

const QString SELECT_ONE = QStringLiteral("SELECT 1 FROM Events ev ");
const QString GROUP_OF_START_BY_RACE = QStringLiteral(
    " JOIN Groups gr ON gr.idRace = :idRace AND (gr.GroupIndex + 1) = ev.BibNumber ");
const QString GROUP_OF_START_BY_EVENT = QStringLiteral(
    "JOIN Groups gr ON gr.idRace = ev.idRace AND (gr.GroupIndex + 1) = ev.BibNumber ");
const QString GROUP_OF_RUN = QStringLiteral(" AND gr.Run = ev.Run ");
const QString MEMBERS_OF_GROUP = QStringLiteral(" JOIN vwGroupBibs vgb ON vgb.idGroup = gr.idGroup ");
const QString VALID_STOP = QStringLiteral(" AND (ev2.Flag & :flagMaskStop) == 0 ");
const QString FORERUNNER_STOP = QStringLiteral(" AND (ev2.Flag & :forerunnerMask) == :forerunnerMask ");
const QString COMPETITOR_STOP = QStringLiteral(" AND (ev2.Flag & :forerunnerMask) == 0 ");
const QString FORERUNNER_START = QStringLiteral(" AND (ev.Flag & :forerunnerMask) == :forerunnerMask ");
const QString COMPETITOR_START = QStringLiteral(" AND (ev.Flag & :forerunnerMask) == 0 ");
const QString WHERE_MEMBER_BIB =
    QStringLiteral(" WHERE ev.idRace = :idRace AND ev.Run = :run AND vgb.BibNumber = :bibNumber");
const QString WHERE_BIB = QStringLiteral(" WHERE ev.idRace = :idRace AND ev.Run = :run AND ev.BibNumber = :bibNumber");
const QString NOT_CLOSED = QStringLiteral(" AND ev2.BibNumber IS NULL ");
const QString LIMIT_ONE = QStringLiteral(" LIMIT 1");

const QString SELECT_RUNNING = QStringLiteral(
    "SELECT ev.idEvent AS evIdEvent, ev.BibNumber AS evBibNumber, ev.Run AS evRun, ev.idRace AS evIdRace, "
    "ev.RowIndex AS evRowIndex, ev.Flag AS evFlag, ev.Ticks AS evTicks FROM Events ev ");
const QString SELECT_RUNNING_MEMBERS = QStringLiteral(
    "SELECT ev.idEvent AS evIdEvent, vgb.BibNumber AS evBibNumber, ev.Run AS evRun, ev.idRace AS evIdRace, "
    "ev.RowIndex AS evRowIndex, ev.Flag AS evFlag, ev.Ticks AS evTicks FROM Events ev ");
const QString SELECT_RUNNING_GROUPS = QStringLiteral(
    "SELECT DISTINCT ev.idEvent AS evIdEvent, (gr.GroupIndex + 1) AS evBibNumber, ev.Run AS evRun, "
    "ev.idRace AS evIdRace, ev.RowIndex AS evRowIndex, ev.Flag AS evFlag, ev.Ticks AS evTicks FROM Events ev ");
const QString CLOSING_OF_BIB = QStringLiteral(
    "LEFT OUTER JOIN Events ev2 ON ev.BibNumber = ev2.BibNumber AND ev.idRace = ev2.idRace AND ev.Run = ev2.Run AND ");
const QString CLOSING_OF_MEMBER = QStringLiteral(
    "LEFT OUTER JOIN Events ev2 ON vgb.BibNumber = ev2.BibNumber AND ev.idRace = ev2.idRace AND ev.Run = ev2.Run AND ");
// The leg towards a lap ends at the stop or at a lap at or above the target.
// Aux (65534) and the special channels above the last lap are passages of
// another kind and end nothing.
const QString CLOSED_AT_TARGET = QStringLiteral(
    " (ev2.LogicalChannel = :logicalChannelStop OR "
    "(ev2.LogicalChannel >= :logicalChannel AND ev2.LogicalChannel <= :maxLapChannel)) ");
const QString CLOSED_AT_STOP = QStringLiteral(" ev2.LogicalChannel = :logicalChannelStop ");
const QString WHERE_RACE = QStringLiteral("WHERE ev.idRace = :idRace AND ");
const QString OF_RUN = QStringLiteral("ev.Run = :run AND ");
// One athlete's passages: a bib, a group member's bib or a group number.
const QString OF_BIB = QStringLiteral("ev.BibNumber = :bibNumber AND ");
const QString OF_MEMBER_BIB = QStringLiteral("vgb.BibNumber = :bibNumber AND ");
const QString OF_GROUP_BIB = QStringLiteral("(gr.GroupIndex + 1) = :bibNumber AND ");
// The valid start, or the reference event towards a lap.
const QString REFERENCE = QStringLiteral("ev.LogicalChannel = :logicalChannelStart AND (ev.Flag & :flagMaskStart) == 0 ");
const QString VALID_START = QStringLiteral(" AND ") + REFERENCE;
// Ties in ticks by row index, key and bib: an order the memory can keep.
const QString BY_TICKS = QStringLiteral("ORDER BY evTicks, evRowIndex, evIdEvent, evBibNumber ");
const QString SQL_BIB_OF_EVENT = QStringLiteral("SELECT BibNumber FROM Events WHERE idEvent = :idEvent");
const QString PARAM_ID_EVENT = QStringLiteral(":idEvent");

const QString COLUMN_ID_EVENT_RESULT = QStringLiteral("evIdEvent");
const QString COLUMN_BIB_NUMBER_RESULT = QStringLiteral("evBibNumber");
const QString COLUMN_RUN_RESULT = QStringLiteral("evRun");
const QString COLUMN_ROW_INDEX_RESULT = QStringLiteral("evRowIndex");
const QString COLUMN_FLAG_RESULT = QStringLiteral("evFlag");
const QString COLUMN_TICKS_RESULT = QStringLiteral("evTicks");

void bindMasks(Orm::Query &query, bool withForerunner)
{
    query.bind(PARAM_LOGICAL_CHANNEL_STOP, STOP_CHANNEL)
        .bind(PARAM_FLAG_MASK_START, INVALID_START_MASK)
        .bind(PARAM_FLAG_MASK_STOP, INVALID_STOP_MASK);
    if (withForerunner)
        query.bind(PARAM_FORERUNNER_MASK, FORERUNNER_FLAG);
}

// The channel of the reference event: the one before the target, or
// channelOffset channels before it, or the start.
int referenceChannel(const boost::optional<int> &logicalChannel, const boost::optional<int> &channelOffset)
{
    if (logicalChannel && !channelOffset && *logicalChannel > 1)
        return *logicalChannel - 1;
    if (logicalChannel && channelOffset && *logicalChannel > *channelOffset)
        return *logicalChannel - *channelOffset;
    return int(START_CHANNEL);
}

// The lists of competitors on course asked on this thread, by statement and
// bound values, kept while the file is as the stamp says. The events DAL's
// own writes on this connection move the stamp forward and mark the bibs
// they touched: those bibs alone are read again at the next ask. Any other
// change (another connection's commit, another statement of this
// connection) leaves the stamp behind, and the next ask reads the file.
// Each thread has its own connection, so its own lists.
struct RunningRow
{
    QVariant idEvent;
    // The key's bytes, as SQLite orders the text: the sort's tie-break.
    QByteArray keyBytes;
    qint64 bibNumber = 0;
    qint64 run = 0;
    qint64 rowIndex = 0;
    qint64 flag = 0;
    qint64 ticks = 0;
    bool ticksNull = false;
};

// The statements' order: ticks (NULL first), then row index, key and bib.
bool runningBefore(const RunningRow &a, const RunningRow &b)
{
    if (a.ticksNull != b.ticksNull)
        return a.ticksNull;
    if (a.ticks != b.ticks)
        return a.ticks < b.ticks;
    if (a.rowIndex != b.rowIndex)
        return a.rowIndex < b.rowIndex;
    if (a.keyBytes != b.keyBytes)
        return a.keyBytes < b.keyBytes;
    return a.bibNumber < b.bibNumber;
}

struct RunningAsk
{
    QVariant idRace;
    bool groupStart = false;
    bool groupMembers = false;
    bool groupsByRun = false;
    bool forerunner = false;
    boost::optional<int> run;
    boost::optional<int> logicalChannel;
    boost::optional<int> channelOffset;
    boost::optional<int> bibNumber;

    bool groupStatement() const { return groupStart && !(logicalChannel && *logicalChannel > 1); }
    bool ofRun() const { return run && *run != 0; }
};

struct RunningList
{
    RunningAsk ask;
    QVector<RunningRow> rows;
    // Bibs the DAL's own writes touched since rows were read.
    QSet<qint64> changedBibs;
};

class RunningLists
{
public:
    // The list kept under key while the file is as stamp says; null when none.
    RunningList *find(const Orm::ChangeStamp &stamp, const QString &key)
    {
        if (stamp != m_stamp) {
            m_lists.clear();
            m_stamp = stamp;
            return nullptr;
        }
        const auto found = m_lists.find(key);
        return found == m_lists.end() ? nullptr : &found.value();
    }

    void keep(const Orm::ChangeStamp &stamp, const QString &key, RunningList list)
    {
        if (!stamp.isValid() || stamp != m_stamp)
            return;
        // The questions of a race are few; a bound keeps a long session small.
        if (m_lists.size() >= MAX_LISTS)
            m_lists.clear();
        m_lists.insert(key, std::move(list));
    }

    bool isEmpty() const { return m_lists.isEmpty(); }
    // Whether a write starting at stamp is worth following.
    bool follows(const Orm::ChangeStamp &stamp) const { return !m_lists.isEmpty() && stamp == m_stamp; }

    // An events DAL write that took the connection from before to after
    // touched bibs. Another connection's commit in between leaves the stamp
    // behind. A group list reads members through other tables: asked again,
    // it reads the file.
    void ownWrite(const Orm::ChangeStamp &before, const Orm::ChangeStamp &after, const QVector<qint64> &bibs)
    {
        if (before != m_stamp || !after.sameConnection(before) || after.dataVersion != before.dataVersion)
            return;
        m_stamp = after;
        for (auto it = m_lists.begin(); it != m_lists.end();) {
            if (it->ask.groupStatement()) {
                it = m_lists.erase(it);
                continue;
            }
            for (const qint64 bib : bibs)
                it->changedBibs.insert(bib);
            ++it;
        }
    }

private:
    static constexpr int MAX_LISTS = 64;
    Orm::ChangeStamp m_stamp;
    QHash<QString, RunningList> m_lists;
};

RunningLists &runningLists()
{
    thread_local RunningLists lists;
    return lists;
}

QString boundText(const QVariant &value)
{
    return value.isNull() ? QStringLiteral("-") : value.toString();
}

QString optionalText(const boost::optional<int> &value)
{
    return value ? QString::number(*value) : QStringLiteral("-");
}

QString runningSql(const RunningAsk &ask)
{
    const QString closing = ask.logicalChannel ? CLOSED_AT_TARGET : CLOSED_AT_STOP;
    QString sql;
    if (ask.groupStatement()) {
        sql += ask.groupMembers ? SELECT_RUNNING_MEMBERS : SELECT_RUNNING_GROUPS;
        sql += GROUP_OF_START_BY_EVENT;
        if (ask.groupsByRun)
            sql += GROUP_OF_RUN;
        sql += MEMBERS_OF_GROUP + CLOSING_OF_MEMBER + closing + VALID_STOP + WHERE_RACE;
        if (ask.ofRun())
            sql += OF_RUN;
        if (ask.bibNumber)
            sql += ask.groupMembers ? OF_MEMBER_BIB : OF_GROUP_BIB;
        sql += REFERENCE + NOT_CLOSED;
    } else {
        sql += SELECT_RUNNING + CLOSING_OF_BIB + closing + VALID_STOP
            + (ask.forerunner ? FORERUNNER_STOP : COMPETITOR_STOP);
        sql += WHERE_RACE;
        if (ask.ofRun())
            sql += OF_RUN;
        if (ask.bibNumber)
            sql += OF_BIB;
        sql += REFERENCE + NOT_CLOSED + (ask.forerunner ? FORERUNNER_START : COMPETITOR_START);
    }
    return sql + BY_TICKS;
}

// The statement and every value bound to it.
QString runningKey(const QString &sql, const RunningAsk &ask)
{
    return sql + QLatin1Char('\n') + boundText(ask.idRace) + QLatin1Char(' ')
        + QString::number(referenceChannel(ask.logicalChannel, ask.channelOffset)) + QLatin1Char(' ')
        + (ask.ofRun() ? QString::number(*ask.run) : QStringLiteral("-")) + QLatin1Char(' ')
        + optionalText(ask.bibNumber) + QLatin1Char(' ') + optionalText(ask.logicalChannel);
}

QVector<RunningRow> readRunning(const QString &sql, const RunningAsk &ask)
{
    Orm::Query query(sql);
    query.bind(PARAM_ID_RACE, ask.idRace)
        .bind(PARAM_LOGICAL_CHANNEL_START, referenceChannel(ask.logicalChannel, ask.channelOffset));
    if (ask.ofRun())
        query.bind(PARAM_RUN, *ask.run);
    if (ask.bibNumber)
        query.bind(PARAM_BIB_NUMBER, *ask.bibNumber);
    if (ask.logicalChannel)
        query.bind(PARAM_LOGICAL_CHANNEL, *ask.logicalChannel).bind(PARAM_MAX_LAP_CHANNEL, MAX_LAP_CHANNEL);
    bindMasks(query, !ask.groupStatement());
    Orm::callQuery(query);
    QVector<RunningRow> rows;
    rows.reserve(query.rowCount());
    for (int row = 0; row < query.rowCount(); ++row) {
        RunningRow one;
        one.idEvent = query.value(row, COLUMN_ID_EVENT_RESULT);
        one.keyBytes = one.idEvent.userType() == QMetaType::QByteArray ? one.idEvent.toByteArray()
                                                                        : one.idEvent.toString().toUtf8();
        one.bibNumber = query.value(row, COLUMN_BIB_NUMBER_RESULT).toLongLong();
        one.run = query.value(row, COLUMN_RUN_RESULT).toLongLong();
        one.rowIndex = query.value(row, COLUMN_ROW_INDEX_RESULT).toLongLong();
        one.flag = query.value(row, COLUMN_FLAG_RESULT).toLongLong();
        const QVariant ticks = query.value(row, COLUMN_TICKS_RESULT);
        one.ticksNull = ticks.isNull();
        one.ticks = ticks.toLongLong();
        rows.append(one);
    }
    return rows;
}

// The kept rows with every changed bib read again from the file.
QVector<RunningRow> withChangedBibs(const RunningList &list)
{
    QVector<RunningRow> rows = list.rows;
    for (const qint64 bib : list.changedBibs) {
        if (list.ask.bibNumber && *list.ask.bibNumber != bib)
            continue;
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [bib](const RunningRow &row) { return row.bibNumber == bib; }),
                   rows.end());
        RunningAsk ofBib = list.ask;
        ofBib.bibNumber = int(bib);
        rows += readRunning(runningSql(ofBib), ofBib);
    }
    std::sort(rows.begin(), rows.end(), runningBefore);
    return rows;
}

// New entities each call: a caller may change the ones it gets.
EventsDal::EventList runningEntities(const QVector<RunningRow> &rows)
{
    EventsDal::EventList events;
    events.reserve(rows.size());
    for (const RunningRow &row : rows) {
        const auto event = EventsDal::EventPtr::create();
        event->setRowIndex(row.rowIndex);
        event->setBibNumber(row.bibNumber);
        event->setRun(row.run);
        event->setFlag(row.flag);
        event->setTicks(boost::optional<qint64>(row.ticks));
        event->setidEvent(row.idEvent);
        events.append(event);
    }
    return events;
}

} // namespace

bool EventsDal::isRunning(const QVariant &idRace, int bibNumber, int run, const boost::optional<int> &logicalChannel,
                          bool groupStart, bool forerunner, bool groupsByRun)
{
    QString sql = SELECT_ONE;
    if (groupStart) {
        // logicalChannel 0: bibNumber is a group number, on course while any
        // member has not stopped; otherwise a member's bib.
        sql += GROUP_OF_START_BY_RACE;
        if (groupsByRun)
            sql += GROUP_OF_RUN;
        sql += MEMBERS_OF_GROUP + CLOSING_OF_MEMBER + CLOSED_AT_STOP + VALID_STOP;
        sql += (logicalChannel && *logicalChannel == 0) ? WHERE_BIB : WHERE_MEMBER_BIB;
        sql += VALID_START + NOT_CLOSED;
    } else {
        sql += CLOSING_OF_BIB + CLOSED_AT_STOP + VALID_STOP + (forerunner ? FORERUNNER_STOP : COMPETITOR_STOP);
        sql += WHERE_BIB + VALID_START + NOT_CLOSED + (forerunner ? FORERUNNER_START : COMPETITOR_START);
    }
    sql += LIMIT_ONE;

    Orm::Query query(sql);
    query.bind(PARAM_ID_RACE, idRace)
        .bind(PARAM_BIB_NUMBER, bibNumber)
        .bind(PARAM_RUN, run)
        .bind(PARAM_LOGICAL_CHANNEL_START, START_CHANNEL);
    bindMasks(query, !groupStart);
    return translateSqlError([&] {
        Orm::callQuery(query);
        return query.rowCount() > 0;
    });
}

EventsDal::EventList EventsDal::listRunningEvents(const QVariant &idRace, bool groupStart, bool groupMembers,
                                                  bool groupsByRun, bool forerunner, const boost::optional<int> &run,
                                                  const boost::optional<int> &logicalChannel,
                                                  const boost::optional<int> &channelOffset,
                                                  const boost::optional<int> &bibNumber)
{
    RunningAsk ask;
    ask.idRace = idRace;
    ask.groupStart = groupStart;
    ask.groupMembers = groupMembers;
    ask.groupsByRun = groupsByRun;
    ask.forerunner = forerunner;
    ask.run = run;
    ask.logicalChannel = logicalChannel;
    ask.channelOffset = channelOffset;
    ask.bibNumber = bibNumber;
    const QString sql = runningSql(ask);

    return translateSqlError([&] {
        QVector<RunningRow> rows;
        if (ask.bibNumber) {
            // One bib's list is asked after that bib's own passage, which
            // another connection committed: a kept one would never answer,
            // and looking for it costs a statement of its own.
            rows = readRunning(sql, ask);
            return runningEntities(rows);
        }
        const QSqlDatabase db = Orm::Database::instance().database();
        RunningLists &lists = runningLists();
        const Orm::ChangeStamp stamp = Orm::changeStamp(db);
        // What a transaction reads may still be rolled back: it is not kept.
        const bool keep = !Orm::inTransaction(db);
        const QString key = runningKey(sql, ask);
        RunningList *kept = lists.find(stamp, key);
        if (!kept) {
            rows = readRunning(sql, ask);
            if (keep)
                lists.keep(stamp, key, RunningList{ask, rows, {}});
        } else if (kept->changedBibs.isEmpty()) {
            rows = kept->rows;
        } else {
            rows = withChangedBibs(*kept);
            // Another connection's commit while the bibs were read: the
            // rows kept may not match it, so the file answers whole.
            if (Orm::changeStamp(db) != stamp) {
                rows = readRunning(sql, ask);
            } else if (keep) {
                kept->rows = rows;
                kept->changedBibs.clear();
            }
        }
        return runningEntities(rows);
    });
}

EventsDal::EventPtr EventsDal::followedWrite(const EventPtr &entity, bool readStoredBib,
                                             const std::function<EventPtr()> &write)
{
    RunningLists &lists = runningLists();
    // A thread that keeps no list pays nothing on its writes.
    if (!entity || lists.isEmpty())
        return write();
    const QSqlDatabase db = Orm::Database::instance().database();
    const Orm::ChangeStamp before = Orm::changeStamp(db);
    if (!lists.follows(before))
        return write();
    QVector<qint64> bibs{entity->getBibNumber()};
    if (readStoredBib) {
        const QVariant stored = translateSqlError([&] {
            Orm::Query query(SQL_BIB_OF_EVENT);
            query.bind(PARAM_ID_EVENT, entity->getidEvent());
            Orm::callQuery(query);
            return query.rowCount() > 0 ? query.value(0, 0) : QVariant();
        });
        if (!stored.isNull())
            bibs.append(stored.toLongLong());
    }
    const EventPtr written = write();
    lists.ownWrite(before, Orm::changeStamp(db), bibs);
    return written;
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo

#include "nexttosdal.h"

#include "database/dbsession.h"
#include "entities/event.h"
#include "entities/vek3enum.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {

const QString COLUMN_ID_RACE = QStringLiteral("NextTos.idRace");
const QString COLUMN_BIB_NUMBER = QStringLiteral("NextTos.BibNumber");
const QString COLUMN_RUN = QStringLiteral("NextTos.Run");
const QString COLUMN_LOGICAL_CHANNEL = QStringLiteral("NextTos.LogicalChannel");
const QString COLUMN_ROW_INDEX = QStringLiteral("NextTos.RowIndex");
const QString COLUMN_TICKS = QStringLiteral("NextTos.Ticks");

const QString PARAM_ID_RACE = QStringLiteral(":idRace");
const QString PARAM_LOGICAL_CHANNEL = QStringLiteral(":LogicalChannel");
const QString PARAM_TICKS = QStringLiteral(":Ticks");
const QString PARAM_BIB_NUMBER = QStringLiteral(":BibNumber");
const QString PARAM_ROW_INDEX = QStringLiteral(":RowIndex");

// Flag bit of an entry the look-ups pass over; a NULL Flag fails the test too.
constexpr qint64 HIDDEN_FLAG = 1048576;
constexpr qint64 MAX_LAP_CHANNEL = UI::Vek3Enum::QMAX_LAP_NUMBER;

const QString OF_RACE = QStringLiteral(" WHERE idRace = :idRace ");
const QString OF_CHANNEL = QStringLiteral(" AND LogicalChannel = :LogicalChannel");
const QString WITHOUT_SPECIAL_CHANNELS = QStringLiteral(" AND LogicalChannel <= %1");
const QString NOT_HIDDEN = QStringLiteral(" AND (Flag & %1) == 0");
// One statement text for any number of keys: the thread's kept statements
// are few.
const QString NOT_AMONG_PASSED = QStringLiteral(" AND idNextTo NOT IN (SELECT value FROM json_each(:passed))");
const QString PARAM_PASSED = QStringLiteral(":passed");
const QString NONE_PASSED = QStringLiteral("[]");
const QString AFTER_BIB = QStringLiteral(
    " AND RowIndex > (SELECT RowIndex FROM NextTos WHERE LogicalChannel = :LogicalChannel AND BibNumber = :BibNumber "
    "AND idRace = :idRace ORDER BY RowIndex DESC LIMIT 1) "
    " ORDER BY RowIndex, Ticks, BibNumber ");
const QString BEFORE_BIB = QStringLiteral(
    " AND RowIndex < (SELECT RowIndex FROM NextTos WHERE LogicalChannel = :LogicalChannel AND BibNumber = :BibNumber "
    "AND idRace = :idRace ORDER BY RowIndex DESC LIMIT 1) "
    " ORDER BY RowIndex DESC, Ticks DESC, BibNumber DESC ");
const QString OF_BIB = QStringLiteral(" AND BibNumber = :BibNumber");
const QString FIRST_OF_QUEUES = QStringLiteral(" ORDER BY LogicalChannel, RowIndex, Ticks, BibNumber ");
const QString LIMIT_ONE = QStringLiteral(" LIMIT 1");
const QString NOT_HIDDEN_QUALIFIED = QStringLiteral(" AND (NextTos.Flag & %1) == 0");

const QString MESSAGE_NO_ENTRY = QStringLiteral("No next-to-start entry to place");

// The highest place among the entries before the new one, read backwards
// through the queue's index: a new entry mostly belongs at the end, so the
// first row read is the answer. Beside it the queue's last place: with none
// at or after the new place, nothing moves back.
const QString SQL_LAST_PLACE_BEFORE = QStringLiteral(
    "SELECT (SELECT RowIndex FROM NextTos WHERE idRace = :idRace AND LogicalChannel = :LogicalChannel AND "
    "(Ticks < :Ticks OR (Ticks = :Ticks AND BibNumber < :BibNumber)) ORDER BY RowIndex DESC LIMIT 1), "
    "(SELECT MAX(RowIndex) FROM NextTos WHERE idRace = :idRace AND LogicalChannel = :LogicalChannel)");
const QString SQL_LAST_PLACE = QStringLiteral(
    "SELECT MAX(RowIndex) FROM NextTos WHERE idRace = :idRace AND LogicalChannel = :LogicalChannel ");
// One statement for any number of entries: a worker writes its marks in a
// burst, and the finish line waits for the file meanwhile. Each entry is
// found through its bib and line ("+" keeps the key's index out): the bibs
// of a burst lie together there, where random keys would make the write
// read a page of the key's index per entry.
const QString SQL_WRITE_FLAGS = QStringLiteral(
    "UPDATE NextTos SET Flag = json_extract(marks.value, '$[3]') FROM json_each(:flags) AS marks "
    "WHERE NextTos.BibNumber = json_extract(marks.value, '$[1]') "
    "AND NextTos.LogicalChannel = json_extract(marks.value, '$[2]') "
    "AND +NextTos.idNextTo = json_extract(marks.value, '$[0]')");
const QString PARAM_FLAGS = QStringLiteral(":flags");
// The event keys of a JSON array that no event has; each is looked up
// through the key's index, not by reading the events.
const QString SQL_GONE_EVENTS = QStringLiteral(
    "SELECT keys.value FROM json_each(:events) AS keys "
    "WHERE NOT EXISTS (SELECT 1 FROM Events WHERE Events.idEvent = keys.value)");
const QString PARAM_EVENTS = QStringLiteral(":events");
const QString SQL_MOVE_BACK = QStringLiteral(
    "UPDATE NextTos SET RowIndex = RowIndex + 1 WHERE idRace = :idRace AND RowIndex >= :RowIndex "
    "AND LogicalChannel = :LogicalChannel");

// Keys as text need no escaping in JSON; the lines ask at every passage, and
// a JSON document costs more than the query's own work.
bool isPlainKey(const QVariant &key)
{
    if (key.userType() != QMetaType::QString)
        return false;
    const QString text = key.toString();
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('{')
                                     || c == QLatin1Char('}'));
    });
}

void appendPlainKey(QString &text, const QString &key)
{
    text += QLatin1Char('"');
    text += key;
    text += QLatin1Char('"');
}

QString jsonArrayOf(const QVariantList &keys)
{
    if (keys.isEmpty())
        return NONE_PASSED;
    if (!std::all_of(keys.cbegin(), keys.cend(), isPlainKey))
        return QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(keys)).toJson(QJsonDocument::Compact));
    QString text;
    text.reserve(keys.size() * 41 + 2);
    text += QLatin1Char('[');
    for (const QVariant &key : keys) {
        if (text.size() > 1)
            text += QLatin1Char(',');
        appendPlainKey(text, key.toString());
    }
    text += QLatin1Char(']');
    return text;
}

// The entries' flags as [[key, bib, line, flag or null], ...], one element
// per key; keys gives how many.
QString jsonFlagsOf(const Entities::EntityList<Entities::NextTo> &entries, int &keys)
{
    QVector<QPair<QString, const Entities::NextTo *>> marked;
    QSet<QString> seen;
    bool plain = true;
    for (const auto &entry : entries) {
        const QVariant key = entry->getidNextTo();
        const QString text = key.toString();
        if (seen.contains(text))
            continue;
        seen.insert(text);
        plain = plain && isPlainKey(key);
        marked.append({text, entry.data()});
    }
    keys = marked.size();
    if (!plain) {
        QJsonArray array;
        for (const auto &mark : qAsConst(marked)) {
            const boost::optional<qint64> flag = mark.second->getFlag();
            array.append(QJsonArray{mark.first, mark.second->getBibNumber(), mark.second->getLogicalChannel(),
                                    flag ? QJsonValue(*flag) : QJsonValue()});
        }
        return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    }
    QString text;
    text.reserve(keys * 64 + 2);
    text += QLatin1Char('[');
    for (const auto &mark : qAsConst(marked)) {
        if (text.size() > 1)
            text += QLatin1Char(',');
        text += QLatin1Char('[');
        appendPlainKey(text, mark.first);
        text += QLatin1Char(',') + QString::number(mark.second->getBibNumber()) + QLatin1Char(',')
            + QString::number(mark.second->getLogicalChannel()) + QLatin1Char(',');
        const boost::optional<qint64> flag = mark.second->getFlag();
        text += flag ? QString::number(*flag) : QStringLiteral("null");
        text += QLatin1Char(']');
    }
    return text + QLatin1Char(']');
}

} // namespace

NextTosDal::~NextTosDal() = default;

void NextTosDal::addDefaultOrder(Orm::Query &query)
{
    query.orderAsc(QStringList{COLUMN_LOGICAL_CHANNEL, COLUMN_ROW_INDEX, COLUMN_TICKS, COLUMN_BIB_NUMBER});
}

NextTosDal::NextToPtr NextTosDal::getNextTo(const QVariant &idRace, const boost::optional<int> &logicalChannel,
                                            bool excludeSpecialChannels, const boost::optional<int> &bibNumber,
                                            const boost::optional<bool> &next, const QVariantList &passedMeanwhile)
{
    QString sql = OF_RACE;
    if (logicalChannel)
        sql += OF_CHANNEL;
    if (excludeSpecialChannels)
        sql += WITHOUT_SPECIAL_CHANNELS.arg(MAX_LAP_CHANNEL);
    sql += NOT_HIDDEN.arg(HIDDEN_FLAG) + NOT_AMONG_PASSED;
    const bool ofBib = bibNumber && *bibNumber != 0;
    if (ofBib) {
        // The entry behind (or before) the bib's last entry in the channel's
        // queue, or the bib's own entry.
        if (next && logicalChannel)
            sql += *next ? AFTER_BIB : BEFORE_BIB;
        else
            sql += OF_BIB;
        sql += LIMIT_ONE;
    } else {
        sql += FIRST_OF_QUEUES + LIMIT_ONE;
    }

    Orm::Query query(sql);
    query.bind(PARAM_ID_RACE, idRace);
    if (logicalChannel)
        query.bind(PARAM_LOGICAL_CHANNEL, *logicalChannel);
    if (ofBib)
        query.bind(PARAM_BIB_NUMBER, *bibNumber);
    // Built only when there are marks: the lines ask at every passage.
    query.bind(PARAM_PASSED, jsonArrayOf(passedMeanwhile));
    return firstOf(query);
}

NextTosDal::NextToPtr NextTosDal::existsNextTo(const QVariant &idRace, int bibNumber, int run, int logicalChannel)
{
    Orm::Query query;
    query.where(COLUMN_ID_RACE)
        .isEqualTo(idRace)
        .and_(COLUMN_BIB_NUMBER)
        .isEqualTo(bibNumber)
        .and_(COLUMN_RUN)
        .isEqualTo(run)
        .and_(COLUMN_LOGICAL_CHANNEL)
        .isEqualTo(logicalChannel)
        .freeText(NOT_HIDDEN_QUALIFIED.arg(HIDDEN_FLAG))
        .freeText(LIMIT_ONE);
    return firstOf(query);
}

long long NextTosDal::setRowIndex(const QVariant &idRace, const NextToPtr &entry)
{
    if (!entry)
        throw Exceptions::WenloDataException<Entities::NextTo>(MESSAGE_NO_ENTRY, nullptr, NextToPtr());
    // Plain statements on the thread's connection, so that a caller's own
    // transaction around this call and its insert holds all of them.
    const long long place = translateSqlError([&] { return makePlace(idRace, *entry, Orm::Connection()); });
    entry->setRowIndex(place);
    return place;
}

NextTosDal::NextToPtr NextTosDal::addAtRowIndex(const QVariant &idRace, const NextToPtr &entry)
{
    return translateSqlError(
        [&] {
            const Row row = toOrm(entry);
            if (!row)
                return NextToPtr();
            DbSession session;
            row->setRowIndex(makePlace(idRace, *entry, session));
            Orm::insert(*row, session);
            session.commit();
            entry->setRowIndex(row->getRowIndex());
            return toEntity(row);
        },
        entry);
}

void NextTosDal::writeFlags(const Entities::EntityList<Entities::NextTo> &entries)
{
    if (std::any_of(entries.cbegin(), entries.cend(), [](const NextToPtr &entry) { return !entry; }))
        throw Exceptions::WenloDataException<Entities::NextTo>(MESSAGE_NO_ENTRY, nullptr, NextToPtr());
    if (entries.isEmpty())
        return;
    translateSqlError([&] {
        int keys = 0;
        Orm::Query query(SQL_WRITE_FLAGS);
        query.bind(PARAM_FLAGS, jsonFlagsOf(entries, keys));
        Orm::callQuery(query, Orm::Connection());
        Orm::Connection().run([&](const QSqlDatabase &db) {
            const int missing = keys - Orm::lastStatementChanges(db);
            if (missing != 0)
                throw Orm::EngineError::noRow(Orm::Table<NextTos>::instance().name(),
                                              QStringLiteral("%1 of %2 entries").arg(missing).arg(keys));
        });
    });
}

Entities::EntityList<Entities::NextTo> NextTosDal::withEventGone(const Entities::EntityList<Entities::NextTo> &entries)
{
    QJsonArray keys;
    QSet<QString> asked;
    for (const NextToPtr &entry : entries) {
        const auto event = entry ? entry->getidEvent() : Entities::EntityPtr<Entities::Event>();
        const QString key = event ? event->getidEvent().toString() : QString();
        if (!key.isEmpty() && !asked.contains(key)) {
            asked.insert(key);
            keys.append(key);
        }
    }
    Entities::EntityList<Entities::NextTo> gone;
    if (keys.isEmpty())
        return gone;
    QSet<QString> goneKeys;
    translateSqlError([&] {
        Orm::Query query(SQL_GONE_EVENTS);
        query.bind(PARAM_EVENTS, QString::fromUtf8(QJsonDocument(keys).toJson(QJsonDocument::Compact)));
        Orm::callQuery(query, Orm::Connection());
        for (int row = 0; row < query.rowCount(); ++row)
            goneKeys.insert(query.value(row, 0).toString());
    });
    for (const NextToPtr &entry : entries) {
        const auto event = entry ? entry->getidEvent() : Entities::EntityPtr<Entities::Event>();
        if (event && goneKeys.contains(event->getidEvent().toString()))
            gone.append(entry);
    }
    return gone;
}

Entities::EntityList<Entities::NextTo> NextTosDal::listFilter(const QVariant &idRace)
{
    Orm::Query query;
    query.where(COLUMN_ID_RACE).isEqualTo(idRace);
    addDefaultOrder(query);
    return fetchList(query, false);
}

void NextTosDal::deleteByRace(const QVariant &idRace)
{
    translateSqlError([&] {
        Orm::Query query;
        query.where(COLUMN_ID_RACE).isEqualTo(idRace);
        Orm::deleteByQuery<NextTos>(query);
    });
}

long long NextTosDal::makePlace(const QVariant &idRace, const Entities::NextTo &entry, Orm::Connection on)
{
    const boost::optional<qint64> ticks = entry.getTicks();
    Orm::Query last(ticks ? SQL_LAST_PLACE_BEFORE : SQL_LAST_PLACE);
    last.bind(PARAM_ID_RACE, idRace).bind(PARAM_LOGICAL_CHANNEL, qint64(entry.getLogicalChannel()));
    if (ticks)
        last.bind(PARAM_TICKS, qint64(*ticks)).bind(PARAM_BIB_NUMBER, qint64(entry.getBibNumber()));
    Orm::callQuery(last, on);
    const QVariant before = last.value(0, 0);
    const long long place = before.isNull() ? 0 : before.toLongLong() + 1;
    // Untimed, the entry goes behind the last; timed, mostly too.
    const QVariant lastPlace = ticks ? last.value(0, 1) : before;
    if (lastPlace.isNull() || lastPlace.toLongLong() < place)
        return place;

    Orm::Query moveBack(SQL_MOVE_BACK);
    moveBack.bind(PARAM_ID_RACE, idRace)
        .bind(PARAM_ROW_INDEX, qint64(place))
        .bind(PARAM_LOGICAL_CHANNEL, qint64(entry.getLogicalChannel()));
    Orm::callQuery(moveBack, on);
    return place;
}

NextTosDal::NextToPtr NextTosDal::firstOf(const Orm::Query &query)
{
    const Entities::EntityList<Entities::NextTo> entries = fetchList(query, false);
    return entries.isEmpty() ? NextToPtr() : entries.first();
}

template class BaseDal<Entities::NextTo, Entities::EntityList<Entities::NextTo>, QVariant, NextTos>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo

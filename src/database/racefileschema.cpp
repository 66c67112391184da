/*
 * Decides whether an opened SQLite file has the schema of a race database, by comparing its
 * objects with two schemas built in memory. check() is the full path: objects() reads
 * sqlite_master and splits each CREATE text with tokens(), versionOf() reads the recorded version,
 * and differenceFrom() counts the deviations from each accepted schema. compare() runs only the
 * last part, against one schema. Both references are function-local statics, so the first use pays
 * for the build and later ones share the result.
 */
#include "racefileschema.h"

#include "bootstrapscript.h"
#include "databasepool.h"
#include "entities/wenloexception.h"
#include "orm/query.h"
#include "orm/sqlerror.h"
#include "ownconnection.h"
#include "schemaupgrades.h"
#include "schemaversion.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QtSql/QSqlDatabase>

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {

Orm::Query run(const QSqlDatabase &db, const QString &sql)
{
    Orm::Query query(sql);
    query.exec(db);
    return query;
}

// SQLite folds the case of names in ASCII only.
QString asciiLower(const QString &text)
{
    QString folded = text;
    for (QChar &ch : folded) {
        // QString::toLower would also turn É into é, and two names that SQLite keeps apart would
        // then compare equal.
        if (ch.unicode() >= 'A' && ch.unicode() <= 'Z')
            ch = QChar(ch.unicode() + ('a' - 'A'));
    }
    return folded;
}

bool isDigit(QChar ch)
{
    return ch.unicode() >= '0' && ch.unicode() <= '9';
}

bool isHexDigit(QChar ch)
{
    const ushort c = ch.unicode();
    return isDigit(ch) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isWordStart(QChar ch)
{
    const ushort c = ch.unicode();
    // SQLite takes every non-ASCII byte as part of an identifier, so each code unit from 0x80 up,
    // surrogates included, counts as a letter here.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool isWordChar(QChar ch)
{
    return isWordStart(ch) || isDigit(ch) || ch == QLatin1Char('$');
}

bool isSpace(QChar ch)
{
    const ushort c = ch.unicode();
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// The end of a literal opened by quote at i: past its closing quote (a
// doubled one is part of it), or -1 when the text ends first.
int literalEnd(const QString &sql, int i, QChar quote)
{
    for (int k = i + 1; k < sql.size(); ++k) {
        if (sql.at(k) != quote)
            continue;
        // A bracketed name has no escape for its closing bracket, so the first one ends it. For
        // the other quotes, 'a''b' at i = 0 skips the pair at 2 and 3 and returns 6.
        if (quote != QLatin1Char(']') && k + 1 < sql.size() && sql.at(k + 1) == quote) {
            ++k;
            continue;
        }
        return k + 1;
    }
    return -1;
}

int numberEnd(const QString &sql, int i)
{
    const int n = sql.size();
    // The x counts only with a hex digit behind it: 0x1F is taken whole and returns i + 4, while
    // 0xg ends after the 0 and leaves xg to be read as a word.
    if (sql.at(i) == QLatin1Char('0') && i + 2 < n && (sql.at(i + 1) == QLatin1Char('x') || sql.at(i + 1) == QLatin1Char('X'))
        && isHexDigit(sql.at(i + 2))) {
        int k = i + 2;
        while (k < n && isHexDigit(sql.at(k)))
            ++k;
        return k;
    }
    int k = i;
    while (k < n && isDigit(sql.at(k)))
        ++k;
    if (k < n && sql.at(k) == QLatin1Char('.')) {
        ++k;
        while (k < n && isDigit(sql.at(k)))
            ++k;
    }
    if (k < n && (sql.at(k) == QLatin1Char('e') || sql.at(k) == QLatin1Char('E'))) {
        int e = k + 1;
        if (e < n && (sql.at(e) == QLatin1Char('+') || sql.at(e) == QLatin1Char('-')))
            ++e;
        // The exponent is taken only when a digit follows: 1e-3 at 0 ends at 4, but for 1e- k
        // stays at 1 and the e starts the next token.
        if (e < n && isDigit(sql.at(e))) {
            k = e;
            while (k < n && isDigit(sql.at(k)))
                ++k;
        }
    }
    return k;
}

// Operators of two or three characters, longest first.
const char *const longOperators[] = {"->>", "->", "||", "<=", ">=", "<>", "<<", ">>", "==", "!="};

// Items the engine makes by itself; anything else named "sqlite_" is foreign.
bool isEngineObject(const QString &type, const QString &name, const QVariant &sql)
{
    // An automatic index has no CREATE text. An index with that name prefix but a text of its own
    // stays in the list and is compared like the rest.
    if (type == QLatin1String("index"))
        return name.startsWith(QLatin1String("sqlite_autoindex_")) && sql.isNull();
    return type == QLatin1String("table") && name == QLatin1String("sqlite_sequence");
}

QString objectKey(const SchemaObject &object)
{
    // The type is part of the key because SQLite lets a trigger carry the name of a table.
    return object.type + QLatin1Char('\n') + asciiLower(object.name);
}

// The schema a race file ends with when prepareRaceFile opens it, starting
// from an empty file, or from one that startScript built; label names it in
// the log.
QVector<SchemaObject> buildReference(const QString &startScript, const QString &label)
{
    QVector<SchemaObject> objects;
    onOwnConnection(QStringLiteral("RaceFileReference"), QStringLiteral(":memory:"), [&](QSqlDatabase &db) {
        // With no script prepareRaceFile starts on an empty database, as for a new file; with one
        // it finds the old schema and has to upgrade it.
        if (!startScript.isEmpty())
            BootstrapScript::run(db, startScript);
        prepareRaceFile(db, label);
        objects = RaceFileSchema::objects(db);
    });
    return objects;
}

struct Difference
{
    int count = 0;
    QString first;
};

Difference differenceFrom(const QVector<SchemaObject> &schema, const QVector<SchemaObject> &expected)
{
    QHash<QString, const SchemaObject *> byKey;
    for (const SchemaObject &object : expected)
        byKey.insert(objectKey(object), &object);

    Difference difference;
    const auto note = [&difference](const QString &text) {
        // Every deviation is counted but only the first text is kept: the count tells check()
        // which schema is nearer, the text becomes the message.
        if (difference.count++ == 0)
            difference.first = text;
    };
    QSet<QString> seen;
    for (const SchemaObject &object : schema) {
        const QString key = objectKey(object);
        const SchemaObject *ours = byKey.value(key);
        if (!ours)
            note(QObject::tr("it holds the %1 %2, which a race database has not").arg(object.type, object.name));
        else if (asciiLower(ours->table) != asciiLower(object.table) || ours->tokens != object.tokens)
            note(QObject::tr("its %1 %2 is not that of a race database").arg(object.type, object.name));
        seen.insert(key);
    }
    for (const SchemaObject &object : expected) {
        // An index a newer opening adds is made again in the new file.
        if (object.type != QLatin1String("index") && !seen.contains(objectKey(object)))
            note(QObject::tr("it lacks the %1 %2 of a race database").arg(object.type, object.name));
    }
    return difference;
}

const QVector<const QVector<SchemaObject> *> &acceptedSchemas()
{
    static const QVector<const QVector<SchemaObject> *> schemas{&RaceFileSchema::reference(),
                                                                 &RaceFileSchema::upgradedReference()};
    return schemas;
}

// The version that db records, read only from a Softwares table of ours (a
// view or a table of another shape could run anything or say anything).
QVersionNumber versionOf(const QSqlDatabase &db, const QVector<SchemaObject> &schema)
{
    const auto isSoftwares = [](const SchemaObject &object) {
        return object.type == QLatin1String("table") && asciiLower(object.name) == QLatin1String("softwares");
    };
    const auto table = std::find_if(schema.cbegin(), schema.cend(), isSoftwares);
    if (table == schema.cend())
        return QVersionNumber();
    for (const QVector<SchemaObject> *accepted : acceptedSchemas()) {
        const auto ours = std::find_if(accepted->cbegin(), accepted->cend(), isSoftwares);
        // Equal tokens prove that the table has our columns before anything is selected from it.
        // Otherwise the version stays null, which check() treats as unknown, not as old.
        if (ours != accepted->cend() && ours->tokens == table->tokens)
            return readSchemaVersion(db);
    }
    return QVersionNumber();
}

} // namespace

QStringList RaceFileSchema::tokens(const QString &sql)
{
    QStringList result;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar ch = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (isSpace(ch)) {
            ++i;
        } else if (ch == QLatin1Char('-') && next == QLatin1Char('-')) {
            const int end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
        } else if (ch == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) {
                result.append(QStringLiteral("u/*"));
                i = n;
            } else {
                i = end + 2;
            }
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`') || ch == QLatin1Char('[')) {
            const QChar close = ch == QLatin1Char('[') ? QLatin1Char(']') : ch;
            const int end = literalEnd(sql, i, close);
            if (end < 0) {
                result.append(QLatin1Char('u') + sql.mid(i));
                i = n;
                continue;
            }
            // end is past the closing quote, so the body is end - i - 2 long: for [Bib] at 0, end
            // is 5 and the length 3. Doubled quotes are then made single, so a name reads the same
            // whichever quotes it came in: [Bib] and "BIB" both give qbib, while bare Bib gives
            // wbib.
            QString body = sql.mid(i + 1, end - i - 2);
            if (close != QLatin1Char(']'))
                body.replace(QString(2, close), QString(close));
            result.append(ch == QLatin1Char('\'') ? QLatin1Char('s') + body : QLatin1Char('q') + asciiLower(body));
            i = end;
        } else if ((ch == QLatin1Char('x') || ch == QLatin1Char('X')) && next == QLatin1Char('\'')) {
            // This branch has to stand before the one for words, which would take the x as a name
            // and leave the digits as a string. For x'0F' at 0 the quote is at 1, end is 5 and the
            // token is x0f, since hex digits mean the same in either case.
            const int end = literalEnd(sql, i + 1, QLatin1Char('\''));
            if (end < 0) {
                result.append(QLatin1Char('u') + sql.mid(i));
                i = n;
                continue;
            }
            result.append(QLatin1Char('x') + asciiLower(sql.mid(i + 2, end - i - 3)));
            i = end;
        } else if (isDigit(ch) || (ch == QLatin1Char('.') && isDigit(next))) {
            const int end = numberEnd(sql, i);
            result.append(QLatin1Char('n') + asciiLower(sql.mid(i, end - i)));
            i = end;
        } else if (isWordStart(ch)) {
            int end = i + 1;
            while (end < n && isWordChar(sql.at(end)))
                ++end;
            result.append(QLatin1Char('w') + asciiLower(sql.mid(i, end - i)));
            i = end;
        } else if (ch == QLatin1Char('?') || ch == QLatin1Char(':') || ch == QLatin1Char('@') || ch == QLatin1Char('$')
                   || ch == QLatin1Char('#')) {
            int end = i + 1;
            while (end < n && isWordChar(sql.at(end)))
                ++end;
            // Unlike words, parameter names keep their case, because SQLite tells :a from :A.
            result.append(QLatin1Char('p') + sql.mid(i, end - i));
            i = end;
        } else {
            int length = 1;
            // The first match wins, so ->> has to be tried before ->; otherwise it would split
            // into -> and >. Near the end midRef returns a shorter text, which cannot match.
            for (const char *op : longOperators) {
                const QLatin1String text(op);
                if (sql.midRef(i, text.size()) == text) {
                    length = text.size();
                    break;
                }
            }
            result.append(QLatin1Char('o') + sql.mid(i, length));
            i += length;
        }
    }
    return result;
}

QVector<SchemaObject> RaceFileSchema::objects(const QSqlDatabase &db)
{
    QVector<SchemaObject> objects;
    const Orm::Query rows = run(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM main.sqlite_master ORDER BY rowid"));
    for (int row = 0; row < rows.rowCount(); ++row) {
        SchemaObject object;
        object.type = rows.value(row, 0).toString();
        object.name = rows.value(row, 1).toString();
        object.table = rows.value(row, 2).toString();
        const QVariant sql = rows.value(row, 3);
        if (isEngineObject(object.type, object.name, sql))
            continue;
        object.sql = sql.toString();
        object.tokens = tokens(object.sql);
        objects.append(object);
    }
    return objects;
}

const QVector<SchemaObject> &RaceFileSchema::reference()
{
    // Made once: the schema a build makes does not change while it runs.
    static const QVector<SchemaObject> objects = buildReference(QString(), QStringLiteral("the reference race file"));
    return objects;
}

const QVector<SchemaObject> &RaceFileSchema::upgradedReference()
{
    // A build that throws leaves the static unset, so the next call tries again; reference() works
    // the same way.
    static const QVector<SchemaObject> objects =
        buildReference(QString::fromLatin1(OLDEST_SCHEMA_SCRIPT), QStringLiteral("the reference of upgraded race files"));
    return objects;
}

QString RaceFileSchema::compare(const QSqlDatabase &db)
{
    return compare(db, reference());
}

QString RaceFileSchema::compare(const QSqlDatabase &db, const QVector<SchemaObject> &expected)
{
    return differenceFrom(objects(db), expected).first;
}

QString RaceFileSchema::check(const QSqlDatabase &db)
{
    try {
        // Before anything reads the schema: no function with side effects may
        // run from a trigger, view or index of the file.
        run(db, QStringLiteral("PRAGMA trusted_schema = OFF"));
        // integrity_check returns the single row ok for a sound file, otherwise a row per problem,
        // of which the first is reported.
        const Orm::Query integrity = run(db, QStringLiteral("PRAGMA integrity_check"));
        const QString verdict = integrity.value(0, 0).toString();
        if (verdict != QLatin1String("ok"))
            return QObject::tr("the file is damaged: %1").arg(verdict);

        const QVector<SchemaObject> schema = objects(db);
        const QVersionNumber version = versionOf(db, schema);
        // The version is judged before the schema, so that a file of another version is refused
        // for its version and not for the object differences that come with it.
        const QString newer = newerSchemaRefusal(version);
        if (!newer.isEmpty())
            return newer;
        const QVersionNumber current = currentSchemaVersion();
        // A null version compares below every real one, so without the first test a file with no
        // readable version would be called old. It goes on to the comparison instead, and is
        // refused there for its differences or, when the schema matches, for the missing version.
        if (!version.isNull() && version < current)
            return QObject::tr("its schema version %1 is older than %2 (opening it from the race-file folder upgrades it)")
                .arg(version.toString(), current.toString());
        if (current < version)
            return QObject::tr("its schema version %1 is past %2 (opening it from the race-file folder brings it back)")
                .arg(version.toString(), current.toString());

        // Told against the schema the file is nearer to.
        Difference nearest;
        for (const QVector<SchemaObject> *accepted : acceptedSchemas()) {
            const Difference difference = differenceFrom(schema, *accepted);
            if (difference.count == 0)
                return version.isNull() ? QObject::tr("its schema version is missing, not %1").arg(current.toString())
                                        : QString();
            // A count of 0 means nothing is stored yet, since a real match has returned above.
            // With 5 differences from the new schema and 2 from the upgraded one, the second
            // replaces the first and its text is told.
            if (nearest.count == 0 || difference.count < nearest.count)
                nearest = difference;
        }
        return nearest.first;
    } catch (const Orm::SqlError &e) {
        return e.get().text();
    } catch (const Exceptions::WenloException &e) {
        return e.message();
    }
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo

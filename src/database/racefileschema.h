#pragma once
// Whether a file is a race database of ours at the current schema version,
// and the schemas such a file may have.
//
// A race file of the current version has one of two schemas: that of a new
// file, or the one the upgrade steps leave in a file that began before schema
// 1.0.0, whichever version it was last opened at (it differs from a new file
// in known ways: column order, unnamed foreign keys, optional columns, index
// names, no guard triggers on the tables the steps add). Both are built once
// per process in memory by our own code, with the connection hook of the race
// pool: a new file by prepareRaceFile, an upgraded one by the oldest schema's
// script (OLDEST_SCHEMA_SCRIPT) and then prepareRaceFile. Each is every
// table, index, view and trigger with its CREATE text.
//
// A file's schema is compared with each, object by object, as tokens of that
// text: comments and layout are dropped, words and quoted names are
// case-folded (SQLite reads them so), literals are kept as they are, and a
// quoted name never equals a bare word. So nothing that SQLite would read
// differently can pass as equal. A file may lack an index of a schema (one
// that a newer opening adds); any other difference refuses it, and a file
// must match one schema whole, not a mix of the two.
//
// The comparison decides whether a file is ours; an import still never keeps
// the file's schema (RaceFileCopy builds the new file from a new file's).

#include <QString>
#include <QStringList>
#include <QVector>

class QSqlDatabase;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

struct SchemaObject
{
    QString type;   // "table", "index", "view" or "trigger"
    QString name;
    QString table;  // the table it belongs to (its own name for a table)
    QString sql;    // the CREATE text as SQLite keeps it
    QStringList tokens;
};

class RaceFileSchema
{
public:
    // The tokens of an SQL text, each a kind letter followed by its text:
    // "w" word (lower case), "q" quoted name (lower case, quotes removed),
    // "s" string literal, "x" blob literal, "n" number, "p" parameter,
    // "o" operator or punctuation, "u" an unterminated literal or comment.
    static QStringList tokens(const QString &sql);

    // The schema objects of db's main schema in creation order, without the
    // ones SQLite makes by itself. Throws Orm::SqlError.
    static QVector<SchemaObject> objects(const QSqlDatabase &db);

    // The objects of a new race file of the current schema version. Throws
    // WenloException or Orm::SqlError when it cannot be built.
    static const QVector<SchemaObject> &reference();
    // The objects of a race file that the upgrade steps brought to the
    // current version from the oldest schema. Throws like reference().
    static const QVector<SchemaObject> &upgradedReference();

    // Empty when the schema of db is that of expected (when not given, the
    // reference); else the first difference. Throws like objects() and
    // reference().
    static QString compare(const QSqlDatabase &db);
    static QString compare(const QSqlDatabase &db, const QVector<SchemaObject> &expected);

    // Empty when db is a sound race database of the current schema version,
    // new or upgraded; else why not. Turns trusted_schema off on db first,
    // then runs an integrity check, reads the version from a Softwares table
    // of ours (a newer or older version is refused as such), and compares
    // the schema with both. Never throws.
    static QString check(const QSqlDatabase &db);
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo

#pragma once
// Whether a file is a race database of ours, and the schema a new race file
// has.
//
// The reference is the schema of a new race file of the current version made
// by our own code (prepareRaceFile, with the connection hook of the race
// pool), built once per process in memory: every table, index, view and
// trigger with its CREATE text. A file's schema is compared with it object by
// object as tokens of that text: comments and layout are dropped, words and
// quoted names are case-folded (SQLite reads them so), literals are kept as
// they are, and a quoted name never equals a bare word. So nothing that SQLite
// would read differently can pass as equal. A file may lack an index of the
// reference (one that a newer opening adds); any other difference refuses it.
//
// The comparison decides whether a file is ours; an import still never keeps
// the file's schema (RaceFileCopy builds the new file from the reference).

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

    // Empty when the schema of db is that of the reference; else the first
    // difference. Throws like objects() and reference().
    static QString compare(const QSqlDatabase &db);

    // Empty when db is a sound race database of the current schema; else why
    // not. Turns trusted_schema off on db first, then runs an integrity check,
    // compares the schema and reads the version. Never throws.
    static QString check(const QSqlDatabase &db);
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo

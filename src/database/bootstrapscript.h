#pragma once
// The script that builds a new race file (":/HalvoDB.sql").
//
// The text is split at every ";" that ends a line (CRLF or LF). A piece that
// begins with "--" or holds only white space is skipped; a piece followed by
// one that begins with "END" is a trigger cut before its END and is joined
// with it again. The script carries its own BEGIN TRANSACTION and COMMIT.

#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class BootstrapScript
{
public:
    // The whole script as UTF-8 text. Throws WenloException when it cannot be
    // read, so a missing script never shows up later as "no such table".
    static QString read(const QString &path);

    // The statements of a script text, in order.
    static QStringList statements(const QString &text);

    // Runs the script at path on db, then turns foreign keys back on for db
    // (the script turns them off for its run). Throws WenloException
    // "SQL: <statement> <error>" on the first failing statement, and when the
    // script holds no statement or leaves its transaction open.
    static void run(QSqlDatabase &db, const QString &path);
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo

#pragma once
// What the list printouts (ranking, starting list, statistics, event lists)
// share: the rows of a list proxy read off the printer's lock, the race data
// rows under the title, and the footer that ends every such printout, an
// error included.
//
// Thread rules: readListRows from any thread that holds no printer or model
// lock (it runs on the proxy's thread); the print functions under the
// printer's mutex, calling no model.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

class QAbstractItemModel;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Printer;
class RunningRace;

// One row of a list proxy: each role's value under its name.
struct ListRow
{
    QHash<QByteArray, QVariant> values;

    // Null for a role the row does not have.
    QVariant value(const char *role) const { return values.value(QByteArray(role)); }
    // The role as text, as the proxy's get() gives it; empty when invalid.
    QString text(const char *role) const { return value(role).toString(); }
};

// Every row of proxy, in its order, read on the proxy's thread (a blocking
// call from any other).
QVector<ListRow> readListRows(QAbstractItemModel *proxy);

// The race's name, date, category and place, as they are known; read
// before the printer's lock.
struct RaceDataRows
{
    QString name;
    QString date;
    QString category;
    QString place;
};
RaceDataRows readRaceDataRows(const RunningRace *race);

// The product line of the footers and the release header, without a line end.
QString printoutProductLine();

// The athlete's full name on a printout: the surname upper-cased, a space
// and the name (its first character upper-cased when longer than two),
// trimmed.
QString printoutFullName(const QString &surname, const QString &name);

// The tracks of a head-to-head race (TimingProgram::trackName).
constexpr int HEAD_TO_HEAD_TRACKS = 2;

// The title line, then the race's name, date, category and place lines that
// have a text.
void printTitleAndRaceData(Printer &printer, const QString &title, const RaceDataRows &race);

// The footer: date and hour of one clock reading, the product line and the
// closing piece.
void printListFooter(Printer &printer);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

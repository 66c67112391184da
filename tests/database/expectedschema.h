#pragma once
// The race-database schema 1.24.0 as the design states it, written out by
// hand: tests compare files against these lists, never against the script
// that builds them.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace DatabaseTest {
namespace Expected {

struct ForeignKey
{
    QString child;
    QString column;
    QString parent;
    QString parentColumn;
    QString constraint;
    bool optional;
};

QStringList tables();
// Per table its columns, "Column|declared type|1 for NOT NULL", in order.
const QMap<QString, QStringList> &columns();
// The indexes the bootstrap script names: "Index|Table|1 for unique|Column[ DESC],...".
QStringList partIndexes();
// Those and the indexes every opening adds for the race-scale searches.
QStringList namedIndexes();
QStringList triggers();
// The table a trigger of triggers() fires on.
QString triggerTable(const QString &trigger);
// "idProgram|RowIndex|ProgramName"
QStringList programs();
// "idConfiguration|idProgram|RowIndex|ConfigurationName|VersionType"
QStringList configurations();
const QVector<ForeignKey> &foreignKeys();

QStringList eventChangeLogInsertColumns();
QStringList eventChangeLogUpdateColumns();
QStringList pointChangeLogInsertColumns();
QStringList pointChangeLogUpdateColumns();

} // namespace Expected
} // namespace DatabaseTest

#pragma once
// The race-database schema 1.26.0 as the design states it, written out by
// hand: tests compare files against these lists, never against the script
// that builds them.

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
QStringList namedIndexes();
QStringList triggers();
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

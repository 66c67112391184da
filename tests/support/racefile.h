#pragma once
// A new race database for one test: a copy of one built once per process
// through the race registry (openPool: the schema of the bootstrap script and
// the upgrade steps), opened through it (the connection hook on every
// thread), closed and removed with the object.
// Seeding goes through the engine, not through the code under test.

#include "orm/query.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>

#include <boost/optional.hpp>

namespace DravoTest {

// An event as the timing tests seed it: physical channel 1, the rest as given.
struct EventSeed
{
    qint64 rowIndex = 0;
    qint64 bibNumber = 0;
    qint64 run = 1;
    qint64 logicalChannel = 0;
    qint64 flag = 0;
    boost::optional<qint64> ticks;
    boost::optional<qint64> aux;
};

class RaceFile
{
public:
    explicit RaceFile(const QString &fileName = QStringLiteral("HalvoDB_test.hdb"));
    virtual ~RaceFile();
    RaceFile(const RaceFile &) = delete;
    RaceFile &operator=(const RaceFile &) = delete;

    QString path() const { return m_path; }
    // The key form of every race-database row (RowKey).
    static QString newKey();

    // A race of the seeded configuration "SI_AS"; no date when date is invalid.
    static QVariant addRace(const QString &name, const QDateTime &date = QDateTime());
    static QVariant addEvent(const QVariant &idRace, qint64 bibNumber);
    static QVariant addEvent(const QVariant &idRace, const EventSeed &seed);
    // A group of the race; its name only when given.
    static QVariant addGroup(const QVariant &idRace, qint64 run, qint64 groupIndex, const QString &name = QString());
    static QVariant addGroupBib(const QVariant &idGroup, qint64 bibFrom, qint64 bibTo);
    static QVariant addSetting(const QVariant &idRace, const QString &name, const QString &value);

    // sql run with its binds on the calling thread's race connection.
    static Wenlo::Vek3::Orm::Query exec(const QString &sql, const QVariantMap &binds = {});
    static QVariant scalar(const QString &sql, const QVariantMap &binds = {});
    // table is one of the tests' own fixed names.
    static int rowCount(const QString &table);

private:
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace DravoTest

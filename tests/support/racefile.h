#pragma once
// A new race database for one test: opened through the race registry
// (openPool: the schema of the bootstrap script and the upgrade steps, the
// connection hook on every thread), closed and removed with the object.
// Seeding goes through the engine, not through the code under test.

#include "orm/query.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>

namespace DravoTest {

class RaceFile
{
public:
    explicit RaceFile(const QString &fileName = QStringLiteral("HalvoDB_test.hdb"));
    virtual ~RaceFile();
    RaceFile(const RaceFile &) = delete;
    RaceFile &operator=(const RaceFile &) = delete;

    QString path() const { return m_path; }
    static QString newKey();

    // A race of the seeded configuration "SI_AS"; no date when date is invalid.
    static QVariant addRace(const QString &name, const QDateTime &date = QDateTime());
    static QVariant addEvent(const QVariant &idRace, qint64 bibNumber);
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

#pragma once
// A new race file for one test class: opened through the race registry
// (openPool, so the schema is the one the bootstrap script and the upgrade
// steps build), with one seeded race, athlete, starting-list row, group and
// event for rows that need parents. Closed and removed with the object.

#include "orm/query.h"

#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>

namespace OrmTest {

class RaceFixture
{
public:
    RaceFixture();
    ~RaceFixture();
    RaceFixture(const RaceFixture &) = delete;
    RaceFixture &operator=(const RaceFixture &) = delete;

    QString path() const { return m_path; }
    // The key of the seeded row of each parent table ("Races", "Athletes",
    // "StartingLists", "Groups", "Events", "Configurations", "Programs").
    QVariant parentKey(const QString &table) const { return m_parents.value(table); }

    // Runs sql on the calling thread's race connection.
    static Wenlo::Vek3::Orm::Query exec(const QString &sql, const QVariantMap &binds = {});
    static QVariant scalar(const QString &sql, const QVariantMap &binds = {});

    static QString newKey();

private:
    QTemporaryDir m_dir;
    QString m_path;
    QMap<QString, QVariant> m_parents;
};

} // namespace OrmTest

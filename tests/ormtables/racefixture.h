#pragma once
// A new race file for one test class (the shared RaceFile) with one seeded
// race, athlete, starting-list row, group and event for rows that need parents.

#include "racefile.h"

#include <QMap>

namespace OrmTest {

class RaceFixture : public DravoTest::RaceFile
{
public:
    RaceFixture();

    // The key of the seeded row of each parent table ("Races", "Athletes",
    // "StartingLists", "Groups", "Events", "Configurations", "Programs").
    QVariant parentKey(const QString &table) const { return m_parents.value(table); }

private:
    QMap<QString, QVariant> m_parents;
};

} // namespace OrmTest

#pragma once
// The race row every benchmark fills its race file under.

#include "database/dbsession.h"
#include "orm/query.h"

#include <QString>
#include <QVariant>

inline void insertBenchRace(Wenlo::Vek3::Dal_QxORM::DbSession &session, const QVariant &idRace)
{
    Wenlo::Vek3::Orm::Query race(QStringLiteral("INSERT INTO Races (idRace, idConfiguration, RaceName) VALUES (:id, 'SI_AS', 'Bench')"));
    race.bind(QStringLiteral(":id"), idRace);
    session.callQuery(race);
}

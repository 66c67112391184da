#pragma once
// Which athlete of a target race stands for an athlete of the race a copy
// comes from, so that copied rows never name another race's athlete (the
// schema would delete them with that race).
//
// A copied athlete keeps every column of its source, so the athletes of the
// two races are paired by their columns: the n-th athlete of the source race
// with given columns goes with the n-th athlete of the target race with the
// same columns. Athletes with equal columns are interchangeable, so which of
// them pairs with which does not matter, only that the pairing is one to
// one. An athlete of the target race stands for itself.

#include "orm/connection.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class AthleteCopyMap
{
public:
    // Reads the athletes of both races on `on`; throws Orm::SqlError.
    AthleteCopyMap(const QVariant &fromRace, const QVariant &toRace, Orm::Connection on);

    // The key of the athlete of the target race for athlete; null when the
    // target race has none.
    QVariant target(const QVariant &athlete) const;

private:
    QHash<QString, QVariant> m_targets;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo

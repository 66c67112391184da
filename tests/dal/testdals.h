#pragma once
// The template alone, with no order and no override, on tables with text keys
// and with a generated number key: its generic operations tested apart from
// the tables' own data-access classes.

#include "dal/qxorm/basedal.h"
#include "entities/configuration.h"
#include "entities/event.h"
#include "entities/historicalevent.h"
#include "ormtables/configurations.h"
#include "ormtables/events.h"
#include "ormtables/historicalevents.h"

#include <QString>
#include <QVariant>

namespace DalTest {

using EventsDal = Wenlo::Vek3::Dal_QxORM::BaseDal<Wenlo::Vek3::Entities::Event,
                                                   Wenlo::Vek3::Entities::EntityList<Wenlo::Vek3::Entities::Event>,
                                                   QVariant, Wenlo::Vek3::Dal_QxORM::Events>;
using ConfigurationsDal = Wenlo::Vek3::Dal_QxORM::BaseDal<
    Wenlo::Vek3::Entities::Configuration, Wenlo::Vek3::Entities::EntityList<Wenlo::Vek3::Entities::Configuration>,
    QString, Wenlo::Vek3::Dal_QxORM::Configurations>;
using HistoricalEventsDal = Wenlo::Vek3::Dal_QxORM::BaseDal<
    Wenlo::Vek3::Entities::HistoricalEvent,
    Wenlo::Vek3::Entities::EntityList<Wenlo::Vek3::Entities::HistoricalEvent>, long long,
    Wenlo::Vek3::Dal_QxORM::HistoricalEvents>;

} // namespace DalTest

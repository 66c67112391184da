#pragma once
// The loader of a business list model that holds the rows of one race: the
// service's listFilter for that race, with whatever further arguments the
// service takes after the race.

#include <QVariant>

#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

template <class Service, class... Arguments>
auto raceRowsLoader(const QVariant &idRace, Arguments... arguments)
{
    return [idRace, arguments...] { return Service().listFilter(idRace, arguments...); };
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

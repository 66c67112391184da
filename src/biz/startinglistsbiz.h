#pragma once
// The starting lists of the open race database.
//
// Every method forwards to the data-access operation of the same name; a
// std::exception is logged under the method's name and rethrown (BaseBiz).

#include "biz/basebiz.h"
#include "dal/startinglistsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

class StartingListsBiz : public BaseBiz<Entities::StartingList, Entities::EntityList<Entities::StartingList>, QVariant,
                                        Dal::StartingListsDal>
{
public:
    StartingListsBiz();

    Entities::EntityList<Entities::StartingList> listFilter(const QVariant &idRace, const boost::optional<int> &run,
                                                            const boost::optional<int> &heat, bool notStarted);
    Entities::EntityList<Entities::StartingList> listFilterWithoutRelations(const QVariant &idRace,
                                                                            const boost::optional<int> &run,
                                                                            const boost::optional<int> &heat,
                                                                            bool notStarted);

    Entities::EntityPtr<Entities::StartingList> getNextAutoStart(const QVariant &idRace);

    int getMaxRowIndexByRun(const QVariant &idRace, int run);
    void shiftRowIndexes(const QVariantList &keys);

    Entities::EntityPtr<Entities::StartingList> getElement(const QVariant &idRace, int bibNumber, int run,
                                                           const boost::optional<int> &heat);

    void deleteByRun(const QVariant &idRace, int run);

    void deleteByRace(const QVariant &idRace);

    void removeEmptyValues(const QVariant &idRace);

    Entities::EntityList<Entities::StartingList> getAllBibNumberFromReferenceRiduzorev(const QVariant &idRace,
                                                                                       int reference, int run);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo

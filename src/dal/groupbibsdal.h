#pragma once

#include "dal/basedal.h"
#include "entities/groupbib.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The bib ranges (from bib, to bib) of the start groups; -1 marks an unset bound.
class GroupBibsDal : public virtual BaseDal<Entities::GroupBib, Entities::EntityList<Entities::GroupBib>, QVariant>
{
public:
    ~GroupBibsDal() override = default;

    // The ranges of the race's groups, each with its group, by BibFrom and BibTo.
    virtual Entities::EntityList<Entities::GroupBib> listFilter(const QVariant &idRace) = 0;
    // For the race's groups, in one transaction: deletes the ranges without
    // a first bib and closes those without a last bib (BibTo = BibFrom).
    virtual void removeEmptyValues(const QVariant &idRace) = 0;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo

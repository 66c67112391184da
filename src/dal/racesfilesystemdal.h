#pragma once

#include "dal/basedal.h"
#include "entities/race.h"

#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The race files on disk, each seen through the header of its race.
class RacesFileSystemDal : public virtual BaseDal<Entities::Race, Entities::EntityList<Entities::Race>, QVariant>
{
public:
    ~RacesFileSystemDal() override = default;

    // The race header of the file at path; empty when the file cannot be read
    // or holds no race.
    virtual Entities::EntityPtr<Entities::Race> openRace(const QString &path) = 0;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo

#pragma once
// The race files of the race-file folder, each seen through its race header.
// The generic operations are the race-file store's: list scans the folder,
// update writes a changed header back into its file, remove deletes a file.
//
// Every method forwards to the data-access operation of the same name; a
// std::exception is logged under the method's name and rethrown (BaseBiz).

#include "biz/basebiz.h"
#include "dal/racesfilesystemdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

class RacesFileSystemBiz
    : public BaseBiz<Entities::Race, Entities::EntityList<Entities::Race>, QVariant, Dal::RacesFileSystemDal>
{
public:
    RacesFileSystemBiz();

    // The race header of the file at path; empty when it cannot be read.
    Entities::EntityPtr<Entities::Race> openRace(const QString &path);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo

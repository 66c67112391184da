/*
 * Puts logging around the race-file store: openRace runs the store's call inside loggedCall,
 * handing it the method's name, file and line for the log entry.
 */
#include "biz/racesfilesystembiz.h"

#include "database/racesfilesystemdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

RacesFileSystemBiz::RacesFileSystemBiz()
    : BaseBiz(QSharedPointer<Dal_QxORM::RacesFileSystemDal>::create())
{
}

Entities::EntityPtr<Entities::Race> RacesFileSystemBiz::openRace(const QString &path)
{
    return loggedCall("Wenlo::Vek3::Biz::RacesFileSystemBiz::openRace", __FILE__, __LINE__,
                      [&] { return dal()->openRace(path); });
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo

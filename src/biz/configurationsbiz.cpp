/*
 * Creates the QxORM data-access object that the base class works through, and sends listByProgram
 * to it as a lambda inside loggedCall, together with the method's name, file and line.
 */
#include "biz/configurationsbiz.h"

#include "dal/qxorm/configurationsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

ConfigurationsBiz::ConfigurationsBiz()
    : BaseBiz(QSharedPointer<Dal_QxORM::ConfigurationsDal>::create())
{
}

Entities::EntityList<Entities::Configuration> ConfigurationsBiz::listByProgram(const QString &idProgram,
                                                                               int versionType)
{
    return loggedCall("Wenlo::Vek3::Biz::ConfigurationsBiz::listByProgram", __FILE__, __LINE__,
                      [&] { return dal()->listByProgram(idProgram, versionType); });
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo

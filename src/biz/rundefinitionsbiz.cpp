/*
 * Binds the run definition service to its QxORM data access. The constructor creates that object
 * and hands it to BaseBiz; the methods then reach it through dal() inside a lambda, which
 * loggedCall runs and whose result it returns.
 */
#include "biz/rundefinitionsbiz.h"

#include "dal/qxorm/rundefinitionsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

RunDefinitionsBiz::RunDefinitionsBiz()
    : BaseBiz(QSharedPointer<Dal_QxORM::RunDefinitionsDal>::create())
{
}

Entities::EntityList<Entities::RunDefinition> RunDefinitionsBiz::listFilter(const QVariant &idRace)
{
    return loggedCall("Wenlo::Vek3::Biz::RunDefinitionsBiz::listFilter", __FILE__, __LINE__,
                      [&] { return dal()->listFilter(idRace); });
}

// Finds the definition by race and run number, where findRunDefinition goes by the definition's
// own key; withRelations is passed on unchanged in both.
Entities::EntityPtr<Entities::RunDefinition> RunDefinitionsBiz::getSingleByRun(const QVariant &idRace, int run,
                                                                               bool withRelations)
{
    return loggedCall("Wenlo::Vek3::Biz::RunDefinitionsBiz::getSingleByRun", __FILE__, __LINE__,
                      [&] { return dal()->getSingleByRun(idRace, run, withRelations); });
}

Entities::EntityPtr<Entities::RunDefinition> RunDefinitionsBiz::findRunDefinition(const QVariant &idRunDefinition,
                                                                                  bool withRelations)
{
    return loggedCall("Wenlo::Vek3::Biz::RunDefinitionsBiz::findRunDefinition", __FILE__, __LINE__,
                      [&] { return dal()->findRunDefinition(idRunDefinition, withRelations); });
}

// Both keys are QVariants, so an exchanged pair still compiles: the present key goes first, the
// new one second.
void RunDefinitionsBiz::changeKey(const QVariant &oldKey, const QVariant &newKey)
{
    loggedCall("Wenlo::Vek3::Biz::RunDefinitionsBiz::changeKey", __FILE__, __LINE__,
               [&] { dal()->changeKey(oldKey, newKey); });
}

// Takes the key of a race, not of a run definition; the two have the same type here.
void RunDefinitionsBiz::deleteByRace(const QVariant &idRace)
{
    loggedCall("Wenlo::Vek3::Biz::RunDefinitionsBiz::deleteByRace", __FILE__, __LINE__,
               [&] { dal()->deleteByRace(idRace); });
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo

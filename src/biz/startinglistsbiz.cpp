/*
 * Runs each starting-list query and change as a lambda inside loggedCall, with dal() fetched
 * inside the lambda too, so a failure anywhere in the operation falls under the logged call. The
 * class keeps no state of its own: the data-access object handed to BaseBiz in the constructor
 * does the work, and arguments and results pass through unaltered. The name given to loggedCall is
 * a plain literal that the compiler does not check, so it has to be changed by hand when a method
 * is renamed.
 */
#include "biz/startinglistsbiz.h"

#include "dal/qxorm/startinglistsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

// The concrete store is named only here; the other methods reach it through dal().
StartingListsBiz::StartingListsBiz()
    : BaseBiz(QSharedPointer<Dal_QxORM::StartingListsDal>::create())
{
}

// An unset run or heat is handed on unset, not turned into 0, so the store can tell "not given"
// from number 0.
Entities::EntityList<Entities::StartingList> StartingListsBiz::listFilter(const QVariant &idRace,
                                                                          const boost::optional<int> &run,
                                                                          const boost::optional<int> &heat,
                                                                          bool notStarted)
{
    return loggedCall("Wenlo::Vek3::Biz::StartingListsBiz::listFilter", __FILE__, __LINE__,
                      [&] { return dal()->listFilter(idRace, run, heat, notStarted); });
}

Entities::EntityList<Entities::StartingList> StartingListsBiz::listFilterWithoutRelations(
    const QVariant &idRace, const boost::optional<int> &run, const boost::optional<int> &heat, bool notStarted)
{
    // Takes the same four arguments in the same order as listFilter; only the store operation
    // differs.
    return loggedCall("Wenlo::Vek3::Biz::StartingListsBiz::listFilterWithoutRelations", __FILE__, __LINE__,
                      [&] { return dal()->listFilterWithoutRelations(idRace, run, heat, notStarted); });
}

Entities::EntityPtr<Entities::StartingList> StartingListsBiz::getNextAutoStart(const QVariant &idRace)
{
    return loggedCall("Wenlo::Vek3::Biz::StartingListsBiz::getNextAutoStart", __FILE__, __LINE__,
                      [&] { return dal()->getNextAutoStart(idRace); });
}

int StartingListsBiz::getMaxRowIndexByRun(const QVariant &idRace, int run)
{
    // No check for an empty run is made here; the number the store answers is returned as it is.
    return loggedCall("Wenlo::Vek3::Biz::StartingListsBiz::getMaxRowIndexByRun", __FILE__, __LINE__,
                      [&] { return dal()->getMaxRowIndexByRun(idRace, run); });
}

// The keys go on in the order given, without sorting or removing duplicates.
void StartingListsBiz::shiftRowIndexes(const QVariantList &keys)
{
    loggedCall("Wenlo::Vek3::Biz::StartingListsBiz::shiftRowIndexes", __FILE__, __LINE__,
               [&] { dal()->shiftRowIndexes(keys); });
}

// Bib number and run are required, while heat may be left unset.
Entities::EntityPtr<Entities::StartingList> StartingListsBiz::getElement(const QVariant &idRace, int bibNumber, int run,
                                                                         const boost::optional<int> &heat)
{
    return loggedCall("Wenlo::Vek3::Biz::StartingListsBiz::getElement", __FILE__, __LINE__,
                      [&] { return dal()->getElement(idRace, bibNumber, run, heat); });
}

void StartingListsBiz::deleteByRun(const QVariant &idRace, int run)
{
    loggedCall("Wenlo::Vek3::Biz::StartingListsBiz::deleteByRun", __FILE__, __LINE__,
               [&] { dal()->deleteByRun(idRace, run); });
}

void StartingListsBiz::deleteByRace(const QVariant &idRace)
{
    loggedCall("Wenlo::Vek3::Biz::StartingListsBiz::deleteByRace", __FILE__, __LINE__,
               [&] { dal()->deleteByRace(idRace); });
}

void StartingListsBiz::removeEmptyValues(const QVariant &idRace)
{
    loggedCall("Wenlo::Vek3::Biz::StartingListsBiz::removeEmptyValues", __FILE__, __LINE__,
               [&] { dal()->removeEmptyValues(idRace); });
}

// Two plain ints stand side by side here, so swapping reference and run would still compile.
Entities::EntityList<Entities::StartingList>
StartingListsBiz::getAllBibNumberFromReferenceRiduzorev(const QVariant &idRace, int reference, int run)
{
    return loggedCall("Wenlo::Vek3::Biz::StartingListsBiz::getAllBibNumberFromReferenceRiduzorev", __FILE__, __LINE__,
                      [&] { return dal()->getAllBibNumberFromReferenceRiduzorev(idRace, reference, run); });
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo

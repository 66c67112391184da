#pragma once

#include "dal/basedal.h"
#include "entities/startinglist.h"

#include <QVariant>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The starting lists of a race: one row per bib and run, with either a fixed
// start time or a gap after a reference bib's start.
//
// A valid start of a bib is an event of the race with that bib and run on
// the start channel (0) whose Flag has none of annulled, skipped, forerunner
// and used forerunner.
class StartingListsDal
    : public virtual BaseDal<Entities::StartingList, Entities::EntityList<Entities::StartingList>, QVariant>
{
public:
    ~StartingListsDal() override = default;

    // The race's rows (of a run and heat when given) with their relations, by
    // run, heat, lane and row index; with notStarted only the bibs without a
    // valid start in the row's run. The rows share one race object.
    virtual Entities::EntityList<Entities::StartingList> listFilter(const QVariant &idRace,
                                                                    const boost::optional<int> &run,
                                                                    const boost::optional<int> &heat,
                                                                    bool notStarted) = 0;
    // The same rows without relations: each row's race and athlete carry
    // their keys only, and no relay rows are read.
    virtual Entities::EntityList<Entities::StartingList> listFilterWithoutRelations(const QVariant &idRace,
                                                                                    const boost::optional<int> &run,
                                                                                    const boost::optional<int> &heat,
                                                                                    bool notStarted) = 0;
    // Every row of fromRace again in toRace under new keys, one transaction;
    // the relay rows are not copied. A copy names toRace's copy of its
    // athlete (AthleteCopyMap; the athlete itself when it belongs to toRace)
    // and no athlete when toRace has none, never another race's athlete:
    // deleting that race would take the copy along. Copy athletes first.
    virtual void copyToRace(const QVariant &fromRace, const QVariant &toRace) = 0;
    // The row due to start next automatically, null when none: rows without a
    // valid start that have a start time, or a gap after a reference that has
    // one, earliest due instant first (then the lower bib). The result
    // carries BibNumber, Run, StartTime when the row has one and, in Aux, the
    // reference's start plus the gap in ticks when there is one.
    virtual Entities::EntityPtr<Entities::StartingList> getNextAutoStart(const QVariant &idRace) = 0;
    // The highest row index of the run; 0 when none.
    virtual int getMaxRowIndexByRun(const QVariant &idRace, int run) = 0;
    // The run's rows that have a row index.
    virtual int countByRun(const QVariant &idRace, int run) = 0;
    // Moves each row of keys one place down the starting order (RowIndex + 1)
    // in one statement; a key without a row is passed over.
    virtual void shiftRowIndexes(const QVariantList &keys) = 0;
    // The first row of the athlete in the run (and heat when given) in the
    // default order; null when none.
    virtual Entities::EntityPtr<Entities::StartingList> getByAthlete(const QVariant &idRace, const QVariant &idAthlete,
                                                                     int run, const boost::optional<int> &heat) = 0;
    // The row of the bib in the run (and heat when given); null when none.
    virtual Entities::EntityPtr<Entities::StartingList> getElement(const QVariant &idRace, int bibNumber, int run,
                                                                   const boost::optional<int> &heat) = 0;
    virtual void deleteByRun(const QVariant &idRace, int run) = 0;
    virtual void deleteByRace(const QVariant &idRace) = 0;
    // Deletes the race's rows without a bib.
    virtual void removeEmptyValues(const QVariant &idRace) = 0;
    // The run's rows that start from the reference bib, in the default order.
    virtual Entities::EntityList<Entities::StartingList>
    getAllBibNumberFromReferenceRiduzorev(const QVariant &idRace, int reference, int run) = 0;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo

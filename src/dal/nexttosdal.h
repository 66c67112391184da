#pragma once

#include "dal/basedal.h"
#include "entities/nextto.h"

#include <QVariant>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The next-to-start queues of a race: one queue per logical channel, ordered
// by RowIndex, whatever the run.
class NextTosDal : public virtual BaseDal<Entities::NextTo, Entities::EntityList<Entities::NextTo>, QVariant>
{
public:
    using NextToPtr = Entities::EntityPtr<Entities::NextTo>;

    ~NextTosDal() override = default;

    // The first entry of the race (of one channel), the entry of a bib, or
    // the entry after (next true) or before (next false) a bib's entry in the
    // channel's queue; only entries whose Flag is set and lacks 1048576, and
    // none of passedMeanwhile (keys of entries passed but not yet written so).
    virtual NextToPtr getNextTo(const QVariant &idRace, const boost::optional<int> &logicalChannel,
                                bool excludeSpecialChannels, const boost::optional<int> &bibNumber,
                                const boost::optional<bool> &next, const QVariantList &passedMeanwhile) = 0;
    virtual NextToPtr existsNextTo(const QVariant &idRace, int bibNumber, int run, int logicalChannel) = 0;
    // Computes the entry's place in its channel's queue, moves the stored
    // entries from that place on one place back and stores the place in the
    // entry's RowIndex; the entry itself is not written. It opens no
    // transaction of its own: a caller that inserts the entry afterwards holds
    // one DbSession around both, or uses addAtRowIndex, else two placements
    // into one queue can take the same place.
    virtual long long setRowIndex(const QVariant &idRace, const NextToPtr &entry) = 0;
    // setRowIndex and the insert of the entry in one transaction, so that
    // concurrent placements never share a place. Returns the stored entry.
    virtual NextToPtr addAtRowIndex(const QVariant &idRace, const NextToPtr &entry) = 0;
    // Writes the entries' Flags and nothing else: placements move the stored
    // places under an entry held elsewhere, and writing its whole row would
    // put an old place back. An entry whose row does not exist is an error;
    // the caller's transaction then takes the other entries' writes back.
    virtual void writeFlags(const Entities::EntityList<Entities::NextTo> &entries) = 0;
    // The entries among entries whose event is no longer in the file (their
    // rows went with it); an entry without an event is never among them.
    virtual Entities::EntityList<Entities::NextTo>
    withEventGone(const Entities::EntityList<Entities::NextTo> &entries) = 0;
    // The entries of one race, by LogicalChannel, RowIndex, Ticks, BibNumber.
    virtual Entities::EntityList<Entities::NextTo> listFilter(const QVariant &idRace) = 0;
    // Deletes the entries of one race; those of other races stay.
    virtual void deleteByRace(const QVariant &idRace) = 0;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo

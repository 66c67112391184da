#pragma once
// The next-to-start queues of the open race database. To place and store a
// new entry use addAtRowIndex, which does both in one transaction;
// setRowIndex followed by add leaves a gap in which two placements into one
// queue can take the same place.
//
// Every method forwards to the data-access operation of the same name; a
// std::exception is logged under the method's name and rethrown (BaseBiz).

#include "biz/basebiz.h"
#include "dal/nexttosdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

class NextTosBiz : public BaseBiz<Entities::NextTo, Entities::EntityList<Entities::NextTo>, QVariant, Dal::NextTosDal>
{
public:
    NextTosBiz();

    Entities::EntityPtr<Entities::NextTo> getNextTo(const QVariant &idRace, const boost::optional<int> &logicalChannel,
                                                    bool excludeSpecialChannels, const boost::optional<int> &bibNumber,
                                                    const boost::optional<bool> &next,
                                                    const QVariantList &passedMeanwhile = {});

    // Null when there is none.
    Entities::EntityPtr<Entities::NextTo> existsNextTo(const QVariant &idRace, int bibNumber, int run,
                                                       int logicalChannel);

    // The entry's place in its queue.
    long long setRowIndex(const QVariant &idRace, const Entities::EntityPtr<Entities::NextTo> &entry);

    // Places and stores the entry in one transaction; the stored entry.
    Entities::EntityPtr<Entities::NextTo> addAtRowIndex(const QVariant &idRace,
                                                        const Entities::EntityPtr<Entities::NextTo> &entry);

    // Writes the entries' Flags alone, in one statement.
    void writeFlags(const Entities::EntityList<Entities::NextTo> &entries);

    // The entries among entries whose event is gone from the file.
    Entities::EntityList<Entities::NextTo> withEventGone(const Entities::EntityList<Entities::NextTo> &entries);

    // The entries of one race, by line, place, ticks and bib.
    Entities::EntityList<Entities::NextTo> listFilter(const QVariant &idRace);
    // Deletes the entries of one race only.
    void deleteByRace(const QVariant &idRace);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo

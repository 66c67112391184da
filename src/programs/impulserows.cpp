/*
 * Wraps the model's two storing calls so that a caller can pass the same impulse object again for
 * its next row. A row that was stored gives the impulse a new id at once, and a refused one leaves
 * the impulse untouched.
 */
#include "programs/impulserows.h"

#include "models/eventslistmodelex.h"

#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

Entities::EntityPtr<Entities::Event> renewed(const Entities::EntityPtr<Entities::Event> &stored,
                                             const Entities::EntityPtr<Entities::Event> &impulse)
{
    // The caller's own impulse is changed in place, after the store has answered, so the row just
    // written went in under the previous id.
    if (stored)
        impulse->setidEvent(QUuid::createUuid().toString(QUuid::WithoutBraces));
    return stored;
}

} // namespace

Entities::EntityPtr<Entities::Event> storeImpulseRow(EventsListModelEx &model, int bib,
                                                     const Entities::EntityPtr<Entities::Event> &impulse, int run,
                                                     qint64 flags)
{
    // A null impulse gives a null row without reaching the model.
    return impulse ? renewed(model.storeEvent(bib, impulse, run, flags), impulse) : Entities::EntityPtr<Entities::Event>();
}

Entities::EntityPtr<Entities::Event> skipImpulseRow(EventsListModelEx &model,
                                                    const Entities::EntityPtr<Entities::Event> &impulse, int run,
                                                    qint64 flags)
{
    return impulse ? renewed(model.addSkip(impulse, run, flags), impulse) : Entities::EntityPtr<Entities::Event>();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

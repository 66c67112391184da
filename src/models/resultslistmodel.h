#pragma once
// Stand-in until the results model lands: the result rows of a stored event
// are only announced (resultsAdded).
//
// Thread rules: addResults may be called from any thread and emits there.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ResultsListModel : public QObject
{
    Q_OBJECT
public:
    // Spelled as QMetaType knows them ("EntityPtr<Event>").
    template <class E>
    using EntityPtr = Entities::EntityPtr<E>;
    using Event = Entities::Event;

    explicit ResultsListModel(QObject *parent = nullptr) : QObject(parent) {}

    void addResults(const EntityPtr<Event> &stored) { emit resultsAdded(stored); }

signals:
    void resultsAdded(EntityPtr<Event> stored);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

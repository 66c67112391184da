#pragma once
// Stand-in until the text printouts land: nothing is printed yet; a timing
// line asked for is only announced (eventPrinted).
//
// Thread rules: printEvent may be called from any thread and emits there.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QObject>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Printer : public QObject
{
    Q_OBJECT
public:
    // Spelled as QMetaType knows them ("EntityPtr<Event>").
    template <class E>
    using EntityPtr = Entities::EntityPtr<E>;
    using Event = Entities::Event;

    explicit Printer(QObject *parent = nullptr) : QObject(parent) {}

    void init() {}
    void printReleaseVersion() {}
    void printEvent(const EntityPtr<Event> &event, boost::optional<int> lineKind = boost::none,
                    bool newLine = false)
    {
        Q_UNUSED(newLine)
        emit eventPrinted(event, lineKind ? *lineKind : -1);
    }

signals:
    // lineKind -1: none given.
    void eventPrinted(EntityPtr<Event> event, int lineKind);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

#pragma once
// Stand-in until the single-start program lands: the athlete on course that
// the running time counts from, and a running-time refresh that only
// announces itself.
//
// Thread rules: the on-course record is set while no running time is being
// enabled; the refresh runs on a cyclic task thread.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QObject>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class PrgSingleStart : public QObject
{
    Q_OBJECT
public:
    struct OnCourse
    {
        Entities::EntityPtr<Entities::Event> startEvent;
        boost::optional<qint64> totalOffset;
    };

    explicit PrgSingleStart(QObject *parent = nullptr) : QObject(parent) {}

    void refreshRunningTime(unsigned slot) { emit runningTimeRefreshed(slot); }

    // Null start event: nobody on course.
    OnCourse onCourse;

signals:
    void runningTimeRefreshed(unsigned slot);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

#pragma once
// Stand-in until the show-jumping program lands: the horse on course (a start
// event for runs below 100 and one for the runs from 100, the aux reference
// and the phase offset), the two countdown durations, the mode and a
// running-time refresh that only announces itself.
//
// Thread rules: the records are set while no running time is being enabled;
// the refresh runs on a cyclic task thread.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QObject>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class PrgShowJumping : public QObject
{
    Q_OBJECT
public:
    struct OnCourse
    {
        Entities::EntityPtr<Entities::Event> startEvent;
        Entities::EntityPtr<Entities::Event> startEventFrom100;
        qint64 auxReference = 0;
        boost::optional<qint64> phaseOffset;
    };

    explicit PrgShowJumping(QObject *parent = nullptr) : QObject(parent) {}

    void refreshRunningTime(unsigned slot) { emit runningTimeRefreshed(slot); }

    // Unset: no horse on course.
    boost::optional<OnCourse> onCourse;
    // Seconds.
    qint64 countdown = 0;
    qint64 countdownFrom100 = 0;
    int mode = 0;

signals:
    void runningTimeRefreshed(unsigned slot);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

#pragma once
// Stand-in until the single-start program lands: the athlete on course that
// the running time counts from, a running-time refresh that only announces
// itself, and the options that the race parameters set (no worker yet, so
// there are no live values to save).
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
    void saveCurrentValues() {}

    // Null start event: nobody on course.
    OnCourse onCourse;

    bool isLockKeyDeleteEvent = false;
    bool isBreakLineAfterEvent = false;
    bool isDisplayboardActiveInEditMenu = false;
    int lastLapsMode = 0;
    bool isPrintAllNetTimesAtStop = true;
    bool isReferenceTimeRiduzorev = false;
    bool isAutoStartStopChange = true;
    uint stopToIncreaseRun = 0;
    bool isShowRankLap = false;
    bool isStartAutoSearch = false;
    bool isStopAutoSearch = true;
    bool isLapAutoSearch = false;
    bool isStopAutoStore = false;
    uint stopEditTime = 500;
    uint lapEditTime = 500;
    uint lapDisplayTime = 500;
    bool isLapAutoStore = false;
    int lapMode = 0;
    int autoSkip = 0;
    uint startEditTime = 600;
    qint64 delayRadioBEvent = 0;

signals:
    void runningTimeRefreshed(unsigned slot);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

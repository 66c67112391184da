#pragma once
// Stand-in until the training-light program lands: its on-course table of 6
// entries, a running-time refresh that only announces itself, and the
// options that the race parameters set (no worker yet, so there are no live
// values to save).
//
// Thread rules: the table is set while no running time is being enabled; the
// refresh runs on a cyclic task thread.

#include "programs/traininglight/trainingentry.h"

#include <QObject>

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class PrgTrainingLight : public QObject
{
    Q_OBJECT
public:
    explicit PrgTrainingLight(QObject *parent = nullptr) : QObject(parent) {}

    void refreshRunningTime(unsigned slot) { emit runningTimeRefreshed(slot); }
    void saveCurrentValues() {}

    std::array<TrainingEntry, 6> onCourse;

    bool isPrintAllNetTimesAtStop = true;
    int confirmTimeStart = 0;
    int confirmTimeLap = 0;
    int confirmTimeStop = 0;
    bool isShowInfo = false;

signals:
    void runningTimeRefreshed(unsigned slot);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

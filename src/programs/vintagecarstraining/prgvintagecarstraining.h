#pragma once
// Stand-in until the vintage-cars training program lands: its on-course
// table of 60 entries and a running-time refresh that only announces itself.
//
// Thread rules: the table is set while no running time is being enabled; the
// refresh runs on a cyclic task thread.

#include "programs/traininglight/trainingentry.h"

#include <QObject>

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class PrgVintageCarsTraining : public QObject
{
    Q_OBJECT
public:
    explicit PrgVintageCarsTraining(QObject *parent = nullptr) : QObject(parent) {}

    void refreshRunningTime(unsigned slot) { emit runningTimeRefreshed(slot); }

    std::array<TrainingEntry, 60> onCourse;

signals:
    void runningTimeRefreshed(unsigned slot);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

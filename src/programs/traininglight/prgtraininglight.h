#pragma once
// Stand-in until the training-light program lands: its on-course table of 6
// entries and a running-time refresh that only announces itself.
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

    std::array<TrainingEntry, 6> onCourse;

signals:
    void runningTimeRefreshed(unsigned slot);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

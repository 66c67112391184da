#pragma once
// Stand-in until the vintage-cars training program lands: its on-course
// table of 60 entries, a running-time refresh that only announces itself, and
// the tube sequence that the race parameters set (no worker yet, so there are
// no live values to save).
//
// Thread rules: the table is set while no running time is being enabled; the
// refresh runs on a cyclic task thread.

#include "programs/traininglight/trainingentry.h"

#include <QObject>
#include <QVector>

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class PrgVintageCarsTraining : public QObject
{
    Q_OBJECT
public:
    explicit PrgVintageCarsTraining(QObject *parent = nullptr) : QObject(parent) {}

    // One step of the tube sequence.
    struct TubeStep
    {
        int fromTube = 0;
        int toTube = 0;
    };

    void refreshRunningTime(unsigned slot) { emit runningTimeRefreshed(slot); }
    void saveCurrentValues() {}

    std::array<TrainingEntry, 60> onCourse;
    QVector<TubeStep> tubesSequence;

signals:
    void runningTimeRefreshed(unsigned slot);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

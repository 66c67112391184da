#pragma once
// The vintage-cars training program of the open race ("prgVintageCarsTraining",
// configurations "VT_TR" and "VT_RA"): regularity trials of up to 60 cars over
// a sequence of timing tubes, one trial per pair of tubes with its reference
// time. The object applies the training or race configuration, prints its
// header, keeps the tube sequence (the reference times are the race's own
// table), lists every finished run with its trials and prints the runs the
// operator picks in the background.
//
// Thread rules: the object lives on the GUI thread; QML and the race call it
// there. printAllData hands its work to a pool thread, which reads the events
// model and prints; the running-time refresh runs on a cyclic task thread.

#include "entities/vtenum.h"
#include "programs/vintagecarstraining/vintagecarstrialprintout.h"
#include "programs/traininglight/prgtrainingrows.h"
#include "race/tubestep.h"

#include <QMutex>
#include <QVariantList>
#include <QVector>

#include <array>
#include <atomic>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;
class VintageCarsTrainingThread;

class PrgVintageCarsTraining : public PrgTrainingRows
{
    Q_OBJECT
    Q_PROPERTY(bool isPrintAllNetTimesAtStop READ getIsPrintAllNetTimesAtStop WRITE setIsPrintAllNetTimesAtStop)
    Q_PROPERTY(qlonglong confirmTimeStart READ getConfirmTimeStart WRITE setConfirmTimeStart)
    Q_PROPERTY(qlonglong confirmTimeLap READ getConfirmTimeLap WRITE setConfirmTimeLap)
    Q_PROPERTY(qlonglong confirmTimeStop READ getConfirmTimeStop WRITE setConfirmTimeStop)
    Q_PROPERTY(Wenlo::Vek3::UI::VTEnum::UiStatus currentUiStatus READ getCurrentUiStatus WRITE setCurrentUiStatus
                   NOTIFY currentUIStatusChanged)
    Q_PROPERTY(int maxRowVintageCarsTraining READ getMaxRowVintageCarsTraining WRITE setMaxRowVintageCarsTraining
                   NOTIFY maxRowVintageCarsTrainingChanged)

public:
    static constexpr int ROW_COUNT = 60;

    explicit PrgVintageCarsTraining(RunningRace *race = nullptr, QObject *parent = nullptr);
    ~PrgVintageCarsTraining() override;

    // One step of the tube sequence.
    using TubeStep = UI::TubeStep;

    // --- what the race calls (vintagecarspresets.cpp)
    // The common defaults, the configuration's preset, then the race
    // parameters saved (new race) or loaded.
    void applyRaceConfiguration() override;
    // The configuration's name (printName), then, while the printer prints
    // configurations, the accuracy, rounding and main lines.
    void printHeader(bool printName) override;
    void saveCurrentValues() override {}
    // The worker stopped (its rows stored first), the printouts waited for.
    void closeThreads() override;
    QString timingPageUrl() const override;
    TimingLines timingLines() const override;
    QString menuPageUrl() const override;

    std::function<void(unsigned)> runningTimeRefresh() override
    {
        return [this](unsigned slot) { showRunningTimeVintageCarsTraining(slot); };
    }
    // The rows' running times and the times since their last passage (the
    // running-time cyclic event).
    void showRunningTimeVintageCarsTraining(unsigned slot);
    // Penalties are part of every vintage-car ranking.
    bool showsPenaltyInRanking(int run) const override
    {
        Q_UNUSED(run)
        return true;
    }

    // --- QML
    Q_INVOKABLE void configTraining();
    Q_INVOKABLE void configRace();
    // {"Time", "FromTube", "ToTube"} per trial, trial 1 first; a trial
    // without a reference time gets 0 in the race's table.
    Q_INVOKABLE QVariantList getListTubesSequence();
    // Each element [fromTube, toTube, time]; replaces the sequence and the
    // race's reference times (an empty list empties both).
    Q_INVOKABLE void setListTubesSequence(const QVariantList &list);
    // Every finished run, the latest first, each with its passages
    // (vintagecarstrials.cpp).
    Q_INVOKABLE QVariantList getAllTrialsList();
    // Prints the trials of each listed {"BibNumber", "Run"}, the last first,
    // on a pool thread.
    Q_INVOKABLE void printAllData(const QVariantList &list);
    // Waits for the printouts printAllData started; for closing and tests.
    bool waitForPrintouts(int msecs = -1);

    // --- properties
    bool getIsPrintAllNetTimesAtStop() const { return isPrintAllNetTimesAtStop; }
    void setIsPrintAllNetTimesAtStop(bool value) { isPrintAllNetTimesAtStop = value; }
    qlonglong getConfirmTimeStart() const { return confirmTimeStart; }
    void setConfirmTimeStart(qlonglong ticks) { confirmTimeStart = qint32(ticks); }
    qlonglong getConfirmTimeLap() const { return confirmTimeLap; }
    void setConfirmTimeLap(qlonglong ticks) { confirmTimeLap = qint32(ticks); }
    qlonglong getConfirmTimeStop() const { return confirmTimeStop; }
    void setConfirmTimeStop(qlonglong ticks) { confirmTimeStop = qint32(ticks); }
    VTEnum::UiStatus getCurrentUiStatus() const { return VTEnum::UiStatus(currentUiStatus.load()); }
    void setCurrentUiStatus(VTEnum::UiStatus status);
    int getMaxRowVintageCarsTraining() const { return maxRowVintageCarsTraining; }
    void setMaxRowVintageCarsTraining(int value);

    // The trial printout's operations; they read no rows.
    VintageCarsTrialPrintout &trialPrinter() { return *m_trialPrinter; }

    // --- members the race parameters, the printouts and the worker read
    std::atomic<int> configuration{VTEnum::TRAINING};
    std::atomic<bool> isPrintAllNetTimesAtStop{false};
    std::atomic<int> currentUiStatus{VTEnum::STATUS_DEFAULT};
    std::atomic<int> maxRowVintageCarsTraining{ROW_COUNT};
    std::atomic<qint32> confirmTimeStart{300000};
    std::atomic<qint32> confirmTimeLap{150000};
    std::atomic<qint32> confirmTimeStop{1500000};
    QVector<TubeStep> tubesSequence;
    // Made by the first init, null again after closeThreads.
    VintageCarsTrainingThread *worker = nullptr;

signals:
    void currentUIStatusChanged();
    void resetAfterDeclare();
    void maxRowVintageCarsTrainingChanged();
    void lapTimeChanged(int index, const QString &text);
    void bibNumberChanged(int index, const QString &text);
    void runChanged(int index, const QString &text);
    void lapDataChanged(int index, const QString &text);
    void speedDataChanged(int index, const QString &text);
    void statusChanged(int index, int status);
    void avgDevChanged(int index, const QString &text);
    void sumDevChanged(int index, const QString &text);
    void lapsChanged(int index, const QVariantList &laps);
    void currentTrialChanged(int index, const QString &text);
    void currentReferenceTimeChanged(int index, const QString &text);

protected:
    TrainingRowsWorker *makeWorker(QObject *page) override;
    TrainingRowsWorker *rowsWorker() const override;
    void stopWorker() override;

private:
    void applyDefaults();
    void applyCommonPreset();

    std::unique_ptr<VintageCarsTrialPrintout> m_trialPrinter;
    // Counts the printAllData jobs still running.
    std::shared_ptr<std::atomic<int>> m_printJobs = std::make_shared<std::atomic<int>>(0);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

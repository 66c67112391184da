#pragma once
// The training-light program of the open race ("prgTrainingLight",
// configurations "TL_TR" and "TL_RA"): up to six runners on the course at
// once, one per row of its worker (TrainingLightThread). The object holds the
// operator's settings (stored with the race parameters), applies the training
// or race configuration, prints its header, relays the worker's row signals,
// shows the start-light lamps (cyclic event 7) and the rows' running times,
// moves a runner to another row, edits a run's info text, and owns the worker.
//
// Thread rules: the object lives on the GUI thread; QML, the page's and the
// hardware's signals, init and closeThreads run there. The settings and
// currentUiStatus are atomic: the worker and the cyclic tasks read them.
// pollStartLight and showRunningTimeTrainingLight run on cyclic task threads
// and never wait: the running-time display only tries rowsMutex. rowsMutex
// (recursive) guards the worker's rows; the worker's runningTimeMutex comes
// before it.

#include "entities/tlenum.h"
#include "programs/traininglight/prgtrainingrows.h"

#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QString>

#include <boost/optional.hpp>

#include <atomic>
#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class CyclicHandlerEx;
class EventsListModelEx;
class RunningRace;
class TrainingLightThread;

class PrgTrainingLight : public PrgTrainingRows
{
    Q_OBJECT
    Q_PROPERTY(bool isPrintAllNetTimesAtStop READ getIsPrintAllNetTimesAtStop WRITE setIsPrintAllNetTimesAtStop)
    Q_PROPERTY(qlonglong confirmTimeStart READ getConfirmTimeStart WRITE setConfirmTimeStart)
    Q_PROPERTY(qlonglong confirmTimeLap READ getConfirmTimeLap WRITE setConfirmTimeLap)
    Q_PROPERTY(qlonglong confirmTimeStop READ getConfirmTimeStop WRITE setConfirmTimeStop)
    Q_PROPERTY(Wenlo::Vek3::UI::TLEnum::UiStatus currentUiStatus READ getCurrentUiStatus WRITE setCurrentUiStatus
                   NOTIFY currentUIStatusChanged)
    Q_PROPERTY(bool isShowInfo READ getIsShowInfo WRITE setIsShowInfo NOTIFY isShowInfoChanged)

public:
    static constexpr int ROW_COUNT = 6;

    // The race's board, start light and events model are taken when used;
    // the scheduler is the Application's unless useCyclicHandler gave one.
    explicit PrgTrainingLight(RunningRace *race = nullptr, QObject *parent = nullptr);
    ~PrgTrainingLight() override;

    // --- what the race calls
    // The common defaults, the configuration's preset, then the race
    // parameters saved (new race) or loaded.
    void applyRaceConfiguration() override;
    boost::optional<NextStarter> nextStarter() const override;
    // The configuration's name (printName), then, while the printer prints
    // configurations, the training section, accuracy, rounding and main lines.
    void printHeader(bool printName) override;
    QString timingPageUrl() const override;
    QString menuPageUrl() const override;

    std::function<void(unsigned)> runningTimeRefresh() override;
    // The rows' running times (the running-time cyclic event).
    void showRunningTimeTrainingLight(unsigned slot);


    // what the models and links ask
    bool showsStartInfo() const override { return isShowInfo; }
    bool sendsStartInfo() const override { return isShowInfo; }
    // what the printouts ask (traininglightsection.cpp)
    PrintedSection printedSection() const override { return PrintedSection::TrainingLight; }
    void printConfigurationSection(Printer &printer) const override;

    // --- QML
    Q_INVOKABLE void configTraining();
    Q_INVOKABLE void configRace();
    Q_INVOKABLE QString getInfo(int bibNumber, int run);
    // False when the bib has no valid start in that run: only a row showing
    // the athlete takes the text then.
    Q_INVOKABLE bool setExtra(int bibNumber, int run, const QString &info);

    // --- properties
    bool getIsPrintAllNetTimesAtStop() const { return isPrintAllNetTimesAtStop; }
    void setIsPrintAllNetTimesAtStop(bool value) { isPrintAllNetTimesAtStop = value; }
    // The stored 32 bits, sign-extended; a write keeps the low 32 bits.
    qlonglong getConfirmTimeStart() const { return confirmTimeStart; }
    void setConfirmTimeStart(qlonglong ticks) { confirmTimeStart = qint32(ticks); }
    qlonglong getConfirmTimeLap() const { return confirmTimeLap; }
    void setConfirmTimeLap(qlonglong ticks) { confirmTimeLap = qint32(ticks); }
    qlonglong getConfirmTimeStop() const { return confirmTimeStop; }
    void setConfirmTimeStop(qlonglong ticks) { confirmTimeStop = qint32(ticks); }
    TLEnum::UiStatus getCurrentUiStatus() const { return TLEnum::UiStatus(currentUiStatus.load()); }
    void setCurrentUiStatus(TLEnum::UiStatus status);
    bool getIsShowInfo() const { return isShowInfo; }
    void setIsShowInfo(bool value) { isShowInfo = value; }

    // --- members the worker, the race parameters and the printouts read
    std::atomic<int> configuration{TLEnum::TRAINING};
    std::atomic<bool> isPrintAllNetTimesAtStop{false};
    std::atomic<int> currentUiStatus{TLEnum::STATUS_DEFAULT};
    // Made by the first init, null again after closeThreads.
    TrainingLightThread *worker = nullptr;
    std::atomic<qint32> confirmTimeStart{300000};
    std::atomic<qint32> confirmTimeLap{150000};
    std::atomic<qint32> confirmTimeStop{1500000};
    std::atomic<bool> isShowInfo{false};

signals:
    void infoChanged(int index, const QString &text);
    void bibNumberChanged(int index, const QString &text);
    void runChanged(int index, const QString &text);
    void lapDataChanged(int index, const QString &text);
    void speedDataChanged(int index, const QString &text);
    void statusChanged(int index, int status);
    void currentUIStatusChanged();
    void resetAfterDeclare();
    void isShowInfoChanged();

protected:
    TrainingRowsWorker *makeWorker(QObject *page) override;
    TrainingRowsWorker *rowsWorker() const override;
    void stopWorker() override;

private:
    // The defaults both configurations start from (traininglightpresets.cpp).
    void applyDefaults();
    // The settings both configurations write alike.
    void applyCommonPreset();
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

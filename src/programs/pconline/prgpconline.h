#pragma once
// The PC-online program of the open race ("prgPcOnline", programs "PC" and
// "AS"): the timer as an on-line station of a PC. The object holds the
// operator's settings (stored with the race parameters), applies one of the
// presets (passages without bibs, with bib assignment, vintage cars over
// tubes, start mode with the start light), prints its header, refreshes its
// page every 100 ms (cyclic event 7: waiting inputs, confirm gauge, start
// light), relays its worker's passage signals and owns the worker.
//
// Thread rules: the object lives on the GUI thread; QML, the page's and the
// hardware's signals, init, the presets and closeThreads run there. Every
// setting is atomic: the worker, the intake, the links, the models and the
// refresh read them on their own threads. cyclicRefresh runs on a cyclic
// task thread; refreshMutex guards what it last showed (init forgets it).

#include "entities/entityptr.h"
#include "entities/poenum.h"
#include "race/timingprogram.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <boost/optional.hpp>

#include <atomic>
#include <functional>
#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Event;
} // namespace Entities
namespace UI {

class CyclicHandlerEx;
class EventsListModelEx;
class PcOnlineThread;
class RunningRace;

class PrgPcOnline : public TimingProgram
{
    Q_OBJECT
    Q_PROPERTY(Wenlo::Vek3::UI::POEnum::Configuration configuration READ configuration WRITE setConfiguration NOTIFY
                   configurationChanged)
    Q_PROPERTY(int resendDataCount READ getResendDataCount WRITE setResendDataCount)
    Q_PROPERTY(bool checkEventExist READ getCheckEventExist WRITE setCheckEventExist)
    Q_PROPERTY(bool sendOnlyEventsWithBibNumber READ getSendOnlyEventsWithBibNumber WRITE
                   setSendOnlyEventsWithBibNumber)
    Q_PROPERTY(int timeToConfirm READ getTimeToConfirm WRITE setTimeToConfirm NOTIFY timeToConfirmChanged)
    Q_PROPERTY(int timeToInsertNumber READ getTimeToInsertNumber WRITE setTimeToInsertNumber NOTIFY
                   timeToInsertNumberChanged)
    Q_PROPERTY(bool isUsingBibs READ isUsingBibs NOTIFY isUsingBibsChanged)
    Q_PROPERTY(bool isAlwaysInEdit READ getIsAlwaysInEdit WRITE setIsAlwaysInEdit NOTIFY isAlwaysInEditChanged)
    Q_PROPERTY(bool isPrintTimeImmediately READ getIsPrintTimeImmediately WRITE setIsPrintTimeImmediately NOTIFY
                   isPrintTimeImmediatelyChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::POEnum::BibMode bibMode READ getBibMode WRITE setBibMode NOTIFY bibModeChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::POEnum::RightMenuMode rightMenuMode READ getRightMenuMode WRITE setRightMenuMode
                   NOTIFY rightMenuModeChanged)
    Q_PROPERTY(qlonglong availableInterval1 READ getAvailableInterval1 WRITE setAvailableInterval1 NOTIFY
                   availableInterval1Changed)
    Q_PROPERTY(qlonglong availableInterval2 READ getAvailableInterval2 WRITE setAvailableInterval2 NOTIFY
                   availableInterval2Changed)
    Q_PROPERTY(qlonglong availableInterval3 READ getAvailableInterval3 WRITE setAvailableInterval3 NOTIFY
                   availableInterval3Changed)
    Q_PROPERTY(int tubesCount READ getTubesCount WRITE setTubesCount NOTIFY tubesCountChanged)
    Q_PROPERTY(qlonglong holdHoffTimeFastTube READ getHoldHoffTimeFastTube WRITE setHoldHoffTimeFastTube NOTIFY
                   holdHoffTimeFastTubeChanged)
    Q_PROPERTY(bool isHoldHoffTimeFastTube READ getIsHoldHoffTimeFastTube WRITE setIsHoldHoffTimeFastTube NOTIFY
                   isHoldHoffTimeFastTubeChanged)
    Q_PROPERTY(bool isPrintSkippedEvents READ getIsPrintSkippedEvents WRITE setIsPrintSkippedEvents NOTIFY
                   isPrintSkippedEventsChanged)

public:
    using EventPtr = Entities::EntityPtr<Entities::Event>;

    static constexpr int REFRESH_EVENT = 7;
    // Software timers of the confirm window and of the bib entry.
    static constexpr int EDIT_TIMER = 31;
    static constexpr int ENTRY_TIMER = 32;

    // A race opened again takes its configuration from its code, without a
    // preset.
    explicit PrgPcOnline(RunningRace *race = nullptr, QObject *parent = nullptr);
    ~PrgPcOnline() override;

    // --- what the race calls (pconlinepresets.cpp)
    // The common preset, the code's preset, then the race parameters saved
    // (new race) or loaded over them.
    void applyRaceConfiguration() override;
    boost::optional<NextStarter> nextStarter() const override;
    void printHeader(bool printName) override;
    // The worker's current bib into "CurrentBibNumber".
    void saveCurrentValues() override;
    // Stops the refresh and the worker (its bib stored first).
    void closeThreads() override;
    QString menuPageUrl() const override;
    // Start mode has a page of its own.
    QString timingPageUrl() const override;

    // The page's refresh (cyclic event 7); each signal only on change.
    void cyclicRefresh(unsigned slot);

    // The scheduler the refresh runs on; null: the Application's.
    void useCyclicHandler(CyclicHandlerEx *handler) { cyclicHandler = handler; }

    // --- what the models ask
    boost::optional<int> onlineConfiguration() const override { return int(configuration()); }
    int vintageCarTubes() const override;
    bool checksEventExists() const override { return checkEventExist; }
    bool searchesBibZero() const override;
    void reprintPassage(qint64 rowIndex) override;
    // --- what the links ask
    bool sendsOnlyEventsWithBib() const override { return sendOnlyEventsWithBibNumber; }
    bool sendsBibNumbers() const override { return isUsingBibs(); }
    // --- what the printouts ask (pconlinesection.cpp)
    PrintedSection printedSection() const override { return PrintedSection::PcOnline; }
    void printConfigurationSection(Printer &printer) const override;
    // --- what the intake asks: the fast tube's hold-off on even channels.
    boost::optional<qint64> channelHoldoff(int logicalChannel) const override
    {
        if (isHoldHoffTimeFastTube && logicalChannel % 2 == 0)
            return qint64(holdHoffTimeFastTube);
        return boost::none;
    }
    // Mode AUTO_START_MODE starts the starting list automatically.
    bool startsDueAthletes() const override { return mode == AUTO_START_MODE; }
    // A vintage-car race queues its stops and laps with the starts.
    bool buffersAllAsStarts() const override { return configuration() == POEnum::AUTOSTORICHE; }

    // --- QML
    // Shows the page: the first call after the race opened makes the worker
    // (paused); a later one resumes it and starts the refresh.
    Q_INVOKABLE void init(QObject *form);
    Q_INVOKABLE void configNoBibNumberAssignment();
    Q_INVOKABLE void configBibNumberAssignment();
    Q_INVOKABLE void configAutostoriche(bool singleTube);
    Q_INVOKABLE void configStart();
    // False, with a message, while the worker reads an operator entry.
    Q_INVOKABLE bool checkQuit();
    Q_INVOKABLE int searchNextRun(int bibNumber);

    // --- properties
    POEnum::Configuration configuration() const { return POEnum::Configuration(m_configuration.load()); }
    void setConfiguration(POEnum::Configuration value);
    // Configurations 1 to 3 time bibs.
    bool isUsingBibs() const;
    int getResendDataCount() const { return resendDataCount; }
    void setResendDataCount(int value) { resendDataCount = value; }
    bool getCheckEventExist() const { return checkEventExist; }
    void setCheckEventExist(bool value) { checkEventExist = value; }
    bool getSendOnlyEventsWithBibNumber() const { return sendOnlyEventsWithBibNumber; }
    void setSendOnlyEventsWithBibNumber(bool value) { sendOnlyEventsWithBibNumber = value; }
    int getTimeToConfirm() const { return timeToConfirm; }
    void setTimeToConfirm(int value);
    int getTimeToInsertNumber() const { return timeToInsertNumber; }
    void setTimeToInsertNumber(int value);
    bool getIsAlwaysInEdit() const { return isAlwaysInEdit; }
    void setIsAlwaysInEdit(bool value);
    bool getIsPrintTimeImmediately() const { return isPrintTimeImmediately; }
    void setIsPrintTimeImmediately(bool value);
    POEnum::BibMode getBibMode() const { return POEnum::BibMode(bibMode.load()); }
    void setBibMode(POEnum::BibMode value);
    POEnum::RightMenuMode getRightMenuMode() const { return POEnum::RightMenuMode(rightMenuMode.load()); }
    void setRightMenuMode(POEnum::RightMenuMode value);
    // Seconds; 0 while the start light's last minimum repetition time is
    // longer than the interval.
    qlonglong getAvailableInterval1() const { return availableInterval(availableInterval1); }
    qlonglong getAvailableInterval2() const { return availableInterval(availableInterval2); }
    qlonglong getAvailableInterval3() const { return availableInterval(availableInterval3); }
    // A change is saved as its race setting at once.
    void setAvailableInterval1(qlonglong seconds);
    void setAvailableInterval2(qlonglong seconds);
    void setAvailableInterval3(qlonglong seconds);
    int getTubesCount() const { return tubesCount; }
    void setTubesCount(int value);
    // Milliseconds in and out; kept in ticks.
    qlonglong getHoldHoffTimeFastTube() const { return holdHoffTimeFastTube / TICKS_PER_MS; }
    void setHoldHoffTimeFastTube(qlonglong milliseconds) { holdHoffTimeFastTube = milliseconds * TICKS_PER_MS; }
    bool getIsHoldHoffTimeFastTube() const { return isHoldHoffTimeFastTube; }
    void setIsHoldHoffTimeFastTube(bool value);
    bool getIsPrintSkippedEvents() const { return isPrintSkippedEvents; }
    void setIsPrintSkippedEvents(bool value);

    // --- settings (the race parameters and the worker read them)
    static constexpr int AUTO_START_MODE = 3;
    std::atomic<int> mode{0};
    std::atomic<int> resendDataCount{20};
    std::atomic<bool> checkEventExist{false};
    std::atomic<bool> sendOnlyEventsWithBibNumber{false};
    std::atomic<int> timeToConfirm{6};
    std::atomic<int> timeToInsertNumber{0};
    std::atomic<bool> isAlwaysInEdit{false};
    std::atomic<bool> isPrintTimeImmediately{false};
    std::atomic<int> bibMode{POEnum::BIB_MODE_CLEAR_BIB};
    std::atomic<qint64> availableInterval1{30};
    std::atomic<qint64> availableInterval2{60};
    std::atomic<qint64> availableInterval3{120};
    std::atomic<int> rightMenuMode{POEnum::STATIONS};
    std::atomic<int> tubesCount{0};
    // Ticks; used in place of the line's hold-off for even logical channels
    // while isHoldHoffTimeFastTube is on.
    std::atomic<qint64> holdHoffTimeFastTube{0};
    std::atomic<bool> isHoldHoffTimeFastTube{false};
    std::atomic<bool> isPrintSkippedEvents{true};

    // The last start passage the worker stored.
    EventPtr lastStart;
    QPointer<QObject> form;
    // Made by the first init, null again after closeThreads.
    PcOnlineThread *worker = nullptr;
    EventsListModelEx *events = nullptr;

signals:
    void timerGaugeChanged(int value, int maxValue);
    void memoryChanged(const QString &text);
    void logicalChannelChanged(uint logicalChannel);
    void bibNumberChanged(const QString &text);
    void runChanged(const QString &text);
    void timeChanged(const QString &text);
    void timeWithTimerChanged(const QString &text);
    void closing();
    void configurationChanged();
    void semaGreenChanged(bool isOn);
    void semaYellowChanged(bool isOn);
    void semaRedChanged(bool isOn);
    void semaTimeChanged(const QString &text);
    void semaPixelsChanged(int pixels);
    void isUsingBibsChanged();
    void bibModeChanged();
    void isAlwaysInEditChanged();
    void isPrintTimeImmediatelyChanged();
    void rightMenuModeChanged();
    void availableInterval1Changed();
    void availableInterval2Changed();
    void availableInterval3Changed();
    void tubesCountChanged();
    void passagesCountChanged(int passages, int lastNumberInTubes, int lastTubeNumber);
    void timeToConfirmChanged();
    void timeToInsertNumberChanged();
    void holdHoffTimeFastTubeChanged();
    void isHoldHoffTimeFastTubeChanged();
    void isPrintSkippedEventsChanged();

public slots:
    void onSetQuit();
    void onQuitFromSettings();
    void onQmlDestroyed(QObject *obj);
    void onLineStatusStartLockedChanged(bool isLocked);
    void onLineStatusLapLockedChanged(bool isLocked);
    void onLineStatusStopLockedChanged(bool isLocked);
    void onLineStatusAuxLockedChanged(bool isLocked);
    void onLineStatusStartLockedHandle();
    void onLineStatusLapLockedHandle();
    void onLineStatusStopLockedHandle();
    void onLineStatusAuxLockedHandle();
    void onAllLineStatusLockedHandle();
    void onNextItemSelected(int bibNumber, int run, int logicalChannel);
    void onHandleLampKey(bool altPressed);

private:
    static constexpr qint64 TICKS_PER_MS = 50;
    static constexpr qint64 TICKS_PER_SECOND = 50000;

    // The settings every configuration starts from (pconlinepresets.cpp).
    void applyCommonPreset();
    void initFirst(QObject *form);
    void initLater();
    void connectForm(QObject *form);
    void connectHardware();
    // The worker's key entry is open: its field shows the error and the
    // operator is told; true then.
    bool refusesToLeave();
    qlonglong availableInterval(const std::atomic<qint64> &seconds) const;
    // Writes one race setting as its decimal text at once.
    void saveSetting(const char *key, qint64 value);
    // Stores a plain setting; true when it changed.
    template <class Member, class Value>
    static bool store(Member &member, Value value)
    {
        return member.exchange(value) != value;
    }
    void refreshMemory();
    void refreshGauge();
    void refreshStartLight();

    std::atomic<int> m_configuration{POEnum::NO_ASSEGNAZIONE_PETTORALI};
    // The Application's scheduler unless useCyclicHandler gave another.
    CyclicHandlerEx *cyclicHandler = nullptr;
    // Every connection init made.
    QList<QMetaObject::Connection> connections;

    // What the refresh showed last; forgotten by init.
    std::mutex refreshMutex;
    int shownWaitingCount = 0;
    int shownLockedCount = 0;
    int lastWaitingCount = -1;
    int lastLockedCount = -1;
    bool lastLockFlag = false;
    boost::optional<int> lastGauge;
    boost::optional<int> lastLightColour;
    boost::optional<QString> lastLightText;
    boost::optional<int> lastPixels;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

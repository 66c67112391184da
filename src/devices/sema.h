#pragma once
// The start light in least form: the start light of the open race,
// whether it is off, the switch that turns it off and the activation that
// sets it, its sequence switch, the operator's activation time and
// sequence menu (noted and announced only), the bib it was last told has started
// automatically, and the settings, sequence types and interval table that
// the race parameters set. No lamp, tone or sequence is driven yet. The
// built-in up-hill sequences are a single interval at key [0, id].
//
// Thread rules: isOff, setSemaOff, activate, the sequence switch and
// confirmBib from any thread; the settings on the thread that loads the race
// parameters, but the false-start check's, which the intake reads on its
// thread, are atomic; the running sequence's state under sequenceMutex.

#include "entities/entityptr.h"
#include "race/semainterval.h"

#include <QMap>
#include <QObject>
#include <QPair>
#include <QVariant>
#include <QVector>

#include <boost/optional.hpp>

#include <atomic>
#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Event;
} // namespace Entities
namespace UI {

class RunningRace;

class Sema : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isOff READ isOff NOTIFY isOffChanged)
public:
    // The race parameters store them, so they live below the start light.
    using Interval = SemaInterval;
    using IntervalKey = SemaIntervalKey;

    explicit Sema(RunningRace *race = nullptr, QObject *parent = nullptr)
        : QObject(parent)
        , m_race(race)
    {
    }

    RunningRace *race() const { return m_race; }

    // The start check takes no input yet: always 0.
    int checkStartEvent(const Entities::EntityPtr<Entities::Event> &) const { return 0; }
    // The lamp text and colour (SemaEnum::SemaColor) the page shows; no
    // sequence sets them yet, setSemaTime does.
    QPair<QString, int> getSemaTime() const
    {
        std::lock_guard<std::mutex> lock(m_semaTimeMutex);
        return m_semaTime;
    }
    void setSemaTime(const QString &text, int color)
    {
        std::lock_guard<std::mutex> lock(m_semaTimeMutex);
        m_semaTime = {text, color};
    }

    bool isOff() const { return m_isOff; }
    void setSemaOff()
    {
        if (!m_isOff.exchange(true))
            emit isOffChanged();
    }
    void activate(bool active, bool isOff)
    {
        m_isActive = active;
        if (m_isOff.exchange(isOff) != isOff)
            emit isOffChanged();
    }
    bool isActive() const { return m_isActive; }
    bool sequenceStatus() const { return m_sequenceStatus; }
    void setSequenceStatus(bool running) { m_sequenceStatus = running; }
    // The bib of an automatic start, stored by the service worker.
    void confirmBib(unsigned bib) { m_confirmedBib = bib; }
    // The operator's activation of the light: noted only, no sequence runs.
    bool hasActivationTime() const { return m_hasActivationTime; }
    void setActivationTime() { m_hasActivationTime = true; }
    void clearActivationTime() { m_hasActivationTime = false; }
    // Marks the sequence running and the light on; no lamp is driven.
    void startAutoSequence()
    {
        m_sequenceStatus = true;
        if (m_isOff.exchange(false))
            emit isOffChanged();
    }
    // The sequence menu: announced only.
    void modifyAutoSequence() { emit sequenceMenuRequested(); }
    // Switches the light's output off at time (ticks): announced only.
    void outputOff(qint64 time) { emit outputSwitchedOff(time); }
    // All lamps off and the shown colour cleared.
    void resetLights() { setSemaTime(QString(), 0); }
    // Sets the sequence running from its first step with the light on.
    void startFromFirstStep()
    {
        currentStep = 0;
        startAutoSequence();
    }
    // The time of the current step; 0 when the table has no such step.
    qint64 currentStepTime() const
    {
        return currentStep >= 0 && currentStep < stepTimes.size() ? stepTimes.at(currentStep) : 0;
    }
    // The closing operations after a (re)start: the lamp text refresh (no
    // runner yet, so nothing) and the next start on the information bar.
    void refreshDisplay() {}
    void showNextStart();
    // Held around the sequence operations of the operator's keys.
    std::recursive_mutex sequenceMutex;
    unsigned confirmedBib() const { return m_confirmedBib; }

    // The stored repetition time as read: invalid, empty text or a number.
    void changeRepetitionTimeWhenIsOff(const QVariant &repetitionTime) { m_repetitionTime = repetitionTime; }
    // Invalid while no repetition time is set.
    QVariant getRepetitionTime() const { return m_repetitionTime.toString().isEmpty() ? QVariant() : m_repetitionTime; }
    void configurationUpHillNoCountdown(int id) { intervals.insert({0, id}, Interval()); }
    void configurationUpHillCountdown(int id) { intervals.insert({0, id}, Interval()); }
    // What the program presets set. The rally configuration takes its
    // sequence mode; no lamp is driven yet.
    void configurationRally(int mode) { setSequenceMode(mode); }
    void clearSequenceType() { sequenceType.clear(); }
    void setSequenceType(int index, int type) { sequenceType.insert(index, type); }
    // A changed mode stops the running sequence.
    void setSequenceMode(int mode)
    {
        if (mode == sequenceMode)
            return;
        sequenceMode = mode;
        m_sequenceStatus = false;
    }
    // Registers the sequence's cyclic callback again: no sequence runs
    // cyclically yet, so nothing to register.
    void startSequenceCyclic() {}

    int sequenceMode = 0;
    int semaTabType = 1;
    // The false-start check, read by the intake's thread.
    std::atomic<qint64> setTimeFalseStart{0};
    std::atomic<qint64> legalTimeFalseStart{0};
    std::atomic<int> logicalChannelFalseStart{1};
    std::atomic<int> logicalChannelBlueFalseStart{65531};
    std::atomic<bool> isCheckFalseStart{false};
    bool isGenerateStart = false;
    int offMode = 0;
    QMap<int, int> sequenceType;
    QMap<IntervalKey, Interval> intervals;
    boost::optional<qint64> startTime;
    boost::optional<qint64> startDate;
    bool isSkipOutOfWindow = false;
    bool isRestartWithNextMinute = true;
    bool isInternalSound = true;
    // The running sequence as the operator's key restarts it: the step
    // times of its type (empty: no table), the current step, the next
    // start (step time 0) and the repetition time of the first step.
    QVector<qint64> stepTimes;
    int currentStep = 0;
    boost::optional<qint64> nextStart;
    qint64 firstStepRepetition = 0;

signals:
    void isOffChanged();
    void sequenceMenuRequested();
    void outputSwitchedOff(qint64 time);

private:
    RunningRace *const m_race;
    std::atomic<bool> m_isOff{true};
    std::atomic<bool> m_isActive{false};
    std::atomic<bool> m_sequenceStatus{false};
    std::atomic<unsigned> m_confirmedBib{0};
    std::atomic<bool> m_hasActivationTime{false};
    QVariant m_repetitionTime;
    mutable std::mutex m_semaTimeMutex;
    QPair<QString, int> m_semaTime{QString(), 0};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

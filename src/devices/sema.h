#pragma once
// Stand-in until the start light lands: whether it is off, the switch that
// turns it off and the activation that sets it, and the settings, sequence
// types and interval table that the race parameters set. No lamp, tone or
// sequence is driven yet. The built-in up-hill sequences are a single
// interval at key [0, id].
//
// Thread rules: isOff, setSemaOff and activate from any thread; the settings
// on the thread that loads the race parameters.

#include <QMap>
#include <QObject>
#include <QPair>
#include <QVariant>

#include <boost/optional.hpp>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Sema : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isOff READ isOff NOTIFY isOffChanged)
public:
    // One step of a start-light sequence.
    struct Interval
    {
        qint64 time = 0; // ticks
        int sound = 0;
        int color = 0;
        bool isFalseStartWindow = false;
    };
    // Ordered by the first number, then the second.
    using IntervalKey = QPair<int, int>;

    explicit Sema(QObject *parent = nullptr) : QObject(parent) {}

    bool isOff() const { return m_isOff; }
    void setSemaOff()
    {
        if (!m_isOff.exchange(true))
            emit isOffChanged();
    }
    void activate(bool active, bool isOff)
    {
        Q_UNUSED(active)
        if (m_isOff.exchange(isOff) != isOff)
            emit isOffChanged();
    }

    // The stored repetition time as read: invalid, empty text or a number.
    void changeRepetitionTimeWhenIsOff(const QVariant &repetitionTime) { m_repetitionTime = repetitionTime; }
    // Invalid while no repetition time is set.
    QVariant getRepetitionTime() const { return m_repetitionTime.toString().isEmpty() ? QVariant() : m_repetitionTime; }
    void configurationUpHillNoCountdown(int id) { intervals.insert({0, id}, Interval()); }
    void configurationUpHillCountdown(int id) { intervals.insert({0, id}, Interval()); }

    int sequenceMode = 0;
    int semaTabType = 1;
    qint64 setTimeFalseStart = 0;
    qint64 legalTimeFalseStart = 0;
    int logicalChannelFalseStart = 1;
    int logicalChannelBlueFalseStart = 65531;
    bool isCheckFalseStart = false;
    bool isGenerateStart = false;
    int offMode = 0;
    QMap<int, int> sequenceType;
    QMap<IntervalKey, Interval> intervals;
    boost::optional<qint64> startTime;
    boost::optional<qint64> startDate;
    bool isSkipOutOfWindow = false;
    bool isRestartWithNextMinute = true;
    bool isInternalSound = true;

signals:
    void isOffChanged();

private:
    std::atomic<bool> m_isOff{true};
    QVariant m_repetitionTime;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

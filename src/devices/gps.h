#pragma once
// Stand-in GPS unit: no receiver is connected, so the time-zone shift stays 0
// unless set.
//
// Thread rules: created on the GUI thread; the time-zone shift may be read
// from any thread.

#include <QObject>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class GPS : public QObject
{
    Q_OBJECT
    // Minutes.
    Q_PROPERTY(int timeZoneShift READ getTimeZoneShift WRITE setTimeZoneShift NOTIFY timeZoneShiftChanged)

public:
    explicit GPS(QObject *parent = nullptr) : QObject(parent) {}

    void loadSettings() {}

    int getTimeZoneShift() const { return m_timeZoneShift; }
    void setTimeZoneShift(int minutes);
    // The shift as a tick duration; every reader of the shift converts with it.
    qint64 timeZoneShiftTicks() const;

signals:
    void timeZoneShiftChanged();

private:
    std::atomic<int> m_timeZoneShift{0};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

#pragma once
// The keys of a lap record as the events model gives them (one map per lap
// of a run, keyed by the lap number in decimal, 65535 the finish), and the
// reading of its tick values.

#include <QString>
#include <QVariantMap>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace LapRecord {

inline QString lapValue() { return QStringLiteral("LapValue"); }
inline QString splitTime() { return QStringLiteral("SplitTime"); }
inline QString splitTimeValue() { return QStringLiteral("SplitTimeValue"); }
inline QString lapTime() { return QStringLiteral("LapTime"); }
inline QString lapTimeValue() { return QStringLiteral("LapTimeValue"); }
inline QString eventPenaltyValue() { return QStringLiteral("EventPenaltyValue"); }
inline QString averageSpeed() { return QStringLiteral("AverageSpeed"); }
inline QString lapAverageSpeed() { return QStringLiteral("LapAverageSpeed"); }
inline QString radioSpeed() { return QStringLiteral("RadioSpeed"); }

// The record's value under key as ticks; none when it does not convert to a
// 64-bit number.
inline boost::optional<qint64> ticks(const QVariantMap &record, const QString &key)
{
    bool converts = false;
    const qint64 value = record.value(key).toLongLong(&converts);
    return converts ? boost::optional<qint64>(value) : boost::none;
}

} // namespace LapRecord
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

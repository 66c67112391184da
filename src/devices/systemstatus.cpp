/*
 * Answers each status reading with a constant text, numbers included, so the getters share no
 * state and can be called in any order. The properties over them are declared CONSTANT, so a
 * reading that could change would also need a notify signal there.
 */
#include "devices/systemstatus.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

SystemStatus::SystemStatus(QObject *parent)
    : QObject(parent)
{
}

SystemStatus::~SystemStatus() = default;

// Millivolts, milliamperes, degrees Celsius, raw calibration counts.
QString SystemStatus::battVoltage() const { return QStringLiteral("8030"); }
// The sign is part of the text, so a reader that parses it must accept negative numbers.
QString SystemStatus::battCurrent() const { return QStringLiteral("-248"); }
QString SystemStatus::battChargeCurrent() const { return QStringLiteral("0"); }
QString SystemStatus::battChargeCount() const { return QStringLiteral("28"); }
QString SystemStatus::battCalibration() const { return QStringLiteral("33318"); }
QString SystemStatus::pwrSupplyVoltage() const { return QStringLiteral("20695"); }
QString SystemStatus::pwrSupplyCurrent() const { return QStringLiteral("729"); }
QString SystemStatus::tempCPU() const { return QStringLiteral("42"); }
QString SystemStatus::tempBattIC() const { return QStringLiteral("29"); }
QString SystemStatus::tempBatt() const { return QStringLiteral("42"); }
QString SystemStatus::tempPrinter() const { return QStringLiteral("22"); }
QString SystemStatus::calibDAC() const { return QStringLiteral("33318"); }
// The one reading without a value: a null string.
QString SystemStatus::calibRTC() const { return QString(); }

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

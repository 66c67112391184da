#pragma once
// The readings of the system-status page ("SystemStatusItem" in QML): battery,
// power supply, temperatures and calibration values. The device's battery
// controller and sensors are absent here: each reading is a fixed text.
//
// Thread rules: GUI thread; every read gives the same text.

#include <QObject>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SystemStatus : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString battVoltage READ battVoltage CONSTANT)
    Q_PROPERTY(QString battCurrent READ battCurrent CONSTANT)
    Q_PROPERTY(QString battChargeCurrent READ battChargeCurrent CONSTANT)
    Q_PROPERTY(QString battChargeCount READ battChargeCount CONSTANT)
    Q_PROPERTY(QString battCalibration READ battCalibration CONSTANT)
    Q_PROPERTY(QString pwrSupplyVoltage READ pwrSupplyVoltage CONSTANT)
    Q_PROPERTY(QString pwrSupplyCurrent READ pwrSupplyCurrent CONSTANT)
    Q_PROPERTY(QString tempCPU READ tempCPU CONSTANT)
    Q_PROPERTY(QString tempBattIC READ tempBattIC CONSTANT)
    Q_PROPERTY(QString tempBatt READ tempBatt CONSTANT)
    Q_PROPERTY(QString tempPrinter READ tempPrinter CONSTANT)
    Q_PROPERTY(QString calibDAC READ calibDAC CONSTANT)
    Q_PROPERTY(QString calibRTC READ calibRTC CONSTANT)

public:
    explicit SystemStatus(QObject *parent = nullptr);
    ~SystemStatus() override;

    QString battVoltage() const;
    QString battCurrent() const;
    QString battChargeCurrent() const;
    QString battChargeCount() const;
    QString battCalibration() const;
    QString pwrSupplyVoltage() const;
    QString pwrSupplyCurrent() const;
    QString tempCPU() const;
    QString tempBattIC() const;
    QString tempBatt() const;
    QString tempPrinter() const;
    QString calibDAC() const;
    QString calibRTC() const;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

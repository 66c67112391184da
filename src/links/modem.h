#pragma once
// Stand-in until the GSM modem lands: the options and phone numbers that the
// race parameters set; nothing is dialled or sent.

#include <QObject>
#include <QStringList>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Modem : public QObject
{
    Q_OBJECT
public:
    explicit Modem(QObject *parent = nullptr) : QObject(parent) {}

    bool printNetTimeModem = false;
    bool forceDisplayboardOnStopModem = false;
    int modemType = 0;
    int modemSerialType = 0;
    QStringList phoneNumbers;

signals:
    void modemTypeChanged();
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

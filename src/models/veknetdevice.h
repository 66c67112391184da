#pragma once
// One peer of the PC-to-PC link as the network form lists it.

#include <QMetaType>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct VekNetDevice
{
    QString Name; // the peer's full name; the row's key
    bool IsConnected = false;
    QString EndPoint; // "tcp://" address and port
    int BytesReceived = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

Q_DECLARE_METATYPE(Wenlo::Vek3::UI::VekNetDevice)

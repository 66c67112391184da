#pragma once
// The links a start clock request may take, as the start clock client sees
// them: the device state object's hardware-present flag (the Bluetooth
// device link), the open race's running displayboard with its start-clock
// flag, and the sends on each. ApplicationTavixLinks reads them from the
// application; a test gives its own.
//
// Thread rules: any thread; the sends do not block.

#include <QByteArray>
#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class TavixLinks
{
public:
    virtual ~TavixLinks() = default;
    // None when there is no device state object.
    virtual boost::optional<bool> hardwarePresent() const = 0;
    // None without an open race or its running displayboard.
    virtual boost::optional<bool> boardSelectsClock() const = 0;
    virtual void sendToBluetooth(const QByteArray &bytes, const QString &address) = 0;
    // Sent with ETX and the checksum byte.
    virtual void sendToBoard(const QByteArray &bytes) = 0;
};

class ApplicationTavixLinks : public TavixLinks
{
public:
    boost::optional<bool> hardwarePresent() const override;
    boost::optional<bool> boardSelectsClock() const override;
    void sendToBluetooth(const QByteArray &bytes, const QString &address) override;
    void sendToBoard(const QByteArray &bytes) override;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

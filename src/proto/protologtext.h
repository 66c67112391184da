#pragma once
// The one way to put a device-service message into a log. Some of these
// messages carry secrets (the Wi-Fi passphrase, the Bluetooth passkey, the
// PIN); never log DebugString()/ShortDebugString() of a message directly.

#include <QString>

namespace google::protobuf {
class Message;
}

namespace Wenlo::Vek3::Proto {

// One line of text: the message's type name and its fields, with every secret
// field shown as <redacted> wherever it sits (nested messages and envelopes
// included). Unknown fields are left out: nothing tells what they hold.
// Reentrant; does not change the message.
QString protoLogText(const google::protobuf::Message &message);

} // namespace Wenlo::Vek3::Proto

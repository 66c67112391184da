// The protobuf frame of the companion application's link
// (Utils::parseProtobufData), read from a buffer that may hold several frames.
// Holds for any bytes: each call either waits for more (nothing parsed) or
// takes 1..remaining bytes; a parsed envelope, framed again by
// createProtobufData, reads back to the same message number and payload.

#include "fuzzsupport.h"

#include "app/utils.h"

#include "protobuf_envelope.pb.h"

#include <google/protobuf/util/message_differencer.h>

#include <cstddef>
#include <cstdint>
#include <memory>

using Wenlo::Vek3::UI::Utils;
using DravoFuzz::require;

namespace {

// The payload as createProtobufData takes it; null for the kinds it never
// sends (and for none).
std::unique_ptr<google::protobuf::Message> sendablePayload(const protoVek3::Envelope &envelope)
{
    switch (envelope.msg_case()) {
    case protoVek3::Envelope::kRequest:
        return std::make_unique<protoVek3::Request>(envelope.request());
    case protoVek3::Envelope::kResponse:
        return std::make_unique<protoVek3::Response>(envelope.response());
    case protoVek3::Envelope::kEvents:
        return std::make_unique<protoVek3::Events>(envelope.events());
    case protoVek3::Envelope::kAck:
        return std::make_unique<protoVek3::Ack>(envelope.ack());
    case protoVek3::Envelope::kSynchronizationes:
        return std::make_unique<protoVek3::Synchronizationes>(envelope.synchronizationes());
    default:
        return nullptr;
    }
}

void checkRoundTrip(int msgId, const protoVek3::Envelope &envelope)
{
    const bool sendable = envelope.msg_case() == protoVek3::Envelope::MSG_NOT_SET || sendablePayload(envelope);
    if (!sendable)
        return;
    const QByteArray frame = Utils::createProtobufData(msgId, sendablePayload(envelope));
    require(!frame.isEmpty(), "a parsed envelope can be framed again");
    int length = 0;
    bool parsed = false;
    int msgId2 = -1;
    int consumed = -1;
    protoVek3::Envelope envelope2;
    require(Utils::parseProtobufData(frame, length, parsed, msgId2, envelope2, &consumed) && parsed,
            "a frame createProtobufData wrote is parsed");
    require(consumed == frame.size(), "a whole frame is consumed");
    require(msgId2 == msgId, "the message number survives a round trip");
    require(envelope2.msg_case() == envelope.msg_case(), "the payload kind survives a round trip");
    if (const auto payload = sendablePayload(envelope)) {
        const auto payload2 = sendablePayload(envelope2);
        require(google::protobuf::util::MessageDifferencer::Equals(*payload, *payload2), "the payload survives a round trip");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray buffer = DravoFuzz::bytes(data, size);
    int length = 0;
    while (!buffer.isEmpty()) {
        bool parsed = true;
        int msgId = -1;
        int consumed = -1;
        protoVek3::Envelope envelope;
        if (!Utils::parseProtobufData(buffer, length, parsed, msgId, envelope, &consumed)) {
            require(!parsed, "a frame that is not complete parses nothing");
            break;
        }
        require(consumed > 0 && consumed <= buffer.size(), "a done frame takes 1..remaining bytes",
                QStringLiteral("%1 of %2").arg(consumed).arg(buffer.size()));
        if (parsed) {
            require(length > 0 && length <= Utils::MAX_PROTOBUF_FRAME_LENGTH, "a parsed frame has a length in range");
            checkRoundTrip(msgId, envelope);
        }
        buffer.remove(0, consumed);
    }
    return 0;
}

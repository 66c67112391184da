// Utils: the JSON envelope of the network and serial links and the protobuf
// frame of the companion application's link.

#include "app/utils.h"

#include "app/applogging.h"
#include "app/cobs.h"
#include "app/jsontext.h"
#include "entities/wenloexception.h"

#include "protobuf_envelope.pb.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <exception>
#include <string>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// createJsonData writes these keys and parseJsonData looks them up, so a changed spelling alters
// both directions of the link at once.
const QString KEY_DATA = QStringLiteral("Data");
const QString KEY_HEADER = QStringLiteral("Header");
const QString KEY_ID = QStringLiteral("ID");
const QString KEY_SECTION = QStringLiteral("Section");
const QString KEY_TYPE = QStringLiteral("Type");
// Written round the text only when createJsonData is asked for a framed one; parseJsonData does
// not take them off again.
const QChar FRAME_START(0x09);
const QChar FRAME_END(0x02);

// COBS output holds no zero byte and the length field is made of hexadecimal digits, so within a
// frame 0x00 occurs only at its start.
constexpr char PROTOBUF_FRAME_START = 0x00;
constexpr int LENGTH_DIGITS = 8;

// Hands the payload to the envelope's choice that fits its kind; false (the
// payload stays with the caller) for any other kind.
bool attachPayload(protoVek3::Envelope &envelope, std::unique_ptr<google::protobuf::Message> &payload)
{
    // Each set_allocated call makes the envelope the owner of the message, so the unique_ptr has
    // to release it first or it would be deleted twice. A null payload matches no cast and ends in
    // false.
    google::protobuf::Message *message = payload.get();
    if (auto *ack = dynamic_cast<protoVek3::Ack *>(message)) {
        payload.release();
        envelope.set_allocated_ack(ack);
    } else if (auto *response = dynamic_cast<protoVek3::Response *>(message)) {
        payload.release();
        envelope.set_allocated_response(response);
    } else if (auto *events = dynamic_cast<protoVek3::Events *>(message)) {
        payload.release();
        envelope.set_allocated_events(events);
    } else if (auto *request = dynamic_cast<protoVek3::Request *>(message)) {
        payload.release();
        envelope.set_allocated_request(request);
    } else if (auto *synchronizationes = dynamic_cast<protoVek3::Synchronizationes *>(message)) {
        payload.release();
        envelope.set_allocated_synchronizationes(synchronizationes);
    } else {
        // Nothing was released on this path, so the caller can still ask the payload for its type
        // name.
        return false;
    }
    return true;
}

// The eight hexadecimal digits (either case) of a frame's length field.
bool readLengthField(const char *digits, quint32 &length)
{
    // Reads exactly LENGTH_DIGITS bytes without a bounds check: the caller makes sure they are
    // there. After a false return length may hold the digits read so far and must not be used.
    length = 0;
    for (int i = 0; i < LENGTH_DIGITS; ++i) {
        const char c = digits[i];
        quint32 value = 0;
        if (c >= '0' && c <= '9')
            value = static_cast<quint32>(c - '0');
        else if (c >= 'A' && c <= 'F')
            value = static_cast<quint32>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            value = static_cast<quint32>(c - 'a' + 10);
        else
            return false;
        // Each digit adds four bits, so eight fill the 32 bits without overflow. "0000001A" gives
        // 1 after the seventh digit, then 1 * 16 + 10 = 26.
        length = (length << 4) | value;
    }
    return true;
}

// Strict UTF-8, as QString::fromUtf8 takes it without replacing anything:
// no overlong form, no surrogate, nothing past U+10FFFF.
bool isUtf8(const QByteArray &bytes)
{
    // Read as unsigned bytes: with a signed char, every byte from 0x80 on would be negative and
    // pass for ASCII below.
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const uchar *const end = p + bytes.size();
    while (p < end) {
        const uchar lead = *p++;
        if (lead < 0x80)
            continue;
        // The continuation bytes, the lead's bits and the least code point
        // that needs that many bytes.
        int more = 3;
        // Starts from the four-byte form; the branches below replace these values for shorter
        // forms, and the last one refuses a lead that is not 11110xxx either, such as a stray
        // continuation byte.
        uint code = lead & 0x07;
        uint least = 0x10000;
        if ((lead & 0xE0) == 0xC0) {
            more = 1;
            code = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            more = 2;
            code = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) != 0xF0) {
            return false;
        }
        // Tested before the loop reads on, so a sequence cut off at the end of the array is
        // refused and not read past.
        if (end - p < more)
            return false;
        for (int i = 0; i < more; ++i, ++p) {
            if ((*p & 0xC0) != 0x80)
                return false;
            // E2 82 AC: the lead leaves 2, then 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364, which
            // is U+20AC.
            code = (code << 6) | (*p & 0x3F);
        }
        // The overlong pair C0 80 decodes to 0, below its least value of 0x80, and is refused
        // here.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
    }
    return true;
}

} // namespace

QString Utils::createJsonData(const QString &type, const QString &section, const QString &id,
                              const QJsonArray &data, bool framed)
{
    try {
        QJsonObject header;
        header.insert(KEY_TYPE, type);
        header.insert(KEY_SECTION, section);
        // Only a null id gets a fresh UUID; an empty string that is not null is kept, so a caller
        // can send an empty ID on purpose.
        header.insert(KEY_ID, id.isNull() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : id);
        QJsonObject envelope;
        envelope.insert(KEY_HEADER, header);
        envelope.insert(KEY_DATA, data);
        const QString text = QString::fromUtf8(JsonText::write(envelope));
        return framed ? FRAME_START + text + FRAME_END : text;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::Utils::createJsonData", __FILE__, __LINE__);
        // A null string tells the caller that no envelope was made.
        return QString();
    }
}

bool Utils::parseJsonData(const QString &text, QString &type, QString &section, QString &id, QJsonArray &data)
{
    return parseJsonData(text.toUtf8(), type, section, id, data);
}

bool Utils::parseJsonData(const QByteArray &utf8, QString &type, QString &section, QString &id, QJsonArray &data)
{
    try {
        if (utf8.isEmpty())
            return false;
        // Bytes that are no UTF-8 read as replacement characters, as through
        // a QString; UTF-8 is read as it came, without that copy.
        const QJsonDocument document = JsonText::read(isUtf8(utf8) ? utf8 : QString::fromUtf8(utf8).toUtf8());
        if (document.isNull() || document.isEmpty())
            return false;
        // A document whose top level is an array gives an empty object here and is refused by the
        // next check.
        const QJsonObject envelope = document.object();
        if (envelope.isEmpty())
            return false;
        const QJsonValue dataValue = envelope.value(KEY_DATA);
        const QJsonValue headerValue = envelope.value(KEY_HEADER);
        if (!isJsonValueValid(dataValue) || !isJsonValueValid(headerValue))
            return false;
        const QJsonObject header = headerValue.toObject();
        // A Header that is no object turns into an empty one and is refused. Only Type is
        // required: a missing Section or ID comes out as an empty string.
        if (header.isEmpty() || !isJsonValueValid(header.value(KEY_TYPE)))
            return false;
        // Written only now: a refused envelope leaves the outputs as they were.
        data = dataValue.toArray();
        type = header.value(KEY_TYPE).toString();
        section = header.value(KEY_SECTION).toString();
        id = header.value(KEY_ID).toString();
        return true;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::Utils::parseJsonData", __FILE__, __LINE__);
        return false;
    }
}

QByteArray Utils::createProtobufData(int msgId, std::unique_ptr<google::protobuf::Message> payload)
{
    try {
        protoVek3::Envelope envelope;
        // Touching the header creates it even for id 0, so the reader finds one. A negative id
        // goes out as its unsigned 32-bit value, and parseProtobufData casts it back to int.
        envelope.mutable_header()->set_msg_id(static_cast<quint32>(msgId));
        // A null payload is allowed and gives an envelope with only a header. A kind without a
        // place is logged, and the frame still goes out with just the header.
        if (payload && !attachPayload(envelope, payload))
            qCWarning(lcApp).noquote() << QStringLiteral("createProtobufData: a %1 has no place in an envelope")
                                              .arg(QString::fromStdString(payload->GetTypeName()));
        // A payload that found no place dies with the unique_ptr.

        const std::string serialised = envelope.SerializeAsString();
        // For very short messages the second term of the buffer size below decides: one byte gets
        // max(2, 3) = 3 where COBS needs at most 2, and an empty message gets 2 where it needs 1.
        const auto size = static_cast<std::uint32_t>(serialised.size());
        // 2n is more than the worst case n + n/254 + 1 from two bytes on.
        std::vector<std::uint8_t> encoded(std::max<std::uint32_t>(2 * size, size + size / 254 + 2));
        const CobsResult result =
            cobs_encode(encoded.data(), static_cast<std::uint32_t>(encoded.size()),
                        reinterpret_cast<const std::uint8_t *>(serialised.data()), size);
        if (result.status != COBS_OK) {
            qCDebug(lcApp).nospace() << "createProtobufData cobs_encode " << result.status;
            return QByteArray();
        }
        QByteArray frame;
        frame.reserve(1 + LENGTH_DIGITS + static_cast<int>(result.out_len));
        frame.append(PROTOBUF_FRAME_START);
        // Counts the encoded bytes only, not the start byte or these digits: 26 becomes "1a", then
        // "1A", then "0000001A".
        frame.append(QByteArray::number(result.out_len, 16).toUpper().rightJustified(LENGTH_DIGITS, '0'));
        frame.append(reinterpret_cast<const char *>(encoded.data()), static_cast<int>(result.out_len));
        return frame;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::Utils::createProtobufData", __FILE__,
                                           __LINE__);
        return QByteArray();
    }
}

// False for a buffer that is still too short, before consumed is written, so the reader can call
// again with more bytes. True means there are bytes to drop, and parsed tells whether they held an
// envelope.
bool Utils::parseProtobufData(const QByteArray &buffer, int &length, bool &parsed, int &msgId,
                              protoVek3::Envelope &envelope, int *consumed)
{
    parsed = false;
    try {
        // The link's reader hands the bytes after the frame's 0x00; a frame as
        // createProtobufData writes it still starts with it.
        const int start = !buffer.isEmpty() && buffer.at(0) == PROTOBUF_FRAME_START ? 1 : 0;
        // The bytes after the length field: a buffer of 20 that starts with 0x00 has 20 - 1 - 8 =
        // 11. Negative means the length field itself is not complete yet.
        const int available = buffer.size() - start - LENGTH_DIGITS;
        if (available < 0)
            return false;

        quint32 announced = 0;
        const bool readable = readLengthField(buffer.constData() + start, announced);
        // No frame announces zero, as COBS encodes even an empty message to one byte. The upper
        // limit is tested while the value is unsigned, before the cast to int and before a buffer
        // is sized by it.
        if (!readable || announced == 0 || announced > static_cast<quint32>(MAX_PROTOBUF_FRAME_LENGTH)) {
            // Waiting would only hold the reader: drop the length field and
            // let the reader look for the next frame.
            length = 0;
            if (consumed)
                *consumed = start + LENGTH_DIGITS;
            return true;
        }
        // Set before the test for completeness, so with 11 of 26 bytes there the caller gets false
        // and a length of 26.
        length = static_cast<int>(announced);
        if (available < length)
            return false;
        // Set before decoding, so a complete frame that fails to decode or parse is dropped as
        // well and not met again.
        if (consumed)
            *consumed = start + LENGTH_DIGITS + length;

        // Decoding COBS never yields more bytes than it reads, so this has room to spare.
        std::vector<std::uint8_t> decoded(2 * static_cast<std::size_t>(length));
        const CobsResult result =
            cobs_decode(decoded.data(), static_cast<std::uint32_t>(decoded.size()),
                        reinterpret_cast<const std::uint8_t *>(buffer.constData() + start + LENGTH_DIGITS),
                        static_cast<std::uint32_t>(length));
        if (result.status != COBS_OK) {
            qCDebug(lcApp).nospace() << "parseProtobufData cobs_decode " << result.status;
            return true;
        }
        envelope.Clear();
        if (!envelope.ParseFromArray(decoded.data(), static_cast<int>(result.out_len))) {
            qCDebug(lcApp) << "parseProtobufData: not an envelope";
            // A failed parse can leave some fields filled; the caller gets an empty envelope
            // instead.
            envelope.Clear();
            return true;
        }
        // An envelope without a header still counts as parsed and reports id 0.
        msgId = envelope.has_header() ? static_cast<int>(envelope.header().msg_id()) : 0;
        parsed = true;
        return true;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::Utils::parseProtobufData", __FILE__,
                                           __LINE__);
        return false;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

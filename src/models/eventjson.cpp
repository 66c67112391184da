/*
 * Turns events into JSON objects and back, and brings event ids to one spelling. Both directions
 * use the same key constants, and an optional field without a value is a missing key rather than a
 * null or a zero. Reading refuses an object only when one of five required keys is missing; a
 * value of the wrong kind is replaced by a default instead. The id is not set on the event that is
 * read but handed back beside it as received, while normalisedEventId checks such a text
 * separately.
 */
#include "models/eventjson.h"

#include "app/jsontext.h"
#include "app/utils.h"
#include "models/eventflagbits.h"

#include <QJsonValue>
#include <QUuid>
#include <QVariant>

#include <cmath>
#include <limits>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace EventJson {

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

// Lookups are case-sensitive, so the lower-case start of idEvent and idSync matters. A changed
// spelling makes read treat the field as missing in objects written with the old one.
const QString KEY_ID = QStringLiteral("idEvent");
const QString KEY_ROW_INDEX = QStringLiteral("RowIndex");
const QString KEY_BIB = QStringLiteral("BibNumber");
const QString KEY_RUN = QStringLiteral("Run");
const QString KEY_PHYSICAL = QStringLiteral("PhysicalChannel");
const QString KEY_LOGICAL = QStringLiteral("LogicalChannel");
const QString KEY_FLAG = QStringLiteral("Flag");
const QString KEY_MODIFIED = QStringLiteral("LastModifiedDate");
const QString KEY_TICKS = QStringLiteral("Ticks");
const QString KEY_TICKS_AUX = QStringLiteral("TicksAux");
const QString KEY_PENALTY = QStringLiteral("Penalty");
const QString KEY_RADIO_SPEED = QStringLiteral("RadioSpeed");
const QString KEY_AUX = QStringLiteral("Aux");
const QString KEY_TIME_CORRECTION = QStringLiteral("TimeCorrection");
const QString KEY_EXTRA = QStringLiteral("Extra");
const QString KEY_AUX2 = QStringLiteral("Aux2");
const QString KEY_DEVICE_ID = QStringLiteral("DeviceId");
const QString KEY_X = QStringLiteral("X");
const QString KEY_Y = QStringLiteral("Y");
const QString KEY_Z = QStringLiteral("Z");
const QString KEY_ID_SYNC = QStringLiteral("idSync");
const QString KEY_SYNC_ORIGIN = QStringLiteral("SyncOrigin");
const QString KEY_DEVICE_TYPE = QStringLiteral("DeviceType");
const QString KEY_DEVICE_SERIAL = QStringLiteral("DeviceSerialNumber");
const QString KEY_DEVICE_VERSION = QStringLiteral("DeviceVersionNumber");

// Leaves the key out when there is no value, which read turns back into an absent optional. Serves
// the fractional and text fields; whole numbers go through the integer list in write.
template <class T> void put(QJsonObject &object, const QString &key, const boost::optional<T> &value)
{
    if (value)
        object.insert(key, QJsonValue(*value));
}

// A whole number in 32-bit range; anything else (a fraction, a text, a
// boolean) is 0.
qint64 readInt32(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const QVariant number = value.toVariant();
    // The variant is a LongLong when Qt holds the number as an integer; otherwise the
    // floating-point checks below decide.
    if (number.type() == QVariant::LongLong) {
        const qint64 whole = number.toLongLong();
        return whole >= std::numeric_limits<qint32>::min() && whole <= std::numeric_limits<qint32>::max() ? whole
                                                                                                          : 0;
    }
    const double d = value.toDouble();
    // Out-of-range numbers become 0 instead of wrapping: 2147483648 gives 0, not -2147483648. 7.0
    // is accepted as 7, while 7.5 gives 0.
    if (!std::isfinite(d) || std::floor(d) != d || d < std::numeric_limits<qint32>::min()
        || d > std::numeric_limits<qint32>::max())
        return 0;
    return qint64(d);
}

// An integer exactly, a fraction rounded to the nearest, a text holding an
// integer parsed, a boolean 1 or 0; anything else (out of range too) 0.
qint64 readInt64(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::String:
        // A failed parse yields 0, and a fraction in a text is such a failure: the text "12.5"
        // gives 0, while the number 12.5 gives 13.
        return value.toString().toLongLong();
    case QJsonValue::Double: {
        const QVariant number = value.toVariant();
        // Taken without passing through a double, which is exact only up to 2^53: 9007199254740993
        // would come back as 9007199254740992.
        if (number.type() == QVariant::LongLong)
            return number.toLongLong();
        // Halves round away from zero, so -12.5 becomes -13. The range test has to precede the
        // cast, since converting an out-of-range double to an integer is undefined.
        const double d = std::round(value.toDouble());
        // 2^63 itself is out of range.
        return std::isfinite(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0 ? qint64(d) : 0;
    }
    default:
        return 0;
    }
}

// A number; with parseText also a text holding one. Anything else, and
// "nan" or "inf" in a text, is 0.0.
double readDouble(const QJsonValue &value, bool parseText)
{
    if (value.isDouble())
        return value.toDouble();
    if (parseText && value.isString()) {
        bool ok = false;
        const double d = value.toString().toDouble(&ok);
        return ok && std::isfinite(d) ? d : 0.0;
    }
    return 0.0;
}

} // namespace

QJsonObject write(const Entities::Event &event)
{
    // These seven fields have no absent state and are written every time, even when 0.
    QVector<QPair<QString, qint64>> integers{{KEY_ROW_INDEX, event.getRowIndex()},
                                             {KEY_BIB, event.getBibNumber()},
                                             {KEY_RUN, event.getRun()},
                                             {KEY_PHYSICAL, event.getPhysicalChannel()},
                                             {KEY_LOGICAL, event.getLogicalChannel()},
                                             {KEY_FLAG, event.getFlag()},
                                             {KEY_MODIFIED, event.getLastModifiedDate()}};
    // Tests for presence, not for zero: Ticks of 0 is written as 0, and only a missing value drops
    // the key.
    const auto integer = [&](const QString &key, const boost::optional<qint64> &value) {
        if (value)
            integers.append({key, *value});
    };
    integer(KEY_TICKS, event.getTicks());
    integer(KEY_TICKS_AUX, event.getTicksAux());
    integer(KEY_RADIO_SPEED, event.getRadioSpeed());
    integer(KEY_AUX, event.getAux());
    integer(KEY_TIME_CORRECTION, event.getTimeCorrection());
    integer(KEY_AUX2, event.getAux2());
    integer(KEY_DEVICE_ID, event.getDeviceId());
    integer(KEY_ID_SYNC, event.getidSync());
    integer(KEY_SYNC_ORIGIN, event.getSyncOrigin());
    // This creates the object, so the id, fractions and texts can only be inserted after it.
    QJsonObject object = JsonText::integers(integers);
    object.insert(KEY_ID, event.getidEvent().toString());
    put(object, KEY_PENALTY, event.getPenalty());
    put(object, KEY_EXTRA, event.getExtra());
    put(object, KEY_X, event.getX());
    put(object, KEY_Y, event.getY());
    put(object, KEY_Z, event.getZ());
    put(object, KEY_DEVICE_TYPE, event.getDeviceType());
    put(object, KEY_DEVICE_SERIAL, event.getDeviceSerialNumber());
    put(object, KEY_DEVICE_VERSION, event.getDeviceVersionNumber());
    return object;
}

// The event is put into the result only at the end, so a refused object returns Received just as
// it was constructed. With clearOwner the sender's owner bit is dropped and the other flag bits
// stay.
Received read(const QJsonObject &object, bool clearOwner)
{
    Received received;
    // Each key is looked up once: a received list reads thousands of these.
    const auto field = [&object](const QString &key) {
        const QJsonValue value = object.value(key);
        // A missing key and a value the check rejects both become Undefined, so one isUndefined
        // test covers them.
        return Utils::isJsonValueValid(value) ? value : QJsonValue(QJsonValue::Undefined);
    };
    const QJsonValue bib = field(KEY_BIB);
    const QJsonValue run = field(KEY_RUN);
    const QJsonValue physical = field(KEY_PHYSICAL);
    const QJsonValue logical = field(KEY_LOGICAL);
    const QJsonValue flagValue = field(KEY_FLAG);
    // Checks presence only. A bib sent as the text "12" passes here and is then read as 0, because
    // readInt32 takes nothing but numbers.
    for (const QJsonValue &required : {bib, run, physical, logical, flagValue}) {
        if (required.isUndefined())
            return received;
    }
    const EventPtr event = EventPtr::create();
    event->setBibNumber(readInt32(bib));
    event->setRun(readInt32(run));
    event->setPhysicalChannel(readInt32(physical));
    event->setLogicalChannel(readInt32(logical));
    const QJsonValue modified = field(KEY_MODIFIED);
    // A missing date does not refuse the event; it counts as 0.
    event->setLastModifiedDate(modified.isUndefined() ? 0 : readInt64(modified));
    qint64 flag = readInt64(flagValue);
    // For example, 131073 (owner and start bits) becomes 1.
    if (clearOwner)
        flag &= ~EventBits::OWNER_FLAG;
    event->setFlag(flag);

    const auto int64Field = [&](const QString &key) {
        const QJsonValue value = field(key);
        return value.isUndefined() ? boost::none : boost::optional<qint64>(readInt64(value));
    };
    // The result is 64 bits wide to suit the setters, but the value is held to 32-bit range. A key
    // that is present but unreadable gives 0, not an absent value.
    const auto int32Field = [&](const QString &key) {
        const QJsonValue value = field(key);
        return value.isUndefined() ? boost::none : boost::optional<qint64>(readInt32(value));
    };
    const auto doubleField = [&](const QString &key, bool parseText) {
        const QJsonValue value = field(key);
        return value.isUndefined() ? boost::none : boost::optional<double>(readDouble(value, parseText));
    };
    // Qt's parser turns bytes that are no UTF-8 into lone surrogates; the
    // text is stored as it will be written again.
    const auto textField = [&](const QString &key) {
        const QJsonValue value = field(key);
        return value.isUndefined() ? boost::none
                                   : boost::optional<QString>(QString::fromUtf8(value.toString().toUtf8()));
    };
    event->setTicks(int64Field(KEY_TICKS));
    event->setTicksAux(int64Field(KEY_TICKS_AUX));
    // Only a JSON number counts for the penalty: the text "1.5" gives 0.0 here, whereas X, Y and Z
    // parse it as 1.5.
    event->setPenalty(doubleField(KEY_PENALTY, false));
    event->setRadioSpeed(int64Field(KEY_RADIO_SPEED));
    event->setAux(int64Field(KEY_AUX));
    event->setTimeCorrection(int64Field(KEY_TIME_CORRECTION));
    const boost::optional<QString> extra = textField(KEY_EXTRA);
    // An empty Extra is stored as absent, so write leaves the key out; the device texts below keep
    // an empty string.
    event->setExtra(extra && !extra->isEmpty() ? extra : boost::none);
    event->setAux2(int64Field(KEY_AUX2));
    event->setDeviceId(int64Field(KEY_DEVICE_ID));
    event->setX(doubleField(KEY_X, true));
    event->setY(doubleField(KEY_Y, true));
    event->setZ(doubleField(KEY_Z, true));
    event->setidSync(int32Field(KEY_ID_SYNC));
    event->setSyncOrigin(int32Field(KEY_SYNC_ORIGIN));
    event->setDeviceType(textField(KEY_DEVICE_TYPE));
    event->setDeviceSerialNumber(textField(KEY_DEVICE_SERIAL));
    event->setDeviceVersionNumber(textField(KEY_DEVICE_VERSION));

    received.event = event;
    // An id that is not a text gives an empty receivedId, so hasId has to be judged separately
    // from the text.
    const QJsonValue id = object.value(KEY_ID);
    received.hasId = Utils::isJsonValueValid(id);
    received.receivedId = id.toString();
    return received;
}

// Returns the id in lower case without braces, or an empty string when the text is no usable id.
// Ids that differ only in case or braces therefore compare equal afterwards.
QString normalisedEventId(const QString &received)
{
    QString text = received;
    // Braces are removed only as a pair: 38 characters become 36, while a single brace leaves 37
    // and is refused below.
    if (text.startsWith(QLatin1Char('{')) && text.endsWith(QLatin1Char('}')))
        text = text.mid(1, text.size() - 2);
    // QUuid reads a prefix and ignores what follows: only the whole text counts.
    if (text.size() != 36)
        return QString();
    const QUuid uuid(text);
    const QString canonical = uuid.toString(QUuid::WithoutBraces);
    // Writing the parsed id out again and comparing it with the input catches misplaced hyphens
    // and other text that QUuid might read loosely. Case is ignored because the canonical form is
    // lower case. A null id is refused, which is also what a failed parse gives.
    if (uuid.isNull() || canonical.compare(text, Qt::CaseInsensitive) != 0)
        return QString();
    return canonical;
}

} // namespace EventJson
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

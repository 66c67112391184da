// The timing events of a received "Events" document as the events model
// reads them before it merges them (EventJson::read, behind
// EventsListModelEx::convertJSonArray and convertJSonStringToEvent). Holds
// for any text: an event is read exactly from an object with the five
// required keys; a received id is stored canonical or counts as absent;
// written again and read back an event gives the same fields, 64-bit values
// exact.

#include "fuzzsupport.h"

#include "app/jsontext.h"
#include "app/utils.h"
#include "entities/event.h"
#include "models/eventflagbits.h"
#include "models/eventjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace Wenlo::Vek3;
using DravoFuzz::require;

namespace {

bool present(const QJsonObject &object, const char *key)
{
    return UI::Utils::isJsonValueValid(object.value(QLatin1String(key)));
}

template <class T> bool same(const boost::optional<T> &a, const boost::optional<T> &b)
{
    return bool(a) == bool(b) && (!a || *a == *b);
}

bool sameDouble(const boost::optional<double> &a, const boost::optional<double> &b)
{
    return bool(a) == bool(b) && (!a || *a == *b || (std::isnan(*a) && std::isnan(*b)));
}

bool sameEvent(const Entities::Event &a, const Entities::Event &b)
{
    return a.getBibNumber() == b.getBibNumber() && a.getRun() == b.getRun()
        && a.getPhysicalChannel() == b.getPhysicalChannel() && a.getLogicalChannel() == b.getLogicalChannel()
        && a.getFlag() == b.getFlag() && a.getLastModifiedDate() == b.getLastModifiedDate()
        && same(a.getTicks(), b.getTicks()) && same(a.getTicksAux(), b.getTicksAux())
        && sameDouble(a.getPenalty(), b.getPenalty()) && same(a.getRadioSpeed(), b.getRadioSpeed())
        && same(a.getAux(), b.getAux()) && same(a.getTimeCorrection(), b.getTimeCorrection())
        && same(a.getExtra(), b.getExtra()) && same(a.getAux2(), b.getAux2()) && same(a.getDeviceId(), b.getDeviceId())
        && sameDouble(a.getX(), b.getX()) && sameDouble(a.getY(), b.getY()) && sameDouble(a.getZ(), b.getZ())
        && same(a.getidSync(), b.getidSync()) && same(a.getSyncOrigin(), b.getSyncOrigin())
        && same(a.getDeviceType(), b.getDeviceType()) && same(a.getDeviceSerialNumber(), b.getDeviceSerialNumber())
        && same(a.getDeviceVersionNumber(), b.getDeviceVersionNumber());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Through the reader the links use: it refuses what Qt's parser mishandles.
    const QByteArray bytes = DravoFuzz::bytes(data, size);
    const bool clearOwner = size > 0 && (data[0] & 1);
    const QJsonDocument document = UI::JsonText::read(bytes);
    const QJsonArray elements = document.isArray() ? document.array() : QJsonArray{document.object()};
    for (const QJsonValue &element : elements) {
        const QJsonObject object = element.toObject();
        const UI::EventJson::Received received = UI::EventJson::read(object, clearOwner);
        const bool complete = present(object, "BibNumber") && present(object, "Run")
            && present(object, "PhysicalChannel") && present(object, "LogicalChannel") && present(object, "Flag");
        require(bool(received.event) == complete, "an event is read exactly from an object with the five keys");
        if (!received.event)
            continue;
        if (clearOwner)
            require(!(received.event->getFlag() & UI::EventBits::OWNER_FLAG), "clearOwner drops OWNER_FLAG");
        const QString id = UI::EventJson::normalisedEventId(received.receivedId);
        require(id.isEmpty() || (QUuid(id).toString(QUuid::WithoutBraces) == id && !QUuid(id).isNull()),
                "a received id is canonical or absent", id);

        // Over the wire again, through the text the links send.
        const QString text = UI::Utils::createJsonData(QStringLiteral("Events"), QString(), QString(),
                                                       QJsonArray{UI::EventJson::write(*received.event)}, false);
        QString type, section, envelopeId;
        QJsonArray again;
        require(UI::Utils::parseJsonData(text, type, section, envelopeId, again) && again.size() == 1,
                "a written event is a readable envelope", text);
        const UI::EventJson::Received back = UI::EventJson::read(again.at(0).toObject(), false);
        require(back.event && sameEvent(*back.event, *received.event), "a written event reads back the same", text);
    }
    return 0;
}

#pragma once
// The JSON object of one timing event as the PC-to-PC and serial links carry
// it, and the received event id that both the JSON and the protobuf reader
// normalise alike.
//
// Numbers are written from their 64-bit values and read back exactly (see
// JsonText::write); an optional field that is unset is left out.
//
// Thread rules: none; pure functions.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QJsonObject>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace EventJson {

// The object of event (no race key: every event read belongs to the open race).
QJsonObject write(const Entities::Event &event);

// What a received object holds. event is null when one of "BibNumber",
// "Run", "PhysicalChannel", "LogicalChannel" and "Flag" is missing; its
// idEvent and race are left for the caller. hasId: "idEvent" was present,
// receivedId its text.
struct Received
{
    Entities::EntityPtr<Entities::Event> event;
    bool hasId = false;
    QString receivedId;
};
// clearOwner drops OWNER_FLAG from the received Flag.
Received read(const QJsonObject &object, bool clearOwner);

// A received id as stored: a UUID with or without braces, in either case,
// becomes the lower-case text without braces; anything else (empty text,
// no UUID, the nil UUID) gives an empty text, an id the receiver treats as
// absent.
QString normalisedEventId(const QString &received);

} // namespace EventJson
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

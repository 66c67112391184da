// A board of a received "Displayboards" document
// (DisplayboardsListModelEx::convertJSonToDisplayboard). Holds for any text:
// a board is read only from an object with "RowIndex" and
// "DisplayboardIndex"; its key is always a canonical, non-nil UUID; written
// again and read back it gives the same board.

#include "fuzzsupport.h"

#include "app/jsontext.h"

#include "entities/displayboard.h"
#include "models/displayboardslistmodelex.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <cstddef>
#include <cstdint>

using Wenlo::Vek3::UI::DisplayboardsListModelEx;
using DravoFuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Through the reader the links use: it refuses what Qt's parser mishandles.
    const QJsonDocument document = Wenlo::Vek3::UI::JsonText::read(DravoFuzz::text(data, size).toUtf8());
    const QJsonArray elements = document.isArray() ? document.array() : QJsonArray{document.object()};
    for (const QJsonValue &element : elements) {
        const QJsonObject object = element.toObject();
        const auto board = DisplayboardsListModelEx::convertJSonToDisplayboard(object);
        const bool complete = !object.value(QStringLiteral("RowIndex")).isNull()
            && !object.value(QStringLiteral("RowIndex")).isUndefined()
            && !object.value(QStringLiteral("DisplayboardIndex")).isNull()
            && !object.value(QStringLiteral("DisplayboardIndex")).isUndefined();
        require(bool(board) == complete, "a board is read exactly from an object with both indexes");
        if (!board)
            continue;
        const QString key = board->get_Key();
        require(!QUuid(key).isNull() && QUuid(key).toString(QUuid::WithoutBraces) == key,
                "the key is a canonical UUID", key);
        const QJsonObject written = DisplayboardsListModelEx::convertDisplayboardToJSon(*board);
        const auto again = DisplayboardsListModelEx::convertJSonToDisplayboard(written);
        require(again && again->get_Key() == key && again->getRowIndex() == board->getRowIndex()
                    && again->getDisplayboardIndex() == board->getDisplayboardIndex()
                    && again->getIPAddress() == board->getIPAddress() && again->getData() == board->getData(),
                "a written board reads back the same");
    }
    return 0;
}

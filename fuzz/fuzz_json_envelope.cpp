// The JSON envelope of the network and serial links (Utils::parseJsonData).
// Holds for any text: a refused text leaves every output as it was; an
// accepted one, written again by createJsonData (plain and framed), reads
// back to the same outputs; the bytes as a link hands them over read as
// their text does.

#include "fuzzsupport.h"

#include "app/utils.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

using Wenlo::Vek3::UI::Utils;
using DravoFuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = DravoFuzz::text(data, size);
    const QJsonArray sentinel{QStringLiteral("untouched")};
    QString type = QStringLiteral("#type");
    QString section = QStringLiteral("#section");
    QString id = QStringLiteral("#id");
    QJsonArray array = sentinel;
    const bool accepted = Utils::parseJsonData(text, type, section, id, array);
    QString byteType, byteSection, byteId;
    QJsonArray byteArray;
    require(Utils::parseJsonData(DravoFuzz::bytes(data, size), byteType, byteSection, byteId, byteArray) == accepted,
            "the bytes are accepted as their text is");
    require(!accepted || (byteType == type && byteSection == section && byteId == id && byteArray == array),
            "the bytes read as their text does");
    if (!accepted) {
        require(type == QLatin1String("#type") && section == QLatin1String("#section") && id == QLatin1String("#id")
                    && array == sentinel,
                "a refused envelope leaves the outputs as they were");
        return 0;
    }

    // A missing "ID" reads as empty text; a null id would be given a new UUID.
    const QString sameId = id.isNull() ? QStringLiteral("") : id;
    const QString again = Utils::createJsonData(type, section, sameId, array, false);
    require(!again.isEmpty(), "an accepted envelope can be written again");
    QString type2, section2, id2;
    QJsonArray array2;
    require(Utils::parseJsonData(again, type2, section2, id2, array2), "a written envelope reads back", again);
    require(type2 == type && section2 == section && id2 == sameId && array2 == array,
            "a written envelope reads back to the same outputs", again);

    const QString framed = Utils::createJsonData(type, section, sameId, array, true);
    require(framed.size() == again.size() + 2 && framed.at(0) == QChar(0x09) && framed.at(framed.size() - 1) == QChar(0x02)
                && framed.mid(1, again.size()) == again,
            "the framed form is the text between 0x09 and 0x02");
    return 0;
}

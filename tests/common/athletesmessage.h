#pragma once
// An "Athletes" message of the PC-to-PC link as a peer's bytes, framed: count
// athletes, each with a bib, four texts and no key (about 90 bytes each).
// Written as bytes: a QJsonArray of that many would cost its writer more
// than the link that reads it.

#include <QByteArray>
#include <QString>

namespace DravoTest {

inline QByteArray athletesMessage(const QString &id, int count)
{
    QByteArray data;
    data.reserve(count * 100);
    for (int bib = 1; bib <= count; ++bib) {
        if (bib > 1)
            data += ',';
        data += "{\"BibNumber\":" + QByteArray::number(bib) + ",\"Surname\":\"Surname " + QByteArray::number(bib)
                + "\",\"Name\":\"Name\",\"Nation\":\"ITA\",\"Club\":\"A club of the valley\"}";
    }
    return "\t{\"Data\":[" + data + "],\"Header\":{\"ID\":\"" + id.toUtf8()
           + "\",\"Section\":\"\",\"Type\":\"Athletes\"}}\x02";
}

} // namespace DravoTest

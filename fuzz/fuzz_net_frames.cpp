// The PC-to-PC link's receive framing (NetFrameScanner). Holds for any bytes
// and any split of them into reads: the documents are the same as from one
// read, none holds a TAB or STX or exceeds the cap, and each document that
// reads as an envelope can be framed, scanned and read back unchanged.

#include "fuzzsupport.h"

#include "app/utils.h"
#include "links/netframescanner.h"

#include <QJsonArray>

#include <cstddef>
#include <cstdint>

using Wenlo::Vek3::UI::NetFrameScanner;
using Wenlo::Vek3::UI::Utils;
using DravoFuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose the read size and the cap; the rest is what the peer sends.
    const int step = 1 + data[0] % 64;
    const int cap = 16 + data[1] * 64;
    const QByteArray input = DravoFuzz::bytes(data + 2, size - 2);

    NetFrameScanner whole(cap);
    const QVector<QByteArray> expected = whole.feed(input);
    NetFrameScanner pieces(cap);
    QVector<QByteArray> documents;
    for (int at = 0; at < input.size(); at += step)
        documents += pieces.feed(input.mid(at, step));
    require(documents == expected, "the split into reads does not change the documents");
    require(pieces.pendingBytes() == whole.pendingBytes() && pieces.isInFrame() == whole.isInFrame(),
            "the split into reads does not change what is being gathered");

    for (const QByteArray &document : documents) {
        require(document.size() <= cap, "no document exceeds the cap");
        require(!document.contains(NetFrameScanner::FRAME_START) && !document.contains(NetFrameScanner::FRAME_END),
                "a document holds no frame mark");
        QString type, section, id;
        QJsonArray array;
        if (!Utils::parseJsonData(QString::fromUtf8(document), type, section, id, array))
            continue;
        const QString again = Utils::createJsonData(type, section, id.isNull() ? QStringLiteral("") : id, array, true);
        NetFrameScanner back;
        const QVector<QByteArray> read = back.feed(again.toUtf8());
        require(read.size() == 1, "a framed envelope scans as one document", again);
        QString type2, section2, id2;
        QJsonArray array2;
        require(Utils::parseJsonData(QString::fromUtf8(read.value(0)), type2, section2, id2, array2)
                    && type2 == type && section2 == section && array2 == array,
                "a framed envelope reads back unchanged", again);
    }
    return 0;
}

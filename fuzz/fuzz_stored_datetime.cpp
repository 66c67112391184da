// A date-time read from a race file's text (DateTimeText::fromValue), whose
// stored format is read by hand: for any text of that format's shape the
// date-time is the one QDateTime's own parser gives, and any text reads
// without a crash.

#include "fuzzsupport.h"

#include "orm/datetimetext.h"

#include <QDateTime>
#include <QVariant>

#include <cstddef>
#include <cstdint>

using Wenlo::Vek3::Orm::DateTimeText;
using DravoFuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = DravoFuzz::text(data, size);
    const QDateTime read = DateTimeText::fromValue(QVariant(text));
    if (text.size() != 23 || text.at(10) != QLatin1Char('T') || text.trimmed() != text)
        return 0;
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs).toLocalTime();
    require(read.isValid() == parsed.isValid(), "the stored format is valid where Qt reads it", text);
    if (!parsed.isValid())
        return 0;
    require(read == parsed && read.date() == parsed.date() && read.time() == parsed.time()
                && read.timeSpec() == parsed.timeSpec(),
            "the stored format reads as Qt reads it", text);
    return 0;
}

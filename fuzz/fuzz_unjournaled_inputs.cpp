// The second journal (UnjournaledInputsFile), read back at the start: any
// bytes give rows that each have an id and a flag, and what is read writes
// and reads again as the same rows.

#include "fuzzsupport.h"

#include "entities/race.h"
#include "intake/unjournaledinputsfile.h"

#include <cstddef>
#include <cstdint>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using DravoFuzz::require;

namespace {

// Puts the rows into text so that two lists can be compared by value, since each reading makes its
// own row objects. An absent optional field is written as "-", which keeps it apart from a stored
// 0.
QString describe(const QList<Entities::EntityPtr<Entities::Event>> &rows)
{
    QStringList lines;
    for (const auto &row : rows) {
        // A row may have no race; its place then stays empty.
        const auto race = row->getidRace();
        // The first call fills %1 and %2 together, and each later one fills the lowest marker
        // left, so the order of the calls is the order of the fields. The penalty is written with
        // 17 significant digits, enough to tell any two different doubles apart.
        lines << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11|%12")
                     .arg(row->getidEvent().toString(), race ? race->getidRace().toString() : QString())
                     .arg(row->getBibNumber())
                     .arg(row->getTicks() ? QString::number(*row->getTicks()) : QStringLiteral("-"))
                     .arg(row->getTicksAux() ? QString::number(*row->getTicksAux()) : QStringLiteral("-"))
                     .arg(row->getPhysicalChannel())
                     .arg(row->getLogicalChannel())
                     .arg(row->getPenalty() ? QString::number(*row->getPenalty(), 'g', 17) : QStringLiteral("-"))
                     .arg(row->getRadioSpeed() ? QString::number(*row->getRadioSpeed()) : QStringLiteral("-"))
                     .arg(row->getAux() ? QString::number(*row->getAux()) : QStringLiteral("-"))
                     .arg(row->getFlag())
                     .arg(row->getDeviceId() ? QString::number(*row->getDeviceId()) : QStringLiteral("-"));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QList<Entities::EntityPtr<Entities::Event>> rows =
        UnjournaledInputsFile::rowsOf(DravoFuzz::bytes(data, size));
    for (const auto &row : rows)
        require(!row->getidEvent().toString().isEmpty(), "a row has its id");
    const QList<Entities::EntityPtr<Entities::Event>> again =
        UnjournaledInputsFile::rowsOf(UnjournaledInputsFile::document(rows));
    // The number and order of the rows count too, as each row is one line of the text.
    require(describe(again) == describe(rows), "what is read writes and reads again as itself");
    return 0;
}

/*
 * Builds the cell text for a logical channel in one of three ways and prints it as a single piece.
 * Vintage-car races are handled first and number every channel by parity; otherwise a fixed name
 * is used if the channel has one, and the LAP number if not.
 */
#include "printouts/logiccell.h"

#include "entities/vek3enum.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The number is padded to three places, so channel 12 gives " LAP 12 |", nine characters wide.
const Printer::FormatText LAP_CELL = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", " LAP%3.1u |", "");

// The cells with a name of their own; empty for a numbered channel.
QString namedCell(uint logicalChannel)
{
    switch (logicalChannel) {
    case Vek3Enum::QSTART:
        return Printer::tr(" START  |");
    case Vek3Enum::QMANUAL:
        return Printer::tr(" MANUAL |");
    case Vek3Enum::QLAP_GENERIC:
        return Printer::tr(" LAP  0 |");
    case Vek3Enum::QNOT_ASSIGNED:
        return Printer::tr(" N.ASS  |");
    case Vek3Enum::QSTOP:
        return Printer::tr(" STOP   |");
    // The numbered cell would print "LAP65534", wider than the column.
    case Vek3Enum::QAUX:
        return Printer::tr(" AUX    |");
    default:
        return QString();
    }
}

} // namespace

void printLogicCell(Printer &printer, uint logicalChannel, bool vintageCars, const char *lineEnd)
{
    if (vintageCars) {
        // Each even channel and the odd one after it share a number: channel 4 prints as T 3 and
        // channel 5 as M 3, since both give 4 / 2 + 1 and 5 / 2 + 1 = 3.
        const QString kind = logicalChannel % 2 != 0 ? Printer::tr("M", "Manual") : Printer::tr("T", "Tube");
        // The translated letter becomes part of a printf format, where a bare percent sign would
        // be read as a conversion.
        const QByteArray format = QByteArray("  ") + formatLiteral(kind) + " %u   |" + lineEnd;
        printer.printFormattedText(1, 2, format.constData(), logicalChannel / 2 + 1);
        return;
    }
    const QString named = namedCell(logicalChannel);
    if (!named.isEmpty()) {
        printer.printText(1, 2, named + QLatin1String(lineEnd));
        return;
    }
    printer.printFormattedText(1, 2, (Printer::trFormat(LAP_CELL) + lineEnd).constData(), logicalChannel);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

// The release header printed at start-up: the product line, the version
// with its build date, and the radio channel with its group-id bits. Each
// piece takes the printer mutex on its own.

#include "app/application.h"
#include "printouts/listprintout.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr uint RADIO_CHANNEL_BITS = 7;

} // namespace

void Printer::printReleaseVersion()
{
    const QSharedPointer<Application> application = applicationPointer;
    if (!application)
        return;
    const QString lineEnd = QStringLiteral("\r\n");
    printText(1, 2, printoutProductLine() + lineEnd);
    printText(1, 2, tr("Version") + QLatin1Char(' ') + application->getVersionNumber(true) + lineEnd);
    printText(1, 2, tr("of ") + application->getAppBuildDate() + lineEnd);
    printLineFeed(1);
    QByteArray bits;
    for (uint bit = 0; bit < RADIO_CHANNEL_BITS; ++bit)
        bits += application->getRadioChannelBit(bit) != 0 ? '1' : '0';
    const QByteArray format =
        formatLiteral(tr("Ostrel Ch.")) + "/" + formatLiteral(tr("Group Id")) + ":\r\n%d (%s)";
    printFormattedText(1, 2, format.constData(), int(application->radioChannel()), bits.constData());
    printLineFeed(2);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

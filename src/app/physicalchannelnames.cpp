/*
 * Builds one map from channel code to display name, block by block: translated line and key names,
 * wired and radio Pennet inputs, sixteen-channel banks and some single codes. Each block derives
 * its codes from a base plus an offset, and an insert under a code already present would replace
 * the earlier name. The padding blanks are part of the texts, so a changed text needs its width
 * counted again.
 */
#include "app/physicalchannelnames.h"

#include "entities/vek3enum.h"

#include <QCoreApplication>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Must equal the literal context in the entries below, which lupdate reads from the source;
// otherwise translate() finds no translation and returns the English text.
const char *const TRANSLATION_CONTEXT = "Wenlo::Vek3::UI::Application";

// The position decides the channel: entry n, counted from 0, gets code QSTART_LINE + n, so an
// insertion shifts every name after it.
const char *const LINE_AND_KEY_NAMES[] = {
    QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Line  Start"),
    QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Line  Lap  "),
    QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Line  Stop "),
    QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Line  Aux  "),
    QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Key   Start"),
    QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Key   Lap  "),
    QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Key   Stop "),
    QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Key   Aux  "),
    QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Auto  Start"),
    QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Keyb. Start"),
    QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Keyb. Lap  "),
    QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Application", "Keyb. Stop "),
};

constexpr int PNTR_BANKS = 16;
constexpr int ENCODER_CODE = 192;
constexpr int NET_CODE = 208;
constexpr int NET_INPUTS = 8;
constexpr int GPS_CODE = 219;
constexpr int UNNAMED_FIRST = 220;
constexpr int UNNAMED_LAST = 223;

// Start at offset 0, laps 1 to E (hexadecimal), stop at offset 15.
void addSixteenChannelBank(QMap<int, QString> &names, int first, const QString &prefix)
{
    names.insert(first, prefix + QStringLiteral(" Start"));
    // Laps take offsets 1 to 14; lap 10 prints as A, so the number stays one character wide.
    for (int lap = 1; lap < CHANNEL_BANK_SIZE - 1; ++lap)
        names.insert(first + lap, prefix + QStringLiteral(" Lap ") + QString::number(lap, 16).toUpper());
    names.insert(first + CHANNEL_BANK_SIZE - 1, prefix + QStringLiteral(" Stop "));
}

} // namespace

QMap<int, QString> buildPhysicalChannelNames()
{
    QMap<int, QString> names;
    names.insert(Vek3Enum::QDUMMY_PHYSICAL_CHANNEL, QString());
    int key = Vek3Enum::QSTART_LINE;
    for (const char *name : LINE_AND_KEY_NAMES)
        names.insert(key++, QCoreApplication::translate(TRANSLATION_CONTEXT, name));

    for (int bank = 0; bank < PENNET_DEVICES; ++bank) {
        // Bank 2, input 3 is QPNT0_CODE + 34; this loop leaves offsets 8 to 15 of each bank
        // without a name.
        for (int input = 1; input <= PENNET_INPUTS; ++input)
            names.insert(Vek3Enum::QPNT0_CODE + CHANNEL_BANK_SIZE * bank + input - 1,
                         QStringLiteral("PNT %1 In %2 ").arg(bank).arg(input));
    }

    addSixteenChannelBank(names, Vek3Enum::QRADIO_CODE, QStringLiteral("Rad 1"));
    addSixteenChannelBank(names, ENCODER_CODE, QStringLiteral("ENC  "));
    for (int input = 0; input < NET_INPUTS; ++input)
        names.insert(NET_CODE + input, QStringLiteral("NET   N %1  ").arg(input));
    names.insert(Vek3Enum::QRADIO_MODEM_CODE, QStringLiteral("Radio Modem"));
    names.insert(Vek3Enum::QPC_CODE, QStringLiteral("PC "));
    names.insert(Vek3Enum::QSMS_CODE, QStringLiteral("SMS"));
    names.insert(GPS_CODE, QStringLiteral("GPS"));
    for (int unnamed = UNNAMED_FIRST; unnamed <= UNNAMED_LAST; ++unnamed)
        names.insert(unnamed, QString());
    addSixteenChannelBank(names, Vek3Enum::QRADIO_SER_A, QStringLiteral("Rad A"));
    addSixteenChannelBank(names, Vek3Enum::QRADIO_SER_B, QStringLiteral("Rad B"));
    addSixteenChannelBank(names, Vek3Enum::QRADIO_SER_C, QStringLiteral("Rad C"));
    addSixteenChannelBank(names, Vek3Enum::QRADIO2_CODE, QStringLiteral("Rad 2"));

    for (int bank = 1; bank <= PNTR_BANKS; ++bank) {
        // Banks count from 1 here: bank 16, input 12 is QPNT0_RADIO_CODE + 251. The width of -2
        // pads on the right, giving "PNTR1  In1 " and "PNTR16 In12".
        for (int input = 1; input <= PENNET_RADIO_INPUTS; ++input)
            names.insert(Vek3Enum::QPNT0_RADIO_CODE + CHANNEL_BANK_SIZE * (bank - 1) + input - 1,
                         QStringLiteral("PNTR%1 In%2")
                             .arg(bank, -2, 10, QLatin1Char(' '))
                             .arg(input, -2, 10, QLatin1Char(' ')));
    }

    addSixteenChannelBank(names, Vek3Enum::QBT_DEVICE_CODE, QStringLiteral("BT   "));
    return names;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

#include "programs/swimming/swimmingconfigurations.h"

#include "entities/vek3enum.h"

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace SwimmingConfigurations {

namespace {

const std::array<const char *, COUNT> CODES = {"SW_MA", "SW_A1", "SW_A2", "SW_AS", "SW_M3",
                                              "SW_M6", "SW_RO", "SW_RN", "SW_CL"};

constexpr int WIRED_FIRST_BANK = 16;
constexpr int WIRED_LAST_BANK = 160;
constexpr int WIRED_INPUTS = 8;
constexpr int RADIO_FIRST_BANK = 288;
constexpr int RADIO_LAST_BANK = 528;
constexpr int RADIO_INPUTS = 12;
constexpr int BANK_STEP = 16;
constexpr int LANES = SWEnum::QMAX_CORSIE;
constexpr int SIDE_2 = 100;
constexpr int MANUAL = 10;
constexpr int TOUCHPAD = 30;
constexpr int START_PAD = 50;
constexpr int MANUAL_2 = 70;
constexpr int MANUAL_3 = 90;

// Lanes in pairs per bank (manual, touchpad): four lanes to a bank.
void pairs(QMap<int, uint> &map, int firstBank, int offset)
{
    for (int lane = 1; lane <= LANES; ++lane) {
        const int input = firstBank + BANK_STEP * ((lane - 1) / 4) + 2 * ((lane - 1) % 4);
        map[input] = uint(offset + MANUAL + lane);
        map[input + 1] = uint(offset + TOUCHPAD + lane);
    }
}

// Lanes in triples per half bank: two lanes to a bank.
void triples(QMap<int, uint> &map, int firstBank, int offset, int second, int third)
{
    for (int lane = 1; lane <= LANES; ++lane) {
        const int input = firstBank + BANK_STEP * ((lane - 1) / 2) + 4 * ((lane - 1) % 2);
        map[input] = uint(offset + MANUAL + lane);
        map[input + 1] = uint(offset + second + lane);
        map[input + 2] = uint(offset + third + lane);
    }
}

void rowing(QMap<int, uint> &map)
{
    struct Point
    {
        int bank;
        uint logical;
    };
    const std::array<Point, 4> wired = {{{16, STOP_CHANNEL}, {48, 3}, {80, 2}, {112, 1}}};
    for (const Point &point : wired) {
        for (int input = 0; input < 8; ++input)
            map[point.bank + input] = point.logical;
        map[point.bank + 16] = point.logical;
        map[point.bank + 17] = point.logical;
        for (int input : {18, 19, 23})
            map[point.bank + input] = START_CHANNEL;
    }
    for (int input = 0; input < WIRED_INPUTS; ++input) {
        map[144 + input] = START_CHANNEL;
        map[160 + input] = START_CHANNEL;
    }
    const std::array<Point, 4> radio = {{{288, STOP_CHANNEL}, {304, 3}, {320, 2}, {336, 1}}};
    for (const Point &point : radio) {
        for (int input = 0; input < LANES; ++input)
            map[point.bank + input] = point.logical;
        map[point.bank + 10] = START_CHANNEL;
        map[point.bank + 11] = START_CHANNEL;
    }
}

} // namespace

QString code(int configuration)
{
    if (configuration < 0 || configuration >= COUNT)
        return QString();
    return QLatin1String(CODES.at(std::size_t(configuration)));
}

boost::optional<SWEnum::Configuration> fromCode(const QString &text)
{
    for (int n = 0; n < COUNT; ++n) {
        if (text == QLatin1String(CODES.at(std::size_t(n))))
            return SWEnum::Configuration(n);
    }
    return boost::none;
}

bool isRowing(int configuration)
{
    return configuration == SWEnum::CONFIGURAZIONE_CANOTTAGGIO
        || configuration == SWEnum::CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI;
}

bool isOnlyManual(int configuration)
{
    return configuration != SWEnum::CONFIGURAZIONE_AUTOMATICO_1_LATO
        && configuration != SWEnum::CONFIGURAZIONE_AUTOMATICO_2_LATI
        && configuration != SWEnum::CONFIGURAZIONE_AUTOMATICO_2_LATI_START;
}

uint totalSides(int configuration)
{
    return configuration == SWEnum::CONFIGURAZIONE_AUTOMATICO_2_LATI
                   || configuration == SWEnum::CONFIGURAZIONE_AUTOMATICO_2_LATI_START
                   || configuration == SWEnum::CONFIGURAZIONE_3_MANUALI_2_LATI
               ? 2
               : 1;
}

Preset preset(int configuration)
{
    Preset p;
    switch (configuration) {
    case SWEnum::CONFIGURAZIONE_MANUALE:
    case SWEnum::CONFIGURAZIONE_3_MANUALI_1_LATO:
    case SWEnum::CONFIGURAZIONE_3_MANUALI_2_LATI:
        p.timePrecision = Vek3Enum::TIME_PRECISION_DEC;
        p.precisionStep = 5000;
        p.roundingThreshold = 2500;
        p.deltaManual = configuration == SWEnum::CONFIGURAZIONE_MANUALE ? 0 : 20;
        p.standardSpecialLengths = true;
        break;
    case SWEnum::CONFIGURAZIONE_CANOTTAGGIO:
        p.timePrecision = Vek3Enum::TIME_PRECISION_MIL;
        p.precisionStep = 50;
        p.poolLength = 500;
        p.standardSpecialLengths = true;
        p.isAssignRowingEventsOnlyToCurrentRun = false;
        break;
    default:
        p.timePrecision = Vek3Enum::TIME_PRECISION_CEN;
        p.precisionStep = 500;
        p.autoManual = 5;
        p.autoTouchpad = 5;
        p.deltaManual = 3;
        p.poolLength = configuration == SWEnum::CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI ? 2000 : 25;
        p.isUsingSpecialLength = false;
        if (configuration == SWEnum::CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI)
            p.isAssignRowingEventsOnlyToCurrentRun = true;
        break;
    }
    return p;
}

bool isLaneChannel(uint logical)
{
    return logical >= 11 && logical <= 200;
}

int laneOfChannel(uint logical)
{
    const int lane = int(logical % 10);
    return lane == 0 ? 10 : lane;
}

QMap<int, uint> channelMap(int configuration)
{
    QMap<int, uint> map;
    for (int bank = WIRED_FIRST_BANK; bank <= WIRED_LAST_BANK; bank += BANK_STEP) {
        for (int input = 0; input < WIRED_INPUTS; ++input)
            map.insert(bank + input, NOT_ASSIGNED);
    }
    for (int bank = RADIO_FIRST_BANK; bank <= RADIO_LAST_BANK; bank += BANK_STEP) {
        for (int input = 0; input < RADIO_INPUTS; ++input)
            map.insert(bank + input, NOT_ASSIGNED);
    }
    switch (configuration) {
    case SWEnum::CONFIGURAZIONE_MANUALE:
        for (int lane = 1; lane <= 8; ++lane)
            map[15 + lane] = uint(30 + lane);
        map[32] = 39;
        map[33] = 40;
        break;
    case SWEnum::CONFIGURAZIONE_AUTOMATICO_1_LATO:
        pairs(map, 16, 0);
        break;
    case SWEnum::CONFIGURAZIONE_AUTOMATICO_2_LATI:
        pairs(map, 16, 0);
        pairs(map, 64, SIDE_2);
        break;
    case SWEnum::CONFIGURAZIONE_AUTOMATICO_2_LATI_START:
        triples(map, 16, 0, TOUCHPAD, START_PAD);
        triples(map, 96, SIDE_2, TOUCHPAD, START_PAD);
        break;
    case SWEnum::CONFIGURAZIONE_3_MANUALI_1_LATO:
        triples(map, 16, 0, MANUAL_2, MANUAL_3);
        break;
    case SWEnum::CONFIGURAZIONE_3_MANUALI_2_LATI:
        triples(map, 16, 0, MANUAL_2, MANUAL_3);
        triples(map, 96, SIDE_2, MANUAL_2, MANUAL_3);
        for (int input = 288; input <= 297; ++input)
            map[input] = STOP_CHANNEL;
        // 299 and 300 give the start here, not 298 and 299 as in rowing.
        map[299] = START_CHANNEL;
        map[300] = START_CHANNEL;
        break;
    case SWEnum::CONFIGURAZIONE_CANOTTAGGIO:
        rowing(map);
        break;
    case SWEnum::CONFIGURAZIONE_CLIMBING:
        for (int n = 0; n < 4; ++n) {
            map[16 + n] = uint(1 + n);
            map[20 + n] = uint(31 + n);
        }
        break;
    default:
        break;
    }
    return map;
}

} // namespace SwimmingConfigurations
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

/*
 * Gives names to the numbers shared across the program: channels, ranking and display choices,
 * precisions, key codes, event flags and limits. Each Q_ENUM makes its keys readable by name
 * through the meta-object, and no instance data is involved. Some enumerations hold one choice,
 * others hold bits to combine, and a few are quantities or limits. Equal numbers recur in
 * different enumerations with different meanings, so a value can be read only together with the
 * enumeration it belongs to. As the numbers are stored, changing an existing one would alter the
 * meaning of saved data.
 */
#pragma once
// The program-wide vocabulary of numbers. Entities and tables store these
// values as plain 64-bit integers; QML reads them as Vek3Enum.<KEY> of the
// type registered under "tessaro.Vek3" 1.0. The enumerations are deliberately
// plain Q_ENUMs, never Q_FLAGs, also the bit sets: code combines them as ints.
// Key order is the meta-object's order, which is not always value order.

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Keys are unscoped and share this class's scope, so a new key must differ from those of every
// enumeration here, not just its own.
class Vek3Enum : public QObject
{
    Q_OBJECT
public:
    explicit Vek3Enum(QObject *parent = nullptr) : QObject(parent) {}

    enum VersionType {
        STANDARD_VERSION = 0,
        SORVIK_VERSION = 1,
        VINTAGE_CARS_TRAINING_VERSION = 2
    };
    Q_ENUM(VersionType)

    enum RaceStatus {
        // Zero is an old race, so a zeroed status does not mean a new one.
        OLD_RACE = 0,
        NEW_RACE = 1,
        RECALLED_RACE = 2
    };
    Q_ENUM(RaceStatus)

    // Markers just below 65536 so they fit an unsigned 16-bit field; laps past
    // 8 carry their number up to QMAX_LAP_NUMBER.
    enum QLogicalChannel {
        // Codes 1 to 8 equal their lap number, and higher laps continue the same way, so lap 12 is
        // simply 12 without a key.
        QSTART = 0,
        QLAP1 = 1,
        QLAP2 = 2,
        QLAP3 = 3,
        QLAP4 = 4,
        QLAP5 = 5,
        QLAP6 = 6,
        QLAP7 = 7,
        QLAP8 = 8,
        // The lowest marker, 65517, lies above the top lap number 0xF000 = 61440, so a lap can
        // never be mistaken for a marker. Keep new markers above that limit.
        QNO_LOGICAL_CHANNEL = 65531,
        QNOT_ASSIGNED = 65533,
        QAUX = 65534,
        // The largest unsigned 16-bit value. In a signed 16-bit field it would turn into -1, the
        // same as QEMPTY_DATA.
        QSTOP = 65535,
        // A test for laps from 1 to QMAX_LAP_NUMBER does not catch this key; it needs its own
        // comparison.
        QLAP_GENERIC = 65526,
        QMANUAL = 65525,
        // A second start code, far from QSTART's 0, so testing for QSTART alone misses it.
        QSTART2 = 65522,
        QSWIMMING_LAP_ADDED = 65519,
        QSWIMMING_LAP_REMOVED = 65518,
        QSWIMMING_BALANCE = 65517
    };
    Q_ENUM(QLogicalChannel)

    enum Vek3Limits {
        QMAX_LAP_NUMBER = 0xF000,
        QMAX_RUN_NUMBER = 999,
        // Negative, so it survives only in signed storage; an unsigned 16-bit field would turn it
        // into 65535, which is QSTOP.
        QEMPTY_DATA = -1,
        QMAX_LAP_RADIO = 15,
        // Fits an unsigned 16-bit field but not a signed one, whose top is 32767.
        QMAX_ATHLETE_NUMBER = 59999
    };
    Q_ENUM(Vek3Limits)

    // From 16 up, banks of 16 codes (one per remote device or radio link);
    // a bank's code is its first code.
    enum QPhysicalChannel {
        QDUMMY_PHYSICAL_CHANNEL = 0,
        QSTART_LINE = 1,
        QLAP_LINE = 2,
        QSTOP_LINE = 3,
        QAUX_LINE = 4,
        // Each key code is its line code plus 4: start 1 and 5, lap 2 and 6, stop 3 and 7, aux 4
        // and 8.
        QSTART_KEY = 5,
        QLAP_KEY = 6,
        QSTOP_KEY = 7,
        QAUX_KEY = 8,
        // Clearing the low four bits of a bank's code gives the bank, and the low bits give the
        // position: 37 is bank 32 (QPNT1_CODE), position 5.
        QPNT0_CODE = 16,
        QPNT1_CODE = 32,
        QPNT2_CODE = 48,
        QPNT3_CODE = 64,
        QPNT4_CODE = 80,
        QPNT5_CODE = 96,
        QPNT6_CODE = 112,
        QPNT7_CODE = 128,
        QPNT8_CODE = 144,
        QPNT9_CODE = 160,
        QRADIO_CODE = 176, // 176 start, 177..190 laps 1..14, 191 stop
        // This code and the next two are single codes, not bank starts. Rounding 217 down to a
        // multiple of 16 gives 208, which has no key, so compare these exactly.
        QRADIO_MODEM_CODE = 216,
        QPC_CODE = 217,
        QSMS_CODE = 218,
        QRADIO_SER_A = 224,
        QRADIO_SER_B = 240,
        QRADIO_SER_C = 256,
        QRADIO2_CODE = 272,
        // The digit is hexadecimal and the bank is 288 + 16 * digit: digit 9 gives 432, digit F
        // gives 288 + 240 = 528.
        QPNT0_RADIO_CODE = 288,
        QPNT1_RADIO_CODE = 304,
        QPNT2_RADIO_CODE = 320,
        QPNT3_RADIO_CODE = 336,
        QPNT4_RADIO_CODE = 352,
        QPNT5_RADIO_CODE = 368,
        QPNT6_RADIO_CODE = 384,
        QPNT7_RADIO_CODE = 400,
        QPNT8_RADIO_CODE = 416,
        QPNT9_RADIO_CODE = 432,
        QPNTA_RADIO_CODE = 448,
        QPNTB_RADIO_CODE = 464,
        QPNTC_RADIO_CODE = 480,
        QPNTD_RADIO_CODE = 496,
        QPNTE_RADIO_CODE = 512,
        QPNTF_RADIO_CODE = 528,
        QBT_DEVICE_CODE = 544,
        // First number after the Bluetooth bank, 544 + 16, so it works as an exclusive upper
        // bound.
        QLAST_CODE = 560,
        // Same number as QSTOP in QLogicalChannel; physical and logical codes must not be compared
        // with each other.
        QNO_PHYSICAL_CHANNEL = 65535
    };
    Q_ENUM(QPhysicalChannel)

    enum RankDisplayMode {
        RANK_RUN = 0,
        RANK_TOTAL = 1,
        RANK_LAP = 2,
        RANK_AVG_SPEED = 3,
        RANK_AVG_SPEED_ST = 4,
        RANK_RADIO_SPEED = 5,
        RANK_CHALLENGE_RUN = 6,
        RANK_CHALLENGE_TOTAL = 7
    };
    Q_ENUM(RankDisplayMode)

    enum SpeedUnit {
        SPEED_UNIT_MS = 0,
        SPEED_UNIT_KMH = 1,
        SPEED_UNIT_MPH = 2,
        SPEED_UNIT_KNT = 3
    };
    Q_ENUM(SpeedUnit)

    enum SpeedMaxRange {
        M_CM = 0,
        KM_M = 1
    };
    Q_ENUM(SpeedMaxRange)

    enum RankingType {
        // Selects which of the sub-type enumerations applies, for example RankingSubTypeSpeed for
        // RANK_TYPE_SPEED.
        RANK_TYPE_ARRIVAL_TIME = 0,
        RANK_TYPE_INTERMEDIATE = 1,
        RANK_TYPE_SPEED = 2,
        RANK_TYPE_TIME_LIST = 3,
        RANK_TYPE_BIB_NUMBER = 4,
        RANK_TYPE_RIDUZOREV = 5,
        RANK_TYPE_CHALLENGE = 6
    };
    Q_ENUM(RankingType)

    enum RankingSubTypeTime {
        // Sub-types restart at 0 for each kind of ranking: 0 is total here, lap for intermediates
        // and average speed for speeds. Store or pass the ranking type along with it.
        RANK_SUB_TYPE_TOTAL = 0,
        RANK_SUB_TYPE_RUN = 1,
        RANK_SUB_TYPE_BIB_NUMBER = 2,
        RANK_SUB_TYPE_ALL_TIMES = 3,
        // One past the last sub-type, hence the count; it must grow when a sub-type is added. The
        // other MAX_ keys of the ranking sub-types and colours work alike.
        MAX_RANK_SUB_TYPE_TIME = 4
    };
    Q_ENUM(RankingSubTypeTime)

    enum RankingSubTypeIntermediate {
        RANK_SUB_TYPE_LAP = 0,
        RANK_SUB_TYPE_SPLIT_RUN = 1,
        RANK_SUB_TYPE_SPLIT_TOTAL = 2,
        MAX_RANK_SUB_TYPE_LAP = 3
    };
    Q_ENUM(RankingSubTypeIntermediate)

    enum RankingSubTypeSpeed {
        RANK_SUB_TYPE_AVERAGE_SPEED = 0,
        RANK_SUB_TYPE_AVERAGE_SPEED_ST = 1,
        RANK_SUB_TYPE_RADIO_SPEED = 2,
        MAX_RANK_SUB_TYPE_SPEED = 3
    };
    Q_ENUM(RankingSubTypeSpeed)

    enum RankingColor {
        RANK_NO_COLOR = 0,
        RANK_TRACK_R = 1,
        RANK_TRACK_B = 2,
        MAX_RANK_COLOR = 3
    };
    Q_ENUM(RankingColor)

    enum DateFormat {
        DATE_FORMAT_DD_MM_YYYY = 0,
        DATE_FORMAT_MM_DD_YYYY = 1,
        DATE_FORMAT_DD_MM_YYYY_POINT = 2,
        DATE_FORMAT_DD_MM_YYYY_LINE = 3
    };
    Q_ENUM(DateFormat)

    enum TimeFormat {
        TIME_FORMAT_24_H = 0,
        TIME_FORMAT_12_H = 1
    };
    Q_ENUM(TimeFormat)

    // How equal results are numbered.
    enum RankType {
        // In the usual sense of these terms, results 10, 20, 20, 30 rank as 1, 2, 3, 4 when
        // ordinal, 1, 2, 2, 4 in competition ranking and 1, 2, 2, 3 when dense.
        ORDINAL = 0,
        COMPETITION = 1,
        DENSE = 2
    };
    Q_ENUM(RankType)

    enum TieMode {
        TIE_FIRST_HIGHER = 0,
        TIE_FIRST_LOWER = 1,
        TIE_ARRIVAL_ORDER = 2
    };
    Q_ENUM(TieMode)

    // Not a count of decimals: the race turns it into a step of 20 us ticks
    // (SEC 50000, DEC 5000, CEN 500, MIL 50, DMIL 5). 4 names nothing.
    enum TimePrecision {
        // A larger code is a coarser time. CEN becomes 500 ticks, and 500 * 20 us = 10 ms; a
        // zeroed setting means the finest step, DMIL.
        TIME_PRECISION_SEC = 5,
        TIME_PRECISION_DEC = 3,
        TIME_PRECISION_CEN = 2,
        TIME_PRECISION_MIL = 1,
        TIME_PRECISION_DMIL = 0
    };
    Q_ENUM(TimePrecision)

    // The value is itself the step in ticks.
    enum PointPrecision {
        // Not interchangeable with TimePrecision: TIME_PRECISION_CEN used here would be a step of
        // 2 ticks, not 500. The tenths key comes last, so a list built in key order is not sorted
        // by step.
        POINT_PRECISION_UNIT = 50000,
        POINT_PRECISION_CEN = 500,
        POINT_PRECISION_MIL = 50,
        POINT_PRECISION_DEC = 5000
    };
    Q_ENUM(PointPrecision)

    enum PenaltyMode {
        NO_PENALTY = 0,
        PENALTY_MODE_POINT = 1,
        PENALTY_MODE_TIME = 2
    };
    Q_ENUM(PenaltyMode)

    enum PenaltyOrder {
        PENALTY_DESC = 0,
        PENALTY_ASC = 1
    };
    Q_ENUM(PenaltyOrder)

    enum ReferenceTimeType {
        TEMPO_DI_RIFERIMENTO_LAP = 0,
        TEMPO_DI_RIFERIMENTO_SPLIT = 1,
        TEMPO_DI_RIFERIMENTO_ORA = 2,
        MAX_TEMPO_RIFERIMENTO = 3
    };
    Q_ENUM(ReferenceTimeType)

    enum DisplayMode {
        SHOW_MANCHE = 0,
        SHOW_TOTAL = 1,
        SHOW_LAP = 2,
        SHOW_COUNTDOWN = 3,
        SHOW_GROUP = 4,
        SHOW_RIDUZOREV = 5,
        SHOW_GAP = 6,
        SHOW_FORERUNNER = 7,
        // "No mode" is 8, not 0; a zeroed field selects SHOW_MANCHE.
        NO_DISPLAY_MODE = 8
    };
    Q_ENUM(DisplayMode)

    enum LastLapsMode {
        NO_TAKE_LAPS = 0,
        TAKE_LAPS = 1,
        TAKE_LAPS_WITHOUT = 2,
        TAKE_LAPS_ALL = 3,
        TAKE_LAPS_WITHOUT_ALL = 4
    };
    Q_ENUM(LastLapsMode)

    enum PenaltyPointVisualizationMode {
        PEN = 0,
        PTS = 1
    };
    Q_ENUM(PenaltyPointVisualizationMode)

    // Qt key codes; the device's own keys are mapped onto function keys.
    enum QKeys {
        QNO_KEY = 0,
        // Digit keys are their character codes, so subtracting QKEY_0 gives the digit: 55 - 48 =
        // 7.
        QKEY_0 = 48,
        QKEY_1 = 49,
        QKEY_2 = 50,
        QKEY_3 = 51,
        QKEY_4 = 52,
        QKEY_5 = 53,
        QKEY_6 = 54,
        QKEY_7 = 55,
        QKEY_8 = 56,
        QKEY_9 = 57,
        QKEY_SPACE = 0xA0, // not the space bar's 32
        QKEY_ESCAPE = 0x01000000,
        QKEY_BACK = 0x01000003,
        // Qt reports the keypad's Enter and the main Return as different keys, so confirming input
        // means handling both.
        QKEY_ENTER = 0x01000005,
        QKEY_RETURN = 0x01000004,
        QKEY_ARR_UP = 0x01000013,
        QKEY_ARR_DOWN = 0x01000015,
        QKEY_ARR_LEFT = 0x01000012,
        QKEY_ARR_RIGHT = 0x01000014,
        QKEY_F1 = 0x01000030,
        QKEY_F2 = 0x01000031,
        QKEY_F3 = 0x01000032,
        QKEY_F4 = 0x01000033,
        QKEY_F5 = 0x01000034,
        QKEY_F6 = 0x01000035,
        QKEY_F7 = 0x01000036,
        QKEY_F8 = 0x01000037,
        QKEY_F9 = 0x01000038,
        QKEY_MENU = 0x01000055,
        QKEY_ALT = 0x01000023,
        // Not the letter key, whose Qt code is 65; QKEY_A to QKEY_F take the consecutive codes of
        // F10 to F15.
        QKEY_A = 0x01000039, // F10
        QKEY_B = 0x0100003A,
        QKEY_C = 0x0100003B,
        QKEY_D = 0x0100003C,
        QKEY_E = 0x0100003D,
        QKEY_F = 0x0100003E,
        QKEY_BDISP = 0x0100003F, // F16
        QKEY_MIC = 0x01000022, // Meta
        QKEY_PAPER = 0x01020002,
        QKEY_PAUSE = 0x01000008,
        QKEY_LIGHT = 0x01000026, // Scroll Lock
        // From here the LK and TMP codes alternate up to F24, each TMP code being its LK code plus
        // 1.
        QKEY_LK_START = 0x01000040, // F17
        QKEY_TMP_START = 0x01000041,
        QKEY_LK_STOP = 0x01000042,
        QKEY_TMP_STOP = 0x01000043,
        QKEY_LK_LAP = 0x01000044,
        QKEY_TMP_LAP = 0x01000045,
        QKEY_LK_AUX = 0x01000046,
        QKEY_TMP_AUX = 0x01000047, // F24
        QKEY_ON_OFF = 0x010000B7,
        QKEY_SPECIAL = 0x010000D2
    };
    Q_ENUM(QKeys)

    // Option bits of the fixed-width time formatter.
    enum QTimeFormatMode {
        // Single bits to be joined with |; the last key is such a combination, 16384 + 32 = 16416,
        // so test it by comparing both bits, not for non-zero.
        QFMT_RUNNING = 8192,
        QFMT_CRONO = 16384,
        QFMT_GAP = 32768,
        QRIGHT_OVERWRITE = 32,
        QLEFT_OVERWRITE = 64,
        QRIGHT_SPACES = 128,
        QFMT_CRONO_RIGHT_OVERWRITE = QFMT_CRONO | QRIGHT_OVERWRITE
    };
    Q_ENUM(QTimeFormatMode)

    // Bits of an event's Flag column that QML needs. 256 is "did not finish" (DNF).
    enum EventFlag {
        // An event can carry several bits: 320 is QNA (256) with QKEYB (64). Since the column has
        // further bits without a key here, set with | and clear with & ~bit to leave them intact.
        QKEYB = 64,
        QANN = 32,
        QNP = 128,
        QNA = 256,
        QSQ = 512,
        QFG = 4096,
        QEL = 8192,
        QSKIPPED = 32768,
        QPISTA_R = 536870912,
        // Bit 30, the highest that stays positive in a signed 32-bit integer.
        QPISTA_B = 1073741824,
        QSWIMMING_MANUAL = 33554432,
        QSWIMMING_AUTO = 67108864,
        QSWIMMING_3_MANUAL = 134217728,
        QWAS_LOCKED = 8388608
    };
    Q_ENUM(EventFlag)

    // Bits of a ranking row; no key has the value 2.
    enum RankFlag {
        // Similar names have other values than in EventFlag: QSQ is 512 but QRANK_SQ is 16, and
        // 512 here is QRANK_SPLIT. Translate bit by bit instead of copying the number.
        QRANK_OUT_AFTER_PHASE1 = 1,
        QRANK_PREV_MANCHE = 4,
        QRANK_EL = 8,
        QRANK_SQ = 16,
        QRANK_NA = 32,
        QRANK_NP = 64,
        QRANK_FG = 128,
        QRANK_FORERUNNER = 256,
        QRANK_SPLIT = 512,
        QRANK_JG = 1024
    };
    Q_ENUM(RankFlag)

    enum RadioType {
        STANDARD_RADIO_TYPE = 0,
        PENNET_RADIO_TYPE = 1,
        TARLO_RADIO_TYPE = 2,
        MIRVEL_RADIO_TYPE = 3,
        BT_RADIO_TYPE = 4
    };
    Q_ENUM(RadioType)

    enum OrlemTrigger {
        OLM_TRIGGER_DISABLED = 0,
        OLM_TRIGGER_IMMEDIATE = 1,
        OLM_TRIGGER_NEAR = 2,
        OLM_TRIGGER_FAR = 3,
        OLM_TRIGGER_VERY_FAR = 4
    };
    Q_ENUM(OrlemTrigger)

    enum TavixDisplayboardMode {
        TAVIX_COUNTDOWN_MODE = 0,
        TAVIX_DISPLAYBOARD_MODE = 1
    };
    Q_ENUM(TavixDisplayboardMode)

    enum EmulatorDisplayboardType {
        EMULATOR_DISP_TYPE_ALPHA = 0,
        EMULATOR_DISP_TYPE_GRAPHIC = 1
    };
    Q_ENUM(EmulatorDisplayboardType)

    enum EmulatorPennetType {
        EMULATOR_PENNET_TYPE = 0,
        EMULATOR_PENNET_RADIO_TYPE = 1
    };
    Q_ENUM(EmulatorPennetType)

    enum ClimaMode {
        NO_CLIMA = 0,
        CLIMA_GMX500 = 1
    };
    Q_ENUM(ClimaMode)

    enum SynchronizationOrigin {
        // Numbered independently of BTTimeBaseSynchSource: line is 4 here and 1 there, one-time
        // GPS is 2 here and 3 there. Going from one to the other needs a mapping.
        NO_SYNCH_ORIGIN = 0,
        SYNC_GPS_CONTINUOUS_ORIGIN = 1,
        SYNC_GPS_ONE_TIME_ORIGIN = 2,
        SYNC_NET_ORIGIN = 3,
        SYNC_LINE_ORIGIN = 4,
        SYNC_BUTTON_ORIGIN = 5,
        SYNC_WTN_ORIGIN = 6
    };
    Q_ENUM(SynchronizationOrigin)

    enum BTTimeBaseSynchSource {
        // Zero means no source in both synchronisation enumerations, the one value they share in
        // meaning.
        TB_SYNC_SOURCE_NONE = 0,
        TB_SYNC_SOURCE_LINE = 1,
        TB_SYNC_SOURCE_GELIX = 2,
        TB_SYNC_SOURCE_GPS_ONE_TIME = 3,
        TB_SYNC_SOURCE_GPS_CONTINUOUS = 4
    };
    Q_ENUM(BTTimeBaseSynchSource)
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

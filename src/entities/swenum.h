/*
 * Provides named numbers for the swimming program's settings, heat and lane states, print types
 * and limits, and exposes them to QML through the Qt meta-object. The class has no data of its
 * own. Two kinds of enumeration live side by side: those holding one choice at a time, and the
 * FlagRace and FlagLane sets, whose values are single bits to be combined.
 */
#pragma once
// Vocabulary of the swimming program (and its rowing and climbing
// configurations); built like Vek3Enum, registered for QML as "SWEnum".

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// The enumerations are unscoped, so all their keys share the class scope and must be unique across
// it; hence prefixes such as EVENT_ and EVENT_TYPE_.
class SWEnum : public QObject
{
    Q_OBJECT
public:
    explicit SWEnum(QObject *parent = nullptr) : QObject(parent) {}

    enum Configuration {
        CONFIGURAZIONE_MANUALE = 0,
        CONFIGURAZIONE_AUTOMATICO_1_LATO = 1,
        CONFIGURAZIONE_AUTOMATICO_2_LATI = 2,
        CONFIGURAZIONE_AUTOMATICO_2_LATI_START = 3,
        CONFIGURAZIONE_3_MANUALI_1_LATO = 4,
        CONFIGURAZIONE_3_MANUALI_2_LATI = 5,
        CONFIGURAZIONE_CANOTTAGGIO = 6,
        CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI = 7,
        CONFIGURAZIONE_CLIMBING = 8
    };
    // Q_ENUM has to follow the enumeration it names; it records the keys in the meta-object, which
    // makes them available by name.
    Q_ENUM(Configuration)

    enum RightMenuMode {
        MISSING_LIST = 0,
        TIME_LIST = 1,
        TIME_SEQUENCE = 2
    };
    Q_ENUM(RightMenuMode)

    enum UiStatus {
        STATUS_DEFAULT = 0,
        STATUS_EDIT_START_TIME = 1
    };
    Q_ENUM(UiStatus)

    // The kind of heat.
    enum Event {
        EVENT_NONDEF = 0,
        EVENT_QUALIF = 1,
        EVENT_OTTAVI = 2,
        EVENT_QUARTI = 3,
        EVENT_SEMIFI = 4,
        EVENT_FINALI = 5,
        EVENT_SERIE = 6
    };
    Q_ENUM(Event)

    enum Sex {
        SEX_NONDEF = 0,
        SEX_MASCHI = 1,
        SEX_FEMMINE = 2,
        SEX_MISTI = 3
    };
    Q_ENUM(Sex)

    enum Style {
        STYLE_NONDEF = 0,
        STYLE_LIBERO = 1,
        STYLE_RANA = 2,
        STYLE_DORSO = 3,
        STYLE_FARFALLA = 4,
        STYLE_DELFINO = 5,
        STYLE_MISTI = 6,
        STYLE_C1 = 7,
        STYLE_C2 = 8,
        STYLE_C4 = 9,
        STYLE_K1 = 10,
        STYLE_K2 = 11,
        STYLE_K4 = 12
    };
    Q_ENUM(Style)

    enum EventType {
        EVENT_TYPE_NONE = 0,
        EVENT_TYPE_LAP = 1,
        EVENT_TYPE_STOP = 2
    };
    Q_ENUM(EventType)

    enum Side {
        // A loop from 0 while below TOTAL_SIDES visits just the left and right sides. Zero means
        // left, so "no side" must be set explicitly as 3.
        LEFT_SIDE = 0,
        RIGHT_SIDE = 1,
        TOTAL_SIDES = 2,
        NO_SIDE = 3
    };
    Q_ENUM(Side)

    enum StepHeat {
        INCREASE_STEP_HEAT = 0,
        DECREASE_STEP_HEAT = 1
    };
    Q_ENUM(StepHeat)

    enum StatusLane {
        // One state at a time, not bits: 3 is STATUS_LANE_LIMITE, not 1 and 2 together. A zeroed
        // status reads as STATUS_LANE_ARMATA.
        STATUS_LANE_ARMATA = 0,
        STATUS_LANE_INIBITA = 1,
        STATUS_LANE_DISABIL = 2,
        STATUS_LANE_LIMITE = 3,
        STATUS_LANE_LIMITE_ARRIVATA = 4,
        STATUS_LANE_ARRIVO = 5,
        STATUS_LANE_ARRIVATA = 6,
        STATUS_LANE_PRESENTE = 7,
        STATUS_LANE_VUOTA = 8,
        STATUS_LANE_BLOCCATA = 9,
        STATUS_LANE_RITIRO = 10,
        STATUS_LANE_SQUAL = 11
    };
    Q_ENUM(StatusLane)

    enum PrintoutType {
        STAMPA_STANDARD = 0,
        STAMPA_COPIA = 1,
        STAMPA_CLASS_UFFICIALE = 2,
        STAMPA_CLASS_UFF_LAP = 3,
        STAMPA_CLASS_BATTERIE = 4,
        STAMPA_CLASS_MANUALI = 5,
        STAMPA_CLASS_TUTTE = 6
    };
    Q_ENUM(PrintoutType)

    // The bib limit is lower than Vek3Enum's program-wide 59999.
    enum Limits {
        QMAX_CORSIE = 10,
        QMAX_NUM_BATTERIA = 199,
        QMAX_ATHLETE_NUMBER = 29999
    };
    Q_ENUM(Limits)

    // Bit set of a heat.
    enum FlagRace {
        // Combine with | and test with &: ready and started give 1 | 2 = 3, and all seven bits
        // give 127.
        FLAG_RACE_READY = 1,
        FLAG_RACE_STARTED = 2,
        FLAG_RACE_FINISH_ONE = 4,
        FLAG_RACE_FINISH_ALL = 8,
        FLAG_RACE_PRINTED = 16,
        FLAG_RACE_SET = 32,
        FLAG_RACE_ROW_SELECTED = 64
    };
    Q_ENUM(FlagRace)

    // Bit set of a lane.
    enum FlagLane {
        // These numbers do not match StatusLane: ARMATA is 8192 here and 0 there, so convert
        // between the two and never cast.
        FLAG_LANE_PRESENTE = 1,
        FLAG_LANE_ABITATA = 2,
        FLAG_LANE_PARTITA = 4,
        FLAG_LANE_IN_ARRIVO = 8,
        FLAG_LANE_ARRIVATA = 16,
        FLAG_LANE_SQUALIFICATO = 32,
        FLAG_LANE_PRIMO_IMPULSO = 64,
        FLAG_LANE_SECONDO_IMPULSO = 128,
        FLAG_LANE_TERZO_IMPULSO = 256,
        FLAG_LANE_RITIRATO = 512,
        FLAG_LANE_LOCKED = 1024,
        FLAG_LANE_LIMITE = 2048,
        FLAG_LANE_VARIATA = 4096,
        FLAG_LANE_ARMATA = 8192
    };
    Q_ENUM(FlagLane)

    enum ArmedStart {
        // Compare with START_ARMED explicitly; a test for non-zero would also accept
        // START_NOT_ARMED, which is 2.
        ARMED_START_NOT_ENABLED = 0,
        START_ARMED = 1,
        START_NOT_ARMED = 2
    };
    Q_ENUM(ArmedStart)
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

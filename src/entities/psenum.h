/*
 * Publishes groups of named numbers to Qt's meta-object system through Q_ENUM, so that C++ and QML
 * use the same names for the same values.
 */
#pragma once
// Vocabulary of the parallel-slalom program; built like Vek3Enum, registered
// for QML as "PSEnum".

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// The enums are unscoped, so their names all land in the scope of this class and must differ from
// one enum to the next.
class PSEnum : public QObject
{
    Q_OBJECT
public:
    explicit PSEnum(QObject *parent = nullptr) : QObject(parent) {}

    enum Configuration {
        CONFIGURAZIONE_SNOWBOARD = 0,
        CONFIGURAZIONE_SCI_ALPINO = 1,
        CONFIGURAZIONE_RALLY = 2,
        CONFIGURAZIONE_STAFFETTA = 3,
        CONFIGURAZIONE_ROCKSPEED = 4,
        CONFIGURAZIONE_DRAGSTER = 5
    };
    Q_ENUM(Configuration)

    enum Status {
        RESET_STATE = 0,
        RUNNING_STATE = 1,
        STOPPED_STATE = 2,
        PAUSE_STATE = 3
    };
    Q_ENUM(Status)

    enum UiStatus {
        STATUS_DEFAULT = 0
    };
    Q_ENUM(UiStatus)

    enum StartMode {
        START_SDOPPIATO = 0,
        START_UNICO = 1,
        START_NON_PRESENTE = 2
    };
    Q_ENUM(StartMode)

    enum DragsterMode {
        DRAGSTER_PARTENZA_SPORT = 0,
        DRAGSTER_PARTENZA_PRO = 1,
        DRAGSTER_PARTENZA_SPORT_MANUALE = 2,
        DRAGSTER_PARTENZA_PRO_MANUALE = 3
    };
    Q_ENUM(DragsterMode)

    enum Limits {
        QMAX_RUN_NUMBER_PHASE_PARALLEL = 3
    };
    Q_ENUM(Limits)

    // Knock-out rounds are ten times their number of heats (16, 8, 4, 2, 1).
    enum RunPhaseBracket {
        // The 0 stands outside the rule of ten. From 160 on, halving a value gives the next round:
        // 160, 80, 40, 20, 10. The numbers fall as the bracket advances, so sorting by value does
        // not give the order of play.
        MANCHE_QUALIFICAZIONI = 0,
        MANCHE_SEDICESIMI = 160,
        MANCHE_OTTAVI = 80,
        MANCHE_QUARTI = 40,
        MANCHE_SEMIFINALI = 20,
        MANCHE_FINALI = 10
    };
    Q_ENUM(RunPhaseBracket)

    enum RightMenuMode {
        FAST_EDIT = 0,
        START_LIST = 1,
        LOCKED_EVENTS = 2
    };
    Q_ENUM(RightMenuMode)
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

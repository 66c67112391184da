/*
 * Gives C++ and QML one set of named values for the light's colours, sounds, sequences and
 * displays. The class holds no state; each Q_ENUM records its enum in the meta-object, where
 * QMetaEnum can turn values into names and back. The enums are unscoped, so their enumerators
 * share the class scope and a name can be used only once among them.
 */
#pragma once
// Vocabulary of the start light; built like Vek3Enum, registered for QML as
// "SemaEnum". Each SemaSequenceType has a fixed identifier (SEQUENCE_ID_* in
// globalconstants.h).

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SemaEnum : public QObject
{
    Q_OBJECT
public:
    explicit SemaEnum(QObject *parent = nullptr) : QObject(parent) {}

    // Zero is "no colour", which is a different value from the light being off (1); a
    // zero-initialised variable therefore does not mean SEMA_COLOR_OFF.
    enum SemaColor {
        NO_SEMA_COLOR = 0,
        SEMA_COLOR_OFF = 1,
        SEMA_COLOR_RED = 2,
        SEMA_COLOR_YELLOW = 3,
        SEMA_COLOR_GREEN = 4,
        SEMA_COLOR_PIXEL = 5,
        SEMA_COLOR_YELLOW_PIXEL = 6
    };
    Q_ENUM(SemaColor)

    enum SemaSound {
        NO_SEMA_SOUND = 0,
        SEMA_SOUND_BIP = 1,
        SEMA_SOUND_BOOP = 2,
        SEMA_SOUND_LONG_BIP = 3,
        SEMA_SOUND_LONG_BOOP = 4
    };
    Q_ENUM(SemaSound)

    enum SemaOffMode {
        SEMA_OFF_MODE_OFF = 0,
        SEMA_OFF_MODE_ONLY_RED = 1,
        SEMA_OFF_MODE_BLINKING_RED = 2,
        SEMA_OFF_MODE_ON = 3
    };
    Q_ENUM(SemaOffMode)

    enum SemaSequenceType {
        SEMA_SEQUENCE_ALPINE_SKI = 0,
        SEMA_SEQUENCE_NORDIC_SKI = 1,
        SEMA_SEQUENCE_RALLY = 2,
        SEMA_SEQUENCE_SHAKEDOWN = 3,
        SEMA_SEQUENCE_PERSONAL_1 = 4,
        SEMA_SEQUENCE_PERSONAL_2 = 5,
        SEMA_SEQUENCE_PERSONAL_3 = 6,
        SEMA_SEQUENCE_UPHILL_NO_COUNTDOWN = 7,
        SEMA_SEQUENCE_UPHILL_COUNTDOWN = 8
    };
    Q_ENUM(SemaSequenceType)

    enum SemaSequenceMode {
        SEQUENCE_MODE_MANUAL = 0,
        SEQUENCE_MODE_AUTO = 1,
        SEQUENCE_MODE_AUTOSTART = 2
    };
    Q_ENUM(SemaSequenceMode)

    // The beeper or board attached to the start light.
    enum SemaTabType {
        TAB_BEEPER_NO_TAB = 0,
        TAB_BEEPER_VNIX_2 = 1,
        TAB_BEEPER_VNIX_4 = 2,
        TAB_BEEPER_VCRAND = 3,
        TAB_BEEPER_VCRANDLED = 4
    };
    Q_ENUM(SemaTabType)

    enum SemaDisplayboardMode {
        COUNTDOWN_MODE = 0,
        DISPLAYBOARD_MODE = 1
    };
    Q_ENUM(SemaDisplayboardMode)

    // Mode n has the value n - 1.
    enum SemaVisualizationMode {
        VISUALIZATION_MODE_1 = 0,
        VISUALIZATION_MODE_2 = 1,
        VISUALIZATION_MODE_3 = 2,
        VISUALIZATION_MODE_4 = 3,
        VISUALIZATION_MODE_5 = 4,
        VISUALIZATION_MODE_6 = 5,
        VISUALIZATION_MODE_7 = 6,
        // One past the last mode, so valid values are 0 to 6 and a loop runs while mode <
        // MAX_VISUALIZATION_MODE. A mode 8 would take the value 7 and move this to 8.
        MAX_VISUALIZATION_MODE = 7
    };
    Q_ENUM(SemaVisualizationMode)

    enum SemaBrightnessMode {
        AUTO_BRIGHTNESS = 0,
        MANUAL_BRIGHTNESS = 1
    };
    Q_ENUM(SemaBrightnessMode)

    // Red, green and blue are bits 1, 2 and 4.
    enum SemaDisplayboardColor {
        // Yellow is 1 | 2 = 3 and white 1 | 2 | 4 = 7. Test for a component with &:
        // DISP_COLOR_WHITE & DISP_COLOR_GREEN gives 2, DISP_COLOR_RED & DISP_COLOR_GREEN gives 0.
        DISP_COLOR_OFF = 0,
        DISP_COLOR_RED = 1,
        DISP_COLOR_GREEN = 2,
        DISP_COLOR_BLUE = 4,
        DISP_COLOR_YELLOW = DISP_COLOR_RED | DISP_COLOR_GREEN,
        DISP_COLOR_WHITE = DISP_COLOR_RED | DISP_COLOR_GREEN | DISP_COLOR_BLUE
    };
    Q_ENUM(SemaDisplayboardColor)
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

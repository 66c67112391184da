import QtQuick 2.15
import "../../customcontrols"

// The training-light settings.
TrainingSettingsPage {
    objectName: "settingsTrainingLight"
    program: typeof prgTrainingLight !== "undefined" ? prgTrainingLight : null
}

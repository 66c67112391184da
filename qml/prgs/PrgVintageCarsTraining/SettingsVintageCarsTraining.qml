import QtQuick 2.15
import "../../customcontrols"

// The vintage-car training settings (no "Show info" here).
TrainingSettingsPage {
    objectName: "settingsVintageCarsTraining"
    program: typeof prgVintageCarsTraining !== "undefined" ? prgVintageCarsTraining : null
    hasShowInfo: false
}

import QtQuick 2.15
import "../../customcontrols"

// The vintage-car training settings: no "Show info", and the penalties'
// precision and average that its ranking uses.
TrainingSettingsPage {
    objectName: "settingsVintageCarsTraining"
    program: typeof prgVintageCarsTraining !== "undefined" ? prgVintageCarsTraining : null
    hasShowInfo: false
    hasPenaltySettings: true
}

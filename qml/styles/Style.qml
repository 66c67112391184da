pragma Singleton
import QtQuick 2.15

// Colours, font sizes and spacing of Dravo's pages, in one place.
QtObject {
    readonly property color background: "#1e2226"
    readonly property color panel: "#2d3339"
    readonly property color panelBorder: "#5c6670"
    // Behind a modal box: the page underneath stays visible but dimmed.
    readonly property color shade: "#b0000000"
    readonly property color text: "#ffffff"
    readonly property color dimText: "#b8c0c8"
    readonly property color highlight: "#2f6fa8"
    readonly property color functionKey: "#3a424a"
    // The frame of the item that has the keyboard focus.
    readonly property color focusFrame: "#f6d32d"

    // Info-bar colours as callers pass them ("#" and six hex digits).
    readonly property string yellow: "#f6d32d"
    readonly property string error: "#d12f2f"
    readonly property string warning: "#d29730"
    readonly property string confirmation: "#007743"

    // The printout: dark text on white paper, a fixed-width face.
    readonly property color paper: "#ffffff"
    readonly property color paperText: "#000000"

    // Installed with the system's packages (fonts-dejavu-core), so no text
    // asks for a family that is missing; its digits are of one width.
    readonly property string fontFamily: "DejaVu Sans"
    readonly property string numbersFontFamily: fontFamily
    readonly property string monoFontFamily: "monospace"
    readonly property int fontSize: 18
    readonly property int headerFontSize: 22
    readonly property int smallFontSize: 15

    readonly property int spacing: 8
    readonly property int margin: 12
    readonly property int functionBarHeight: 56
    readonly property int infoBarHeight: 44
    readonly property int rowHeight: 34
    readonly property int headerHeight: 40

    // The two window layouts: the device's screen and the larger one of
    // "UseHDReadyResolution".
    readonly property int screenWidth: 800
    readonly property int screenHeight: 480
    readonly property int hdWidth: 1280
    readonly property int hdHeight: 720
}

import QtQuick 2.15
import QtQuick.Controls 2.15
import tessaro.Vek3 1.0
import "../styles"

// Rows of settings, each editing one property of target. A row is
// {id, title, type, values, texts, group, description, shown, read, write}:
// type "bool" (Space or Enter switches), "list" (Left/Right choose among
// values, shown as texts), "number" (whole, not below 0), "signed" (whole),
// "text" (as typed, trimmed), "time" (hh:mm:ss of ticks) or "date" (of the
// date's midnight); the typed ones store on Enter, an empty entry unsets a
// time or date. read () and write (value) stand in
// for the plain property when given; write answers false to refuse. shown
// () hides a row while false. A row under a new group has the group's title
// above it. Up/Down and Tab move between the rows shown. Each stored change
// is reported through changed(id). Rows are named objectPrefix + id.
Column {
    id: settingsList

    property var target: null
    property var rows: []
    property string objectPrefix: "settingRow_"
    property int captionWidth: 320
    // The view the list scrolls in, kept on the focused row; null for none.
    property Flickable flickable: null
    // The description of the row with the focus.
    readonly property string description: currentDescription()

    signal changed(string id)

    function valueOf(row) {
        if (!target)
            return undefined
        if (row.read)
            return row.read()
        return target ? target[row.id] : undefined
    }

    function store(row, value) {
        if (!target)
            return false
        if (row.write) {
            if (row.write(value) === false)
                return false
        } else {
            target[row.id] = value
        }
        changed(row.id)
        return true
    }

    function editorAt(index) {
        var holder = repeater.itemAt(index)
        return holder ? holder.editor : null
    }

    // The row item of that id; null for none.
    function rowItem(id) {
        for (var i = 0; i < repeater.count; ++i) {
            if (rows[i].id === id)
                return editorAt(i)
        }
        return null
    }

    function focusRow(editor) {
        if (!editor)
            return
        if (editor.field)
            editor.focusEntry()
        else
            editor.forceActiveFocus()
        if (!flickable)
            return
        var top = editor.mapToItem(settingsList, 0, 0).y
        if (top < flickable.contentY)
            flickable.contentY = top
        else if (top + editor.height > flickable.contentY + flickable.height)
            flickable.contentY = top + editor.height - flickable.height
    }

    function focusFirst() {
        move(0)
    }

    function focusedIndex() {
        for (var i = 0; i < repeater.count; ++i) {
            var editor = editorAt(i)
            if (editor && (editor.activeFocus || (editor.field && editor.field.activeFocus)))
                return i
        }
        return -1
    }

    // by rows on from the focused one, over the rows shown; 0 the first.
    function move(by) {
        var shownRows = []
        for (var i = 0; i < repeater.count; ++i) {
            var holder = repeater.itemAt(i)
            if (holder && holder.visible)
                shownRows.push(i)
        }
        if (shownRows.length === 0)
            return
        var at = shownRows.indexOf(focusedIndex())
        var next = at < 0 || by === 0 ? 0 : Math.max(0, Math.min(shownRows.length - 1, at + by))
        focusRow(editorAt(shownRows[next]))
    }

    function currentDescription() {
        var index = focusedIndex()
        return index >= 0 && rows[index].description ? rows[index].description : ""
    }

    // Reads every row's value again.
    function refresh() {
        for (var i = 0; i < repeater.count; ++i) {
            var editor = editorAt(i)
            if (editor)
                editor.load()
        }
    }

    spacing: 4

    Keys.onPressed: {
        if (event.key === Qt.Key_Down || event.key === Qt.Key_Tab) {
            move(1)
        } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Backtab) {
            move(-1)
        } else {
            return
        }
        event.accepted = true
    }

    DateTimeUtil {
        id: dateTimeUtil
    }

    Repeater {
        id: repeater
        // A count, not the rows: a model would copy them without their functions.
        model: settingsList.rows.length

        delegate: Column {
            id: holder

            property var row: settingsList.rows[index]
            property Item editor: loader.item

            width: settingsList.width
            visible: row.shown ? row.shown() : true

            Label {
                objectName: "group_" + holder.row.id
                visible: index === 0 || settingsList.rows[index - 1].group !== holder.row.group
                text: holder.row.group || ""
                textFormat: Text.PlainText
                color: Style.dimText
                font.pixelSize: Style.smallFontSize
                font.bold: true
                topPadding: index === 0 ? 0 : Style.spacing
            }

            Loader {
                id: loader
                width: parent.width
                sourceComponent: holder.row.type === "bool" ? boolRow
                                 : holder.row.type === "list" ? listRow : textRow
                onLoaded: {
                    item.row = holder.row
                    item.objectName = settingsList.objectPrefix + holder.row.id
                    item.load()
                }
            }
        }
    }

    Component {
        id: boolRow

        ToggleRow {
            property var row: null

            function load() {
                checked = Boolean(settingsList.valueOf(row))
            }

            captionWidth: settingsList.captionWidth
            caption: row ? row.title : ""
            onToggled: {
                if (!settingsList.store(row, checked))
                    load()
            }
        }
    }

    Component {
        id: listRow

        ChoiceRow {
            property var row: null

            function load() {
                currentIndex = Math.max(0, row.values.indexOf(Number(settingsList.valueOf(row))))
            }

            width: Math.min(settingsList.width, settingsList.captionWidth + 300)
            captionWidth: settingsList.captionWidth
            caption: row ? row.title : ""
            model: row ? row.texts : []
            onChosen: {
                if (!settingsList.store(row, row.values[index]))
                    load()
            }
        }
    }

    Component {
        id: textRow

        FormField {
            property var row: null

            function isEmptyValue(value) {
                return value === undefined || value === null || String(value) === ""
            }

            function load() {
                var value = settingsList.valueOf(row)
                if (row.type === "time")
                    text = isEmptyValue(value) ? "" : dateTimeUtil.displayCronoTime(Number(value), 0x4025, false)
                else if (row.type === "date")
                    text = isEmptyValue(value) ? "" : dateTimeUtil.displayDate(Number(value))
                else if (row.type === "text")
                    text = isEmptyValue(value) ? "" : String(value)
                else
                    text = isEmptyValue(value) ? "0" : String(value)
            }

            // The typed value; undefined when it does not parse.
            function typedValue() {
                var typed = text.trim()
                if (row.type === "number")
                    return /^[0-9]+$/.test(typed) ? parseInt(typed, 10) : undefined
                if (row.type === "signed")
                    return /^-?[0-9]+$/.test(typed) ? parseInt(typed, 10) : undefined
                if (row.type === "text")
                    return typed
                if (typed === "")
                    return ""
                if (row.type === "time")
                    return dateTimeUtil.checkTime(typed) ? dateTimeUtil.stringToTimeWithPointQML(typed) : undefined
                var date = dateTimeUtil.stringToDateWithPointQML(typed)
                return date > 0 ? date : undefined
            }

            width: Math.min(settingsList.width, settingsList.captionWidth + 300)
            captionWidth: settingsList.captionWidth
            caption: row ? row.title : ""
            onEntered: {
                var value = typedValue()
                if (value !== undefined)
                    settingsList.store(row, value)
                // What the target keeps, also after a refusal.
                load()
            }
        }
    }
}

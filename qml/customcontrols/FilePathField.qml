import QtQuick 2.15

// The one field where the operator types the path of a file to import or
// export. ask proposes a path in the folder used last (or the given one)
// and gives the field the focus; Enter hands the typed path on, with the
// suffix added when the path lacks it.
FormField {
    id: filePathField

    // The files' suffix (".xlsx"); empty: the path is taken as typed.
    property string suffix: ""

    signal pathEntered(string path)

    // folder: used when no export folder is known yet; name: the proposed
    // file name, empty to propose the folder alone.
    function ask(folder, name) {
        var last = typeof application !== "undefined" && application ? application.databaseExportDirectory : ""
        var base = last.length > 0 ? last : folder
        text = base.length > 0 ? base + "/" + name : name
        focusEntry()
    }

    function withSuffix(path) {
        if (suffix.length === 0 || path.length === 0
                || path.toLowerCase().slice(-suffix.length) === suffix.toLowerCase())
            return path
        return path + suffix
    }

    onEntered: pathEntered(withSuffix(text.trim()))
}

/*
 * Compiles a fixed piece of QML in the application's engine and lets C++ tests call its JavaScript
 * functions by name. Arguments and results travel as QVariant, and a call that finds no matching
 * function ends the process. Beside the driver stand free functions that list and clear the
 * database folder, whose path they read from a property of the application object.
 */
#include "qmldriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

namespace AppTest {

namespace {

// A call finds its function by name and number of parameters, so a changed signature here has to
// be matched by the callers. In reopen the && keeps the race from being loaded when its database
// did not load.
const QByteArray DRIVER_QML = R"(
import QtQml 2.15

QtObject {
    property bool raceExists: application.isRaceExist
    property string raceId: application.idRace === undefined ? "" : String(application.idRace)

    function newDatabase() { application.newDatabase(); return application.databaseFileName }
    function firstConfiguration() { return ConfigurationsModel.data(ConfigurationsModel.index(0, 0), 257) }
    function addRace(id, name, configuration, open) {
        return RacesModel.addQmlObject({"idRace": id, "RaceName": name, "idConfiguration": configuration}, open)
    }
    function openRace(id) { return RacesModel.loadFromIdRace(id) }
    function listedPaths() {
        RacesFileSystemListModel.refresh()
        var paths = []
        for (var row = 0; row < RacesFileSystemListModel.rowCount(); ++row)
            paths.push(RacesFileSystemListModel.data(RacesFileSystemListModel.index(row, 0), 265))
        return paths
    }
    function closeRace(deleteFile) { application.closeRace(deleteFile) }
    function reopen(path, id) { return application.loadDatabase(path) && RacesModel.loadFromIdRace(id) }
    function exportTo(path) { return application.exportDB(path) }
    function importFrom(path) { return application.importDB(path) }
    function deleteDatabase() { application.deleteDatabase() }
    function closeDatabase() { application.closeDatabase() }
    function setDatabaseFile(name, path) { application.databaseName = name; application.databaseFileName = path }
    function newFilePath(name) { return application.getNewDatabaseFilePath(name) }
    function loadDatabase(path) { return application.loadDatabase(path) }
}
)";

} // namespace

QmlDriver::QmlDriver(QQmlEngine &engine)
{
    QQmlComponent component(&engine);
    // The text comes from memory; the URL names it in error messages and is the base for relative
    // imports.
    component.setData(DRIVER_QML, QUrl(QStringLiteral("qrc:/tests/RaceDriver.qml")));
    m_object.reset(component.create());
    if (!m_object)
        qFatal("driver QML: %s", qPrintable(component.errorString()));
}

QmlDriver::~QmlDriver() = default;

QVariant QmlDriver::call(const char *function, const QVariantList &arguments)
{
    QVariant result;
    bool invoked = false;
    // invokeMethod takes its arguments one by one at compile time, so each count needs its own
    // case. No driver function takes three; such a call falls to the default and ends in qFatal.
    switch (arguments.size()) {
    case 0:
        invoked = QMetaObject::invokeMethod(m_object.get(), function, Q_RETURN_ARG(QVariant, result));
        break;
    case 1:
        invoked = QMetaObject::invokeMethod(m_object.get(), function, Q_RETURN_ARG(QVariant, result),
                                            Q_ARG(QVariant, arguments.at(0)));
        break;
    case 2:
        invoked = QMetaObject::invokeMethod(m_object.get(), function, Q_RETURN_ARG(QVariant, result),
                                            Q_ARG(QVariant, arguments.at(0)), Q_ARG(QVariant, arguments.at(1)));
        break;
    case 4:
        invoked = QMetaObject::invokeMethod(m_object.get(), function, Q_RETURN_ARG(QVariant, result),
                                            Q_ARG(QVariant, arguments.at(0)), Q_ARG(QVariant, arguments.at(1)),
                                            Q_ARG(QVariant, arguments.at(2)), Q_ARG(QVariant, arguments.at(3)));
        break;
    default:
        break;
    }
    if (!invoked)
        qFatal("driver QML has no function %s with %d arguments", function, arguments.size());
    // A JavaScript array arrives as a QJSValue inside the QVariant.
    if (result.userType() == qMetaTypeId<QJSValue>())
        return result.value<QJSValue>().toVariant();
    return result;
}

QVariant QmlDriver::property(const char *name) const
{
    return m_object->property(name);
}

QString dataFolder()
{
    // Empty when the property is not set on the application object.
    return QCoreApplication::instance()->property("DATABASE_DIRECTORY").toString();
}

QStringList raceFilesOfDataFolder()
{
    return QDir(dataFolder()).entryList({QStringLiteral("HalvoDB*.hdb")}, QDir::Files, QDir::Name);
}

void clearDataFolder()
{
    const QString folder = dataFolder();
    // QDir takes an empty path for the current directory, so without this return the loop would
    // delete matching files there.
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    // This pattern is wider than the one in raceFilesOfDataFolder: a name such as HalvoDB_1.tmp is
    // removed here but not listed there.
    for (const QString &name : dir.entryList({QStringLiteral("HalvoDB*")}, QDir::Files))
        dir.remove(name);
}

} // namespace AppTest

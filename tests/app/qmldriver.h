#pragma once
// Drives the Application as the QML pages do: a small QML object created by
// the application's engine calls the context properties ("application",
// "RacesModel", "ConfigurationsModel", "RacesFileSystemListModel") from
// JavaScript, and binds to isRaceExist and idRace.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class QQmlEngine;

namespace AppTest {

class QmlDriver
{
public:
    explicit QmlDriver(QQmlEngine &engine);
    ~QmlDriver();
    QmlDriver(const QmlDriver &) = delete;
    QmlDriver &operator=(const QmlDriver &) = delete;

    // Calls the driver's JavaScript function; fails the test when it is missing.
    QVariant call(const char *function, const QVariantList &arguments = {});
    // A property of the driver object: "raceExists" and "raceId" follow the
    // application's isRaceExist and idRace through bindings.
    QVariant property(const char *name) const;

private:
    std::unique_ptr<QObject> m_object;
};

// The race files of the application's database folder, by name.
QStringList raceFilesOfDataFolder();
// Deletes every file of the database folder that a test may leave behind.
void clearDataFolder();
QString dataFolder();

} // namespace AppTest

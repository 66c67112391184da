/*
 * Keeps a map of network names to passwords as JSON in one file, with static functions and no
 * state in memory. Every write replaces the whole map, so a caller that changes one entry has to
 * read the map, alter it and write it all back. migrate takes that same path, with the value from
 * the settings joined in.
 */
#include "devices/wifipasswordstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString KEY_WIFI_PASSWORDS = QStringLiteral("WifiPasswords");
const QString FILE_NAME = QStringLiteral("wifipasswords.json");
constexpr QFileDevice::Permissions USER_ONLY = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Far more than any list of networks; a larger file is not read.
constexpr qint64 MAX_FILE_SIZE = 1024 * 1024;

} // namespace

QString WifiPasswordStore::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(FILE_NAME);
}

WifiPasswordStore::Map WifiPasswordStore::fromJson(const QByteArray &json)
{
    Map passwords;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    const QJsonObject object = document.object();
    // A value that is not a string is turned into text, so the number 12345678 gives "12345678"; a
    // nested object or array gives an empty password.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        passwords.insert(it.key(), it.value().toVariant().toString());
    return passwords;
}

QByteArray WifiPasswordStore::toJson(const Map &passwords)
{
    QJsonObject object;
    for (auto it = passwords.constBegin(); it != passwords.constEnd(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

WifiPasswordStore::Map WifiPasswordStore::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MAX_FILE_SIZE)
        return {};
    return fromJson(file.readAll());
}

bool WifiPasswordStore::write(const QString &path, const Map &passwords)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Before the first byte: the passwords are never readable by others,
    // not even in the temporary file.
    if (!file.setPermissions(USER_ONLY)) {
        file.cancelWriting();
        return false;
    }
    const QByteArray json = toJson(passwords);
    // A short write counts as a failure too: without the cancel, half a JSON text could replace a
    // good file.
    if (file.write(json) != json.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void WifiPasswordStore::migrate(QSettings &settings, const QString &path)
{
    if (!settings.contains(KEY_WIFI_PASSWORDS))
        return;
    Map passwords = fromJson(settings.value(KEY_WIFI_PASSWORDS).toString().toUtf8());
    const Map stored = read(path);
    // Inserted last because insert replaces the value of a key already there: A=1, B=2 from the
    // settings and B=3 from the file give A=1, B=3. A run repeated after a failed write therefore
    // gives the same result.
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        passwords.insert(it.key(), it.value());
    // The old value stays where the new file could not take it.
    if (write(path, passwords))
        settings.remove(KEY_WIFI_PASSWORDS);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

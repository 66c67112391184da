#pragma once
// The Wi-Fi passwords, in a file of their own that only the user may read
// (mode 0600): a compact JSON object {network name: password}, replaced
// whole on every write so that a failed write leaves the old file. They
// never go into the operator settings or the log. A "WifiPasswords" value
// that an older Dravo left in the operator settings moves here once.
//
// Thread rules: GUI thread (SystemHw's owner).

#include <QMap>
#include <QString>

class QSettings;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class WifiPasswordStore
{
public:
    using Map = QMap<QString, QString>;

    // The file in the application's configuration folder.
    static QString defaultPath();

    // An empty or unreadable file, or one that holds no JSON object, gives
    // an empty map.
    static Map read(const QString &path);
    // False when the file could not be written; nothing says why, so that
    // no password reaches a message.
    static bool write(const QString &path, const Map &passwords);
    // The old settings value's passwords join those of the file (the file's
    // win) and the value leaves the settings; nothing happens without one.
    static void migrate(QSettings &settings, const QString &path);

    // The map from its JSON text; an empty map for anything but an object.
    static Map fromJson(const QByteArray &json);
    static QByteArray toJson(const Map &passwords);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

#pragma once
// Helpers shared by the store tests: application properties pointed at a
// temporary folder, race files built from the embedded script or through the
// race pool, and a plain connection to look into a file from outside.

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtSql/QSqlDatabase>

namespace StoreTest {

// Points "DATABASE_DIRECTORY", "DB_DIR" and "DATABASE_NAME_RAW_EVENTS" (dir +
// "/RawEventsDB.db") at dir and clears "DATABASE_NAME".
void useDataDirectory(const QString &dir);

struct RaceHeader
{
    RaceHeader(const QString &idRace = QString(), const QString &raceName = QString(),
               const QString &idConfiguration = QStringLiteral("AS_AS"), const QVariant &category = QVariant(),
               const QVariant &sex = QVariant(), const QVariant &raceDate = QVariant(), const QVariant &place = QVariant())
        : idRace(idRace), raceName(raceName), idConfiguration(idConfiguration), category(category), sex(sex),
          raceDate(raceDate), place(place)
    {
    }

    QString idRace;
    QString raceName;
    QString idConfiguration;
    QVariant category;
    QVariant sex;
    QVariant raceDate;
    QVariant place;
};

// A race file at path built from the embedded script, holding the given races.
void createRaceFile(const QString &path, const QVector<RaceHeader> &races = {});

// The two schemas of a race file of the current version: that of a new file,
// and that of one begun at the oldest schema and upgraded by its opening.
enum class Schema { New, Upgraded };

// A race file of the current schema version, created and closed again
// through the race pool, with one race. Each name and schema is created once
// per process and copied after: the same bytes, the race under the same key.
void createCurrentRaceFile(const QString &path, const QString &raceName = QStringLiteral("Race"), Schema schema = Schema::New);

// A connection of its own to a file, removed with the object.
class PlainConnection
{
public:
    explicit PlainConnection(const QString &path);
    ~PlainConnection();
    PlainConnection(const PlainConnection &) = delete;
    PlainConnection &operator=(const PlainConnection &) = delete;

    QSqlDatabase db() const;
    // Runs sql with its "?" placeholders bound in order; throws on error.
    QVariantList column(const QString &sql, const QVariantList &binds = {}) const;
    void exec(const QString &sql, const QVariantList &binds = {}) const;

private:
    QString m_name;
};

// Edits the CREATE text that the file at path keeps for table, replacing
// from by to, as a file written by hand would hold it; throws when from is
// not there.
void rewriteTableSql(const QString &path, const QString &table, const QString &from, const QString &to);

// Names of the Qt connections whose name starts with prefix.
QStringList connectionsStartingWith(const QString &prefix);

// Records every message logged while it lives and passes each on to the
// handler installed before it. One at a time.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Messages of that type containing fragment.
    int count(QtMsgType type, const QString &fragment) const;
};

QByteArray readAll(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace StoreTest

Q_DECLARE_METATYPE(StoreTest::Schema)

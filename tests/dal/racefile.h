#pragma once
// A new race database for one test: opened through the race registry (so
// every thread's connection gets the connection hook), closed and removed
// with the object. Seeding goes through the engine, not the code under test.

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>

namespace DalTest {

class RaceFile
{
public:
    RaceFile();
    ~RaceFile();
    RaceFile(const RaceFile &) = delete;
    RaceFile &operator=(const RaceFile &) = delete;

    static QString newKey();

    // A race of the seeded configuration "SI_AS"; no date when date is invalid.
    static QVariant addRace(const QString &name, const QDateTime &date = QDateTime());
    static QVariant addEvent(const QVariant &idRace, qint64 bibNumber);
    static QVariant addSetting(const QVariant &idRace, const QString &name, const QString &value);

    // The first cell of sql run on the calling thread's race connection.
    static QVariant scalar(const QString &sql, const QVariantMap &binds = {});
    static int rowCount(const QString &table);

private:
    QTemporaryDir m_dir;
};

} // namespace DalTest

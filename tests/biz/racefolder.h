#pragma once
// A race-file folder for one test: a temporary directory that the
// application property "DATABASE_DIRECTORY" points at while the object
// lives, and race files in it built from the embedded schema script, each
// holding one race. No race is open ("DATABASE_NAME" is cleared).

#include <QString>
#include <QTemporaryDir>

namespace BizTest {

class RaceFolder
{
public:
    RaceFolder();
    ~RaceFolder();
    RaceFolder(const RaceFolder &) = delete;
    RaceFolder &operator=(const RaceFolder &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &fileName) const { return m_dir.filePath(fileName); }

    // A race file at path (in this folder or elsewhere) holding one race of
    // the configuration (whose program is its prefix before "_").
    static void createRaceFile(const QString &path, const QString &idRace, const QString &raceName,
                               const QString &idConfiguration = QStringLiteral("SI_AS"));
    // The race name the file at path holds, read on a connection of its own.
    static QString storedRaceName(const QString &path);

private:
    QTemporaryDir m_dir;
};

} // namespace BizTest

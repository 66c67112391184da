#pragma once
// Whether the data of a race file changed since a mark, seen through a
// read-only connection of its own: SQLite moves a connection's data version
// with every commit another connection makes, from any thread. The rankings
// and next-to lists are left out: the race's workers derive them from the
// events and store them a moment after the events came, so they tell
// nothing that the events do not.

#include <QByteArray>
#include <QString>

namespace BoardsTest {

class RaceFileWatch
{
public:
    explicit RaceFileWatch(const QString &path);
    ~RaceFileWatch();
    RaceFileWatch(const RaceFileWatch &) = delete;
    RaceFileWatch &operator=(const RaceFileWatch &) = delete;

    void mark();
    // True also when the file cannot be read: a caller then starts afresh.
    bool changedSinceMark();

private:
    // -1 when unreadable.
    qint64 dataVersion() const;
    // The rows of every table but the derived ones; empty when unreadable.
    QByteArray contentHash() const;

    QString m_connection;
    qint64 m_markedVersion = -1;
    QByteArray m_markedContent;
};

} // namespace BoardsTest

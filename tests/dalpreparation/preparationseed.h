#pragma once
// Rows of the preparation tables written straight through the engine, so the
// tests do not seed through the code they test. Each returns the new key.
// Groups and bib ranges come from RaceFile.

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

namespace DalPreparationTest {

class PreparationSeed
{
public:
    static QVariant addAthlete(const QVariant &idRace, const boost::optional<qint64> &bibNumber,
                               const QString &surname = QString());
    // A starting-list row; athlete, start time, gap and reference only when given.
    static QVariant addStartingList(const QVariant &idRace, const boost::optional<qint64> &bibNumber, qint64 run,
                                    const QVariant &idAthlete = QVariant(),
                                    const QDateTime &startTime = QDateTime(), const QDateTime &gap = QDateTime(),
                                    const boost::optional<qint64> &reference = boost::none);
    // An event of the bib in the run on the start channel.
    static QVariant addStart(const QVariant &idRace, qint64 bibNumber, qint64 run, qint64 ticks, qint64 flag = 0);

    // A tick time: local wall-clock time since the epoch, 50,000 ticks a second.
    static qint64 ticksOf(const QDateTime &localTime);
    // A gap as the program stores it: a time on 1970-01-01.
    static QDateTime gapOf(int seconds);
};

} // namespace DalPreparationTest

#pragma once
// Rows of the preparation tables written straight through the engine, so the
// tests do not seed through the code they test. Each returns the new key.

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

namespace DalPreparationTest {

class PreparationSeed
{
public:
    static QVariant addGroup(const QVariant &idRace, qint64 run, qint64 groupIndex,
                             const QString &name = QString());
    static QVariant addGroupBib(const QVariant &idGroup, qint64 bibFrom, qint64 bibTo);
    static QVariant addAthlete(const QVariant &idRace, const boost::optional<qint64> &bibNumber,
                               const QString &surname = QString());
    // A starting-list row; athlete, start time, gap and reference only when given.
    static QVariant addStartingList(const QVariant &idRace, const boost::optional<qint64> &bibNumber, qint64 run,
                                    const QVariant &idAthlete = QVariant(),
                                    const QDateTime &startTime = QDateTime(), const QDateTime &gap = QDateTime(),
                                    const boost::optional<qint64> &reference = boost::none);
    static QVariant addRelay(const QVariant &idStartingList, const QVariant &idAthlete);
    // An event of the bib in the run on the start channel.
    static QVariant addStart(const QVariant &idRace, qint64 bibNumber, qint64 run, qint64 ticks, qint64 flag = 0);

    // A tick time: local wall-clock time since the epoch, 50,000 ticks a second.
    static qint64 ticksOf(const QDateTime &localTime);
    // A gap as the program stores it: a time on 1970-01-01.
    static QDateTime gapOf(int seconds);
};

} // namespace DalPreparationTest

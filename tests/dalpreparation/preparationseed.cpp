/*
 * Builds single rows for the tests from plain values and hands them to the engine's insert.
 * Relations are set as objects built from the key alone, so the race or athlete named must already
 * have been stored by the caller. Optional values are set only when valid or non-null, and the new
 * key comes back for the next seed to use.
 */
#include "preparationseed.h"

#include "racefile.h"

#include "orm/write.h"
#include "ormtables/athletes.h"
#include "ormtables/races.h"
#include "ormtables/startinglists.h"

#include <memory>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;

namespace DalPreparationTest {

QVariant PreparationSeed::addAthlete(const QVariant &idRace, const boost::optional<qint64> &bibNumber,
                                     const QString &surname)
{
    Dal_QxORM::Athletes athlete(RaceFile::newKey());
    athlete.setBibNumber(bibNumber);
    // Only a null surname is left unset; an empty one that is not null is still stored as text.
    if (!surname.isNull())
        athlete.setSurname(surname);
    athlete.setidRace(std::make_shared<Dal_QxORM::Races>(idRace));
    Orm::insert(athlete);
    return athlete.getidAthlete();
}

QVariant PreparationSeed::addStartingList(const QVariant &idRace, const boost::optional<qint64> &bibNumber, qint64 run,
                                          const QVariant &idAthlete, const QDateTime &startTime, const QDateTime &gap,
                                          const boost::optional<qint64> &reference)
{
    Dal_QxORM::StartingLists row(RaceFile::newKey());
    row.setBibNumber(bibNumber);
    row.setRun(run);
    if (startTime.isValid())
        row.setStartTime(startTime);
    if (gap.isValid())
        row.setGap(gap);
    row.setReference(reference);
    row.setidRace(std::make_shared<Dal_QxORM::Races>(idRace));
    if (!idAthlete.isNull())
        row.setidAthlete(std::make_shared<Dal_QxORM::Athletes>(idAthlete));
    Orm::insert(row);
    return row.getidStartingList();
}

QVariant PreparationSeed::addStart(const QVariant &idRace, qint64 bibNumber, qint64 run, qint64 ticks, qint64 flag)
{
    DravoTest::EventSeed seed;
    seed.bibNumber = bibNumber;
    seed.run = run;
    seed.flag = flag;
    seed.ticks = ticks;
    return RaceFile::addEvent(idRace, seed);
}

qint64 PreparationSeed::ticksOf(const QDateTime &localTime)
{
    // The wall-clock reading counted as if it were UTC.
    const QDateTime wallClock(localTime.date(), localTime.time(), Qt::UTC);
    // 50,000 ticks a second are 50 a millisecond: 00:00:02 on 1970-01-01 is 2000 ms and gives
    // 100,000 ticks.
    return wallClock.toMSecsSinceEpoch() * 50;
}

QDateTime PreparationSeed::gapOf(int seconds)
{
    // 90 seconds give 00:01:30. QTime wraps at midnight, so 86,400 seconds would read as 0 again.
    return QDateTime(QDate(1970, 1, 1), QTime(0, 0).addSecs(seconds));
}

} // namespace DalPreparationTest

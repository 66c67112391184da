#pragma once
// One race of a dozen timing events that the event and next-to-start tests
// read, in a new race file, beside a second race whose rows must never leak
// into the first one's answers.
//
// Race A, run 1 unless noted; channels 0 start, 1 lap, 65534 aux, 65535 stop:
//   bib 1: start, aux passage (Aux 4), lap 1          on course, past lap 1
//   bib 2: start, annulled stop                       on course
//   bib 3: start, stop                                finished
//   bib 4: start flagged did not start                never started
//   bib 5: forerunner start                           forerunners only
//   bib 6: start in run 2 (Aux 7)                     on course in run 2
//   bib 7: skipped start                              never started
//   bib 0: a stop without a bib
//   bib 10: start of group 10 (GroupIndex 9, bibs 21 to 23); member 22 stopped
// Next-to-start queue of race A on channel 0: (place 0, Ticks 100, bib 1),
// (1, 500, bib 3), (2, 500, bib 9), (3, 900, bib 4); on channel 1 an entry
// without a flag word (bib 5) and a hidden one (bib 6); on the stop channel
// bib 8. Race B: two events and a queue of two on channel 0.
//
// The file is seeded once per process, through a RaceFile, and each fixture
// opens a copy of it (the same rows under the same keys), as RaceFile opens
// a new file; like a RaceFile, one at a time.

#include "racefile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>

namespace DravoTest {

class TimingFixture
{
public:
    TimingFixture();
    ~TimingFixture();
    TimingFixture(const TimingFixture &) = delete;
    TimingFixture &operator=(const TimingFixture &) = delete;

    QVariant raceA() const { return m_raceA; }
    QVariant raceB() const { return m_raceB; }
    // The id of a race A event by its name in the table (timingfixture.cpp).
    QVariant eventId(const QString &name) const { return m_events.value(name); }
    QString eventName(const QVariant &idEvent) const { return m_events.key(idEvent); }
    static int raceAEventCount();

    // Each stored NextTos row of a race as "bib@place" on a channel, in place order.
    static QStringList queue(const QVariant &idRace, int logicalChannel);

    // The seeded file and its keys, made by the first fixture.
    struct Seeded
    {
        QString path;
        QVariant raceA;
        QVariant raceB;
        QHash<QString, QVariant> events;
    };

private:
    QTemporaryDir m_dir;
    QVariant m_raceA;
    QVariant m_raceB;
    QHash<QString, QVariant> m_events;
};

} // namespace DravoTest

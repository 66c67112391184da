#pragma once
// The golden-text harness of the printouts. A golden is a file of
// golden/<case>.txt with one printed piece per line: "N|" for a piece with
// the normal line feed (largeLF false), "L|" for the large one, then the
// text with carriage return, line feed and backslash written \r, \n and \\.
// Goldens are written from the printouts' formats and examples, never from
// Dravo's output. A golden row is (fixture, call, golden).

#include "entities/vek3enum.h"

#include <QMutex>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class Printer;
class PrgSingleStart;
class RunningRace;
class SteppedTickClock;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace RaceTest {
class OpenRace;
}

namespace PrintoutsTest {

// Every piece a printer emits, in the golden form, recorded on the emitting
// thread (direct connection).
class PieceRecorder : public QObject
{
    Q_OBJECT
public:
    explicit PieceRecorder(Wenlo::Vek3::UI::Printer &printer);

    QStringList pieces() const;

private:
    mutable QMutex m_mutex;
    QStringList m_pieces;
};

// One piece as a golden line.
QString goldenLine(const QString &text, bool largeLF);
// The lines of golden/<caseName>.txt (of folder when given: another area's
// golden folder); the test fails when it cannot be read.
QStringList goldenPieces(const QString &caseName, const QString &folder = QString());
// Empty when the pieces are the golden's; otherwise both sides, line by line.
QString goldenMismatch(const QStringList &pieces, const QString &caseName, const QString &folder = QString());

// The state a golden row prints in: a race bound to the printer (or none)
// with its time settings, the Application's date format, the printer on or
// off.
struct PrintFixture
{
    bool raceBound = true;
    uint precision = Wenlo::Vek3::UI::Vek3Enum::TIME_PRECISION_CEN;
    qint64 roundingDigit = 0;
    bool iaafRule = false;
    bool onlySeconds = false;
    int dateFormat = Wenlo::Vek3::UI::Vek3Enum::DATE_FORMAT_DD_MM_YYYY;
    bool enabled = true;

    PrintFixture &withPrecision(uint code)
    {
        precision = code;
        return *this;
    }
    PrintFixture &withRounding(qint64 digit)
    {
        roundingDigit = digit;
        return *this;
    }
    PrintFixture &withIaafRule()
    {
        iaafRule = true;
        return *this;
    }
    PrintFixture &withOnlySeconds()
    {
        onlySeconds = true;
        return *this;
    }
    PrintFixture &monthFirst()
    {
        dateFormat = Wenlo::Vek3::UI::Vek3Enum::DATE_FORMAT_MM_DD_YYYY;
        return *this;
    }
    PrintFixture &disabled()
    {
        enabled = false;
        return *this;
    }

    // Sets the race and the Application as the fixture says; the printer is
    // bound to the race when raceBound.
    void apply(Wenlo::Vek3::UI::Printer &printer, Wenlo::Vek3::UI::RunningRace &race) const;
};

inline PrintFixture race()
{
    return PrintFixture();
}

inline PrintFixture noRace()
{
    PrintFixture fixture;
    fixture.raceBound = false;
    return fixture;
}

// The open race the list printouts print: named "Spring Cup", category
// "U16", no date or place, hundredths; the clock stands at 14/03/2026
// 09:41:30 UTC.
class ListRace
{
public:
    ListRace();
    ~ListRace();
    ListRace(const ListRace &) = delete;
    ListRace &operator=(const ListRace &) = delete;

    RaceTest::OpenRace &open() { return *m_race; }
    Wenlo::Vek3::UI::RunningRace &race();
    Wenlo::Vek3::UI::Printer &printer();

private:
    std::unique_ptr<RaceTest::OpenRace> m_race;
    std::unique_ptr<Wenlo::Vek3::UI::SteppedTickClock> m_clock;
};

// The single-start settings the section goldens print: automatic search of
// arrivals only, the lock key deletes, net times at arrival, laps taken all
// (no row), no line block.
void applySectionSingleStart(Wenlo::Vek3::UI::PrgSingleStart &program);

using PrintCall = std::function<void(Wenlo::Vek3::UI::Printer &)>;

} // namespace PrintoutsTest

Q_DECLARE_METATYPE(PrintoutsTest::PrintFixture)
Q_DECLARE_METATYPE(PrintoutsTest::PrintCall)

/*
 * Keeps one application and race for a test class, sets the race's switches for the life of a
 * guard, and builds the bib and run list a report prints.
 */
#include "pdfrace.h"

#include "entities/vek3enum.h"
#include "race/runningrace.h"

#include <QStandardItem>

namespace ReportsTest {

using Wenlo::Vek3::UI::RunningRace;
using Wenlo::Vek3::UI::Vek3Enum;

namespace {
constexpr int BIB_ROLE = Qt::UserRole + 1;
constexpr int RUN_ROLE = Qt::UserRole + 2;
// A channel of each speed length.
constexpr int SPEED_CHANNEL = 1;
constexpr uint SPEED_LENGTH = 100;
} // namespace

PdfRace::PdfRace()
    : m_shared(std::make_unique<RaceTest::SharedApplication>())
    , m_open(std::make_unique<RaceTest::OpenRace>())
{
}

// The race goes first, while its application still exists.
PdfRace::~PdfRace()
{
    m_open.reset();
    m_shared.reset();
}

RunningRace &PdfRace::race()
{
    return *m_open->race();
}

RaceSwitches::RaceSwitches(RunningRace &race, boost::optional<int> programType, bool averageSpeeds,
                           bool radioSpeeds, bool points)
    : m_race(race)
    , m_programType(race.programType())
{
    if (programType)
        race.setProgramType(*programType);
    if (averageSpeeds)
        race.setAverageSpeedLength(SPEED_CHANNEL, SPEED_LENGTH);
    if (radioSpeeds)
        race.setRadioSpeedLength(SPEED_CHANNEL, SPEED_LENGTH);
    race.setPenaltyPointVisualizationMode(points ? Vek3Enum::PTS : Vek3Enum::PEN);
}

// Only the program type returns to its earlier value. Speed lengths are reset and penalties return
// to PEN, whatever they were before the guard.
RaceSwitches::~RaceSwitches()
{
    m_race.setProgramType(m_programType);
    m_race.resetAverageSpeedLength();
    m_race.resetRadioSpeedLength();
    m_race.setPenaltyPointVisualizationMode(Vek3Enum::PEN);
}

ReportRows::ReportRows()
{
    m_source.setItemRoleNames({{BIB_ROLE, "BibNumber"}, {RUN_ROLE, "Run"}});
    m_proxy.setSource(&m_source);
    // No QML engine creates this proxy, so the call that would end its creation is made by hand.
    m_proxy.componentComplete();
}

// Both roles are set before the row is appended, so the proxy meets a complete row. The model
// takes ownership of the item.
void ReportRows::append(int bib, int run)
{
    auto *item = new QStandardItem;
    item->setData(bib, BIB_ROLE);
    item->setData(run, RUN_ROLE);
    m_source.appendRow(item);
}

} // namespace ReportsTest

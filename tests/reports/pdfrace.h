#pragma once
// What the PDF table tests share: a race open for a whole test class, the
// switches of the race a case may change (put back when the guard goes),
// and the list a report prints (a proxy over rows of bib and run).

#include "openrace.h"

#include "models/sortfilterproxymodel.h"

#include <QStandardItemModel>

#include <boost/optional.hpp>

#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class RunningRace;
}
} // namespace Vek3
} // namespace Wenlo

namespace ReportsTest {

// One application and one race for the test class: made in initTestCase,
// dropped in cleanupTestCase.
class PdfRace
{
public:
    PdfRace();
    ~PdfRace();
    Wenlo::Vek3::UI::RunningRace &race();
    RaceTest::OpenRace &open() { return *m_open; }

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<RaceTest::OpenRace> m_open;
};

// The open race as a case wants it, for the length of the guard: its
// program type (none: as it is), whether it has average-speed and
// radio-speed lengths, and its penalties shown as points.
class RaceSwitches
{
public:
    explicit RaceSwitches(Wenlo::Vek3::UI::RunningRace &race, boost::optional<int> programType = boost::none,
                          bool averageSpeeds = false, bool radioSpeeds = false, bool points = false);
    ~RaceSwitches();
    RaceSwitches(const RaceSwitches &) = delete;
    RaceSwitches &operator=(const RaceSwitches &) = delete;

private:
    Wenlo::Vek3::UI::RunningRace &m_race;
    const int m_programType;
};

// The rows of a report's list: "BibNumber" and "Run" through a proxy.
class ReportRows
{
public:
    ReportRows();
    void append(int bib, int run);
    Wenlo::Vek3::UI::SortFilterProxyModel *proxy() { return &m_proxy; }
    QStandardItemModel &source() { return m_source; }

private:
    QStandardItemModel m_source;
    Wenlo::Vek3::UI::SortFilterProxyModel m_proxy;
};

} // namespace ReportsTest

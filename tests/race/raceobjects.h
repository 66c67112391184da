#pragma once
// The objects of an open race that the race parameters set (start light,
// modem, network link, board, board list, ranking and starting-list models,
// and one program object), attached to the race for a test in place of the
// race's own, which are put back at the end.

#include <memory>

class QObject;

namespace Wenlo {
namespace Vek3 {
namespace UI {
class DisplayboardsListModelEx;
class Modem;
class RankingsListModelEx;
class RunningDisplayboard;
class RunningRace;
class Sema;
class StartingListsListModelEx;
class VekNet;
enum class ParameterGroup;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace RaceTest {

class RaceObjects
{
public:
    explicit RaceObjects(Wenlo::Vek3::UI::RunningRace &race);
    ~RaceObjects();
    RaceObjects(const RaceObjects &) = delete;
    RaceObjects &operator=(const RaceObjects &) = delete;

    // Makes the program object of that program group the open one.
    void openProgram(Wenlo::Vek3::UI::ParameterGroup group);

    std::unique_ptr<Wenlo::Vek3::UI::Sema> sema;
    std::unique_ptr<Wenlo::Vek3::UI::Modem> modem;
    std::unique_ptr<Wenlo::Vek3::UI::VekNet> net;
    std::unique_ptr<Wenlo::Vek3::UI::RunningDisplayboard> displayboard;
    std::unique_ptr<Wenlo::Vek3::UI::DisplayboardsListModelEx> displayboardModel;
    std::unique_ptr<Wenlo::Vek3::UI::RankingsListModelEx> rankingModel;
    std::unique_ptr<Wenlo::Vek3::UI::RankingsListModelEx> realTimeRankingModel;
    std::unique_ptr<Wenlo::Vek3::UI::StartingListsListModelEx> startingListModel;

private:
    void closeProgram();

    struct Own;

    Wenlo::Vek3::UI::RunningRace &m_race;
    std::unique_ptr<Own> m_own;
    std::unique_ptr<QObject> m_program;
};

} // namespace RaceTest

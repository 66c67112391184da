#pragma once
// What the running displayboard does with the changes the events model
// announces on its road: a changed ranking refreshes the result lines, a
// result shown again goes back to the athlete the board shows.

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventRoad;
class RunningDisplayboard;
struct EventNotice;

// The board's part of one change. Runs on the announcing thread (the events
// model's), as the board's lines are locked per line.
void showEventNotice(RunningDisplayboard &board, const EventNotice &notice);

// Subscribes board to road (again: the same subscription).
void subscribeBoard(EventRoad &road, RunningDisplayboard &board);

// Subscribes board to the road of each race's events model whenever the
// race's models are set up (the Application's resetModels), for as long as
// board lives.
void subscribeBoardToEachRace(RunningDisplayboard &board);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

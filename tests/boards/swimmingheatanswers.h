#pragma once
// What a board data source's program answers the swimming layouts, one
// answer a line: the heats' trials of the runs the fixtures time and of
// their neighbours, and the lane settings; a program without heats answers
// one line.

#include "boards/boarddatasource.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace BoardsTest {

// event: an event's text.
using EventText = std::function<QString(const Wenlo::Vek3::UI::BoardDataSource::EventPtr &)>;

QStringList swimmingHeatAnswers(Wenlo::Vek3::UI::BoardDataSource &source, const EventText &event);

} // namespace BoardsTest

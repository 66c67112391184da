#pragma once
// Frame-level goldens of the board layouts.
//
// How to add goldens for a layout family:
//  1. Put a file <family>.tsv into tests/boards/goldens/ (every *.tsv there is
//     read; nothing to register). Each file's rows become rows of
//     TestLayoutGoldens::tableFixturesDrawWithoutARace, tagged
//     "<file>:<line> <comment>", drawn without a race from their fixture's
//     table. Run them with `build/tests/test_boards -class TestLayoutGoldens`.
//  2. A row holds tab-separated columns (lines starting with '#' and empty
//     lines are skipped):
//       comment  id  fixture  group  code  fields  board  answer  ops  [refresh]
//     id: the catalogue layout id. fixture: a named race (fixtureNames()).
//     group and code: the command's board group and code. fields: the
//     command's other fields as key=value separated by blanks (bib, run,
//     type, mode, channel, pause, value1, value2, track1, track2, time,
//     option, groupindex; "-" for none). board: the board index. answer: what
//     the layout returns: - (nothing), 12, "text" or [0,1,"x"].
//  3. ops: what the call sent, in the ops of frameops.h ("-" for nothing);
//     T fills in the row's board when it names none.
//  4. refresh (optional): the ops of one refresh of the filed running time,
//     one second after the command (the clock is stepped, the group's task
//     is called once).
//  5. Expected ops come from the published formats and layouts, never from
//     our own output. A failing row prints both sides decoded to ops.

#include "frameops.h"
#include "tableboarddata.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class DisplayboardCommand;
class RunningDisplayboard;
class RunningRace;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace LayoutGoldens {

using FrameOps::decodeItems;
using FrameOps::encodeOps;
using FrameOps::FrameSink;
using FrameOps::Item;
using FrameOps::quoted;
using FrameOps::readTable;
using FrameOps::sides;
using FrameOps::TableRow;
using FrameOps::unquoted;

// What a layout returned, in the answer column's form.
QString answerText(const QVariant &answer);
// Fills command from the fields column; false and error on an unknown key.
bool parseFields(const QString &fields, Wenlo::Vek3::UI::DisplayboardCommand &command, QString *error);

// The named races a row may run on. Each is prepared on a freshly opened
// race while the clock stands at START; add a name here and its table in
// tableFixture() to add a fixture (everyFixtureOpens holds the two alike).
constexpr qint64 START = 3000000000LL;
constexpr qint64 SECOND = 50000;
QStringList fixtureNames();
bool prepareFixture(const QString &name, Wenlo::Vek3::UI::RunningRace &race);
// The table that stands for a fixture's race (race values, program,
// events, ranking rows, names, stored board values and start groups):
// false for an unknown fixture.
bool tableFixture(const QString &name, BoardsTest::TableBoardData::Values *values);

// Calls the named running-time page on board; false for an unknown name.
bool callPage(Wenlo::Vek3::UI::RunningDisplayboard &board, const QString &name, uint boardIndex);

} // namespace LayoutGoldens

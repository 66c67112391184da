#pragma once
// Frame-level goldens of the board layouts.
//
// How to add goldens for a layout family:
//  1. Put a file <family>.tsv into tests/boards/goldens/ (every *.tsv there is
//     read; nothing to register). Each file's rows become rows of
//     TestLayoutGoldens::goldens, tagged "<file>:<line> <comment>"; run them
//     with `build/tests/test_boards -class TestLayoutGoldens`.
//  2. A row holds tab-separated columns (lines starting with '#' and empty
//     lines are skipped):
//       comment  id  fixture  group  code  fields  board  answer  ops  [refresh]
//     id: the catalogue layout id. fixture: a named race (fixtureNames()).
//     group and code: the command's board group and code. fields: the
//     command's other fields as key=value separated by blanks (bib, run,
//     type, mode, channel, pause, value1, value2, track1, track2, time,
//     option, groupindex; "-" for none). board: the board index. answer: what
//     the layout returns: - (nothing), 12, "text" or [0,1,"x"].
//  3. ops: what the call sent, in order, separated by ';' ("-" for nothing):
//       W L CC "text"        character-board line: ESC, board letter L (A-P,
//                            '*' for all boards), 'S', column CC, text; the
//                            ETX and checksum trailer is added
//       U L CC "text"        Unicode line (ESC L 'H' CC, UTF-16 high byte
//                            first, '$' ETX ETX checksum); text in UTF-8
//       F "bytes"            any frame with the ETX and checksum trailer
//       R "bytes"            a raw line, sent as it stands
//       G type x y op font "text"  graphic text to the emulator
//       V type x y op font "text"  Unicode graphic text (text in UTF-8)
//       Q x y w h op         a cleared rectangle
//       T group task page [board]  the running time filed for the board
//                            (the row's when not given) in group, refreshed
//                            by cyclic task; page is the runningTimePageN
//                            the refresh must draw like
//       P group              clearPages(group)
//       D group count        the group's display timer armed with count
//       H width height       layoutWidth and layoutHeight after the call
//       S                    the split flag set
//       B count              the time-to-beat board count set
//     Strings: printable ASCII as it stands, \" \\ and \xHH for any other
//     byte. The ops are turned into the bytes the board link sends, so a row
//     checks the frame bytes, trailer and checksum included.
//  4. refresh (optional): the ops of one refresh of the filed running time,
//     one second after the command (the clock is stepped, the group's task
//     is called once).
//  5. Expected ops come from the published formats and layouts, never from
//     our own output. A failing row prints both sides decoded to ops.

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

// One recorded output: a frame's bytes as the board link sends them, or a
// record ("\0" and the op letter first) of what never reaches the wire.
using Item = QByteArray;

// The items of ops; boardIndex fills the T op. Empty and error set on a
// malformed op.
QList<Item> encodeOps(const QString &ops, uint boardIndex, QString *error);
// The ops of the items, one a line.
QString decodeItems(const QList<Item> &items);
// A byte string in the ops' quoting, and back.
QString quoted(const QByteArray &bytes);
QByteArray unquoted(const QString &text, int *end, QString *error);
// What a layout returned, in the answer column's form.
QString answerText(const QVariant &answer);
// Fills command from the fields column; false and error on an unknown key.
bool parseFields(const QString &fields, Wenlo::Vek3::UI::DisplayboardCommand &command, QString *error);

// Records every frame and side effect of the running board from
// construction until destruction; a call to take() hands them out.
class FrameSink
{
public:
    explicit FrameSink(Wenlo::Vek3::UI::RunningRace &race);
    explicit FrameSink(Wenlo::Vek3::UI::RunningDisplayboard &board);
    ~FrameSink();
    FrameSink(const FrameSink &) = delete;
    FrameSink &operator=(const FrameSink &) = delete;

    // The items so far, the side effects read from the board appended; the
    // board's flags are set back for the next call.
    QList<Item> take();

private:
    void resetState();
    struct Connections;
    Wenlo::Vek3::UI::RunningDisplayboard &m_board;
    QList<Item> m_items;
    Connections *m_connections;
};

// The named races a row may run on. Each is prepared on a freshly opened
// race while the clock stands at START; add a name here to add a fixture.
constexpr qint64 START = 3000000000LL;
constexpr qint64 SECOND = 50000;
QStringList fixtureNames();
bool prepareFixture(const QString &name, Wenlo::Vek3::UI::RunningRace &race);
// The fixtures that are race values alone, as the table that stands for the
// race: false for a fixture that needs the race's results or program (an
// empty events model draws a time of 0 where none draws nothing).
bool tableFixture(const QString &name, BoardsTest::TableBoardData::Values *values);

// Calls the named running-time page on board; false for an unknown name.
bool callPage(Wenlo::Vek3::UI::RunningDisplayboard &board, const QString &name, uint boardIndex);

} // namespace LayoutGoldens

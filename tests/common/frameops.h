#pragma once
// The frames a board link sends, written as readable ops: the golden tables
// of the board layouts and of the start light's board output share them.
//
// Ops, separated by ';' ("-" for nothing):
//   W L CC "text"        character-board line: ESC, board letter L (A-P,
//                        '*' for all boards), 'S', column CC, text; the
//                        ETX and checksum trailer is added
//   U L CC "text"        Unicode line (ESC L 'H' CC, UTF-16 high byte
//                        first, '$' ETX ETX checksum); text in UTF-8
//   F "bytes"            any frame with the ETX and checksum trailer
//   R "bytes"            a raw line, sent as it stands
//   G type x y op font "text"  graphic text to the emulator
//   V type x y op font "text"  Unicode graphic text (text in UTF-8)
//   Q x y w h op         a cleared rectangle
//   T group task page [board]  the running time filed for the board
//                        (the caller's when not given) in group, refreshed
//                        by cyclic task; page is the runningTimePageN the
//                        refresh must draw like
//   P group              clearPages(group)
//   D group count        the group's display timer armed with count
//   H width height       layoutWidth and layoutHeight after the call
//   S                    the split flag set
//   B count              the time-to-beat board count set
// Strings: printable ASCII as it stands, \" \\ and \xHH for any other byte.
// The ops are turned into the bytes the board link sends, so a row checks
// the frame bytes, trailer and checksum included.

#include <QByteArray>
#include <QList>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class RunningDisplayboard;
class RunningRace;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace FrameOps {

// One recorded output: a frame's bytes as the board link sends them, or a
// record ("\0" and the op letter first) of what never reaches the wire.
using Item = QByteArray;

// The items of ops; boardIndex fills the T op. Empty and error set on a
// malformed op.
QList<Item> encodeOps(const QString &ops, uint boardIndex, QString *error);
// The ops of the items, one a line.
QString decodeItems(const QList<Item> &items);
// Both sides of a failed comparison, decoded.
QString sides(const QList<Item> &expected, const QList<Item> &actual);
// A byte string in the ops' quoting, and back.
QString quoted(const QByteArray &bytes);
QByteArray unquoted(const QString &text, int *end, QString *error);

// One row of a golden table: its line in the file and its tab-separated
// columns.
struct TableRow
{
    int line = 0;
    QStringList columns;
};

// The rows of a golden table (UTF-8; blank lines and lines starting with
// '#' skipped); false when the file cannot be read.
bool readTable(const QString &path, QList<TableRow> *rows);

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

} // namespace FrameOps

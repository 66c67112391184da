#pragma once
// The running displayboard as the lists of boards and layouts see it: its
// layout table, asked for names and samples (LayoutQuery), and its reload
// when the list of configured boards is replaced. The running displayboard
// implements it, so the lists never name the boards.
//
// Thread rules: layoutIds and layoutQuery from any thread, as the layout
// table allows; replaceBoardList on the GUI thread.

#include <QList>
#include <QVariant>
#include <QtGlobal>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class DisplayboardLayouts
{
public:
    // A layout's answer to a query code for a board index.
    using Query = std::function<QVariant(int queryCode, uint boardIndex)>;

    virtual ~DisplayboardLayouts() = default;

    // Every layout id of the table, ascending.
    virtual QList<int> layoutIds() const = 0;
    // The questions to the layout of that id; an empty function when the
    // table lacks it (calling it throws std::bad_function_call).
    virtual Query layoutQuery(int layoutId) const = 0;
    // Runs replace, which rewrites the open race's boards, then makes the
    // active layouts again from them; the serial speed is set again when an
    // ALGE or OSM6 board came or went.
    virtual void replaceBoardList(const std::function<void()> &replace) = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

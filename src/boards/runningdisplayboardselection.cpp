// RunningDisplayboard: which layout each board index shows, and the
// registration of a new selection with its layouts.

#include "boards/runningdisplayboard.h"

#include "app/applogging.h"
#include "entities/displayboard.h"
#include "models/displayboardslistmodelex.h"
#include "models/netdocumentreader.h"
#include "race/runningrace.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString FAMILY_TAVIX = QStringLiteral("Tavix");

// Takes the id as 64 bits so that a stored value too large for int is compared before it is
// narrowed. The value -1, which marks a position without a layout, is not known here, so a caller
// that accepts it has to test for it separately.
bool isKnownLayout(qint64 layoutId)
{
    return layoutId >= 0 && layoutId < AvailableDisplayboards::LAYOUT_COUNT;
}

} // namespace

// With replace set, the whole list is checked, then stored as rows, and then put into the layout
// table. Without it, the list and both data arguments are ignored and the table is rebuilt from
// the rows already stored. Both routes end by registering the active layouts again. When a check
// or the store refuses the list, the table keeps its former layouts.
bool RunningDisplayboard::setVisualizations(const LayoutIdList &layoutIds, bool replace,
                                            const boost::optional<qint64> &dataBase,
                                            const boost::optional<qint64> &dataStep)
{
    try {
        if (replace) {
            // Checked first because a longer list would run past the fixed array below. A shorter
            // list is fine: the positions it does not name stay at -1.
            if (layoutIds.size() > LAYOUT_SLOTS) {
                qCWarning(lcApp).noquote() << "Displayboard selection of" << layoutIds.size()
                                           << "positions refused: there are" << LAYOUT_SLOTS;
                return false;
            }
            std::array<int, LAYOUT_SLOTS> active;
            active.fill(-1);
            for (int position = 0; position < layoutIds.size(); ++position) {
                const int layoutId = layoutIds.at(position);
                // One unknown id refuses the whole list, while nothing has been stored yet. Only
                // -1 passes as an empty position.
                if (layoutId != -1 && !isKnownLayout(layoutId)) {
                    qCWarning(lcApp).noquote() << "Displayboard selection refused: no layout" << layoutId;
                    return false;
                }
                active.at(std::size_t(position)) = layoutId;
            }
            // The rows are stored before the table changes, so a refused store cannot leave the
            // table showing a selection that the rows do not hold.
            if (!storeBoardRows(layoutIds, dataBase, dataStep))
                return false;
            m_layoutTable.replaceActiveLayouts(active);
        } else {
            recreateBdispFunctions();
        }
        // The replace flag doubles as resetSpeed: a new selection sets the serial speed, a rebuild
        // from stored rows leaves it alone.
        checkSelectedDisplayboards(replace);
        return true;
    } catch (const std::exception &caught) {
        qCCritical(lcApp).noquote() << "Displayboard selection failed:" << caught.what();
        return false;
    }
}

// Without a model there is nowhere to store rows, and that counts as success, so the selection
// still reaches the layout table.
bool RunningDisplayboard::storeBoardRows(const LayoutIdList &layoutIds, const boost::optional<qint64> &dataBase,
                                         const boost::optional<qint64> &dataStep)
{
    DisplayboardsListModelEx *boards = boardData() ? boardData()->displayboardModel() : nullptr;
    if (!boards)
        return true;
    Entities::EntityList<Entities::Displayboard> rows;
    boost::optional<qint64> data = dataBase;
    for (int position = 0; position < layoutIds.size(); ++position) {
        // An empty position makes no row and uses up no data value. With base 100, step 10 and
        // layouts at positions 0 and 2 only, the rows get 100 and 110. Without a step, each row
        // gets the base itself.
        if (layoutIds.at(position) == -1)
            continue;
        auto board = Entities::EntityPtr<Entities::Displayboard>::create(NetDocumentReader::newKey());
        board->setRowIndex(position);
        board->setDisplayboardIndex(layoutIds.at(position));
        if (data) {
            board->setData(data);
            if (dataStep)
                data = *data + *dataStep;
        }
        rows.append(board);
    }
    return boards->replaceBoards(rows);
}

// Rebuilds the layout table from the stored rows. If two rows name the same board index, the later
// one wins. The returned count is the model's row count, so it includes rows that were skipped.
int RunningDisplayboard::recreateBdispFunctions()
{
    std::array<int, LAYOUT_SLOTS> active;
    active.fill(-1);
    int rowCount = 0;
    try {
        DisplayboardsListModelEx *boards = boardData() ? boardData()->displayboardModel() : nullptr;
        rowCount = boards ? boards->rowCount() : 0;
        for (int row = 0; row < rowCount; ++row) {
            const auto board = boards->get(row);
            if (!board)
                continue;
            const qint64 boardIndex = board->getRowIndex();
            const qint64 layoutId = board->getDisplayboardIndex();
            // A stored row from an older file or a peer may name anything.
            if (boardIndex < 0 || boardIndex >= LAYOUT_SLOTS || !isKnownLayout(layoutId)) {
                qCWarning(lcApp).noquote() << "Displayboard row skipped: board index" << boardIndex << "layout"
                                           << layoutId;
                continue;
            }
            // The narrowing to int and the index are sound only because both values passed the
            // range check above.
            active.at(std::size_t(boardIndex)) = int(layoutId);
        }
    } catch (const std::exception &caught) {
        qCCritical(lcApp).noquote() << "Displayboard rows could not be read:" << caught.what();
    }
    // Stands outside the try block, so the table is replaced even when reading failed: the rows
    // read up to then become active and the other slots are empty.
    m_layoutTable.replaceActiveLayouts(active);
    return rowCount;
}

// Asks each slot that has a layout and hands each answer to the handler, if there is one. The loop
// works on a local copy of the active layouts.
void RunningDisplayboard::askActiveLayouts(int code, int boardIndex, const std::function<void(const QVariant &)> &handle)
{
    const BoardLayoutTable::ActiveLayouts layouts = m_layoutTable.activeLayouts();
    for (int slot = 0; slot < LAYOUT_SLOTS; ++slot) {
        const BoardLayoutTable::ActiveLayout &layout = layouts.at(std::size_t(slot));
        if (layout.layoutId < 0 || !layout.function)
            continue;
        DisplayboardCommand command;
        command.code = code;
        command.group = 0;
        try {
            // A negative boardIndex gives each layout its own slot number, any other value gives
            // them all the same board. With slots 0 and 2 active, -1 asks for boards 0 and 2,
            // while 0 asks both for board 0. An exception is caught per slot, so one failing
            // layout does not keep the rest from being asked.
            const QVariant answer = layout.function(command, uint(boardIndex < 0 ? slot : boardIndex));
            if (handle)
                handle(answer);
        } catch (const std::exception &caught) {
            qCCritical(lcApp).noquote() << "Displayboard" << slot << "layout" << layout.layoutId << "failed on code"
                                        << code << ":" << caught.what();
        }
    }
}

// Each value is reset before the command that goes with it is sent, so nothing from the former
// selection carries over. Moving a reset behind its command would wipe out what the layouts have
// just registered.
void RunningDisplayboard::checkSelectedDisplayboards(bool resetSpeed)
{
    try {
        rollingRank.set(0, 0, false);
        askActiveLayouts(DisplayboardCommand::REGISTER_FEATURES, -1);
        // The layouts add their widths and raise the height on code 46.
        layoutWidth = 10;
        layoutHeight = 0;
        askActiveLayouts(DisplayboardCommand::REGISTER_HEIGHT, -1);
        isSplitPause = false;
        timeToBeatBoardCount = 0;
        askActiveLayouts(DisplayboardCommand::REGISTER_SPLIT, 0);
        // Cleared first because the handler only ever sets it: one layout of the family among
        // several is enough.
        tavixSelected = false;
        askActiveLayouts(LayoutQuery::FAMILY, 0, [this, resetSpeed](const QVariant &answer) {
            const QString family = answer.toString();
            if (resetSpeed)
                applySerialSpeedForFamily(family);
            if (family == FAMILY_TAVIX)
                tavixSelected = true;
        });
    } catch (const std::exception &caught) {
        qCCritical(lcApp).noquote() << "Displayboard registration failed:" << caught.what();
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

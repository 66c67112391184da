/*
 * Holds the open race's configured boards and answers for each what the running displayboard's
 * layout says of it. Rows come from the service through the base model's loader; edits go through
 * set, while whole lists go through replaceBoards, which stores them in one session before the
 * model shows them. The rows are guarded by the model mutex, and replacing the list is moved to
 * the model's thread because views are told of it there. A board's RowIndex is its own address,
 * not its position in the list.
 */
#include "models/displayboardslistmodelex.h"

#include "database/dbsession.h"
#include "entities/displayboard.h"
#include "entities/race.h"
#include "entities/wenloexception.h"
#include "models/displayboardlayouts.h"
#include "models/layoutquery.h"
#include "models/netdocumentreader.h"
#include "models/rolevalues.h"
#include "race/runningrace.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::Displayboard;
using Entities::EntityList;
using Entities::EntityPtr;

void DisplayboardsListModelEx::logFailure(const std::exception &caught, const char *function, unsigned line)
{
    Exceptions::inlineExceptionHandler(caught.what(), function, __FILE__, line);
}

DisplayboardsListModelEx::DisplayboardsListModelEx(RunningRace *race, DisplayboardLayouts *displayboard,
                                                   QObject *parent)
    : Biz::DisplayboardsListModel(
        parent,
        [this] {
            // Asked at each load, so a refresh follows the race that is open at that moment;
            // without one the list is empty.
            const QVariant id = idRace();
            return id.isNull() ? EntityList<Displayboard>() : service().listFilter(id);
        },
        false)
    , m_race(race)
    , m_displayboard(displayboard)
{
    // The loader reads m_race, which is set only after the base is built, so the first load has to
    // wait for this body.
    refresh();
}

DisplayboardsListModelEx::~DisplayboardsListModelEx()
{
    // A send task still calls into this model, so its members must outlive the last one.
    m_sendTasks.waitForAll();
}

QVariant DisplayboardsListModelEx::idRace() const
{
    return m_race ? m_race->getIdRace() : QVariant();
}

QVariant DisplayboardsListModelEx::data(const QModelIndex &index, int role) const
{
    // Roles below DisplayTypeRole are stored fields and belong to the base; those up to
    // VisualizationRole are asked of the layout.
    if (role < DisplayTypeRole)
        return Biz::DisplayboardsListModel::data(index, role);
    if (role > VisualizationRole)
        return QVariant();
    QMutexLocker locker(&mutex());
    const EntityPtr<Displayboard> board = rowAt(index.row());
    return board ? askLayout(*board, role) : QVariant();
}

// Gives an empty value without a running displayboard. A layout id that the table lacks yields an
// empty function; calling it throws, which is caught and logged here, so a view never sees the
// exception.
QVariant DisplayboardsListModelEx::askLayout(const Displayboard &board, int role) const
{
    try {
        if (!m_displayboard)
            return QVariant();
        const DisplayboardLayouts::Query layout = m_displayboard->layoutQuery(int(board.getDisplayboardIndex()));
        const uint boardIndex = uint(board.getRowIndex());
        switch (role) {
        case DisplayTypeRole:
            return layout(LayoutQuery::FAMILY, boardIndex);
        case NumberRole:
            return layout(LayoutQuery::BOARD_NUMBER, boardIndex);
        default: {
            // The name that includes the board's data is preferred; a layout that has none answers
            // null and its plain name is used.
            const QVariant named = layout(LayoutQuery::NAME_WITH_DATA, boardIndex);
            return named.isNull() ? layout(LayoutQuery::NAME, boardIndex) : named;
        }
        }
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::DisplayboardsListModelEx::data", __LINE__);
        return QVariant();
    }
}

QHash<int, QByteArray> DisplayboardsListModelEx::roleNames() const
{
    QHash<int, QByteArray> roles = Biz::DisplayboardsListModel::roleNames();
    roles.insert(DisplayTypeRole, QByteArrayLiteral("DisplayType"));
    roles.insert(NumberRole, QByteArrayLiteral("Number"));
    roles.insert(VisualizationRole, QByteArrayLiteral("Visualization"));
    return roles;
}

// Adds, changes or removes one board, depending on which arguments are null: no row adds a board,
// no displayboardIndex removes the one at row, and both given change it. With both null nothing
// happens.
void DisplayboardsListModelEx::set(const QVariant &row, const QVariant &displayboardIndex, const QVariant &data)
{
    if (row.isNull() && displayboardIndex.isNull())
        return;
    // Only an invalid value means "no number". A valid one that can't be read as an integer
    // becomes 0.
    const boost::optional<qint64> number =
        data.isValid() ? boost::optional<qint64>(data.toInt()) : boost::optional<qint64>();
    if (row.isNull()) {
        qint64 address = 0;
        {
            QMutexLocker locker(&mutex());
            for (const EntityPtr<Displayboard> &board : rows())
                address = std::max(address, board->getRowIndex() + 1);
        }
        auto board = EntityPtr<Displayboard>::create();
        board->setidDisplayboard(NetDocumentReader::newKey());
        board->setRowIndex(address);
        board->setidRace(m_race ? m_race->race() : EntityPtr<Entities::Race>());
        board->setDisplayboardIndex(displayboardIndex.toInt());
        board->setData(number);
        add(board);
        return;
    }
    // row is looked up as a board address; an address that no board has ends the call without a
    // change.
    const EntityPtr<Displayboard> board = getByRowIndex(row.toInt());
    if (!board)
        return;
    if (displayboardIndex.isNull()) {
        remove(board);
        return;
    }
    board->setDisplayboardIndex(displayboardIndex.toInt());
    board->setData(number);
    update(board);
}

// Tells whether two boards share an address. Each pair is compared once, and the first match ends
// the search.
bool DisplayboardsListModelEx::checkSameRow()
{
    QMutexLocker locker(&mutex());
    const EntityList<Displayboard> &boards = rows();
    for (int i = 0; i < boards.size(); ++i) {
        for (int j = i + 1; j < boards.size(); ++j) {
            if (boards.at(i)->getRowIndex() == boards.at(j)->getRowIndex())
                return true;
        }
    }
    return false;
}

bool DisplayboardsListModelEx::checkSameIPAddress()
{
    QMutexLocker locker(&mutex());
    const EntityList<Displayboard> &boards = rows();
    for (int i = 0; i < boards.size(); ++i) {
        const boost::optional<QString> address = boards.at(i)->getIPAddress();
        // Boards without an address don't clash with each other, so unset and empty texts are
        // passed over.
        if (!address || address->isEmpty())
            continue;
        for (int j = i + 1; j < boards.size(); ++j) {
            if (boards.at(j)->getIPAddress() == address)
                return true;
        }
    }
    return false;
}

QVariantMap DisplayboardsListModelEx::getData(int row)
{
    return roleValues(*this, row);
}

EntityPtr<Displayboard> DisplayboardsListModelEx::get(int row) const
{
    return rowAt(row);
}

// When several boards share the address, the first in list order is given; with none, an empty
// pointer.
EntityPtr<Displayboard> DisplayboardsListModelEx::getByRowIndex(int boardIndex) const
{
    QMutexLocker locker(&mutex());
    for (const EntityPtr<Displayboard> &board : rows()) {
        if (board->getRowIndex() == boardIndex)
            return board;
    }
    return EntityPtr<Displayboard>();
}

// Shows the boards of any race without storing them for the open one; saveListToDatabase does that
// afterwards.
bool DisplayboardsListModelEx::loadFromIdRace(const QVariant &idRace)
{
    try {
        // Read before the lock and the reset, so a failing service leaves the shown rows as they
        // were.
        EntityList<Displayboard> boards = service().listFilter(idRace);
        {
            QMutexLocker locker(&mutex());
            beginResetModel();
            rows() = std::move(boards);
            endResetModel();
        }
        // An empty list has no first or last index to report.
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1));
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::DisplayboardsListModelEx::loadFromIdRace", __LINE__);
        return false;
    }
}

// Makes the shown list the open race's own. It works on copies, so the rows on show stay untouched
// if the store refuses them.
void DisplayboardsListModelEx::saveListToDatabase()
{
    EntityList<Displayboard> boards;
    {
        QMutexLocker locker(&mutex());
        const QVariant openRace = idRace();
        for (const EntityPtr<Displayboard> &row : rows()) {
            auto board = EntityPtr<Displayboard>::create(row->getidDisplayboard());
            board->setRowIndex(row->getRowIndex());
            board->setDisplayboardIndex(row->getDisplayboardIndex());
            board->setIPAddress(row->getIPAddress());
            board->setData(row->getData());
            // Another race's board keeps its own row in the same file.
            const auto race = row->getidRace();
            // A board already of the open race keeps its key, which is free again once
            // replaceOnModelThread has deleted the race's old rows.
            if (!race || race->get_Key() != openRace.toString())
                board->setidDisplayboard(NetDocumentReader::newKey());
            boards.append(board);
        }
    }
    // The mutex is released by now: a caller on another thread that still held it would block the
    // model's thread, which it waits for here. After a refusal the stored boards are shown again.
    if (!replaceBoards(boards))
        refresh();
}

bool DisplayboardsListModelEx::replaceBoards(EntityList<Displayboard> boards)
{
    // A blocking queued call to the current thread would wait for itself forever, so here the work
    // is done directly.
    if (QThread::currentThread() == thread())
        return replaceOnModelThread(boards);
    bool replaced = false;
    // The call blocks until the work is done, so capturing the local variables by reference holds.
    QMetaObject::invokeMethod(
        this, [&] { replaced = replaceOnModelThread(boards); }, Qt::BlockingQueuedConnection);
    return replaced;
}

bool DisplayboardsListModelEx::replaceOnModelThread(const EntityList<Displayboard> &boards)
{
    QMutexLocker locker(&mutex());
    const EntityPtr<Entities::Race> race = m_race ? m_race->race() : EntityPtr<Entities::Race>();
    EntityList<Displayboard> stored;
    try {
        // Thrown inside the try, so that a missing race is logged and answered with false like any
        // store failure.
        if (!race)
            throw Exceptions::WenloException(QStringLiteral("no open race for the displayboards"));
        // The open race's boards are replaced whole or not at all: a refused
        // board must not leave the race without its configuration.
        Dal_QxORM::DbSession session;
        // Deleting comes first, so boards may return under the keys they had.
        service().deleteByRace(race->get_Key());
        for (const EntityPtr<Displayboard> &board : boards) {
            board->setidRace(race);
            // The model later shows the boards as the service returned them, not the ones passed
            // in.
            stored.append(service().add(board));
        }
        session.commit();
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::DisplayboardsListModelEx::replaceBoards", __LINE__);
        return false;
    }
    // Reached only after the commit, so the shown rows change only once the store has accepted the
    // whole list.
    beginResetModel();
    rows() = stored;
    endResetModel();
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

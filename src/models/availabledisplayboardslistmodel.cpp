/*
 * Lists the display board layouts that fit the race's program type, a board number and a board
 * family, and answers single questions about a layout by its id. loadList puts its questions to
 * each layout's query function and keeps those that pass; data then serves the kept rows by role
 * without asking the layouts again. The text getters share askText, which goes to the layout
 * directly and so works without a loaded list. One mutex guards the rows and the queries.
 */
#include "models/availabledisplayboardslistmodel.h"

#include "entities/wenloexception.h"
#include "models/displayboardlayouts.h"
#include "models/layoutquery.h"
#include "models/rolevalues.h"
#include "race/runningrace.h"

#include <QMutexLocker>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

AvailableDisplayboardsListModel::AvailableDisplayboardsListModel(RunningRace *race, DisplayboardLayouts *displayboard,
                                                                 QObject *parent)
    : QAbstractListModel(parent)
    , m_race(race)
    , m_displayboard(displayboard)
{
}

AvailableDisplayboardsListModel::~AvailableDisplayboardsListModel() = default;

void AvailableDisplayboardsListModel::loadList(int row, int number, const QString &info)
{
    QMutexLocker locker(&m_mutex);
    beginResetModel();
    m_rows.clear();
    try {
        const QVariant programType = m_race ? QVariant(m_race->programType()) : QVariant();
        // Without layouts the id list is empty, so the loop never reaches the null pointer.
        const QList<int> ids = m_displayboard ? m_displayboard->layoutIds() : QList<int>();
        const uint board = uint(row);
        for (const int id : ids) {
            const DisplayboardLayouts::Query layout = m_displayboard->layoutQuery(id);
            if (!layout)
                continue;
            AvailableDisplayboardItem item;
            item.Index = id;
            const QVariant programs = layout(LayoutQuery::PROGRAM_TYPES, board);
            // A null answer and a list that lacks the race's program type both drop the layout
            // before anything else is asked of it.
            if (programs.isNull() || !programs.toList().contains(programType))
                continue;
            item.Type = layout(LayoutQuery::KIND, board).toString();
            item.Number = layout(LayoutQuery::BOARD_NUMBER, board).toInt();
            // Number 2 keeps only layouts that answer 2. Number 0 matches nothing, not even a
            // layout that answers 0, so the list comes out empty.
            if (number == 0 || number != item.Number)
                continue;
            item.Info = layout(LayoutQuery::FAMILY, board).toString();
            // The comparison is exact and case-sensitive, so info must be spelled as the layout
            // itself answers it.
            if (item.Info != info)
                continue;
            // The display texts are asked for only once all the checks have passed; an item
            // dropped earlier is simply discarded half filled.
            item.Visualization = layout(LayoutQuery::NAME, board).toString();
            item.VisualizationRow1 = layout(LayoutQuery::SAMPLE_ROW1, board).toString();
            item.VisualizationRow2 = layout(LayoutQuery::SAMPLE_ROW2, board).toString();
            item.AskData = layout(LayoutQuery::DATA_PROMPT, board).toString();
            m_rows.append(item);
        }
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::AvailableDisplayboardsListModel::loadList",
                                           __FILE__, __LINE__);
    }
    // Stands outside the try block so that a caught exception still closes the reset begun above.
    // Rows added before the failure stay in the list.
    endResetModel();
}

QString AvailableDisplayboardsListModel::askText(int index, int queryCode, const char *function)
{
    QMutexLocker locker(&m_mutex);
    try {
        // An id without a layout answers nothing; it is never added.
        const DisplayboardLayouts::Query layout =
            m_displayboard ? m_displayboard->layoutQuery(index) : DisplayboardLayouts::Query();
        // A missing m_displayboard gives a default query, which ends here just like an unknown id.
        if (!layout)
            return QString();
        // The getters know only a layout id and no board row, so they ask for board 0, while
        // loadList asks with the row it was given.
        return layout(queryCode, 0).toString();
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), function, __FILE__, __LINE__);
        // The caller cannot tell a failure from a layout without text; only the log shows the
        // difference.
        return QString();
    }
}

QString AvailableDisplayboardsListModel::getDisplayboardVisualization(int index)
{
    // Each getter passes its own name, so that a logged failure points to the getter and not to
    // askText.
    return askText(index, LayoutQuery::NAME,
                   "Wenlo::Vek3::UI::AvailableDisplayboardsListModel::getDisplayboardVisualization");
}

QString AvailableDisplayboardsListModel::getDisplayboardVisualizationRow1(int index)
{
    return askText(index, LayoutQuery::SAMPLE_ROW1,
                   "Wenlo::Vek3::UI::AvailableDisplayboardsListModel::getDisplayboardVisualizationRow1");
}

QString AvailableDisplayboardsListModel::getDisplayboardVisualizationRow2(int index)
{
    return askText(index, LayoutQuery::SAMPLE_ROW2,
                   "Wenlo::Vek3::UI::AvailableDisplayboardsListModel::getDisplayboardVisualizationRow2");
}

QString AvailableDisplayboardsListModel::askDataRole(int index)
{
    return askText(index, LayoutQuery::DATA_PROMPT, "Wenlo::Vek3::UI::AvailableDisplayboardsListModel::askDataRole");
}

QVariantMap AvailableDisplayboardsListModel::getData(int row)
{
    // Takes no lock here; rowCount and data each lock for themselves when the model is read
    // through them.
    return roleValues(*this, row);
}

int AvailableDisplayboardsListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: Qt asks with a valid parent for the children of a row, and there are none.
    if (parent.isValid())
        return 0;
    QMutexLocker locker(&m_mutex);
    return m_rows.size();
}

QVariant AvailableDisplayboardsListModel::data(const QModelIndex &index, int role) const
{
    QMutexLocker locker(&m_mutex);
    // An invalid index has row -1 and is refused here too, as is an index kept from before a
    // reload that left fewer rows.
    if (index.row() < 0 || index.row() >= m_rows.size())
        return QVariant();
    // The reference points into m_rows and holds only while the lock keeps loadList from clearing
    // them.
    const AvailableDisplayboardItem &item = m_rows.at(index.row());
    switch (role) {
    case IndexRole:
        return item.Index;
    case TypeRole:
        return item.Type;
    case InfoRole:
        return item.Info;
    case NumberRole:
        return item.Number;
    case VisualizationRole:
        return item.Visualization;
    case VisualizationRow1Role:
        return item.VisualizationRow1;
    case VisualizationRow2Role:
        return item.VisualizationRow2;
    case AskDataRole:
        return item.AskData;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> AvailableDisplayboardsListModel::roleNames() const
{
    // The base class's names stay in the hash, although data answers an invalid QVariant for roles
    // outside its switch.
    QHash<int, QByteArray> roles = QAbstractListModel::roleNames();
    // QML delegates bind to these strings, so renaming one breaks them without a compile error.
    roles.insert(IndexRole, QByteArrayLiteral("Index"));
    roles.insert(TypeRole, QByteArrayLiteral("Type"));
    roles.insert(InfoRole, QByteArrayLiteral("Info"));
    roles.insert(NumberRole, QByteArrayLiteral("Number"));
    roles.insert(VisualizationRole, QByteArrayLiteral("Visualization"));
    roles.insert(VisualizationRow1Role, QByteArrayLiteral("VisualizationRow1"));
    roles.insert(VisualizationRow2Role, QByteArrayLiteral("VisualizationRow2"));
    roles.insert(AskDataRole, QByteArrayLiteral("AskData"));
    return roles;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

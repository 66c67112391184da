#pragma once
// Stand-in until the available displayboards model lands: the board layouts
// the operator can choose for the open race's running displayboard; none is
// listed yet.

#include <QAbstractListModel>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningDisplayboard;
class RunningRace;

class AvailableDisplayboardsListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    AvailableDisplayboardsListModel(RunningRace *race, RunningDisplayboard *displayboard, QObject *parent = nullptr)
        : QAbstractListModel(parent)
        , m_race(race)
        , m_displayboard(displayboard)
    {
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        Q_UNUSED(parent)
        return 0;
    }
    QVariant data(const QModelIndex &, int) const override { return QVariant(); }

    RunningRace *race() const { return m_race; }
    RunningDisplayboard *displayboard() const { return m_displayboard; }

private:
    RunningRace *const m_race;
    RunningDisplayboard *const m_displayboard;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

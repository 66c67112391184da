#pragma once
// Stand-in until the network peers model lands: the peers of the open race's
// PC-to-PC link; none is listed yet.

#include <QAbstractListModel>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class VekNetListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit VekNetListModel(RunningRace *race, QObject *parent = nullptr)
        : QAbstractListModel(parent)
        , m_race(race)
    {
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        Q_UNUSED(parent)
        return 0;
    }
    QVariant data(const QModelIndex &, int) const override { return QVariant(); }

    RunningRace *race() const { return m_race; }

private:
    RunningRace *const m_race;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

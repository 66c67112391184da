#pragma once
// The layouts of the running displayboard's layout table that fit one board
// ("AvailableDisplayboardModel"): offered for the open race's program, of the
// board number and of the board family asked for, in layout order. Rebuilt by
// loadList; nothing is stored.
//
// Thread rules: GUI thread; the layouts are asked under the model mutex.

#include "models/availabledisplayboarditem.h"

#include <QAbstractListModel>
#include <QRecursiveMutex>
#include <QVariantMap>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class DisplayboardLayouts;
class RunningRace;

class AvailableDisplayboardsListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles {
        IndexRole = Qt::UserRole,
        TypeRole,
        InfoRole,
        NumberRole,
        VisualizationRole,
        VisualizationRow1Role,
        VisualizationRow2Role,
        AskDataRole
    };

    AvailableDisplayboardsListModel(RunningRace *race, DisplayboardLayouts *displayboard, QObject *parent = nullptr);
    ~AvailableDisplayboardsListModel() override;

    RunningRace *race() const { return m_race; }
    DisplayboardLayouts *displayboard() const { return m_displayboard; }

    // The layouts for board index row of board number `number` and family
    // info; number 0 lists none. A layout that fails ends the list there
    // (logged); a table entry without a function is skipped.
    Q_INVOKABLE void loadList(int row, int number, const QString &info);
    Q_INVOKABLE void loadList(int row, int number) { loadList(row, number, QString()); }
    Q_INVOKABLE void loadList(int row) { loadList(row, 0, QString()); }
    // The layout's answers to 34, 35, 38 and 48 for board 0; empty text
    // when it gives none or fails.
    Q_INVOKABLE QString getDisplayboardVisualization(int index);
    Q_INVOKABLE QString getDisplayboardVisualizationRow1(int index);
    Q_INVOKABLE QString getDisplayboardVisualizationRow2(int index);
    Q_INVOKABLE QString askDataRole(int index);
    Q_INVOKABLE QVariantMap getData(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QString askText(int index, int queryCode, const char *function);

    RunningRace *const m_race;
    DisplayboardLayouts *const m_displayboard;
    mutable QRecursiveMutex m_mutex;
    QVector<AvailableDisplayboardItem> m_rows;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

#pragma once
// The starting list for the QML lists, filtered by race, run, heat, the
// first rows of the source and the track of two-lane programs, with the
// exchange of two entries' running order.
//
// Here a filter property is set when it is neither null nor an empty text
// (run also not 0).
//
// Thread rules: GUI thread only.

#include "models/sortfilterproxymodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class StartingListsProxyModel : public SortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(QVariant idRace READ idRace WRITE setIdRace NOTIFY idRaceChanged)
    Q_PROPERTY(QVariant run READ run WRITE setRun NOTIFY runChanged)
    Q_PROPERTY(QVariant heat READ heat WRITE setHeat NOTIFY heatChanged)
    Q_PROPERTY(QVariant limit READ limit WRITE setLimit NOTIFY limitChanged)
    Q_PROPERTY(QVariant track READ track WRITE setTrack NOTIFY trackChanged)

public:
    explicit StartingListsProxyModel(QObject *parent = nullptr);
    ~StartingListsProxyModel() override;

    QVariant idRace() const { return m_idRace; }
    void setIdRace(const QVariant &idRace);
    QVariant run() const { return m_run; }
    void setRun(const QVariant &run);
    QVariant heat() const { return m_heat; }
    void setHeat(const QVariant &heat);
    // Only source rows 0 .. limit - 1 pass.
    QVariant limit() const { return m_limit; }
    void setLimit(const QVariant &limit);
    // "1": entries with an odd RowIndex; any other value: even ones.
    QVariant track() const { return m_track; }
    void setTrack(const QVariant &track);

    // Exchanges the RowIndex of the entries at two rows of this proxy
    // through the source's setData, both in one transaction of the race
    // database: either both are written or neither. Then the source reloads
    // its list and the proxy sorts and filters anew. A failure is logged.
    Q_INVOKABLE void swapRowIndex(int index1, int index2);

signals:
    void idRaceChanged();
    void runChanged();
    void heatChanged();
    void limitChanged();
    void trackChanged();

protected:
    bool filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    static bool isSetHere(const QVariant &filter);
    bool passes(const QVariant &filter, int sourceRow, const QModelIndex &sourceParent, const QByteArray &role) const;
    // Reloads the source list (its invokable refresh) and sorts and filters anew.
    void reload();

    QVariant m_idRace;
    QVariant m_run;
    QVariant m_heat;
    QVariant m_limit;
    QVariant m_track;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

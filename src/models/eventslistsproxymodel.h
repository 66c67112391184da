#pragma once
// The proxy through which every QML list of timing events looks at the
// events model: filters by run, channels, bib, kind of event, flag masks,
// aux values, discarded bibs, a time window, the last N events, one row per
// bib and run (unique) or per time and run (timeUnique), and whether the
// athlete is on course. Its slots carry the operator's edits of a row to the
// events model; the row given is a row of the events model, not of the proxy.
//
// Uniqueness: the first row of a key that the proxy judges keeps the key
// until the cache is emptied (a property write, refreshFilter, the slots
// that say so); rows the model gains or changes do not empty it.
//
// Thread rules: GUI thread only.

#include "models/sortfilterproxymodel.h"

#include <QVariant>
#include <QVariantList>

#include <map>
#include <tuple>
#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventsListModelEx;

class EventsListsProxyModel : public SortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(QVariant run READ run WRITE setRun NOTIFY runChanged)
    Q_PROPERTY(QVariant logicalChannel READ logicalChannel WRITE setLogicalChannel NOTIFY logicalChannelChanged)
    Q_PROPERTY(QVariant physicalChannel READ physicalChannel WRITE setPhysicalChannel NOTIFY physicalChannelChanged)
    Q_PROPERTY(QVariant bibNumber READ bibNumber WRITE setBibNumber NOTIFY bibNumberChanged)
    Q_PROPERTY(LogicalType logicalType READ logicalType WRITE setLogicalType NOTIFY logicalTypeChanged)
    Q_PROPERTY(QVariant andFlag READ andFlag WRITE setAndFlag NOTIFY andFlagChanged)
    Q_PROPERTY(QVariant nandFlag READ nandFlag WRITE setNandFlag NOTIFY nandFlagChanged)
    Q_PROPERTY(QVariant orFlag READ orFlag WRITE setOrFlag NOTIFY orFlagChanged)
    Q_PROPERTY(QVariant orFlag2 READ orFlag2 WRITE setOrFlag2 NOTIFY orFlag2Changed)
    Q_PROPERTY(QVariant norFlag READ norFlag WRITE setNorFlag NOTIFY norFlagChanged)
    Q_PROPERTY(QVariant aux READ aux WRITE setAux NOTIFY auxChanged)
    Q_PROPERTY(QVariant aux2 READ aux2 WRITE setAux2 NOTIFY aux2Changed)
    Q_PROPERTY(QVariantList discardBibs READ discardBibs WRITE setDiscardBibs NOTIFY discardBibsChanged)
    Q_PROPERTY(QVariant fromTicks READ fromTicks WRITE setFromTicks NOTIFY fromTicksChanged)
    Q_PROPERTY(QVariant toTicks READ toTicks WRITE setToTicks NOTIFY toTicksChanged)
    Q_PROPERTY(QVariant lastEvents READ lastEvents WRITE setLastEvents NOTIFY lastEventsChanged)
    Q_PROPERTY(QVariant unique READ unique WRITE setUnique NOTIFY uniqueChanged)
    Q_PROPERTY(QVariant timeUnique READ timeUnique WRITE setTimeUnique NOTIFY timeUniqueChanged)
    Q_PROPERTY(QVariant isRunning READ isRunning WRITE setIsRunning NOTIFY isRunningChanged)

public:
    enum LogicalType {
        ALL_LOGICAL_TYPE = 0,
        START_LOGICAL_TYPE = 1,
        LAP_LOGICAL_TYPE = 2,
        STOP_LOGICAL_TYPE = 3,
        NOT_START_LOGICAL_TYPE = 4,
        VINTAGE_CAR_TUBE_LOGICAL_TYPE = 5,
        VINTAGE_CAR_MANUAL_LOGICAL_TYPE = 6,
        START_LAP1_LOGICAL_TYPE = 7
    };
    Q_ENUM(LogicalType)

    enum FlagType : qint64 {
        NO_FLAG = 0,
        START_BIT_FLAG = 1,
        LAP_BIT_FLAG = 2,
        STOP_BIT_FLAG = 4,
        AUX_BIT_FLAG = 8,
        SPEED_BIT_FLAG = 16,
        ANN_FLAG = 32,
        KEYB_FLAG = 64,
        NP_FLAG = 128,
        NA_FLAG = 256,
        SQ_FLAG = 512,
        AUTO_FLAG = 2048,
        FG_FLAG = 4096,
        EL_FLAG = 8192,
        SKIPPED_FLAG = 32768,
        SKIPPED_LAP_FLAG = 4194304,
        FORERUNNER_FLAG = 524288,
        USED_FORERUNNER_FLAG = 1048576,
        SWIMMING_MANUAL_FLAG = 33554432,
        SWIMMING_AUTO_FLAG = 67108864,
        SWIMMING_3_MANUAL_FLAG = 134217728,
        OWNER_FLAG = 131072,
        PC_ONLINE_AUTO_TUBE_FLAG = 67108864
    };
    Q_ENUM(FlagType)

    explicit EventsListsProxyModel(QObject *parent = nullptr);
    ~EventsListsProxyModel() override;

    QVariant run() const { return m_run; }
    void setRun(const QVariant &value);
    QVariant logicalChannel() const { return m_logicalChannel; }
    void setLogicalChannel(const QVariant &value);
    QVariant physicalChannel() const { return m_physicalChannel; }
    void setPhysicalChannel(const QVariant &value);
    QVariant bibNumber() const { return m_bibNumber; }
    void setBibNumber(const QVariant &value);
    LogicalType logicalType() const { return m_logicalType; }
    void setLogicalType(LogicalType value);
    QVariant andFlag() const { return m_andFlag; }
    void setAndFlag(const QVariant &value);
    QVariant nandFlag() const { return m_nandFlag; }
    void setNandFlag(const QVariant &value);
    QVariant orFlag() const { return m_orFlag; }
    void setOrFlag(const QVariant &value);
    QVariant orFlag2() const { return m_orFlag2; }
    void setOrFlag2(const QVariant &value);
    QVariant norFlag() const { return m_norFlag; }
    void setNorFlag(const QVariant &value);
    QVariant aux() const { return m_aux; }
    void setAux(const QVariant &value);
    QVariant aux2() const { return m_aux2; }
    void setAux2(const QVariant &value);
    QVariantList discardBibs() const { return m_discardBibs; }
    void setDiscardBibs(const QVariantList &value);
    QVariant fromTicks() const { return m_fromTicks; }
    void setFromTicks(const QVariant &value);
    QVariant toTicks() const { return m_toTicks; }
    void setToTicks(const QVariant &value);
    QVariant lastEvents() const { return m_lastEvents; }
    void setLastEvents(const QVariant &value);
    QVariant unique() const { return m_unique; }
    void setUnique(const QVariant &value);
    QVariant timeUnique() const { return m_timeUnique; }
    void setTimeUnique(const QVariant &value);
    QVariant isRunning() const { return m_isRunning; }
    void setIsRunning(const QVariant &value);

    // Empties the uniqueness cache and judges every row again.
    Q_INVOKABLE void refreshFilter();

public slots:
    bool recoverySwimmingStartTimeFromListView(int row, int run);
    bool changeSwimmingStartRunFromListView(int row, int run);
    bool changeSwimmingStartTicksFromListView(int row, const QString &timeStr);
    bool changeSwimmingLaneFromListView(int row, const QString &lane);
    bool changeBibNumberFromListView(int row, const QString &bibNumber);
    bool duplicateEventFromListView(int row);
    // Annuls the event at the model's row, asking first when ask.
    bool deleteFromListView(int row, bool ask);
    bool changeTicksFromListView(int row, const QString &timeStr, const QString &dateStr);
    bool changeNetTimeFromListView(int row, const QString &timeStr, const QString &dateStr);
    bool changeLogicalChannelFromListView(int row, const QString &logicalChannel);
    bool changeRunFromListView(int row, const QString &run, const QString &phase);

signals:
    void runChanged();
    void logicalChannelChanged();
    void physicalChannelChanged();
    void bibNumberChanged();
    void logicalTypeChanged();
    void andFlagChanged();
    void nandFlagChanged();
    void orFlagChanged();
    void orFlag2Changed();
    void norFlagChanged();
    void auxChanged();
    void aux2Changed();
    void discardBibsChanged();
    void fromTicksChanged();
    void toTicksChanged();
    void lastEventsChanged();
    void uniqueChanged();
    void timeUniqueChanged();
    void isRunningChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    // bib and run (unique) or ticks, run and the annulled and skipped bits
    // (timeUnique).
    using UniqueKey = std::tuple<qint64, qint64, qint64>;

    // Stores value; when it changed, empties the cache, filters again once
    // complete and answers true.
    bool write(QVariant &stored, const QVariant &value);
    // Judges every row again; during it, one on-course answer per bib and run.
    void refilter();
    bool isOnCourse(qint64 bib, qint64 run) const;
    bool acceptsUnique(int sourceRow, const QModelIndex &sourceParent, bool byTime) const;
    bool runMatches(qint64 rowRun) const;
    EventsListModelEx *events() const;

    QVariant m_run;
    QVariant m_logicalChannel;
    QVariant m_physicalChannel;
    QVariant m_bibNumber;
    LogicalType m_logicalType = ALL_LOGICAL_TYPE;
    QVariant m_andFlag;
    QVariant m_nandFlag;
    QVariant m_orFlag;
    QVariant m_orFlag2;
    QVariant m_norFlag;
    QVariant m_aux;
    QVariant m_aux2;
    QVariantList m_discardBibs;
    QVariant m_fromTicks;
    QVariant m_toTicks;
    QVariant m_lastEvents;
    QVariant m_unique;
    QVariant m_timeUnique;
    QVariant m_isRunning;
    // Key -> RowIndex of the row that holds it.
    mutable std::map<UniqueKey, qint64> m_uniqueCache;
    // (bib, run) -> on course, kept only while refilter runs: a row judged
    // alone always asks the model.
    mutable std::map<std::pair<qint64, qint64>, bool> m_onCourse;
    bool m_refiltering = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

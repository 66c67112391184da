#pragma once
// The sorting and filtering view of the result rows for QML and the
// exports: it narrows the rows to one run, channel, bib or lane, one kind of
// timing line and rows whose flag words have or lack given bits; it orders
// them by group, then by run time or penalty when asked ("RunTimeByGroup",
// "TotalPenaltyByGroup", "AvgPenaltyByGroup"); and it forwards four row
// edits of the result lists to the open race's events model.
//
// A match property is active when it is neither null nor an empty text (0
// is a value); a mask when it is also not 0 as a 32-bit number. The mask
// tests read the low 32 bits of Flag and EventFlag, the logical type all 64.
//
// Thread rules: GUI thread only, like its source.

#include "models/sortfilterproxymodel.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ResultsListsProxyModel : public SortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(QVariant run READ run WRITE setRun NOTIFY runChanged)
    Q_PROPERTY(QVariant logicalChannel READ logicalChannel WRITE setLogicalChannel NOTIFY logicalChannelChanged)
    Q_PROPERTY(QVariant physicalChannel READ physicalChannel WRITE setPhysicalChannel NOTIFY physicalChannelChanged)
    Q_PROPERTY(QVariant bibNumber READ bibNumber WRITE setBibNumber NOTIFY bibNumberChanged)
    Q_PROPERTY(QVariant lane READ lane WRITE setLane NOTIFY laneChanged)
    Q_PROPERTY(LogicalType logicalType READ logicalType WRITE setLogicalType NOTIFY logicalTypeChanged)
    Q_PROPERTY(QVariant andFlag READ andFlag WRITE setAndFlag NOTIFY andFlagChanged)
    Q_PROPERTY(QVariant nandFlag READ nandFlag WRITE setNandFlag NOTIFY nandFlagChanged)
    Q_PROPERTY(QVariant orFlag READ orFlag WRITE setOrFlag NOTIFY orFlagChanged)
    Q_PROPERTY(QVariant orFlag2 READ orFlag2 WRITE setOrFlag2 NOTIFY orFlag2Changed)
    Q_PROPERTY(QVariant norFlag READ norFlag WRITE setNorFlag NOTIFY norFlagChanged)
    Q_PROPERTY(QVariant andEventFlag READ andEventFlag WRITE setAndEventFlag NOTIFY andEventFlagChanged)
    Q_PROPERTY(QVariant nandEventFlag READ nandEventFlag WRITE setNandEventFlag NOTIFY nandEventFlagChanged)
    Q_PROPERTY(QVariant orEventFlag READ orEventFlag WRITE setOrEventFlag NOTIFY orEventFlagChanged)
    Q_PROPERTY(QVariant orEventFlag2 READ orEventFlag2 WRITE setOrEventFlag2 NOTIFY orEventFlag2Changed)
    Q_PROPERTY(QVariant norEventFlag READ norEventFlag WRITE setNorEventFlag NOTIFY norEventFlagChanged)

public:
    enum LogicalType {
        ALL_LOGICAL_TYPE = 0,
        START_LOGICAL_TYPE = 1,
        LAP_LOGICAL_TYPE = 2,
        STOP_LOGICAL_TYPE = 3,
        NOT_START_LOGICAL_TYPE = 4
    };
    Q_ENUM(LogicalType)

    enum EventFlagType {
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
        SWIMMING_3_MANUAL_FLAG = 134217728
    };
    Q_ENUM(EventFlagType)

    explicit ResultsListsProxyModel(QObject *parent = nullptr);
    ~ResultsListsProxyModel() override;

#define DRAVO_RESULTS_FILTER(name, setter)                                                                            \
    QVariant name() const { return m_##name; }                                                                        \
    void setter(const QVariant &value)                                                                                \
    {                                                                                                                 \
        if (writeFilterValue(m_##name, value))                                                                        \
            emit name##Changed();                                                                                     \
    }
    DRAVO_RESULTS_FILTER(run, setRun)
    DRAVO_RESULTS_FILTER(logicalChannel, setLogicalChannel)
    DRAVO_RESULTS_FILTER(physicalChannel, setPhysicalChannel)
    DRAVO_RESULTS_FILTER(bibNumber, setBibNumber)
    DRAVO_RESULTS_FILTER(lane, setLane)
    DRAVO_RESULTS_FILTER(andFlag, setAndFlag)
    DRAVO_RESULTS_FILTER(nandFlag, setNandFlag)
    DRAVO_RESULTS_FILTER(orFlag, setOrFlag)
    DRAVO_RESULTS_FILTER(orFlag2, setOrFlag2)
    DRAVO_RESULTS_FILTER(norFlag, setNorFlag)
    DRAVO_RESULTS_FILTER(andEventFlag, setAndEventFlag)
    DRAVO_RESULTS_FILTER(nandEventFlag, setNandEventFlag)
    DRAVO_RESULTS_FILTER(orEventFlag, setOrEventFlag)
    DRAVO_RESULTS_FILTER(orEventFlag2, setOrEventFlag2)
    DRAVO_RESULTS_FILTER(norEventFlag, setNorEventFlag)
#undef DRAVO_RESULTS_FILTER

    LogicalType logicalType() const { return m_logicalType; }
    void setLogicalType(LogicalType value);

public slots:
    // Each forwards to the open race's events model; eventIndex is a row of
    // the events list. False without an open race.
    bool deleteFromListView(int eventIndex, bool ask);
    bool changeNetTimeFromListView(int eventIndex, const QString &timeStr, const QString &dateStr);
    bool changeTicksFromListView(int eventIndex, const QString &timeStr, const QString &dateStr);
    bool changeAux2FromListView(int eventIndex, const QString &value);

signals:
    void runChanged();
    void logicalChannelChanged();
    void physicalChannelChanged();
    void bibNumberChanged();
    void laneChanged();
    void logicalTypeChanged();
    void andFlagChanged();
    void nandFlagChanged();
    void orFlagChanged();
    void orFlag2Changed();
    void norFlagChanged();
    void andEventFlagChanged();
    void nandEventFlagChanged();
    void orEventFlagChanged();
    void orEventFlag2Changed();
    void norEventFlagChanged();

protected:
    bool filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QVariant m_run;
    QVariant m_logicalChannel;
    QVariant m_physicalChannel;
    QVariant m_bibNumber;
    QVariant m_lane;
    LogicalType m_logicalType = ALL_LOGICAL_TYPE;
    QVariant m_andFlag;
    QVariant m_nandFlag;
    QVariant m_orFlag;
    QVariant m_orFlag2;
    QVariant m_norFlag;
    QVariant m_andEventFlag;
    QVariant m_nandEventFlag;
    QVariant m_orEventFlag;
    QVariant m_orEventFlag2;
    QVariant m_norEventFlag;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

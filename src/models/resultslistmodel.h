#pragma once
// The result rows behind the result views: the swimming time list and time
// sequence, the simple-stopwatch lists and what the exports and reports
// read. Each row is a Result held by value; the athlete texts are looked up
// at read time in a table of the race's athletes keyed by bib.
//
// In a swimming race the model owns its refresh worker ("SwimmingDataThread"
// on the global pool) that rebuilds the rows from the swimming program on
// request (resultsswimming.cpp); other races have no worker.
//
// Thread rules: the model lives on the GUI thread. The row mutex (recursive)
// guards the rows and the athlete table; the row operations emit their
// begin/end notifications under it and dataChanged after releasing it.
// copy, addFromEvent and addResults may be called from any thread and hand
// their rows to the model's thread through blocking queued calls; update,
// removeByEvent and resultAt may be called from any thread directly.
// closeThread waits for the worker, processing the caller's events.

#include "entities/athlete.h"
#include "entities/entityptr.h"
#include "entities/event.h"
#include "models/result.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QRecursiveMutex>
#include <QVector>

#include <boost/optional.hpp>

#include <atomic>
#include <functional>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventsListModelEx;
class RequestLoop;
class RunningRace;
struct SwimmingTrial;

class ResultsListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(bool isResultsCompleted READ isResultsCompleted WRITE setIsResultsCompleted NOTIFY
                   isResultsCompletedChanged)
    Q_PROPERTY(int resultMode READ resultMode WRITE setResultMode NOTIFY resultModeChanged)
    Q_PROPERTY(QString resultsChanged READ resultsChanged WRITE setResultsChanged NOTIFY isResultsCompletedChanged)

public:
    // Spelled as QMetaType knows them ("EntityPtr<Event>").
    template <class E>
    using EntityPtr = Entities::EntityPtr<E>;
    using Event = Entities::Event;
    using Athlete = Entities::Athlete;

    enum ResultsListMode {
        MODE_SWIMMING_TIME_LIST = 0,
        MODE_SWIMMING_TIME_SEQUENCE = 1,
        MODE_SWIMMING_TIME_SEQUENCE_WITH_AUX = 2
    };
    Q_ENUM(ResultsListMode)

    enum Roles {
        IndexRole = Qt::UserRole,
        BibNumberRole,
        RunRole,
        LogicalChannelRole,
        LapNumberRole,
        PhysicalChannelRole,
        LaneRole,
        BestRunRole,
        GroupRole,
        TotalPenaltyRole,
        AvgPenaltyRole,
        EventPenaltyRole,
        RunTimeRole,
        RunTimeStringRole,
        RunTimeFullStringRole,
        RankingRunTimeRole,
        LapTimeRole,
        TotalPenaltyTimeRole,
        TotalTimeRole,
        AuxTimeRole,
        AuxTime2Role,
        // Served by data, but without a name: QML cannot bind it.
        TimeCorrectionRole,
        RadioSpeedRole,
        AverageSpeedStSpRole,
        AverageSpeedRole,
        EventTimeRole,
        EventIndexRole,
        EventFlagRole,
        FlagRole,
        GapRole,
        Aux2Role,
        SurnameRole,
        NameRole,
        CompleteNameRole,
        AuxiliaryNameRole,
        NationRole,
        SexRole,
        BirthDateRole,
        CategoryRole,
        AthleteGroupNameRole,
        GroupNameRole,
        ClubRole,
        NotesRole,
        RankRole,
        LapsRole,
        InfoRole
    };

    explicit ResultsListModel(RunningRace *race = nullptr, QObject *parent = nullptr);
    // Does not stop the worker: the owner calls closeThread first.
    ~ResultsListModel() override;

    bool isResultsCompleted() const { return m_isResultsCompleted; }
    void setIsResultsCompleted(bool value);
    int resultMode() const { return m_resultMode; }
    void setResultMode(int value);
    QString resultsChanged() const { return m_resultsChanged; }
    void setResultsChanged(const QString &value);

    // Stores nothing: true for a row in range with RunTime or RankingRunTime.
    Q_INVOKABLE bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    // row lies between 0 and the row count.
    Q_INVOKABLE void insert(int row, const Wenlo::Vek3::UI::Result &entity);
    Q_INVOKABLE void add(const Wenlo::Vek3::UI::Result &entity);
    // Replaces the matching row when it differs, or appends when none matches.
    Q_INVOKABLE void update(const Wenlo::Vek3::UI::Result &entity);
    Q_INVOKABLE bool empty() const;
    Q_INVOKABLE bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    Q_INVOKABLE bool clear();
    // Throws on what the row operation cannot do.
    Q_INVOKABLE void remove(const Wenlo::Vek3::UI::Result &entity);
    // Asks the refresh worker for a pass; nothing outside a swimming race.
    Q_INVOKABLE void refresh();
    // Makes the rows equal to list: replaces the rows that differ, appends
    // or removes only at the end, one dataChanged over the replaced rows.
    Q_INVOKABLE void updateList(const QVector<Wenlo::Vek3::UI::Result> &list);
    Q_INVOKABLE void refreshAthleteList();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // updateList on the model's thread; waits for it from another thread.
    void copy(const QVector<Result> &list);
    // A copy of the row; none outside the rows.
    boost::optional<Result> resultAt(int row) const;
    // The first matching row (keys, then the event, then bib, run, channel
    // and aux), or -1.
    int indexOf(const Result &entity) const;
    EntityPtr<Athlete> getAthlete(const Result &entity) const;
    // Makes or renews the row of the event's bib and run.
    void addFromEvent(const EntityPtr<Event> &event);
    // Rebuilds every row from the events of the race.
    void resetModel(bool reset);
    // Removes the row the event produced.
    void removeByEvent(const EntityPtr<Event> &event);

    // --- the swimming refresh worker (resultsswimming.cpp)
    // Appends the row of one event in the sequence modes. An event (or a
    // start) without Ticks is logged and left out.
    void addResults(const EntityPtr<Event> &event);
    // Stops the worker and waits for it; at once outside a swimming race.
    void closeThread();

signals:
    void isResultsCompletedChanged();
    void resultModeChanged();

private:
    bool isSwimmingRace() const;
    int indexOfLocked(const Result &entity) const;
    QVector<Result> rowsFromEvents(EventsListModelEx &events) const;
    bool rowsMatch(const Result &given, const Result &row, bool swimming) const;
    QVariant athleteData(const Result &row, int role) const;
    QVariant runTimeString(const Result &row, uint format) const;
    // Runs call on the model's thread (directly when already there).
    void onModelThread(const std::function<void()> &call);

    void startSwimmingDataThread();
    void runPass();
    bool isCancelled() const;
    QVector<Result> buildTimeList() const;
    QVector<Result> buildTimeSequence() const;
    Result sequenceRow(const EntityPtr<Event> &event, const EntityPtr<Event> &start, const SwimmingTrial &trial,
                       int lane) const;

    std::atomic<int> m_resultMode{MODE_SWIMMING_TIME_LIST};
    QHash<QString, EntityPtr<Athlete>> m_athleteTable;
    std::atomic<bool> m_isResultsCompleted{true};
    bool m_suppressNotifications = false;
    RunningRace *const m_race;
    mutable QRecursiveMutex m_rowMutex;
    QVector<Result> m_rows;
    // Holds the stop and refresh-pending flags, their mutex and condition
    // and the worker's future.
    std::unique_ptr<RequestLoop> m_worker;
    QString m_resultsChanged;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

Q_DECLARE_METATYPE(Wenlo::Vek3::UI::ResultsListModel::ResultsListMode)

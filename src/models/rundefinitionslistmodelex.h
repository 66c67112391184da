#pragma once
// The run definitions of the open race, as QML sees them under
// "RunDefinitionsListModel": a row is found by its run number, not its key;
// definitions are added or updated by run, sent to the PC-to-PC link as the
// "RunDefinitions" document and merged from received ones; the per-run
// settings of the show jumping and swimming programs live in each
// definition's Extra (RunDefinitionSettings).
//
// Thread rules:
// - the model lives on the GUI thread; add, update, addOrUpdate and
//   saveListToDatabase may be called from any thread: the rows and their
//   notifications change on the model's thread, and a caller on another
//   thread waits for it (never holding the model mutex meanwhile);
// - toSend is atomic;
// - getByRun, the settings readers and writers and convertJSonArray read the
//   database on the calling thread; convertJSonArray writes a whole document
//   in one transaction on the calling thread, then changes the rows on the
//   model's thread and waits;
// - a send task runs on the global thread pool, holding the link's mutex; it
//   reads the rows under the model mutex; the destructor waits for the tasks.

#include "biz/rundefinitionslistmodel.h"
#include "models/netsendtasks.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QString>
#include <QVector>

#include <boost/optional.hpp>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class RunDefinitionsListModelEx : public Biz::RunDefinitionsListModel
{
    Q_OBJECT

public:
    template <class E> using EntityPtr = Entities::EntityPtr<E>;

    explicit RunDefinitionsListModelEx(RunningRace *race, QObject *parent = nullptr);
    ~RunDefinitionsListModelEx() override;

signals:
    void netDataReady(QString netData);

public:
    // Store first, then the row; null (logged) when the store refused.
    Q_INVOKABLE EntityPtr<RunDefinition> add(EntityPtr<RunDefinition> entity) override;
    // Stores the entity into the row of its key, or else of its run (taking
    // over that row's key, so the run's row is written); an entity with
    // neither is stored and no row changes. Null (logged) when refused.
    Q_INVOKABLE EntityPtr<RunDefinition> update(EntityPtr<RunDefinition> entity) override;
    // Sends every row while the link is active; clears toSend.
    Q_INVOKABLE void sendNetData();

    // The first row with the entity's Run; -1 when none.
    int indexOf(const EntityPtr<RunDefinition> &entity) const override;

    // update when the run has a row, else add; sends what was stored.
    void addOrUpdate(EntityPtr<RunDefinition> entity);
    // Sends one definition when toSend is set (and clears it).
    void sendNetData(EntityPtr<RunDefinition> entity);
    // The row's entity; a row outside the list throws.
    EntityPtr<RunDefinition> get(int row);
    // The open race's stored definition of run, from the database; null when none.
    EntityPtr<RunDefinition> getByRun(int run);
    // Replaces the open race's stored definitions with the list, in one
    // transaction; the rows of other races stay.
    void saveListToDatabase();
    // Empties the open race's definitions: the rows and the stored ones, in
    // one transaction; the rows of other races stay.
    void clearList();

    bool toSend() const { return m_toSend; }

    // --- the network document
    QJsonObject convertRunDefinitionToJSon(const EntityPtr<RunDefinition> &entity);
    QString convertToJSonString(bool framed);
    QString convertToJSonString(const EntityPtr<RunDefinition> &entity, bool framed);
    // Merges received definitions by key, then by run, in one transaction;
    // code 15 goes to queue 3 for every stored run once it is committed.
    void convertJSonArray(const QJsonArray &data);

    // --- the settings in Extra
    int getExtraInt(const QString &key, const EntityPtr<RunDefinition> &rd, int defaultValue);
    int getExtraIntConverted(const QString &key, const EntityPtr<RunDefinition> &rd, int defaultValue);
    qint64 getExtraInt64(const QString &key, const EntityPtr<RunDefinition> &rd, qint64 defaultValue);
    double getExtraDouble(const QString &key, const EntityPtr<RunDefinition> &rd, double defaultValue);
    bool getExtraBool(const QString &key, const EntityPtr<RunDefinition> &rd, bool defaultValue);
    QString getExtraString(const QString &key, int run, const QString &defaultValue);

    int getConcourse(int run, int defaultValue);
    int getPhaseRankType(int run, int defaultValue);
    int getAddPreviousRuns(int run, int defaultValue);
    int getAddPenaltyTableC(int run, int defaultValue);
    QString getTableFISE(int run, const QString &defaultValue);
    QString getTableFISE2(int run, const QString &defaultValue);
    qint64 getStartTime(int run, qint64 defaultValue);
    qint64 getStartTime2(int run, qint64 defaultValue);
    qint64 getTMax(int run, qint64 defaultValue);
    qint64 getTMax2(int run, qint64 defaultValue);
    qint64 getTLim(int run, qint64 defaultValue);
    qint64 getTLim2(int run, qint64 defaultValue);
    qint64 getSecondsForPoint(int run, qint64 defaultValue);
    qint64 getSecondsForPoint2(int run, qint64 defaultValue);
    qint64 getOptimalTime(int run, qint64 defaultValue);
    double getCoeff(int run, double defaultValue);
    double getCoeff2(int run, double defaultValue);
    bool getIsSubtractPenaltyIfMaxTime(int run, bool defaultValue);
    bool getIsEqualPenaltyEqualRank(int run, bool defaultValue);
    bool getIsEqualPenaltyEqualRankFirstPhase(int run, bool defaultValue);
    bool getIsAddTimeCorrectionAtEnd(int run, bool defaultValue);
    bool getIsRaceFinishAll(int run, bool defaultValue);
    bool getLaneIsPresent(int run, int lane);
    // The default of "RearmTime": longer while the swimming program rows.
    qint64 getRearmTimeDefault() const;

    // Puts key into rd's Extra (a new definition of the open race when rd is
    // null); sets toSend when the text changed. Stores nothing.
    void setExtraValue(const QString &key, EntityPtr<RunDefinition> &rd, const QJsonValue &value);
    void setExtraString(const QString &key, EntityPtr<RunDefinition> &rd, const QString &text);
    // The same on the stored definition of run, stored at once.
    void setExtraValueOfRun(const QString &key, int run, const QJsonValue &value);
    void setExtraStringOfRun(const QString &key, int run, const QString &text);

    void setConcourse(int run, int value);
    void setPhaseRankType(int run, int value);
    void setAddPreviousRuns(int run, int value);
    void setAddPenaltyTableC(int run, int value);
    void setTableFISE(int run, const QString &value);
    void setTableFISE2(int run, const QString &value);
    void setStartTime(int run, qint64 value);
    void setStartTime2(int run, qint64 value);
    void setTMax(int run, qint64 value);
    void setTMax2(int run, qint64 value);
    void setTLim(int run, qint64 value);
    void setTLim2(int run, qint64 value);
    void setSecondsForPoint(int run, qint64 value);
    void setSecondsForPoint2(int run, qint64 value);
    void setOptimalTime(int run, qint64 value);
    void setCoeff(int run, double value);
    void setCoeff2(int run, double value);
    void setIsSubtractPenaltyIfMaxTime(int run, bool value);
    void setIsEqualPenaltyEqualRank(int run, bool value);
    void setIsEqualPenaltyEqualRankFirstPhase(int run, bool value);
    void setIsAddTimeCorrectionAtEnd(int run, bool value);

private:
    // What a merged definition does to the rows once it is committed.
    struct MergedRow
    {
        EntityPtr<RunDefinition> stored;
        // The key of the row it replaces; invalid: a new row.
        QVariant replacedKey;
    };

    QVariant idRace() const;
    int rowOfKey(const QString &key) const;
    // add and update on the model's thread; what the store throws passes on.
    EntityPtr<RunDefinition> addOnModelThread(const EntityPtr<RunDefinition> &entity);
    EntityPtr<RunDefinition> updateOnModelThread(const EntityPtr<RunDefinition> &entity);
    // Replaces the row of each replaced key (or appends) on the model's thread.
    void applyMergedRows(const QVector<MergedRow> &merged);
    // Reads one received definition into the store; none when it has no Run.
    boost::optional<MergedRow> mergeOne(const QJsonObject &received);
    static QString documentOf(const QJsonArray &data, bool framed);

    RunningRace *const m_race;
    std::atomic<bool> m_toSend{false};
    NetSendTasks m_sends;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

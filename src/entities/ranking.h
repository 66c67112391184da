/*
 * Declares a ranking row whose columns are Qt properties with change signals, plus a rank that is
 * kept apart from them. Optional columns are offered both as boost::optional and, with a trailing
 * underscore, as plain values on the same field and signal. A ranked list may copy a row, give the
 * copy its rank through setRank and read it back through rank or rankOf. Since the rank is also a
 * dynamic property, code that knows only QObject can read it by name.
 */
#pragma once

#include "entities/baseentity.h"
#include "entities/optionalmetatypes.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Entities {

// One row of a ranking set (table Rankings). The ranked query attaches the rank as the
// dynamic property "Rank" (an int); the class declares no such property.
class Ranking : public QObject, public BaseEntity
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(QVariant idRanking READ getidRanking WRITE setidRanking NOTIFY idRankingChanged)
    Q_PROPERTY(QVariant idRankingSet READ getidRankingSet WRITE setidRankingSet NOTIFY idRankingSetChanged)
    Q_PROPERTY(qlonglong BibNumber READ getBibNumber WRITE setBibNumber NOTIFY BibNumberChanged)
    Q_PROPERTY(qlonglong Run READ getRun WRITE setRun NOTIFY RunChanged)
    Q_PROPERTY(qlonglong LogicalChannel READ getLogicalChannel WRITE setLogicalChannel NOTIFY LogicalChannelChanged)
    Q_PROPERTY(boost::optional<qint64> Heat READ getHeat WRITE setHeat NOTIFY HeatChanged)
    Q_PROPERTY(qlonglong Heat_ READ getHeat_ WRITE setHeat NOTIFY HeatChanged)
    Q_PROPERTY(boost::optional<QString> Sex READ getSex WRITE setSex NOTIFY SexChanged)
    Q_PROPERTY(QString Sex_ READ getSex_ WRITE setSex NOTIFY SexChanged)
    Q_PROPERTY(boost::optional<QString> Category READ getCategory WRITE setCategory NOTIFY CategoryChanged)
    Q_PROPERTY(QString Category_ READ getCategory_ WRITE setCategory NOTIFY CategoryChanged)
    Q_PROPERTY(boost::optional<qint64> Challenge READ getChallenge WRITE setChallenge NOTIFY ChallengeChanged)
    Q_PROPERTY(qlonglong Challenge_ READ getChallenge_ WRITE setChallenge NOTIFY ChallengeChanged)
    Q_PROPERTY(boost::optional<qint64> RankingGroup READ getRankingGroup WRITE setRankingGroup NOTIFY RankingGroupChanged)
    Q_PROPERTY(qlonglong RankingGroup_ READ getRankingGroup_ WRITE setRankingGroup NOTIFY RankingGroupChanged)
    Q_PROPERTY(qlonglong Lap READ getLap WRITE setLap NOTIFY LapChanged)
    Q_PROPERTY(double Penalty READ getPenalty WRITE setPenalty NOTIFY PenaltyChanged)
    Q_PROPERTY(qlonglong NetTime READ getNetTime WRITE setNetTime NOTIFY NetTimeChanged)
    Q_PROPERTY(qlonglong EventTime READ getEventTime WRITE setEventTime NOTIFY EventTimeChanged)
    Q_PROPERTY(boost::optional<qint64> EventIndex READ getEventIndex WRITE setEventIndex NOTIFY EventIndexChanged)
    Q_PROPERTY(qlonglong EventIndex_ READ getEventIndex_ WRITE setEventIndex NOTIFY EventIndexChanged)
    Q_PROPERTY(qlonglong RankingFlag READ getRankingFlag WRITE setRankingFlag NOTIFY RankingFlagChanged)
    Q_PROPERTY(qlonglong Flag READ getFlag WRITE setFlag NOTIFY FlagChanged)
    Q_PROPERTY(double RankingPenalty READ getRankingPenalty WRITE setRankingPenalty NOTIFY RankingPenaltyChanged)
    Q_PROPERTY(qlonglong RankingNetTime READ getRankingNetTime WRITE setRankingNetTime NOTIFY RankingNetTimeChanged)

public:
    // Leaves the row without a key, set or rank, ready to be filled through the setters.
    explicit Ranking(QObject *parent = nullptr);
    explicit Ranking(const QVariant &key, QObject *parent = nullptr);

    // The text of idRanking alone; the ranking set is not part of it.
    virtual QString get_Key() const;
    // A new row with this one's columns, not its dynamic properties.
    QSharedPointer<Ranking> copy() const;

    // The dynamic property "Rank". Set through setRank, it is read back
    // without looking the name up among the declared properties first: a
    // ranked list reads every row's rank several times per finish.
    QVariant rank() const;
    // Also writes the dynamic property, so property("Rank") agrees with rank afterwards. There is
    // no RankChanged signal: an observer has to watch for the DynamicPropertyChange event.
    void setRank(int value);

    QVariant getidRanking() const;
    void setidRanking(const QVariant &value);

    // Names the set by its key in a QVariant, not by a pointer, so the row does not keep a set
    // object alive.
    QVariant getidRankingSet() const;
    void setidRankingSet(const QVariant &value);

    // Plain number without an optional form: a row that was not filled reads 0 here, the same as a
    // stored 0.
    qlonglong getBibNumber() const;
    void setBibNumber(const qlonglong &value);

    qlonglong getRun() const;
    void setRun(const qlonglong &value);

    qlonglong getLogicalChannel() const;
    void setLogicalChannel(const qlonglong &value);

    boost::optional<qint64> getHeat() const;
    // Takes boost::none to remove the heat, which the overload for a plain number cannot do.
    void setHeat(const boost::optional<qint64> &value);
    qlonglong getHeat_() const;
    // An int argument such as 2 also lands here, because a conversion between numbers is preferred
    // to building an optional.
    void setHeat(const qlonglong &value);

    boost::optional<QString> getSex() const;
    void setSex(const boost::optional<QString> &value);
    QString getSex_() const;
    void setSex(const QString &value);

    boost::optional<QString> getCategory() const;
    void setCategory(const boost::optional<QString> &value);
    QString getCategory_() const;
    void setCategory(const QString &value);

    boost::optional<qint64> getChallenge() const;
    void setChallenge(const boost::optional<qint64> &value);
    qlonglong getChallenge_() const;
    void setChallenge(const qlonglong &value);

    boost::optional<qint64> getRankingGroup() const;
    void setRankingGroup(const boost::optional<qint64> &value);
    qlonglong getRankingGroup_() const;
    void setRankingGroup(const qlonglong &value);

    qlonglong getLap() const;
    void setLap(const qlonglong &value);

    double getPenalty() const;
    void setPenalty(const double &value);

    // Stored as a whole number, as are the other times of the row, so sums and comparisons are
    // free of rounding. The penalties are doubles and need care when compared for equality.
    qlonglong getNetTime() const;
    void setNetTime(const qlonglong &value);

    qlonglong getEventTime() const;
    void setEventTime(const qlonglong &value);

    boost::optional<qint64> getEventIndex() const;
    void setEventIndex(const boost::optional<qint64> &value);
    qlonglong getEventIndex_() const;
    void setEventIndex(const qlonglong &value);

    qlonglong getRankingFlag() const;
    void setRankingFlag(const qlonglong &value);

    qlonglong getFlag() const;
    void setFlag(const qlonglong &value);

    double getRankingPenalty() const;
    void setRankingPenalty(const double &value);

    qlonglong getRankingNetTime() const;
    void setRankingNetTime(const qlonglong &value);

signals:
    void idRankingChanged();
    void idRankingSetChanged();
    void BibNumberChanged();
    void RunChanged();
    void LogicalChannelChanged();
    // Serves both Heat and Heat_, as the signal of each optional column serves its two forms.
    void HeatChanged();
    void SexChanged();
    void CategoryChanged();
    void ChallengeChanged();
    void RankingGroupChanged();
    void LapChanged();
    void PenaltyChanged();
    void NetTimeChanged();
    void EventTimeChanged();
    void EventIndexChanged();
    void RankingFlagChanged();
    void FlagChanged();
    void RankingPenaltyChanged();
    void RankingNetTimeChanged();

protected:
    // A "Rank" set by name ends the shortcut of setRank.
    bool event(QEvent *event) override;

private:
    // Has a meaning only while m_rankKnown is true; the initial 0 is not a rank.
    int m_rank = 0;
    // True while m_rank agrees with the property "Rank". Code that changes one without the other
    // has to clear it, as event does.
    bool m_rankKnown = false;
    // Both keys start as invalid QVariants, which differ from a key of 0.
    QVariant m_idRanking;
    QVariant m_idRankingSet;
    // The plain numbers need their initial values: without them a row built by the default
    // constructor would hold indeterminate data, and copy would pass it on.
    qlonglong m_BibNumber = 0;
    qlonglong m_Run = 0;
    qlonglong m_LogicalChannel = 0;
    // Empty means not given. The optional fields keep that apart from 0 and from an empty string,
    // and copy preserves the difference.
    boost::optional<qint64> m_Heat;
    boost::optional<QString> m_Sex;
    boost::optional<QString> m_Category;
    boost::optional<qint64> m_Challenge;
    boost::optional<qint64> m_RankingGroup;
    qlonglong m_Lap = 0;
    double m_Penalty = 0.0;
    qlonglong m_NetTime = 0;
    qlonglong m_EventTime = 0;
    // The only optional among the fields for the event and its times, so a row can have an
    // EventTime but no EventIndex.
    boost::optional<qint64> m_EventIndex;
    qlonglong m_RankingFlag = 0;
    qlonglong m_Flag = 0;
    double m_RankingPenalty = 0.0;
    // Each field from m_idRanking to here is listed by hand in copy; extend both together.
    qlonglong m_RankingNetTime = 0;
};

// The rank of row as a number: 0 without a row or without a rank.
inline int rankOf(const QSharedPointer<Ranking> &row)
{
    // The pointer is tested first, so a failed lookup can be passed straight in. An unranked row
    // yields an invalid QVariant, whose toInt is 0. Real ranks therefore have to start at 1 if the
    // caller is to tell them from a missing one.
    return row ? row->rank().toInt() : 0;
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo

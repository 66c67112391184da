/*
 * Describes a judging record as a Qt object with properties for C++ and QML. Seven fields are
 * optional and appear as two properties each, for example Judge as boost::optional<qint64> and
 * Judge_ as qlonglong, both backed by m_Judge and both announced by JudgeChanged. The property's
 * type decides which setter overload moc calls, so the two overloads must keep the same name and
 * differ in their parameter. The race is held as an EntityPtr link, and QObject stays the first
 * base because moc needs it there.
 */
#pragma once

#include "entities/baseentity.h"
#include "entities/entityptr.h"
#include "entities/optionalmetatypes.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Entities {

// Race is needed here only as the argument of EntityPtr, so its header is not included; code that
// reads members of the race has to include it.
class Race;

// One judging record of a race (table Points).
class Point : public QObject, public BaseEntity
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(QVariant idPoint READ getidPoint WRITE setidPoint NOTIFY idPointChanged)
    Q_PROPERTY(qlonglong RowIndex READ getRowIndex WRITE setRowIndex NOTIFY RowIndexChanged)
    Q_PROPERTY(boost::optional<qint64> BibNumber READ getBibNumber WRITE setBibNumber NOTIFY BibNumberChanged)
    Q_PROPERTY(qlonglong BibNumber_ READ getBibNumber_ WRITE setBibNumber NOTIFY BibNumberChanged)
    Q_PROPERTY(boost::optional<qint64> Run READ getRun WRITE setRun NOTIFY RunChanged)
    Q_PROPERTY(qlonglong Run_ READ getRun_ WRITE setRun NOTIFY RunChanged)
    Q_PROPERTY(boost::optional<qint64> LogicCh READ getLogicCh WRITE setLogicCh NOTIFY LogicChChanged)
    Q_PROPERTY(qlonglong LogicCh_ READ getLogicCh_ WRITE setLogicCh NOTIFY LogicChChanged)
    Q_PROPERTY(boost::optional<qint64> Judge READ getJudge WRITE setJudge NOTIFY JudgeChanged)
    Q_PROPERTY(qlonglong Judge_ READ getJudge_ WRITE setJudge NOTIFY JudgeChanged)
    Q_PROPERTY(boost::optional<qint64> Flag READ getFlag WRITE setFlag NOTIFY FlagChanged)
    Q_PROPERTY(qlonglong Flag_ READ getFlag_ WRITE setFlag NOTIFY FlagChanged)
    Q_PROPERTY(boost::optional<double> Value READ getValue WRITE setValue NOTIFY ValueChanged)
    Q_PROPERTY(double Value_ READ getValue_ WRITE setValue NOTIFY ValueChanged)
    Q_PROPERTY(boost::optional<QString> Extra READ getExtra WRITE setExtra NOTIFY ExtraChanged)
    Q_PROPERTY(QString Extra_ READ getExtra_ WRITE setExtra NOTIFY ExtraChanged)
    Q_PROPERTY(EntityPtr<Race> idRace READ getidRace WRITE setidRace NOTIFY idRaceChanged)

public:
    // With a parent, Qt deletes the point together with it; without one, the creator is
    // responsible for its lifetime.
    explicit Point(QObject *parent = nullptr);
    explicit Point(const QVariant &key, QObject *parent = nullptr);

    // Key has no NOTIFY signal of its own; idPointChanged is the one to watch.
    virtual QString get_Key() const;

    QVariant getidPoint() const;
    void setidPoint(const QVariant &value);

    qlonglong getRowIndex() const;
    void setRowIndex(const qlonglong &value);

    boost::optional<qint64> getBibNumber() const;
    void setBibNumber(const boost::optional<qint64> &value);
    qlonglong getBibNumber_() const;
    // A call with an int, such as setBibNumber(7), resolves to this overload, because a built-in
    // conversion to qlonglong ranks above the conversion to boost::optional. boost::none fits the
    // optional overload alone.
    void setBibNumber(const qlonglong &value);

    boost::optional<qint64> getRun() const;
    void setRun(const boost::optional<qint64> &value);
    qlonglong getRun_() const;
    void setRun(const qlonglong &value);

    boost::optional<qint64> getLogicCh() const;
    void setLogicCh(const boost::optional<qint64> &value);
    qlonglong getLogicCh_() const;
    void setLogicCh(const qlonglong &value);

    boost::optional<qint64> getJudge() const;
    void setJudge(const boost::optional<qint64> &value);
    qlonglong getJudge_() const;
    void setJudge(const qlonglong &value);

    boost::optional<qint64> getFlag() const;
    void setFlag(const boost::optional<qint64> &value);
    qlonglong getFlag_() const;
    void setFlag(const qlonglong &value);

    boost::optional<double> getValue() const;
    void setValue(const boost::optional<double> &value);
    double getValue_() const;
    void setValue(const double &value);

    boost::optional<QString> getExtra() const;
    void setExtra(const boost::optional<QString> &value);
    QString getExtra_() const;
    void setExtra(const QString &value);

    EntityPtr<Race> getidRace() const;
    void setidRace(const EntityPtr<Race> &value);

signals:
    // No signal has a parameter, so receivers fetch the current state with a getter. For an
    // optional field that should be the optional getter if absence matters.
    void idPointChanged();
    void RowIndexChanged();
    void BibNumberChanged();
    void RunChanged();
    void LogicChChanged();
    void JudgeChanged();
    void FlagChanged();
    void ValueChanged();
    void ExtraChanged();
    void idRaceChanged();

private:
    QVariant m_idPoint;
    // Needs its initialiser, since the constructors do not set it; the optional fields below start
    // empty without one.
    qlonglong m_RowIndex = 0;
    boost::optional<qint64> m_BibNumber;
    boost::optional<qint64> m_Run;
    boost::optional<qint64> m_LogicCh;
    boost::optional<qint64> m_Judge;
    boost::optional<qint64> m_Flag;
    // Empty means that no value was recorded, which is distinct from a recorded 0.0.
    boost::optional<double> m_Value;
    boost::optional<QString> m_Extra;
    EntityPtr<Race> m_idRace;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo

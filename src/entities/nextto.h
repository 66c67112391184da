/*
 * Describes a queue entry as a Qt object with properties for C++ and QML. Row index, bib, run and
 * channel always hold a number, while Flag and Ticks may be absent and so have a second,
 * plain-typed property with a trailing underscore. The race and the event are held as EntityPtr
 * links, not as bare ids.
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

// Event and Race are named here only as arguments of EntityPtr, so forward declarations serve;
// code that uses their members needs the full definitions.
class Event;
class Race;

// One entry of the queue of competitors expected next on a logical channel (table NextTos).
class NextTo : public QObject, public BaseEntity
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(QVariant idNextTo READ getidNextTo WRITE setidNextTo NOTIFY idNextToChanged)
    Q_PROPERTY(qlonglong RowIndex READ getRowIndex WRITE setRowIndex NOTIFY RowIndexChanged)
    Q_PROPERTY(qlonglong BibNumber READ getBibNumber WRITE setBibNumber NOTIFY BibNumberChanged)
    Q_PROPERTY(qlonglong Run READ getRun WRITE setRun NOTIFY RunChanged)
    Q_PROPERTY(qlonglong LogicalChannel READ getLogicalChannel WRITE setLogicalChannel NOTIFY LogicalChannelChanged)
    Q_PROPERTY(boost::optional<qint64> Flag READ getFlag WRITE setFlag NOTIFY FlagChanged)
    Q_PROPERTY(qlonglong Flag_ READ getFlag_ WRITE setFlag NOTIFY FlagChanged)
    Q_PROPERTY(boost::optional<qint64> Ticks READ getTicks WRITE setTicks NOTIFY TicksChanged)
    Q_PROPERTY(qlonglong Ticks_ READ getTicks_ WRITE setTicks NOTIFY TicksChanged)
    Q_PROPERTY(EntityPtr<Race> idRace READ getidRace WRITE setidRace NOTIFY idRaceChanged)
    Q_PROPERTY(EntityPtr<Event> idEvent READ getidEvent WRITE setidEvent NOTIFY idEventChanged)

public:
    explicit NextTo(QObject *parent = nullptr);
    // explicit keeps a QVariant from turning silently into a NextTo where one is expected.
    explicit NextTo(const QVariant &key, QObject *parent = nullptr);

    virtual QString get_Key() const;

    QVariant getidNextTo() const;
    void setidNextTo(const QVariant &value);

    qlonglong getRowIndex() const;
    void setRowIndex(const qlonglong &value);

    qlonglong getBibNumber() const;
    void setBibNumber(const qlonglong &value);

    qlonglong getRun() const;
    void setRun(const qlonglong &value);

    qlonglong getLogicalChannel() const;
    void setLogicalChannel(const qlonglong &value);

    boost::optional<qint64> getFlag() const;
    void setFlag(const boost::optional<qint64> &value);
    qlonglong getFlag_() const;
    void setFlag(const qlonglong &value);

    boost::optional<qint64> getTicks() const;
    void setTicks(const boost::optional<qint64> &value);
    qlonglong getTicks_() const;
    void setTicks(const qlonglong &value);

    EntityPtr<Race> getidRace() const;
    void setidRace(const EntityPtr<Race> &value);

    EntityPtr<Event> getidEvent() const;
    void setidEvent(const EntityPtr<Event> &value);

signals:
    // The signals carry no value, so a slot reads the new state through the getter. FlagChanged
    // and TicksChanged each serve two properties.
    void idNextToChanged();
    void RowIndexChanged();
    void BibNumberChanged();
    void RunChanged();
    void LogicalChannelChanged();
    void FlagChanged();
    void TicksChanged();
    void idRaceChanged();
    void idEventChanged();

private:
    QVariant m_idNextTo;
    // The constructors leave these four integers out, so the initialisers are what keeps them from
    // starting with indeterminate values. A fresh entry reads as bib 0, run 0, channel 0, just
    // like one set to zeros.
    qlonglong m_RowIndex = 0;
    qlonglong m_BibNumber = 0;
    qlonglong m_Run = 0;
    qlonglong m_LogicalChannel = 0;
    // A boost::optional starts empty by itself, so Flag and Ticks need no initialiser.
    boost::optional<qint64> m_Flag;
    boost::optional<qint64> m_Ticks;
    EntityPtr<Race> m_idRace;
    EntityPtr<Event> m_idEvent;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo

/*
 * Makes a bib range available to C++ and to Qt's property system, with a link back to its group.
 * The two ends are independent numbers, and the link is a reference that is set apart from the
 * group's own list of ranges.
 */
#pragma once

#include "entities/baseentity.h"
#include "entities/entityptr.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Entities {

// Needs only the name, because Group appears here just as the argument of EntityPtr.
class Group;

// A range of bibs, BibFrom to BibTo, that belongs to a group (table GroupBibs).
// The range is not checked here.
class GroupBib : public QObject, public BaseEntity
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(QVariant idGroupBib READ getidGroupBib WRITE setidGroupBib NOTIFY idGroupBibChanged)
    Q_PROPERTY(qlonglong BibFrom READ getBibFrom WRITE setBibFrom NOTIFY BibFromChanged)
    Q_PROPERTY(qlonglong BibTo READ getBibTo WRITE setBibTo NOTIFY BibToChanged)
    Q_PROPERTY(EntityPtr<Group> idGroup READ getidGroup WRITE setidGroup NOTIFY idGroupChanged)

public:
    explicit GroupBib(QObject *parent = nullptr);
    explicit GroupBib(const QVariant &key, QObject *parent = nullptr);

    // The Key property that reads this has no change signal; follow idGroupBib to notice a new
    // key.
    virtual QString get_Key() const;

    QVariant getidGroupBib() const;
    void setidGroupBib(const QVariant &value);

    qlonglong getBibFrom() const;
    void setBibFrom(const qlonglong &value);

    qlonglong getBibTo() const;
    void setBibTo(const qlonglong &value);

    EntityPtr<Group> getidGroup() const;
    void setidGroup(const EntityPtr<Group> &value);

signals:
    void idGroupBibChanged();
    void BibFromChanged();
    void BibToChanged();
    void idGroupChanged();

private:
    QVariant m_idGroupBib;
    // Both ends start at 0, so a new object already reads as the range 0 to 0 and not as "no
    // range".
    qlonglong m_BibFrom = 0;
    qlonglong m_BibTo = 0;
    EntityPtr<Group> m_idGroup;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo

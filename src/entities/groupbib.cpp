/*
 * Works like Group, but without optional columns: every setter passes its field and that field's
 * signal to ChangeRule::assign, and the getters return the stored field.
 */
#include "entities/groupbib.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

GroupBib::GroupBib(QObject *parent)
    : QObject(parent)
{
}

// The key goes straight into the field, so idGroupBibChanged is not emitted for it.
GroupBib::GroupBib(const QVariant &key, QObject *parent)
    : QObject(parent)
    , m_idGroupBib(key)
{
}

QString GroupBib::get_Key() const
{
    // Empty while no key is set, since an invalid QVariant converts to an empty string.
    return m_idGroupBib.toString();
}

QVariant GroupBib::getidGroupBib() const
{
    return m_idGroupBib;
}

void GroupBib::setidGroupBib(const QVariant &value)
{
    ChangeRule::assign(this, m_idGroupBib, value, &GroupBib::idGroupBibChanged);
}

qlonglong GroupBib::getBibFrom() const
{
    return m_BibFrom;
}

void GroupBib::setBibFrom(const qlonglong &value)
{
    // The two ends are written separately, so a listener to BibFromChanged may still see the
    // previous BibTo.
    ChangeRule::assign(this, m_BibFrom, value, &GroupBib::BibFromChanged);
}

qlonglong GroupBib::getBibTo() const
{
    return m_BibTo;
}

void GroupBib::setBibTo(const qlonglong &value)
{
    ChangeRule::assign(this, m_BibTo, value, &GroupBib::BibToChanged);
}

EntityPtr<Group> GroupBib::getidGroup() const
{
    return m_idGroup;
}

void GroupBib::setidGroup(const EntityPtr<Group> &value)
{
    ChangeRule::assign(this, m_idGroup, value, &GroupBib::idGroupChanged);
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo

#pragma once
// ORM table class of table "GroupBibs": a bib-number range of a start group, both ends included.
// Members in registration order; see registerTable and orm/table.h.

#include "orm/table.h"
#include "orm/tableoperations.h"

#include <QString>
#include <QVariant>

#include <memory>

class QDataStream;
class QSqlDatabase;
class QSqlError;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class Groups;

class GroupBibs
{
public:
    QVariant m_idGroupBib;
    long long m_BibFrom = 0;
    long long m_BibTo = 0;
    std::shared_ptr<Groups> m_idGroup;

    GroupBibs();
    explicit GroupBibs(const QVariant &id);
    GroupBibs(const GroupBibs &other);
    GroupBibs &operator=(const GroupBibs &other);
    virtual ~GroupBibs();

    QVariant getidGroupBib() const;
    void setidGroupBib(const QVariant &value);

    long long getBibFrom() const;
    void setBibFrom(const long long &value);

    long long getBibTo() const;
    void setBibTo(const long long &value);

    std::shared_ptr<Groups> getidGroup() const;
    std::shared_ptr<Groups> getidGroup(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setidGroup(const std::shared_ptr<Groups> &value);

    static QString table_name();
    static QString column_idGroupBib();
    static QString column_BibFrom();
    static QString column_BibTo();
    static QString relation_idGroup();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<GroupBibs> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const GroupBibs &object);
QDataStream &operator>>(QDataStream &stream, GroupBibs &object);

} // namespace Dal_QxORM

// Compiled once, in groupbibs.cpp.
extern template class Orm::Table<Dal_QxORM::GroupBibs>;
extern template class Orm::TableOperations<Dal_QxORM::GroupBibs>;

} // namespace Vek3
} // namespace Wenlo

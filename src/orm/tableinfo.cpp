/*
 * Derives the column order, write statements and relation lookups from a table's registered
 * members. columnNames sets the order and makeWriteTexts builds the placeholders from it, so one
 * index fits both lists. checkRelations descends a relation tree from table to table through the
 * two find methods.
 */
#include "tableinfo.h"

#include "engineerror.h"
#include "relationtree.h"
#include "statementtext.h"

namespace Wenlo {
namespace Vek3 {
namespace Orm {

QStringList TableInfo::columnNames() const
{
    QStringList names;
    names.reserve(1 + m_columns.size() + m_manyToOne.size());
    // The key must stay at index 0, where updateOf binds it; with two data columns, the first
    // relation gets index 3.
    names.append(m_key.name);
    for (const ColumnInfo &column : m_columns)
        names.append(column.name);
    for (const ManyToOneInfo &relation : m_manyToOne)
        names.append(relation.name);
    return names;
}

void TableInfo::makeWriteTexts()
{
    m_insertText = StatementText::insert(*this);
    m_updateText = StatementText::update(*this);
    // Without this, a second call would append every placeholder again.
    m_placeholders.clear();
    for (const QString &column : columnNames())
        m_placeholders.append(StatementText::placeholder(column));
}

bool TableInfo::hasColumn(const QString &column) const
{
    return columnNames().contains(column);
}

QStringList TableInfo::relationNames() const
{
    QStringList names;
    for (const MemberInfo &member : m_members) {
        if (member.kind == MemberInfo::Kind::ManyToOne || member.kind == MemberInfo::Kind::OneToMany)
            names.append(member.name);
    }
    return names;
}

const ManyToOneInfo *TableInfo::findManyToOne(const QString &name) const
{
    // The result points into m_manyToOne, so it is valid only until that vector changes.
    for (const ManyToOneInfo &relation : m_manyToOne) {
        if (relation.name == name)
            return &relation;
    }
    return nullptr;
}

const OneToManyInfo *TableInfo::findOneToMany(const QString &name) const
{
    for (const OneToManyInfo &relation : m_oneToMany) {
        if (relation.name == name)
            return &relation;
    }
    return nullptr;
}

void TableInfo::checkRelations(const RelationTree &tree) const
{
    for (const RelationBranch &branch : tree.resolvedFor(*this)) {
        // A name found in both lists is taken as many-to-one.
        if (const ManyToOneInfo *relation = findManyToOne(branch.name)) {
            relation->parent().checkRelations(branch.sub);
        } else if (const OneToManyInfo *relation = findOneToMany(branch.name)) {
            relation->child().checkRelations(branch.sub);
        } else {
            // Names the table reached at this level, not the one the check began with.
            throw EngineError::unknownRelation(m_name, branch.name);
        }
    }
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo

#pragma once
// The relations a fetch loads, parsed from a relation text:
//   "idRace"                   one relation;
//   "idRace->idConfiguration"  a chain: the race, and the race's configuration
//                              (">>" chains the same way);
//   "idRace|list_of_NextTos"   several relations, split at "|";
//   "*"                        every relation of its level ("*->*": two levels).
// Names are checked against the table's metadata before anything runs
// (TableInfo::checkRelations); they never reach SQL themselves.

#include <QString>
#include <QStringList>

#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class TableInfo;
struct RelationBranch;

class RelationTree
{
public:
    static const QString All; // "*"

    RelationTree() = default;
    static RelationTree parse(const QString &text);

    bool isEmpty() const { return m_branches.empty(); }
    // The branches as written, "*" included, in text order; a name met twice
    // has its sub-trees merged.
    const std::vector<RelationBranch> &branches() const { return m_branches; }
    // The branches for table: "*" replaced by every relation of the table in
    // registration order. Unknown names are left in; checkRelations refuses them.
    std::vector<RelationBranch> resolvedFor(const TableInfo &table) const;

private:
    void add(const QStringList &path);
    void merge(const RelationBranch &branch);

    std::vector<RelationBranch> m_branches;
};

struct RelationBranch
{
    QString name;
    RelationTree sub;
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo

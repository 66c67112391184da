/*
 * Turns a relation text into a tree of names and expands "*" for a given table. parse hands each
 * path to add, which nests it into a single chain for merge. resolvedFor builds its result through
 * merge too, so a name stands once per level.
 */
#include "relationtree.h"

#include "tableinfo.h"

#include <QRegularExpression>

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

const QString RelationTree::All = QStringLiteral("*");

RelationTree RelationTree::parse(const QString &text)
{
    static const QRegularExpression chain(QStringLiteral("->|>>"));
    RelationTree tree;
    for (const QString &path : text.split(QLatin1Char('|'))) {
        QStringList names;
        for (const QString &name : path.split(chain)) {
            // Empty names are dropped: "a->" counts as "a", and a path of blanks adds nothing.
            const QString trimmed = name.trimmed();
            if (!trimmed.isEmpty())
                names.append(trimmed);
        }
        if (!names.isEmpty())
            tree.add(names);
    }
    return tree;
}

void RelationTree::add(const QStringList &path)
{
    RelationBranch branch{path.first(), RelationTree()};
    if (path.size() > 1)
        branch.sub.add(path.mid(1));
    merge(branch);
}

void RelationTree::merge(const RelationBranch &branch)
{
    auto it = std::find_if(m_branches.begin(), m_branches.end(),
                           [&](const RelationBranch &b) { return b.name == branch.name; });
    if (it == m_branches.end()) {
        m_branches.push_back(branch);
        return;
    }
    // "a->b|a->c" ends as one branch a with the sub-branches b and c.
    for (const RelationBranch &sub : branch.sub.m_branches)
        it->sub.merge(sub);
}

std::vector<RelationBranch> RelationTree::resolvedFor(const TableInfo &table) const
{
    // For a table with relations a and b, "*->x|a->y" gives a with x and y, and b with x.
    RelationTree resolved;
    for (const RelationBranch &branch : m_branches) {
        if (branch.name == All) {
            for (const QString &name : table.relationNames())
                resolved.merge(RelationBranch{name, branch.sub});
        } else {
            resolved.merge(branch);
        }
    }
    return resolved.m_branches;
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo

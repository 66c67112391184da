// The start-group structure: each group's label and number of bibs, then
// its bib ranges. The groups are copied under the model's lock and printed
// after it is released, under the printer mutex, so the printout never
// holds both.

#include "entities/group.h"
#include "entities/groupbib.h"
#include "models/groupslistmodelex.h"
#include "printouts/printer.h"
#include "printouts/printoutguard.h"

#include <QMutexLocker>
#include <QVector>

#include <cstdlib>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr qint64 UNSET_BIB = -1;

const Printer::FormatText RANGE_FORMAT =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "from %5.1lld to %5.1lld", "");

struct BibRange
{
    qint64 from = UNSET_BIB;
    qint64 to = UNSET_BIB;

    // The bibs the range's line shows: none without a first bib, one without
    // a last bib, else every bib between the bounds in either order.
    qint64 count() const
    {
        if (from == UNSET_BIB)
            return 0;
        if (to == UNSET_BIB)
            return 1;
        return std::llabs(to - from) + 1;
    }
};

struct GroupCopy
{
    QString name;
    QVector<BibRange> ranges;
};

// The groups of the model in row order; a row without a group is left out.
QVector<GroupCopy> copyGroups(GroupsListModelEx &model)
{
    QVector<GroupCopy> groups;
    model.lock();
    try {
        for (int row = 0; row < model.rowCount(); ++row) {
            const auto group = model.getAt(row);
            if (!group)
                continue;
            GroupCopy copy;
            copy.name = group->getGroupName().value_or(QString());
            for (const auto &bibs : group->getGroupBibs()) {
                if (bibs)
                    copy.ranges.append(BibRange{bibs->getBibFrom(), bibs->getBibTo()});
            }
            groups.append(copy);
        }
    } catch (...) {
        model.unlock();
        throw;
    }
    model.unlock();
    return groups;
}

} // namespace

void Printer::printGroups()
{
    QVector<GroupCopy> groups;
    // Without a bound race the cached model may be on its way out.
    GroupsListModelEx *model = runningRace.load() ? groupsModel.load() : nullptr;
    const bool copied = !model || guardPrintout("Wenlo::Vek3::UI::Printer::printGroups", tr("Error printing groups"),
                                                 [&] { groups = copyGroups(*model); });
    if (!copied)
        return;
    QMutexLocker lock(&mutex);
    bool rangeSeen = false;
    int number = 0;
    for (const GroupCopy &group : groups) {
        if (!rangeSeen)
            printText(0, 0, tr("Groups Structure") + QStringLiteral("   \r\n"));
        qint64 count = 0;
        for (const BibRange &range : group.ranges)
            count += range.count();
        ++number;
        const QString label = group.name.isEmpty() ? tr("Group") + QStringLiteral("  #%1").arg(number)
                                                   : QStringLiteral("#%1 ").arg(number) + group.name;
        printText(0, 0, label + QStringLiteral(" (") + QString::number(count) + QStringLiteral(")\r\n"));
        for (const BibRange &range : group.ranges) {
            rangeSeen = true;
            if (range.from == UNSET_BIB)
                continue;
            if (range.to == range.from || range.to == UNSET_BIB)
                printFormattedText(1, 2, "%5.1lld\r\n", qlonglong(range.from));
            else
                printFormattedText(1, 2, (trFormat(RANGE_FORMAT) + "\r\n").constData(), qlonglong(range.from),
                                   qlonglong(range.to));
        }
        printEmptyLines(1);
    }
    if (!rangeSeen)
        printText(0, 0, tr("Groups not defined") + QStringLiteral("    \r\n"));
    printFormattedText(0, 0, "\r\n\r\n");
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

#pragma once
// The standing of a split and a lap time as the plain walk computes it: for
// every printed value every other row of the list is read again. The PDF
// tables must answer exactly this; the tests and the benchmark hold them
// against it. (The walk's pauses for events change no result and are left
// out.)

#include "app/application.h"
#include "models/groupslistmodelex.h"
#include "models/sortfilterproxymodel.h"
#include "race/runningrace.h"
#include "reports/lapstanding.h"
#include "reports/laptimescache.h"
#include "reports/pdfprinter.h"

#include <QSharedPointer>
#include <QVariantMap>

#include <boost/optional.hpp>

namespace ReportsTest {

inline Wenlo::Vek3::UI::LapStanding pairwiseStanding(Wenlo::Vek3::UI::SortFilterProxyModel &model,
                                                     Wenlo::Vek3::UI::LapTimesCache &cache, int modelRow,
                                                     int lapNumber, const boost::optional<int> &group,
                                                     const boost::optional<qint64> &ownSplit,
                                                     const boost::optional<qint64> &ownLap)
{
    using namespace Wenlo::Vek3::UI;
    LapStanding standing;
    boost::optional<qint64> bestSplit;
    boost::optional<qint64> bestLap;
    const QSharedPointer<RunningRace> race = currentRunningRace();
    GroupsListModelEx *const groups = race ? race->groupsModel : nullptr;
    const int bibRole = model.roleKey("BibNumber");
    const int runRole = model.roleKey("Run");
    for (int i = 0; i < model.count(); ++i) {
        if (i == modelRow)
            continue;
        const int bib = model.data(model.index(i, 0), bibRole).toInt();
        const int run = model.data(model.index(i, 0), runRole).toInt();
        if (group) {
            const boost::optional<uint> rowGroup = groups ? groups->getGroup(uint(bib), uint(run)) : boost::none;
            if (!rowGroup || int(*rowGroup) != *group)
                continue;
        }
        const QVariantMap records = PDFPrinter::cachedLapTimes(cache, bib, run);
        for (const QVariant &entry : records) {
            const QVariantMap record = entry.toMap();
            if (record.value(QStringLiteral("LapValue")).toInt() != lapNumber)
                continue;
            bool converts = false;
            const qint64 split = record.value(QStringLiteral("SplitTimeValue")).toLongLong(&converts);
            if (converts) {
                if (!bestSplit || split < *bestSplit)
                    bestSplit = split;
                if (ownSplit && split < *ownSplit)
                    ++standing.splitRank;
            }
            const qint64 lap = record.value(QStringLiteral("LapTimeValue")).toLongLong(&converts);
            if (converts) {
                if (!bestLap || lap < *bestLap)
                    bestLap = lap;
                if (ownLap && lap < *ownLap)
                    ++standing.lapRank;
            }
        }
    }
    standing.splitGap = standing.splitRank > 1 ? *ownSplit - *bestSplit : 0;
    standing.lapGap = standing.lapRank > 1 ? *ownLap - *bestLap : 0;
    return standing;
}

} // namespace ReportsTest

#pragma once
// The lap records of the runs a PDF report has read, for the length of one
// report: each run's records are fetched from the events model once, also
// when it has none, and the standing tables of the report's lists are built
// from them (LapStandingTables). The report makes one, passes it to every
// row and drops it with the report.
//
// Thread rules: the report's thread (the GUI thread) only.

#include "reports/lapstandingtables.h"

#include <QHash>
#include <QString>
#include <QVariantMap>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class LapTimesCache
{
public:
    LapTimesCache() = default;
    LapTimesCache(const LapTimesCache &) = delete;
    LapTimesCache &operator=(const LapTimesCache &) = delete;

    // bib + "_" + run, in decimal: "12_2".
    static QString key(int bib, int run);

    // The records held under key, valid until the next insert; null when the
    // run was not read yet.
    const QVariantMap *find(const QString &key) const;
    // Holds the records of a run; the standing tables that read the run's
    // earlier records are built again when next asked.
    void insert(const QString &key, const QVariantMap &records);

    // The fetches from the events model so far.
    int fetches() const { return m_fetches; }
    void countFetch() { ++m_fetches; }

    LapStandingTables &standings() { return m_standings; }

private:
    QHash<QString, QVariantMap> m_records;
    int m_fetches = 0;
    LapStandingTables m_standings;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

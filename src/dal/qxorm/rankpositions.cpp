#include "rankpositions.h"

#include <QMap>

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {

// The values by which DENSE tells rows apart.
struct DenseTuple
{
    qint64 run;
    qint64 rankingFlag;
    qint64 lap;
    double rankingPenalty;
    qint64 rankingNetTime;

    bool operator==(const DenseTuple &other) const
    {
        return run == other.run && rankingFlag == other.rankingFlag && lap == other.lap
            && rankingPenalty == other.rankingPenalty && rankingNetTime == other.rankingNetTime;
    }
};

struct DenseTupleHash
{
    std::size_t operator()(const DenseTuple &t) const
    {
        std::size_t seed = std::hash<qint64>()(t.run);
        auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
        mix(std::hash<qint64>()(t.rankingFlag));
        mix(std::hash<qint64>()(t.lap));
        // -0.0 equals 0.0 and must hash alike.
        mix(std::hash<double>()(t.rankingPenalty == 0 ? 0.0 : t.rankingPenalty));
        mix(std::hash<qint64>()(t.rankingNetTime));
        return seed;
    }
};

using TupleSet = std::unordered_set<DenseTuple, DenseTupleHash>;
using Rows = std::vector<int>;

// A list read or relisted in its own order is in the chain's order already:
// checking costs one comparison a row, sorting about log2 of the rows.
template <class Less>
void sortStably(Rows &rows, Less less)
{
    if (!std::is_sorted(rows.begin(), rows.end(), less))
        std::stable_sort(rows.begin(), rows.end(), less);
}

template <class T>
int threeWay(const T &x, const T &y)
{
    return x < y ? -1 : (y < x ? 1 : 0);
}

class PositionPass
{
public:
    PositionPass(const RankChain &chain, const QVector<RankRow> &rows)
        : m_chain(chain)
        , m_rows(rows)
        , m_positions(rows.size(), 1)
    {
    }

    QVector<int> run()
    {
        if (!m_chain.sameChallengeAndRun) {
            Rows all(static_cast<std::size_t>(m_rows.size()));
            for (int i = 0; i < m_rows.size(); ++i)
                all[static_cast<std::size_t>(i)] = i;
            rankClass(all);
            return m_positions;
        }
        // Counted within one challenge and run; a row without a challenge
        // has nobody ahead and stays at 1.
        QMap<std::pair<qint64, qint64>, Rows> classes;
        for (int i = 0; i < m_rows.size(); ++i) {
            if (m_rows.at(i).challenge)
                classes[{*m_rows.at(i).challenge, m_rows.at(i).run}].push_back(i);
        }
        for (const Rows &rows : classes)
            rankClass(rows);
        return m_positions;
    }

private:
    DenseTuple tuple(int i) const
    {
        const RankRow &row = m_rows.at(i);
        return {row.run, row.rankingFlag, row.lap, row.rankingPenalty, m_chain.denseNetTime ? row.rankingNetTime : 0};
    }

    // Negative when x is better than y in this key, 0 when equal.
    int compare(int x, int y, const RankKey &key) const
    {
        const RankRow &a = m_rows.at(x);
        const RankRow &b = m_rows.at(y);
        int c = 0;
        switch (key.column) {
        case RankColumn::Run: c = threeWay(a.run, b.run); break;
        case RankColumn::Heat: c = threeWay(*a.heat, *b.heat); break;
        case RankColumn::RankingFlag: c = threeWay(a.rankingFlag, b.rankingFlag); break;
        case RankColumn::Lap: c = threeWay(a.lap, b.lap); break;
        case RankColumn::RankingPenalty: c = threeWay(a.rankingPenalty, b.rankingPenalty); break;
        case RankColumn::RankingNetTime: c = threeWay(a.rankingNetTime, b.rankingNetTime); break;
        case RankColumn::EventTime: c = threeWay(a.eventTime, b.eventTime); break;
        case RankColumn::BibNumber: c = threeWay(a.bibNumber, b.bibNumber); break;
        }
        return key.higherAhead ? -c : c;
    }

    int compare(int x, int y, const QVector<RankKey> &keys) const
    {
        for (const RankKey &key : keys) {
            const int c = compare(x, y, key);
            if (c != 0)
                return c;
        }
        return 0;
    }

    int distinctTuples(const Rows &rows) const
    {
        TupleSet tuples;
        for (const int i : rows)
            tuples.insert(tuple(i));
        return int(tuples.size());
    }

    // Rows that may rank against each other. A higher run, when it is a key,
    // is ahead of every row of a lower one, whatever else they hold, so the
    // class is cut into runs first.
    void rankClass(Rows rows)
    {
        const bool byRun = !m_chain.keys.isEmpty() && m_chain.keys.first().column == RankColumn::Run;
        const QVector<RankKey> keys = byRun ? m_chain.keys.mid(1) : m_chain.keys;
        if (byRun)
            sortStably(rows, [this](int x, int y) { return m_rows.at(x).run > m_rows.at(y).run; });
        int ahead = 0;
        int distinctAhead = 0;
        for (auto begin = rows.begin(); begin != rows.end();) {
            auto end = byRun ? std::find_if(begin, rows.end(), [&](int i) { return m_rows.at(i).run != m_rows.at(*begin).run; })
                             : rows.end();
            const Rows segment(begin, end);
            rankSegment(segment, keys, m_chain.dense ? distinctAhead : ahead);
            ahead += int(segment.size());
            if (m_chain.dense)
                distinctAhead += distinctTuples(segment);
            begin = end;
        }
    }

    // One run (or the whole class); aheadOfAll counts the rows of the higher
    // runs (for DENSE their distinct tuples, which no row of this run shares).
    void rankSegment(const Rows &segment, const QVector<RankKey> &keys, int aheadOfAll)
    {
        // An unset heat, as a key, compares with nothing: such a row has
        // nobody of its run ahead and is ahead of nobody.
        bool heatKey = false;
        for (const RankKey &key : keys)
            heatKey = heatKey || key.column == RankColumn::Heat;
        Rows comparable;
        for (const int i : segment) {
            if (heatKey && !m_rows.at(i).heat)
                m_positions[i] = aheadOfAll + 1;
            else
                comparable.push_back(i);
        }
        sortStably(comparable, [&](int x, int y) { return compare(x, y, keys) < 0; });

        int before = 0;
        TupleSet seen;
        for (auto begin = comparable.begin(); begin != comparable.end();) {
            const auto end = std::find_if(begin, comparable.end(), [&](int i) { return compare(i, *begin, keys) != 0; });
            const Rows group(begin, end);
            const int ahead = aheadOfAll + (m_chain.dense ? int(seen.size()) : before);
            for (const int i : group)
                m_positions[i] = ahead + 1;
            if (m_chain.heatsAbove99Tail)
                rankTail(group, seen);
            before += int(group.size());
            if (m_chain.dense) {
                for (const int i : group)
                    seen.insert(tuple(i));
            }
            begin = end;
        }
    }

    // Within rows equal in every key: net times between heats above the
    // limit, then the bib between rows of one heat and one net time. seen
    // holds the tuples of the rows ahead of the whole group (DENSE).
    void rankTail(const Rows &group, const TupleSet &seen)
    {
        Rows high;
        for (const int i : group) {
            if (m_rows.at(i).heat && *m_rows.at(i).heat > HEAT_LIMIT)
                high.push_back(i);
        }
        addAheadInRuns(high, [this](int x, int y) { return threeWay(m_rows.at(x).rankingNetTime, m_rows.at(y).rankingNetTime); },
                       seen);

        Rows withHeat;
        for (const int i : group) {
            if (m_rows.at(i).heat)
                withHeat.push_back(i);
        }
        auto sameHeatAndNetTime = [this](int x, int y) {
            const int c = threeWay(*m_rows.at(x).heat, *m_rows.at(y).heat);
            return c != 0 ? c : threeWay(m_rows.at(x).rankingNetTime, m_rows.at(y).rankingNetTime);
        };
        sortStably(withHeat, [&](int x, int y) { return sameHeatAndNetTime(x, y) < 0; });
        const RankKey bib{RankColumn::BibNumber, m_chain.higherBibFirst};
        for (auto begin = withHeat.begin(); begin != withHeat.end();) {
            const auto end = std::find_if(begin, withHeat.end(), [&](int i) { return sameHeatAndNetTime(i, *begin) != 0; });
            addAheadInRuns(Rows(begin, end), [&](int x, int y) { return compare(x, y, bib); }, seen);
            begin = end;
        }
    }

    // Sorts rows by order (negative: x before y) and adds to each position
    // the rows (DENSE: the tuples not in seen) that come strictly before it.
    void addAheadInRuns(Rows rows, const std::function<int(int, int)> &order, const TupleSet &seen)
    {
        sortStably(rows, [&](int x, int y) { return order(x, y) < 0; });
        int before = 0;
        TupleSet added;
        for (auto begin = rows.begin(); begin != rows.end();) {
            const auto end = std::find_if(begin, rows.end(), [&](int i) { return order(i, *begin) != 0; });
            const int ahead = m_chain.dense ? int(added.size()) : before;
            for (auto it = begin; it != end; ++it) {
                m_positions[*it] += ahead;
                if (m_chain.dense && !seen.count(tuple(*it)))
                    added.insert(tuple(*it));
            }
            before += int(end - begin);
            begin = end;
        }
    }

    const RankChain &m_chain;
    const QVector<RankRow> &m_rows;
    QVector<int> m_positions;
};

} // namespace

QVector<int> rankPositions(const RankChain &chain, const QVector<RankRow> &rows)
{
    return PositionPass(chain, rows).run();
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo

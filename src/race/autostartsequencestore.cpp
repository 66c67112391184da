#include "race/autostartsequencestore.h"

#include "dal/qxorm/autostartsequencesdal.h"
#include "entities/wenloexception.h"
#include "race/runningrace.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

template <class T>
boost::optional<long long> widened(const boost::optional<T> &value)
{
    return value ? boost::optional<long long>(*value) : boost::none;
}

boost::optional<uint> narrowed(const boost::optional<long long> &value)
{
    return value ? boost::optional<uint>(uint(*value)) : boost::none;
}

} // namespace

QVector<AutostartSequence> AutostartSequenceStore::load(const QVariant &idRace)
{
    QVector<AutostartSequence> sequences;
    try {
        for (const Dal_QxORM::AutostartSequences &row : Dal_QxORM::AutostartSequencesDal::listOfRace(idRace)) {
            AutostartSequence sequence;
            sequence.firstBib = narrowed(row.m_FirstBib);
            sequence.lastBib = narrowed(row.m_LastBib);
            sequence.increment = int(row.m_Increment);
            sequence.startTime = row.m_StartTicks;
            sequence.interval = row.m_IntervalTicks;
            sequence.run = uint(row.m_Run);
            sequences.append(sequence);
        }
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::AutostartSequenceStore::load", __FILE__,
                                           __LINE__);
        sequences.clear();
    }
    return sequences;
}

bool AutostartSequenceStore::add(RunningRace &race, const AutostartSequence &sequence)
{
    Dal_QxORM::AutostartSequences row;
    row.m_idRace = race.getIdRace().toString();
    row.m_Run = sequence.run;
    row.m_FirstBib = widened(sequence.firstBib);
    row.m_LastBib = widened(sequence.lastBib);
    row.m_Increment = sequence.increment;
    row.m_StartTicks = sequence.startTime;
    row.m_IntervalTicks = sequence.interval;
    try {
        Dal_QxORM::AutostartSequencesDal::add(row);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::AutostartSequenceStore::add", __FILE__,
                                           __LINE__);
        return false;
    }
    race.autostartSequences.update([&](QVector<AutostartSequence> &list) { list.append(sequence); });
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

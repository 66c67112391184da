// The hippodrome sequences of the simple stopwatch: the list and its file,
// the course chosen, and the intake's question which passage an input is.

#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"

#include "app/documentsfolder.h"
#include "entities/vek3enum.h"
#include "programs/simplestopwatch/simplestopwatchlogging.h"
#include "race/runningrace.h"

#include <QFile>
#include <QMutexLocker>
#include <QSaveFile>
#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString FOLDER = QStringLiteral("Tessaro/Dravo");
const QString FILE_NAME = QStringLiteral("/HippodromeSequences.csv");
constexpr qint64 STOP_CHANNEL = Vek3Enum::QSTOP;
constexpr int NO_SEQUENCE = -1;

using EventPtr = Entities::EntityPtr<Entities::Event>;

// The course changes open on this thread: its own reads do not wait.
thread_local int courseChangesHere = 0;

} // namespace

// Marks a span in which the list, the index and the stop lap may not fit together.
// currentHippodromeCourse on other threads waits while one is open. Changes may nest, as when a
// list replacement selects a sequence, because the open ones are counted.
class PrgSimpleStopwatch::CourseChange
{
public:
    explicit CourseChange(PrgSimpleStopwatch &program)
        : m_program(program)
    {
        ++courseChangesHere;
        ++m_program.m_courseChangesOpen;
        // Only ever counts up. A change that opens and closes between two looks of a reader leaves
        // the open count at 0, but this number gives it away.
        ++m_program.m_courseChangesBegun;
    }
    ~CourseChange()
    {
        --m_program.m_courseChangesOpen;
        --courseChangesHere;
    }
    // A copy would count down a second time on destruction and make an open change look finished.
    CourseChange(const CourseChange &) = delete;
    CourseChange &operator=(const CourseChange &) = delete;

private:
    PrgSimpleStopwatch &m_program;
};

// --- the program object

QString PrgSimpleStopwatch::hippodromeSequencesPath()
{
    // An empty path tells the callers that there is no folder; they report it and leave the list
    // as it is.
    const QString folder = DocumentsFolder::prepare(FOLDER);
    return folder.isEmpty() ? QString() : folder + FILE_NAME;
}

QSharedPointer<const HippodromeSequences> PrgSimpleStopwatch::hippodromeSequences() const
{
    // Guards only the copying of the pointer. The caller's copy keeps its list alive and unchanged
    // even when a new one is put in place.
    QMutexLocker lock(&m_hippodromeMutex);
    return m_hippodromeSequences;
}

boost::optional<QVector<HippodromeSequenceItem>> PrgSimpleStopwatch::currentHippodromeItems() const
{
    const QSharedPointer<const HippodromeSequences> list = hippodromeSequences();
    const int index = currentHippodromeSequence;
    // List and index are read one after the other, so the index may not belong to this list; the
    // range check also covers NO_SEQUENCE.
    if (index < 0 || index >= list->size())
        return boost::none;
    return list->at(index).items;
}

// Gives items and stop lap that belong together, or none when no sequence is chosen.
boost::optional<PrgSimpleStopwatch::HippodromeCourse> PrgSimpleStopwatch::currentHippodromeCourse() const
{
    // Read again while a change was open or began meanwhile: the list, the
    // index and the stop are published one after another.
    for (;;) {
        // Read before the open count, so that a change beginning after this point shows up as a
        // different number in the second check.
        const unsigned begun = m_courseChangesBegun;
        // A thread with a change of its own open would wait for itself forever, so it reads at
        // once.
        if (courseChangesHere > 0 || m_courseChangesOpen == 0) {
            boost::optional<HippodromeCourse> course;
            if (boost::optional<QVector<HippodromeSequenceItem>> items = currentHippodromeItems())
                course = HippodromeCourse{std::move(*items), currentLapToBeStop};
            if (courseChangesHere > 0 || (m_courseChangesOpen == 0 && m_courseChangesBegun == begun))
                return course;
        }
        QThread::yieldCurrentThread();
    }
}

void PrgSimpleStopwatch::replaceHippodromeSequences(const HippodromeSequences &sequences)
{
    // The new list is built before the lock is taken. After the swap this pointer holds the old
    // list, and being declared before the lock it is released only after the unlock.
    QSharedPointer<const HippodromeSequences> replaced(new HippodromeSequences(sequences));
    QMutexLocker lock(&m_hippodromeMutex);
    m_hippodromeSequences.swap(replaced);
}

// An empty text clears the error. Every failure is logged, but the signal goes out only when the
// text differs from the last one.
void PrgSimpleStopwatch::setHippodromeError(const QString &error)
{
    if (!error.isEmpty())
        qCWarning(lcSimpleStopwatch).noquote() << error;
    if (error == m_hippodromeError)
        return;
    m_hippodromeError = error;
    emit hippodromeSequenceErrorChanged();
}

bool PrgSimpleStopwatch::loadHippodromeSequence()
{
    const QString path = hippodromeSequencesPath();
    if (path.isEmpty()) {
        setHippodromeError(tr("No documents folder: the hippodrome sequences were not read"));
        return false;
    }
    HippodromeSequences read;
    QFile file(path);
    // A missing file is no error: the list becomes empty. A file that cannot be read or parsed
    // leaves the present list in place.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            setHippodromeError(tr("%1 could not be read: %2").arg(path, file.errorString()));
            return false;
        }
        // One byte past the cap tells the reader the file is too large.
        const QByteArray bytes = file.read(HippodromeFormat::MAX_BYTES + 1);
        QString error;
        if (!HippodromeFormat::readCsv(bytes, &read, &error)) {
            setHippodromeError(tr("%1 was not read: %2").arg(path, error));
            return false;
        }
    }
    {
        const CourseChange change(*this);
        replaceHippodromeSequences(read);
        setHippodromeError(QString());
        // Passing false keeps an index that is already chosen and only corrects the change between
        // an empty and a filled list.
        adjustCurrentHippodromeSequence(false);
    }
    emit hippodromeCodesChanged();
    return true;
}

bool PrgSimpleStopwatch::saveHippodromeSequence()
{
    const QString path = hippodromeSequencesPath();
    if (path.isEmpty()) {
        setHippodromeError(tr("No documents folder: the hippodrome sequences were not saved"));
        return false;
    }
    const QByteArray bytes = HippodromeFormat::writeCsv(*hippodromeSequences());
    QSaveFile file(path);
    // The target file is replaced only by commit, so a failed open or an incomplete write leaves
    // the earlier file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        setHippodromeError(tr("%1 was not saved: %2").arg(path, file.errorString()));
        return false;
    }
    setHippodromeError(QString());
    return true;
}

QVariantList PrgSimpleStopwatch::getListHippodromeSequence() const
{
    return HippodromeFormat::toVariantList(*hippodromeSequences());
}

bool PrgSimpleStopwatch::setListHippodromeSequence(const QString &json)
{
    HippodromeSequences read;
    QString error;
    // Parsed in full before anything changes, so faulty text leaves both the list and the file
    // alone.
    if (!HippodromeFormat::readJson(json.toUtf8(), &read, &error)) {
        setHippodromeError(tr("The hippodrome sequences were not changed: %1").arg(error));
        return false;
    }
    {
        const CourseChange change(*this);
        replaceHippodromeSequences(read);
        emit hippodromeCodesChanged();
        // The same index may now stand for other items, so passing true has the stop lap and the
        // lengths worked out again.
        adjustCurrentHippodromeSequence(true);
    }
    // Saved once the course is whole again: a slow disk holds no input.
    return saveHippodromeSequence();
}

// Fits the index to the list: -1 with a filled list becomes 0, and 2 with an empty list becomes
// -1. A kept index is set again only on request.
void PrgSimpleStopwatch::adjustCurrentHippodromeSequence(bool again)
{
    const bool empty = hippodromeSequences()->isEmpty();
    const int index = currentHippodromeSequence;
    if (index == NO_SEQUENCE && !empty)
        setCurrentHippodromeSequence(0);
    else if (index != NO_SEQUENCE && empty)
        setCurrentHippodromeSequence(NO_SEQUENCE);
    else if (index != NO_SEQUENCE && again)
        setCurrentHippodromeSequence(index);
}

QVariantList PrgSimpleStopwatch::getHippodromeCodes() const
{
    QVariantList codes;
    if (configuration != SSEnum::CRONO_IPPODROMI)
        return codes;
    for (const HippodromeSequence &sequence : *hippodromeSequences())
        codes.append(sequence.code);
    return codes;
}

QVariantList PrgSimpleStopwatch::getHippodromeSequenceNames() const
{
    QVariantList names;
    if (configuration != SSEnum::CRONO_IPPODROMI)
        return names;
    for (const HippodromeSequence &sequence : *hippodromeSequences())
        names.append(sequence.name);
    return names;
}

QString PrgSimpleStopwatch::getCurrentHippodromeSequenceName() const
{
    const QSharedPointer<const HippodromeSequences> list = hippodromeSequences();
    const int index = currentHippodromeSequence;
    return index >= 0 && index < list->size() ? list->at(index).name : QString();
}

// Signal and saving depend on a new index, but the rest runs for the same one too, which
// adjustCurrentHippodromeSequence relies on. An index outside the list is kept and treated as no
// choice.
void PrgSimpleStopwatch::setCurrentHippodromeSequence(int index)
{
    if (configuration != SSEnum::CRONO_IPPODROMI)
        return;
    const CourseChange change(*this);
    if (index != currentHippodromeSequence) {
        currentHippodromeSequence = index;
        if (m_race)
            m_race->saveValue(QStringLiteral("CurrentHippodromeSequence"), QString::number(index));
        emit currentHippodromeSequenceChanged();
    }
    const QSharedPointer<const HippodromeSequences> list = hippodromeSequences();
    const HippodromeSequence *chosen = index >= 0 && index < list->size() ? &list->at(index) : nullptr;
    if (worker) {
        // The last passage of the sequence is the stop; without a sequence it is the first.
        worker->setLapToBeStop(chosen ? chosen->items.size() : 1);
        worker->emitLapNumber();
    }
    if (!m_race)
        return;
    // Cleared first, since a shorter course would otherwise keep lengths from the previous one.
    m_race->resetAverageSpeedLength();
    if (chosen) {
        m_race->setAverageSpeedLength(Vek3Enum::QSTART, uint(qint64(chosen->totalDistance) * 100));
        if (chosen->totalDistance != 0) {
            // Item distances are counted to the finish, so a length is the difference of two
            // neighbours. A total of 1600 with items at 1000, 400 and 0 gives 60000, 60000 and
            // 40000, the last under STOP_CHANNEL.
            qint64 remaining = chosen->totalDistance;
            for (int i = 0; i < chosen->items.size(); ++i) {
                const qint64 distance = chosen->items.at(i).distance;
                const bool last = i == chosen->items.size() - 1;
                // A passage farther from the finish than the one before
                // covers no way: no speed rather than a wrapped length.
                const qint64 length = qMax<qint64>(0, remaining - distance) * 100;
                m_race->setAverageSpeedLength(last ? int(STOP_CHANNEL) : i + 1, uint(length));
                remaining = distance;
            }
        }
    }
    // Also reached without a chosen sequence, which saves the cleared lengths.
    m_race->saveAverageSpeedLeng();
}

// --- the worker

bool SimpleStopwatchThread::assignHippodromeChannel(const EventPtr &impulse) const
{
    if (!prg || prg->configuration != SSEnum::CRONO_IPPODROMI)
        return true;
    const boost::optional<PrgSimpleStopwatch::HippodromeCourse> course = prg->currentHippodromeCourse();
    if (!course)
        return true;
    const QVector<HippodromeSequenceItem> &items = course->items;
    EventPtr start;
    EventPtr latest;
    qint64 offset = 0;
    {
        // Start, latest event and pause total are copied together. The course is read before this,
        // so its waiting does not hold eventMutex.
        QMutexLocker lock(&eventMutex);
        start = currentEvent;
        latest = latestEvent;
        offset = tickOffset;
    }
    if (!start || !start->getTicks() || !impulse || !impulse->getTicks())
        return false;
    // After a stop no passage is left to match.
    if (latest && ((latest->getFlag() & Vek3Enum::QANN) || latest->getLogicalChannel() == STOP_CHANNEL))
        return false;
    // Time since the start without pauses: a start at 1000, an impulse at 5000 and a pause total
    // of 200 give 3800 when the start carries no offset.
    const qint64 elapsed =
        *impulse->getTicks() - offset - *start->getTicks() + start->getTicksAux().value_or(qint64(0));
    // Passages are numbered from 1 and do not go back: after channel 2 the search begins at 3. A
    // channel of -1 becomes a huge number through quint32 and fails the size check.
    const qint64 first = latest ? qint64(quint32(latest->getLogicalChannel())) + 1 : 1;
    if (first > items.size())
        return false;
    const int number = HippodromeFormat::matchItem(items, int(first), impulse->getPhysicalChannel(), elapsed);
    if (number == 0)
        return false;
    // With a stop lap of 4, a match on 3 keeps channel 3, while a match on 4 gets STOP_CHANNEL.
    impulse->setLogicalChannel(number == course->lapToBeStop ? STOP_CHANNEL : qint64(number));
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

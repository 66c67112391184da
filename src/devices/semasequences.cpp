// The start light's tables: the sequences to run, the steps of each type,
// the built-in presets, and the texts and identifiers of the types.

#include "devices/sema.h"

#include "entities/globalconstants.h"

#include <QStringList>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;
using Color = SemaEnum::SemaColor;
using Sound = SemaEnum::SemaSound;

// Ticks in one second, which makes a tick 20 microseconds. It has to agree with the 50 ticks per
// millisecond of the start check, which adds these step times to event times.
constexpr qint64 SECOND = 50000;

// Builds one step from whole seconds relative to the start signal, negative before it: step(-5,
// ...) gets the time -5 * 50000 = -250000 ticks.
SemaInterval step(int seconds, Color color, Sound sound, bool window)
{
    SemaInterval value;
    value.time = seconds * SECOND;
    value.color = color;
    value.sound = sound;
    value.isFalseStartWindow = window;
    return value;
}

// The countdown shared by the pixel presets; the last step, which ends
// them, differs.
QVector<SemaInterval> pixelCountdown(int offSeconds)
{
    // Times must ascend, because the start check takes the entry before the current one as the
    // earlier step. The false-start window opens only at the signal and closes when the light goes
    // off: with offSeconds 21 it lasts from 0 to 1050000 ticks.
    return {step(-10, SemaEnum::SEMA_COLOR_RED, SemaEnum::SEMA_SOUND_LONG_BOOP, false),
            step(-5, SemaEnum::SEMA_COLOR_YELLOW_PIXEL, SemaEnum::SEMA_SOUND_BIP, false),
            step(-4, SemaEnum::SEMA_COLOR_PIXEL, SemaEnum::SEMA_SOUND_BIP, false),
            step(-3, SemaEnum::SEMA_COLOR_PIXEL, SemaEnum::SEMA_SOUND_BIP, false),
            step(-2, SemaEnum::SEMA_COLOR_PIXEL, SemaEnum::SEMA_SOUND_BIP, false),
            step(-1, SemaEnum::SEMA_COLOR_PIXEL, SemaEnum::SEMA_SOUND_BIP, false),
            step(0, SemaEnum::SEMA_COLOR_GREEN, SemaEnum::SEMA_SOUND_LONG_BIP, true),
            step(offSeconds, SemaEnum::SEMA_COLOR_OFF, SemaEnum::NO_SEMA_SOUND, false)};
}

// Alpine and Nordic differ in the colour and window of step 1 and 2 and in
// when the red comes back.
QVector<SemaInterval> skiCountdown(Color step1, bool window1, Color step2, bool window2, int redSeconds)
{
    // The window stays open from the first step that sets it until the red returns. redSeconds has
    // to lie between 0 and 10, or the last three steps are no longer in time order.
    return {step(-10, SemaEnum::SEMA_COLOR_RED, SemaEnum::SEMA_SOUND_LONG_BOOP, false),
            step(-5, step1, SemaEnum::SEMA_SOUND_BIP, window1),
            step(-4, step2, SemaEnum::SEMA_SOUND_BIP, window2),
            step(-3, SemaEnum::SEMA_COLOR_GREEN, SemaEnum::SEMA_SOUND_BIP, true),
            step(-2, SemaEnum::SEMA_COLOR_GREEN, SemaEnum::SEMA_SOUND_BIP, true),
            step(-1, SemaEnum::SEMA_COLOR_GREEN, SemaEnum::SEMA_SOUND_BIP, true),
            step(0, SemaEnum::SEMA_COLOR_GREEN, SemaEnum::SEMA_SOUND_LONG_BIP, true),
            step(redSeconds, SemaEnum::SEMA_COLOR_RED, SemaEnum::NO_SEMA_SOUND, false),
            step(10, SemaEnum::SEMA_COLOR_OFF, SemaEnum::NO_SEMA_SOUND, false)};
}

// A row of the type table. The text is only marked for translation here and translated on use; the
// identifier is held by address, so its value is read when somebody asks for it.
struct TypeName
{
    const char *text;
    const QString *id;
};

// The row number is the sequence type's number, so rows must stay in the order of those numbers:
// inserting one in the middle would shift the text and identifier of each type after it.
const TypeName *typeName(int sequence)
{
    static const TypeName names[] = {
        {QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Sema", "Alpine ski"), &SEQUENCE_ID_ALPINE_SKI},
        {QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Sema", "Nordic ski"), &SEQUENCE_ID_NORDIC_SKI},
        {QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Sema", "Rally"), &SEQUENCE_ID_RALLY},
        {QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Sema", "Shakedown"), &SEQUENCE_ID_SHAKEDOWN},
        {QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Sema", "Personal 1"), &SEQUENCE_ID_PERSONAL_1},
        {QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Sema", "Personal 2"), &SEQUENCE_ID_PERSONAL_2},
        {QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Sema", "Personal 3"), &SEQUENCE_ID_PERSONAL_3},
        {QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Sema", "Up hill no Countdown"), &SEQUENCE_ID_UPHILL_NO_COUNTDOWN},
        {QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Sema", "Up hill Countdown"), &SEQUENCE_ID_UPHILL_COUNTDOWN},
    };
    constexpr int count = int(sizeof(names) / sizeof(names[0]));
    // Numbers outside the table, negative ones included, give null, and both callers turn that
    // into an empty string.
    return sequence >= 0 && sequence < count ? &names[sequence] : nullptr;
}

} // namespace

// The subscript adds a default entry when the index has none, which is why this getter is not
// const.
SemaEnum::SemaSequenceType Sema::getSequenceType(int index)
{
    Lock lock(sequenceMutex);
    return SemaEnum::SemaSequenceType(sequenceType[index]);
}

// Setting the value a slot already holds does nothing, so the sequence is not reset and no state
// is saved. A real change resets the sequence before the new type goes in, both under one lock.
void Sema::setSequenceType(int index, SemaEnum::SemaSequenceType value)
{
    {
        Lock lock(sequenceMutex);
        const auto slot = sequenceType.constFind(index);
        if (slot != sequenceType.constEnd() && *slot == value)
            return;
        resetSequence();
        sequenceType.insert(index, value);
    }
    // Runs after the inner block has released this method's lock, so the saving does not keep
    // other users of the tables waiting.
    saveState();
}

// Forgets only which types are to run; the steps stored for those types stay in intervals.
void Sema::clearSequenceType()
{
    Lock lock(sequenceMutex);
    sequenceType.clear();
}

QVariantList Sema::getListSequenceType() const
{
    Lock lock(sequenceMutex);
    QVariantList list;
    for (int type : sequenceType)
        list.append(type);
    return list;
}

// A type without a table row still takes its place as an empty text, so 2, 99, 3 gives "Rally, ,
// Shakedown".
QString Sema::getStringListSequenceType() const
{
    Lock lock(sequenceMutex);
    QStringList texts;
    for (int type : sequenceType)
        texts.append(getStringSequenceType(type));
    return texts.join(QStringLiteral(", "));
}

// The lookup works only while the context named in the table matches this class's full name.
// Translating at each call lets the text follow a change of language.
QString Sema::getStringSequenceType(int sequence) const
{
    const TypeName *name = typeName(sequence);
    return name ? tr(name->text) : QString();
}

QString Sema::getIdSequenceType(int sequence) const
{
    const TypeName *name = typeName(sequence);
    return name ? *name->id : QString();
}

// A missing step comes back as a default-constructed one, which the caller cannot tell from a
// stored step with the same values.
SemaInterval Sema::getInterval(int index, SemaEnum::SemaSequenceType sequence) const
{
    Lock lock(sequenceMutex);
    return intervals.value({index, sequence});
}

// Replaces the step or adds it. An index that leaves a gap is stored, but getIntervals does not
// reach it until the gap is filled.
void Sema::setInterval(int index, SemaEnum::SemaSequenceType sequence, const SemaInterval &value)
{
    Lock lock(sequenceMutex);
    intervals.insert({index, sequence}, value);
}

// The single-field reads go through getInterval: a read never adds a step,
// which would lengthen the sequence while it runs.
qlonglong Sema::getIntervalTime(int index, SemaEnum::SemaSequenceType sequence) const
{
    return getInterval(index, sequence).time;
}

int Sema::getIntervalColor(int index, SemaEnum::SemaSequenceType sequence) const
{
    return getInterval(index, sequence).color;
}

int Sema::getIntervalSound(int index, SemaEnum::SemaSequenceType sequence) const
{
    return getInterval(index, sequence).sound;
}

bool Sema::getIntervalIsFalseStartWindow(int index, SemaEnum::SemaSequenceType sequence) const
{
    return getInterval(index, sequence).isFalseStartWindow;
}

// Changes one step in place under the lock. The subscript creates a missing step with default
// fields first, so setting a single field of a new index lengthens the sequence.
template <typename Apply>
void Sema::editInterval(int index, SemaEnum::SemaSequenceType sequence, Apply apply)
{
    Lock lock(sequenceMutex);
    apply(intervals[{index, sequence}]);
}

// The value is in ticks relative to the signal, like the preset times, not in seconds.
void Sema::setIntervalTime(int index, SemaEnum::SemaSequenceType sequence, qlonglong value)
{
    editInterval(index, sequence, [value](SemaInterval &step) { step.time = value; });
}

void Sema::setIntervalColor(int index, SemaEnum::SemaSequenceType sequence, int value)
{
    editInterval(index, sequence, [value](SemaInterval &step) { step.color = value; });
}

void Sema::setIntervalSound(int index, SemaEnum::SemaSequenceType sequence, int value)
{
    editInterval(index, sequence, [value](SemaInterval &step) { step.sound = value; });
}

void Sema::setIntervalIsFalseStartWindow(int index, SemaEnum::SemaSequenceType sequence, bool value)
{
    editInterval(index, sequence, [value](SemaInterval &step) { step.isFalseStartWindow = value; });
}

// Copies the steps from index 0 up to the first missing one, all under one lock. With indexes 0, 1
// and 3 stored, the result holds only 0 and 1.
QList<SemaInterval> Sema::getIntervals(SemaEnum::SemaSequenceType sequence) const
{
    Lock lock(sequenceMutex);
    QList<SemaInterval> steps;
    for (int index = 0;; ++index) {
        // constFind does not insert, and that is what ends the loop: a subscript would create the
        // missing step and go on forever.
        const auto found = intervals.constFind({index, sequence});
        if (found == intervals.constEnd())
            return steps;
        steps.append(*found);
    }
}

// Picks one field from a snapshot of the steps, so the lock is already released when field runs.
// Lists of two different fields come from two snapshots and may differ if the steps change in
// between.
template <typename Field>
QVariantList Sema::listOf(SemaEnum::SemaSequenceType sequence, Field field) const
{
    QVariantList list;
    for (const SemaInterval &step : getIntervals(sequence))
        list.append(QVariant::fromValue(field(step)));
    return list;
}

QVariantList Sema::getListIntervalTime(SemaEnum::SemaSequenceType sequence) const
{
    return listOf(sequence, [](const SemaInterval &step) { return qlonglong(step.time); });
}

QVariantList Sema::getListIntervalColor(SemaEnum::SemaSequenceType sequence) const
{
    return listOf(sequence, [](const SemaInterval &step) { return step.color; });
}

QVariantList Sema::getListIntervalSound(SemaEnum::SemaSequenceType sequence) const
{
    return listOf(sequence, [](const SemaInterval &step) { return step.sound; });
}

QVariantList Sema::getListIntervalIsFalseStartWindow(SemaEnum::SemaSequenceType sequence) const
{
    return listOf(sequence, [](const SemaInterval &step) { return step.isFalseStartWindow; });
}

// Scans the whole map rather than counting indexes up, so steps behind a gap are removed too.
void Sema::resetListInterval(SemaEnum::SemaSequenceType sequence)
{
    Lock lock(sequenceMutex);
    for (auto it = intervals.begin(); it != intervals.end();) {
        if (it.key().second == sequence)
            it = intervals.erase(it);
        else
            ++it;
    }
}

// Overwrites from index 0 and leaves higher indexes alone: three steps written over nine keep the
// old 3 to 8. Replacing a longer sequence completely takes a resetListInterval first.
void Sema::writePreset(int type, const QVector<SemaInterval> &steps)
{
    Lock lock(sequenceMutex);
    for (int index = 0; index < steps.size(); ++index)
        intervals.insert({index, type}, steps.at(index));
}

// sequenceMode is the type the steps are filed under, so a preset can also be loaded into another
// type. Here the light is green with the window open from -5 s until the red at 5 s.
void Sema::configurationAlpineSki(int sequenceMode)
{
    writePreset(sequenceMode, skiCountdown(SemaEnum::SEMA_COLOR_GREEN, true, SemaEnum::SEMA_COLOR_GREEN, true, 5));
}

// Red stays on through -5 and -4 s, yet the window already opens at -4 s; green follows at -3 s
// and red returns at 3 s.
void Sema::configurationNordicSki(int sequenceMode)
{
    writePreset(sequenceMode, skiCountdown(SemaEnum::SEMA_COLOR_RED, false, SemaEnum::SEMA_COLOR_RED, true, 3));
}

void Sema::configurationRally(int sequenceMode)
{
    writePreset(sequenceMode, pixelCountdown(21));
}

void Sema::configurationShakedown(int sequenceMode)
{
    writePreset(sequenceMode, pixelCountdown(16));
}

// Without countdown steps the light stays red from -10 s right up to the signal.
void Sema::configurationUpHillNoCountdown(int sequenceMode)
{
    writePreset(sequenceMode, {step(-10, SemaEnum::SEMA_COLOR_RED, SemaEnum::SEMA_SOUND_LONG_BOOP, false),
                               step(0, SemaEnum::SEMA_COLOR_GREEN, SemaEnum::SEMA_SOUND_LONG_BIP, true),
                               step(11, SemaEnum::SEMA_COLOR_OFF, SemaEnum::NO_SEMA_SOUND, false)});
}

// Goes off at 11 s like the variant without countdown.
void Sema::configurationUpHillCountdown(int sequenceMode)
{
    writePreset(sequenceMode, pixelCountdown(11));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

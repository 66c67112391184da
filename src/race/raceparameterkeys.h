#pragma once
// The race parameters: every key that the open race stores, in one table.
// A row names the key, its group (the reader and writer it belongs to), the
// kind of its text (ParameterText), its default, the field it fills (its
// target, on the race or on an object of the race) and its place in the
// group's writer; a group's rows stand in the order its reader reads them.
// The race's readers and writers, the settings files and the JSON message
// all run over this table, and so do the tests.
//
// Defaults: a value (an absent key gives it), keep (an absent key leaves the
// target as it is) or computed from the race. The flags carry the rules that
// a kind and a default cannot say; the race applies them, together with the
// few group rules that span keys (see RunningRace::readGroup).
//
// A target converts between the kind's value (a QVariant of bool, int, uint,
// qint64, double or QString; an invalid one for an unset optional) and its
// field; maps and lists of records pass their stored text, which the target
// encodes and decodes itself (MapText, StructuredListText).
//
// The rows are written with race/raceparameterkeyrows.h: the race's own in
// race/raceparameterkeys.cpp, the devices' in devices/deviceparameterkeys.cpp,
// each program's in its own folder (programs/programparameterkeys.h); the
// devices' and programs' groups come through ParameterKeySources.
//
// Thread rules: the table is built once, on first use, and never changes; a
// target runs on the thread of the procedure that reads or writes.

#include "app/installedpart.h"
#include "race/parametertext.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <boost/optional.hpp>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

namespace KeyRows {
struct Target;
}

enum class ParameterGroup {
    RunningRace,
    Printer,
    Serial,
    Displayboard,
    Displayboards,
    Clima,
    RealTimeRanking,
    Sema,
    Modem,
    SingleStart,
    DualTimer,
    ParallelSlalom,
    PcOnline,
    ShowJumping,
    SimpleStopwatch,
    Swimming,
    TrainingLight,
    VintageCarsTraining
};

struct ParameterKey
{
    enum Flag {
        NoFlag = 0,
        // Written, never read back.
        WrittenOnly = 1,
        // Read only from the open race's own database; not written to a
        // settings file or a message.
        OwnRaceOnly = 2,
        // Neither written into a message for peers nor taken from one.
        NotForPeers = 4,
        // Read and written only while the application's versionType is 1.
        VersionType1Only = 8,
        // The target gets what is stored as it is: an invalid QVariant when
        // the key is absent, else the text.
        PassesAbsence = 16
    };
    enum class Default { Value, Keep, Computed };

    using Getter = std::function<boost::optional<QVariant>(const RunningRace &race)>;
    using Setter = std::function<bool(RunningRace &race, const QVariant &value)>;

    QString name;
    ParameterGroup group;
    ParameterKind kind;
    Default defaultMode;
    QVariant defaultValue;
    QVariant (*computeDefault)(const RunningRace &race);
    // The target's value; none while the target's object does not exist.
    Getter get;
    // Sets the target; false while its object does not exist.
    Setter set;
    // Place in the group's writer, from 1.
    int writeOrder;
    int flags;

    bool has(Flag flag) const { return (flags & flag) != 0; }
    // The value an absent key gives (Default::Value or Computed).
    QVariant defaultFor(const RunningRace &race) const;
};

class RaceParameterKeys
{
public:
    // Every key, group by group.
    static const QVector<ParameterKey> &all();
    static const QVector<const ParameterKey *> &readOrder(ParameterGroup group);
    static const QVector<const ParameterKey *> &writeOrder(ParameterGroup group);
    // Null when the group has no key of that name.
    static const ParameterKey *find(ParameterGroup group, const QString &name);

    // Appends every key; for the table only.
    static void build(QVector<ParameterKey> &keys);

    // The race's lap to be stop, a key of the groups of the programs that
    // count laps.
    static KeyRows::Target lapToBeStop();

private:
    // The race-wide group reaches the race's own fields.
    static void addRaceWideKeys(QVector<ParameterKey> &keys);
};

// The groups of the race's devices and of the programs, which live above
// the race: their folders add them through the implementation installed when
// the library loads, after the race-wide group, devices first.
class ParameterKeySources : public InstalledPart<ParameterKeySources>
{
public:
    virtual ~ParameterKeySources() = default;
    virtual void addDeviceKeys(QVector<ParameterKey> &keys) { Q_UNUSED(keys) }
    virtual void addProgramKeys(QVector<ParameterKey> &keys) { Q_UNUSED(keys) }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

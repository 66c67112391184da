// The race's answers to the application layer below it (RaceAccess),
// installed when the library loads.

#include "app/raceaccess.h"

#include "race/datetime.h"
#include "race/raceprogram.h"
#include "race/runningrace.h"

#include <QQmlEngine>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Adapts RunningRace to the RaceAccess interface. Simple overrides pass straight to the race they
// are given, while others assemble a value from several getters, edit the channel map or go
// through the race's program. The adapter keeps no state, so one static instance serves whichever
// race is passed in.
static_assert(Utils::ChannelNaming::VINTAGE_CARS_TRAINING == RunningRace::VINTAGE_CARS_TRAINING,
              "the display names know the trial program by its type");
static_assert(Utils::TICKS_PER_SECOND == DateTime::QSEC1, "Utils and the race count the same ticks");

class RunningRaceAccess : public RaceAccess
{
public:
    QSharedPointer<RunningRace> create(QQmlContext *context, Entities::EntityPtr<Entities::Race> race,
                                       bool isNew) override
    {
        const auto running = QSharedPointer<RunningRace>::create(context, std::move(race), isNew);
        // The shared pointer alone decides when the race dies; without this call the QML engine
        // could claim the parentless object and its garbage collector delete it a second time.
        QQmlEngine::setObjectOwnership(running.data(), QQmlEngine::CppOwnership);
        return running;
    }

    void init(RunningRace &race, const QString &parametersFile, bool printHeader) override
    {
        race.init(parametersFile, printHeader);
    }

    void closeThreads(RunningRace &race) override { race.closeThreads(); }
    void close(RunningRace &race) override { race.closeRace(); }

    void addSynchronization(RunningRace &race,
                            Entities::EntityPtr<Entities::Synchronizatione> synchronization) override
    {
        race.addSynchronization(std::move(synchronization));
    }

    QVariant idRace(const RunningRace &race) const override { return race.getIdRace(); }
    QObject *qmlObject(RunningRace *race) const override { return race; }

    int pointPrecision(const RunningRace &race) const override { return race.pointPrecision(); }

    Utils::ChannelNaming channelNaming(const RunningRace &race) const override
    {
        // A snapshot by value: later changes in the race do not reach a naming already returned.
        Utils::ChannelNaming naming;
        naming.programType = race.programType();
        naming.isVintageCarsRace = race.isVintageCarsRace();
        naming.isVintageCarsPcOnline = race.isVintageCarsPcOnline();
        naming.isSimpleStopwatch = RaceProgram::of(&race).runsStopwatch();
        return naming;
    }

    void copyPennetLogicalChannelToPennetRadio(RunningRace &race) override
    {
        race.physic2logic.update([](QMap<int, uint> &map) { Utils::copyPennetLogicalChannelToPennetRadio(map); });
    }

    void eventChanged(RunningRace &race, const QSharedPointer<Entities::Event> &event, bool fromEventList) override
    {
        // The hold lasts for the whole if statement, so the program stays held during the call.
        // With no program the reload is still posted.
        if (const ProgramHold program = race.program())
            program->eventChanged(race, event, fromEventList);
        else
            TimingProgram::postReload(fromEventList);
    }
};

// Must stay above the next definition: statics of one file are initialized in order, and install
// receives this object's address.
RunningRaceAccess access;
const RaceAccess *const previousAccess = RaceAccess::install(&access);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

// RunningRace: the race parameters. Single keys, the group readers and
// writers over the key table, the property writers that store, the
// whole-race procedures and the settings-file operations.

#include "race/runningrace.h"

#include "app/application.h"
#include "biz/settingsbiz.h"
#include "database/dbsession.h"
#include "entities/configuration.h"
#include "entities/globalconstants.h"
#include "entities/program.h"
#include "entities/race.h"
#include "entities/setting.h"
#include "entities/wenloexception.h"
#include "race/otherracefile.h"
#include "race/parametersprocedure.h"
#include "race/racelogging.h"
#include "race/raceparameterkeys.h"
#include "race/raceparts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QThread>
#include <QUuid>
#include <QXmlStreamReader>

#include <cstdlib>
#include <exception>
#include <optional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// A run and its second phase in show jumping.
constexpr qint64 SECOND_PHASE_OFFSET = 99;
const QString SETTINGS_ROOT = QStringLiteral("SettingsMap");
const QString STARS_OPEN = QStringLiteral("\r\n**********************\r\n");
const QString STARS_CLOSE = QStringLiteral("\r\n**********************\r\n\r\n");

// The caller hands over its own line, since __LINE__ written here would name this function for
// each failure.
void logException(const std::exception &e, const char *function, int line)
{
    Exceptions::inlineExceptionHandler(e.what(), function, __FILE__, static_cast<unsigned>(line));
}

// The stored text read as kind; defaultValue when absent or blank.
QVariant readValue(RunningRace &race, const QVariant &idRace, const QString &key, ParameterKind kind,
                   const QVariant &defaultValue)
{
    // An invalid value means that the key is absent or that loadValue failed; both lead to the
    // default.
    const QVariant stored = race.loadValue(idRace, key);
    if (!stored.isValid())
        return defaultValue;
    const boost::optional<QVariant> value = ParameterText::read(kind, stored.toString());
    return value ? *value : defaultValue;
}

// The name must exist in the RunningRace group of the key table. The names passed in are literals
// in this file, so a key renamed in the table has to be renamed here too.
const ParameterKey &raceKey(const char *name)
{
    const ParameterKey *key = RaceParameterKeys::find(ParameterGroup::RunningRace, QString::fromLatin1(name));
    Q_ASSERT(key);
    return *key;
}

// Whether the file is an XML document whose root is a settings map.
bool isSettingsFile(const QString &fileName)
{
    QFile file(fileName);
    // A missing file, a folder and a file that cannot be opened all count as not being a settings
    // file.
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader reader(&file);
    // Reads no further than the first element, so a damaged remainder of the document is not
    // noticed here.
    return reader.readNextStartElement() && reader.name() == SETTINGS_ROOT;
}

bool hasSettingsSuffix(const QString &fileName)
{
    // Compares what follows the last dot, case included. loadRaceParameters decides by it whether
    // a name is a settings file or another race.
    return QFileInfo(fileName).suffix() == SETTINGS_EXTENSION;
}

// A missing link on the way from race to program gives the empty id.
QString programIdOf(const Entities::EntityPtr<Entities::Race> &race)
{
    const auto configuration = race ? race->getidConfiguration() : nullptr;
    const auto program = configuration ? configuration->getidProgram() : nullptr;
    return program ? program->getidProgram() : QString();
}

} // namespace

// --- single keys

bool RunningRace::isProcedureThread() const
{
    // True on the one thread that runs a load or save of the whole race. Such a thread shares
    // m_settingsBiz, its source and its count of failed writes.
    return m_procedureThread.load() == QThread::currentThread();
}

// During a procedure m_settingsBiz may point to a file or to another race's keys. Other threads
// therefore get a store of their own on the race database, and a single value saved meanwhile does
// not land in the file. The caller must keep local alive as long as it uses the reference.
Biz::SettingsBiz &RunningRace::storeOfThisThread(std::unique_ptr<Biz::SettingsBiz> &local)
{
    if (isProcedureThread())
        return *m_settingsBiz;
    local = std::make_unique<Biz::SettingsBiz>();
    return *local;
}

QVariant RunningRace::loadValue(const QVariant &idRace, const QString &key)
{
    try {
        std::unique_ptr<Biz::SettingsBiz> local;
        return storeOfThisThread(local).get(idRace, key);
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RunningRace::loadValue", __LINE__);
        // A failed read looks like an absent key to the callers, so they go on with their
        // defaults.
        return QVariant();
    }
}

bool RunningRace::isExistValue(const QVariant &idRace, const QString &key)
{
    // A key stored with an empty text exists too; a read that fails counts as not existing.
    return loadValue(idRace, key).isValid();
}

int RunningRace::loadIntValue(const QVariant &idRace, const QString &key, int defaultValue)
{
    return readValue(*this, idRace, key, ParameterKind::Int, defaultValue).toInt();
}

uint RunningRace::loadUIntValue(const QVariant &idRace, const QString &key, uint defaultValue)
{
    return readValue(*this, idRace, key, ParameterKind::UInt, defaultValue).toUInt();
}

int RunningRace::loadLongValue(const QVariant &idRace, const QString &key, int defaultValue)
{
    return readValue(*this, idRace, key, ParameterKind::Long, defaultValue).toInt();
}

qint64 RunningRace::loadLongLongValue(const QVariant &idRace, const QString &key, qint64 defaultValue)
{
    return readValue(*this, idRace, key, ParameterKind::Int64, defaultValue).toLongLong();
}

bool RunningRace::loadBoolValue(const QVariant &idRace, const QString &key, bool defaultValue)
{
    return readValue(*this, idRace, key, ParameterKind::Bool, defaultValue).toBool();
}

double RunningRace::loadDoubleValue(const QVariant &idRace, const QString &key, double defaultValue)
{
    return readValue(*this, idRace, key, ParameterKind::Double, defaultValue).toDouble();
}

QString RunningRace::loadStringValue(const QVariant &idRace, const QString &key, const QString &defaultValue)
{
    return readValue(*this, idRace, key, ParameterKind::Text, defaultValue).toString();
}

boost::optional<uint> RunningRace::loadOptionalUIntValue(const QVariant &idRace, const QString &key,
                                                         const boost::optional<uint> &defaultValue)
{
    // The default goes in as an invalid value and is applied afterwards, so that a default of none
    // can be told from a stored 0.
    const QVariant value = readValue(*this, idRace, key, ParameterKind::OptionalUInt, QVariant());
    return value.isValid() ? boost::optional<uint>(value.toUInt()) : defaultValue;
}

boost::optional<qint64> RunningRace::loadOptionalLongLongValue(const QVariant &idRace, const QString &key,
                                                               const boost::optional<qint64> &defaultValue)
{
    const QVariant value = readValue(*this, idRace, key, ParameterKind::OptionalInt64, QVariant());
    return value.isValid() ? boost::optional<qint64>(value.toLongLong()) : defaultValue;
}

bool RunningRace::saveValue(const QString &key, const QString &text)
{
    try {
        // Each call makes a new setting with an id of its own; race and parameter name say what it
        // belongs to.
        const auto setting = EntityPtr<Entities::Setting>::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
        setting->setidRace(m_race);
        setting->setParameterName(key);
        // Never NULL: an absent value is the empty text.
        setting->setDataValue(text.isNull() ? QStringLiteral("") : text);
        std::unique_ptr<Biz::SettingsBiz> local;
        storeOfThisThread(local).add(setting);
        return true;
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RunningRace::saveValue", __LINE__);
        // The count is how saveParameters learns of the failure, since writeGroup drops the result
        // of writeKey. Failures on other threads are left out, as they are not part of the
        // procedure.
        if (isProcedureThread())
            ++m_failedWrites;
        return false;
    }
}

// --- groups

void RunningRace::readGroup(ParameterGroup group, const QVariant &idRace, bool fromFile)
{
    // The source belongs to the running procedure, so a group read on any other thread is taken as
    // a read from the race itself.
    const ParameterSource source = isProcedureThread() ? m_source : ParameterSource::Race;
    // True when the keys come from this race's own database. Reading a file uses this race's id as
    // well, so the id alone would not be enough.
    const bool ownRace = !fromFile && source == ParameterSource::Race && idRace == getIdRace();
    const bool fromPeer = source == ParameterSource::Peer;
    const QSharedPointer<Application> application = applicationPointer;
    const bool versionType1 = application && application->versionType() == Vek3Enum::SORVIK_VERSION;

    for (const ParameterKey *key : RaceParameterKeys::readOrder(group)) {
        // Passes over keys that are written but not read back, keys that make sense in the race's
        // own database alone, keys not meant for peers, and keys of one version type. A key passed
        // over keeps its present value.
        if (key->has(ParameterKey::WrittenOnly) || (key->has(ParameterKey::OwnRaceOnly) && !ownRace)
            || (key->has(ParameterKey::NotForPeers) && fromPeer)
            || (key->has(ParameterKey::VersionType1Only) && !versionType1))
            continue;
        const QVariant stored = loadValue(idRace, key->name);
        // A peer's message changes only the keys it names.
        if (fromPeer && !stored.isValid())
            continue;
        QVariant value;
        // Such a key gets the raw text, or an invalid value when absent, and its setter decides
        // what absence means.
        if (key->has(ParameterKey::PassesAbsence)) {
            value = stored.isValid() ? QVariant(stored.toString()) : QVariant();
        } else if (!stored.isValid()) {
            // An absent key with Keep leaves the member as it is; otherwise its default overwrites
            // the value that was there.
            if (key->defaultMode == ParameterKey::Default::Keep)
                continue;
            value = key->defaultFor(*this);
        } else {
            const boost::optional<QVariant> read = ParameterText::read(key->kind, stored.toString());
            // Text that does not give a value of the key's kind is replaced by the default.
            value = read ? *read : key->defaultFor(*this);
        }
        key->set(*this, value);
    }

    // The rules that span keys.
    switch (group) {
    case ParameterGroup::RunningRace:
        // From a file or another race only a run of 0 is taken.
        if (!ownRace && loadUIntValue(idRace, QStringLiteral("CurrentRun"), 1000) == 0) {
            // The default of 1000 makes an absent run differ from 0, so a missing key does not
            // reset the run. A stored run of 3 is not taken either.
            m_currentRun = 0;
            emit currentRunChanged();
        }
        // A single board of one row and one column is not announced. The rows signal is sent for a
        // change of either number.
        if (m_emulatorDisplayboardRows != 1 || m_emulatorDisplayboardColumns != 1)
            emit emulatorDisplayboardRowsChanged();
        // The hardware has no view of the members, so it is told after each read of this group,
        // and after each write in writeGroup.
        handNoiseFiltersToHardware();
        break;
    default:
        // The other groups have their follow-up work in RaceParts, after all their keys have been
        // set.
        RaceParts::installed().groupRead(*this, group);
        break;
    }
}

bool RunningRace::writeKey(const ParameterKey &key)
{
    const boost::optional<QVariant> value = key.get(*this);
    // A getter that returns nothing means there is nothing to store. This gives false without
    // counting as a failed write.
    return value && saveValue(key.name, ParameterText::write(key.kind, *value));
}

void RunningRace::writeGroup(ParameterGroup group, bool ownRace)
{
    // Whether the writing is for peers matters on the procedure thread alone; a single group saved
    // elsewhere is written in full.
    const bool forPeers = isProcedureThread() && m_writingForPeers;
    const QSharedPointer<Application> application = applicationPointer;
    const bool versionType1 = application && application->versionType() == Vek3Enum::SORVIK_VERSION;
    for (const ParameterKey *key : RaceParameterKeys::writeOrder(group)) {
        // The same conditions as in readGroup except for keys that are written but never read
        // back: those are stored here.
        if ((key->has(ParameterKey::OwnRaceOnly) && !ownRace) || (key->has(ParameterKey::NotForPeers) && forPeers)
            || (key->has(ParameterKey::VersionType1Only) && !versionType1))
            continue;
        writeKey(*key);
    }
    if (group == ParameterGroup::RunningRace)
        handNoiseFiltersToHardware();
}

// Stores a few keys of the race without the rest of the group. A failed store is caught in
// saveValue and ends there; what is thrown from here comes from finding the value or turning it
// into text.
void RunningRace::writeRaceKeys(const char *function, std::initializer_list<const char *> keys)
{
    try {
        for (const char *name : keys)
            writeKey(raceKey(name));
    } catch (const std::exception &e) {
        logException(e, function, __LINE__);
        throw;
    }
}

void RunningRace::handNoiseFiltersToHardware()
{
    RaceParts::installed().setNoiseFilters(m_isNoiseFilterStartOn, m_isNoiseFilterLapOn, m_isNoiseFilterStopOn,
                                           m_isNoiseFilterAuxOn);
}

void RunningRace::takeStoredCurrentRun(uint run)
{
    m_currentRun = run;
    emit currentRunChanged();
    // Run 0 has no form of its own, so the ranking and starting list forms show run 1.
    const int formRun = run == 0 ? 1 : int(run);
    // The exchange gives the old value in the same step, so the signal is sent just when the
    // form's run really changes.
    if (m_rankingFormRun.exchange(formRun) != formRun)
        emit rankingFormRunChanged();
    if (m_startingListFormRun.exchange(formRun) != formRun)
        emit startingListFormRunChanged();
}

void RunningRace::loadRunningRaceParameters(const QVariant &idRace, bool fromFile)
{
    readGroup(ParameterGroup::RunningRace, idRace, fromFile);
}

void RunningRace::loadPrinterParameters(const QVariant &idRace)
{
    readGroup(ParameterGroup::Printer, idRace);
}

void RunningRace::loadSerialParameters(const QVariant &idRace)
{
    readGroup(ParameterGroup::Serial, idRace);
}

void RunningRace::loadDisplayboardParameters(const QVariant &idRace)
{
    readGroup(ParameterGroup::Displayboard, idRace);
}

void RunningRace::loadDisplayboards(const QVariant &idRace)
{
    readGroup(ParameterGroup::Displayboards, idRace);
}

void RunningRace::loadSemaParameters(const QVariant &idRace)
{
    readGroup(ParameterGroup::Sema, idRace);
}

void RunningRace::loadModemParameters(const QVariant &idRace)
{
    readGroup(ParameterGroup::Modem, idRace);
}

void RunningRace::loadSingleStartParameters(const QVariant &idRace)
{
    readGroup(ParameterGroup::SingleStart, idRace);
}

void RunningRace::loadDualTimerParameters(const QVariant &idRace)
{
    readGroup(ParameterGroup::DualTimer, idRace);
}

void RunningRace::loadParallelSlalomParameters(const QVariant &idRace)
{
    readGroup(ParameterGroup::ParallelSlalom, idRace);
}

void RunningRace::loadPcOnlineParameters(const QVariant &idRace)
{
    readGroup(ParameterGroup::PcOnline, idRace);
}

void RunningRace::loadShowJumpingParameters(const QVariant &idRace)
{
    readGroup(ParameterGroup::ShowJumping, idRace);
}

void RunningRace::loadSimpleStopwatchParameters(const QVariant &idRace)
{
    readGroup(ParameterGroup::SimpleStopwatch, idRace);
}

void RunningRace::loadSwimmingParameters(const QVariant &idRace)
{
    readGroup(ParameterGroup::Swimming, idRace);
}

void RunningRace::loadTrainingLightParameters(const QVariant &idRace)
{
    readGroup(ParameterGroup::TrainingLight, idRace);
}

void RunningRace::loadVintageCarsTrainingParameters(const QVariant &idRace)
{
    readGroup(ParameterGroup::VintageCarsTraining, idRace);
}

void RunningRace::saveRunningRaceParameters(bool isXmlOrJsonFile)
{
    // The flag is turned round: a file is not the race's own database, so keys marked OwnRaceOnly
    // stay out of it.
    writeGroup(ParameterGroup::RunningRace, !isXmlOrJsonFile);
}

void RunningRace::savePrinterParameters()
{
    writeGroup(ParameterGroup::Printer);
}

void RunningRace::saveClimaParameters()
{
    writeGroup(ParameterGroup::Clima);
}

void RunningRace::saveSemaParameters()
{
    writeGroup(ParameterGroup::Sema);
}

void RunningRace::saveModemParameters()
{
    writeGroup(ParameterGroup::Modem);
}

void RunningRace::saveRealTimeRankingParameters()
{
    writeGroup(ParameterGroup::RealTimeRanking);
}

void RunningRace::saveDisplayboardParameters()
{
    writeGroup(ParameterGroup::Displayboard);
}

void RunningRace::saveSerialParameters()
{
    writeGroup(ParameterGroup::Serial);
}

void RunningRace::saveDisplayboards()
{
    writeGroup(ParameterGroup::Displayboards);
}

void RunningRace::saveSingleStartParameters()
{
    writeGroup(ParameterGroup::SingleStart);
}

void RunningRace::saveDualTimerParameters()
{
    writeGroup(ParameterGroup::DualTimer);
}

void RunningRace::saveParallelSlalomParameters()
{
    writeGroup(ParameterGroup::ParallelSlalom);
}

void RunningRace::savePcOnlineParameters()
{
    writeGroup(ParameterGroup::PcOnline);
}

void RunningRace::saveShowJumpingParameters()
{
    writeGroup(ParameterGroup::ShowJumping);
}

void RunningRace::saveSimpleStopwatchParameters()
{
    writeGroup(ParameterGroup::SimpleStopwatch);
}

void RunningRace::saveSwimmingParameters()
{
    writeGroup(ParameterGroup::Swimming);
}

void RunningRace::saveTrainingLightParameters()
{
    writeGroup(ParameterGroup::TrainingLight);
}

void RunningRace::saveVintageCarsTrainingParameters()
{
    writeGroup(ParameterGroup::VintageCarsTraining);
}

void RunningRace::saveLinesStatus()
{
    writeRaceKeys("Wenlo::Vek3::UI::RunningRace::saveLinesStatus",
                  {"LineStatusStart", "LineStatusLap", "LineStatusStop", "LineStatusAux"});
}

void RunningRace::saveLinesAssignment()
{
    writeRaceKeys("Wenlo::Vek3::UI::RunningRace::saveLinesAssignment", {"Physic2Logic"});
}

void RunningRace::saveHoldoffTimes()
{
    writeRaceKeys("Wenlo::Vek3::UI::RunningRace::saveHoldoffTimes", {"HoldoffTimes"});
}

void RunningRace::saveIsNormallyClosed()
{
    writeRaceKeys("Wenlo::Vek3::UI::RunningRace::saveIsNormallyClosed", {"IsNormallyClosed"});
}

void RunningRace::saveRunsForTotal()
{
    writeRaceKeys("Wenlo::Vek3::UI::RunningRace::saveRunsForTotal", {"RunsForTotal"});
}

void RunningRace::saveAverageSpeedLeng()
{
    writeRaceKeys("Wenlo::Vek3::UI::RunningRace::saveAverageSpeedLeng", {"AverageSpeedLeng"});
}

void RunningRace::saveRadioSpeedLeng()
{
    writeRaceKeys("Wenlo::Vek3::UI::RunningRace::saveRadioSpeedLeng", {"RadioSpeedLeng"});
}

void RunningRace::saveReferenceData()
{
    writeRaceKeys("Wenlo::Vek3::UI::RunningRace::saveReferenceData", {"ReferenceData"});
}

void RunningRace::saveReferenceTimes()
{
    writeRaceKeys("Wenlo::Vek3::UI::RunningRace::saveReferenceTimes", {"ReferenceTimes"});
}

void RunningRace::saveNoiseFilter()
{
    // The four filters are written first and then handed over together. If writing throws, the
    // hardware keeps its earlier filters.
    writeRaceKeys("Wenlo::Vek3::UI::RunningRace::saveNoiseFilter",
                  {"IsNoiseFilterStartOn", "IsNoiseFilterLapOn", "IsNoiseFilterStopOn", "IsNoiseFilterAuxOn"});
    handNoiseFiltersToHardware();
}

// --- the open program's group

bool RunningRace::openProgramGroup(ParameterGroup &group) const
{
    // Goes by the program objects and not by m_programType, so it still works in closeRace, where
    // the type is reset before saving. Single start and group start share one group.
    const struct
    {
        bool exists;
        ParameterGroup group;
    } programs[] = {{prgSingleStart || prgGroupStart, ParameterGroup::SingleStart},
                    {prgPcOnline != nullptr, ParameterGroup::PcOnline},
                    {prgSimpleStopwatch != nullptr, ParameterGroup::SimpleStopwatch},
                    {prgShowJumping != nullptr, ParameterGroup::ShowJumping},
                    {prgSwimming != nullptr, ParameterGroup::Swimming},
                    {prgParallelSlalom != nullptr, ParameterGroup::ParallelSlalom},
                    {prgDualTimer != nullptr, ParameterGroup::DualTimer},
                    {prgTrainingLight != nullptr, ParameterGroup::TrainingLight},
                    {prgVintageCarsTraining != nullptr, ParameterGroup::VintageCarsTraining}};
    // The first existing program wins. When there is none the argument is left untouched, so
    // callers must test the result before using it.
    for (const auto &program : programs) {
        if (program.exists) {
            group = program.group;
            return true;
        }
    }
    return false;
}

void RunningRace::readProgramGroup(const QVariant &idRace)
{
    ParameterGroup group;
    if (openProgramGroup(group))
        readGroup(group, idRace);
}

void RunningRace::writeProgramGroup()
{
    ParameterGroup group;
    if (openProgramGroup(group))
        writeGroup(group);
}

void RunningRace::saveProgramCurrentValues()
{
    // Lets the program bring its running values up to date, which is why saveParameters calls it
    // before the groups are written.
    if (TimingProgram *program = m_ownedProgram.get())
        program->saveCurrentValues();
}

// --- property writers that store

void RunningRace::setCurrentRun(int run)
{
    const uint previous = m_currentRun;
    // Setting the run that is already current stores nothing and sends nothing.
    if (uint(run) == previous)
        return;
    // A run and its second phase (run + 99) share one ranking.
    const bool redoRanking =
        rankingModel && !(prgShowJumping && std::llabs(qint64(run) - qint64(previous)) == SECOND_PHASE_OFFSET);
    m_currentRun = uint(run);
    emit currentRunChanged();
    // Stored before the ranking and the starting list are refreshed, so a reader of the stored run
    // finds the new one.
    writeKey(raceKey("CurrentRun"));
    // Run 0 leaves the two forms on the run they were showing, unlike takeStoredCurrentRun, which
    // puts them on run 1.
    if (run != 0) {
        if (m_rankingFormRun.exchange(run) != run)
            emit rankingFormRunChanged();
        if (m_startingListFormRun.exchange(run) != run)
            emit startingListFormRunChanged();
    }
    if (redoRanking)
        RaceParts::installed().redoRanking(*this);
    // For single start, group start and PC online the starting list is not switched from here.
    if (!(prgSingleStart || prgGroupStart || prgPcOnline))
        RaceParts::installed().showStartingListRun(*this, run);
}

void RunningRace::setIsForerunnerEnabled(bool value)
{
    // Exchange and comparison are one step, so of two threads setting the same new value just one
    // goes on to store and announce it.
    if (m_isForerunnerEnabled.exchange(value) == value)
        return;
    writeKey(raceKey("IsForerunnerEnabled"));
    emit isForerunnerEnabledChanged(value);
    const QSharedPointer<Application> application = applicationPointer;
    // In a recovery the value is stored and announced, but boards and paper are left as they are.
    if (application && application->raceRecovery())
        return;
    RaceParts &parts = RaceParts::installed();
    // The boards are cleared in both directions; leaving the mode also enables them again further
    // down.
    parts.clearBoards(*this, true);
    const auto print = [this, &parts](const QString &text) { parts.printText(*this, 1, 2, text); };
    if (value) {
        print(STARS_OPEN);
        print(tr("*** FORERUNNER MODE **"));
        print(STARS_CLOSE);
        return;
    }
    parts.reenableBoards(*this);
    print(STARS_OPEN);
    print(tr("*** FORERUNNER MODE **") + QStringLiteral("\r\n"));
    print(tr("**** DISABLED !!! ****"));
    print(STARS_CLOSE);
}

void RunningRace::setDisplayboardNumber(int value)
{
    // The setters from here on share one order: exchange, leave when nothing changed, store, then
    // signal. A slot that reads the stored value therefore finds the new one.
    if (m_displayboardNumber.exchange(value) == value)
        return;
    writeKey(raceKey("DisplayboardNumber"));
    emit displayboardNumberChanged();
}

void RunningRace::setEmulatorDisplayboardType(Vek3Enum::EmulatorDisplayboardType value)
{
    if (m_emulatorDisplayboardType.exchange(value) == value)
        return;
    writeKey(raceKey("EmulatorDisplayboardType"));
    emit emulatorDisplayboardTypeChanged();
}

void RunningRace::setEmulatorDisplayboardRows(int value)
{
    if (m_emulatorDisplayboardRows.exchange(value) == value)
        return;
    writeKey(raceKey("EmulatorDisplayboardRows"));
    emit emulatorDisplayboardRowsChanged();
}

void RunningRace::setEmulatorDisplayboardColumns(int value)
{
    if (m_emulatorDisplayboardColumns.exchange(value) == value)
        return;
    writeKey(raceKey("EmulatorDisplayboardColumns"));
    emit emulatorDisplayboardColumnsChanged();
}

void RunningRace::setEmulatorDisplayboardZoom(float value)
{
    // The comparison is exact, so even a tiny difference in the zoom is stored and announced.
    if (m_emulatorDisplayboardZoom.exchange(value) == value)
        return;
    writeKey(raceKey("EmulatorDisplayboardZoom"));
    emit emulatorDisplayboardZoomChanged();
}

// --- the store of a procedure

bool RunningRace::useSettingsFile(const QString &fileName)
{
    try {
        // From here the reads and writes of the procedure thread go to the file. A caller that
        // gets true must end with useRaceDatabase, or the race would go on using the file.
        m_settingsBiz->setXmlDal(fileName);
        return true;
    } catch (const std::exception &) {
        // Logged by the service, which keeps its store.
        return false;
    }
}

bool RunningRace::useJsonObject(const QSharedPointer<QJsonObject> &object)
{
    try {
        // Works like useSettingsFile but with keys held in memory; loadFromOtherRace reads another
        // race's settings this way.
        m_settingsBiz->setJsonDal(object);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool RunningRace::useRaceDatabase()
{
    try {
        // Leaving a settings file is also the moment when a failure to write it shows up, so the
        // result is part of whether a save succeeded.
        m_settingsBiz->setDbDal();
        return true;
    } catch (const std::exception &) {
        // The settings file could not be written and the service kept it:
        // a new service puts the race back on its database.
        m_settingsBiz = std::make_unique<Biz::SettingsBiz>();
        return false;
    }
}

// --- whole race
// Between the steps of a procedure the calling thread's events are processed
// (queued calls of the window and of other threads get through); nothing is
// waited for.

void RunningRace::readRaceAndDeviceGroups(const QVariant &idRace, bool fromFile)
{
    // The race's own group goes first, before the devices that depend on it.
    // writeRaceAndDeviceGroups keeps the same order, so a group added to one belongs in the other
    // as well.
    loadRunningRaceParameters(idRace, fromFile);
    loadPrinterParameters(idRace);
    loadSerialParameters(idRace);
    loadDisplayboardParameters(idRace);
    readGroup(ParameterGroup::Clima, idRace);
    loadSemaParameters(idRace);
    loadModemParameters(idRace);
    readGroup(ParameterGroup::RealTimeRanking, idRace);
}

void RunningRace::writeRaceAndDeviceGroups(bool ownRace)
{
    // The argument is turned round because saveRunningRaceParameters asks whether the target is a
    // file.
    saveRunningRaceParameters(!ownRace);
    savePrinterParameters();
    saveSerialParameters();
    saveDisplayboardParameters();
    saveClimaParameters();
    saveSemaParameters();
    saveModemParameters();
    saveRealTimeRankingParameters();
}

void RunningRace::readRaceParameters(const QVariant &idRace, bool fromFile)
{
    QCoreApplication::processEvents();
    readRaceAndDeviceGroups(idRace, fromFile);
    QCoreApplication::processEvents();
    // The program's group comes last, when the race and device values are already in place.
    // Without an open program nothing is read.
    readProgramGroup(idRace);
}

// Takes one of three ways: an empty name reads the race's own database, a name with the settings
// suffix reads that file, and any other name is treated as the file of another race.
bool RunningRace::loadRaceParameters(const QString &fileName)
{
    if (!fileName.isEmpty() && !hasSettingsSuffix(fileName))
        return loadFromOtherRace(fileName);

    const bool fromFile = !fileName.isEmpty();
    ParametersProcedure procedure(*this, fromFile ? ParameterSource::File : ParameterSource::Race);
    qCDebug(lcRace) << "********Init RunningRace loadRaceParameters********";
    // Reading never makes a settings file.
    if (fromFile && (!QFileInfo(fileName).isFile() || !useSettingsFile(fileName))) {
        qCWarning(lcRace).noquote() << QStringLiteral("No settings file to read at %1").arg(fileName);
        // The store has not been switched at this point, so there is nothing to switch back.
        return false;
    }
    bool result = true;
    try {
        // The race's own id is used for a file too; readGroup learns from fromFile that these are
        // not the race's own stored keys.
        readRaceParameters(getIdRace(), fromFile);
        loadDisplayboards(getIdRace());
        // The program is told once all groups have been read, so it sees a complete set of
        // parameters.
        if (const ProgramHold held = program())
            held->raceParametersLoaded();
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RunningRace::loadRaceParameters", __LINE__);
        result = false;
    }
    if (fromFile) {
        QCoreApplication::processEvents();
        // The call stands first so that it runs even after a failed read; with the operands
        // swapped the race would stay on the file.
        result = useRaceDatabase() && result;
    }
    qCDebug(lcRace) << "********RunningRace loadRaceParameters********";
    return result;
}

// Works in two halves. First the parameters are read from a copy in memory and the operator is
// asked what to import. Then, with the store back on the race database, the chosen lists are
// copied and the whole race is saved.
bool RunningRace::loadFromOtherRace(const QString &fileName)
{
    ParametersProcedure procedure(*this, ParameterSource::OtherRace);
    qCDebug(lcRace) << "********Init RunningRace loadRaceParameters from another race********";
    OtherRaceFile other;
    if (!other.open(fileName)) {
        qCWarning(lcRace).noquote()
            << QStringLiteral("Race parameters not taken from %1: %2").arg(fileName, other.errorString());
        return false;
    }
    QVariant otherRace;
    QSharedPointer<QJsonObject> parameters;
    try {
        otherRace = other.firstRaceId();
        // A file that opens but holds no race is refused before anything of the open race has been
        // changed.
        if (otherRace.isNull()) {
            qCWarning(lcRace).noquote() << QStringLiteral("Race parameters not taken from %1: it holds no race")
                                               .arg(fileName);
            return false;
        }
        parameters = QSharedPointer<QJsonObject>::create(other.settings(otherRace));
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RunningRace::loadRaceParameters", __LINE__);
        return false;
    }
    // The other race's keys are read from a copy of them, so nothing of that
    // file is open while the operator answers.
    if (!useJsonObject(parameters))
        return false;

    bool result = true;
    bool takeAthletes = false;
    bool takeGroups = false;
    const QSharedPointer<Application> application = applicationPointer;
    // The wait window is hidden first so that it does not cover the question. Without an
    // Application nobody can answer, and the answer is no.
    const auto ask = [&application](const QString &question) {
        if (!application)
            return false;
        application->hideWaitPlease();
        return RaceParts::installed().askOperator(question);
    };
    try {
        // Reads with the other race's id, so the keys marked OwnRaceOnly are skipped and the open
        // race keeps its own values for them.
        readRaceParameters(otherRace, false);
        QCoreApplication::processEvents();
        // The operator is asked just about lists that the other race really has. The answers are
        // kept and acted on after the store has been switched back.
        if (other.hasAthletes(otherRace))
            takeAthletes = ask(tr("Import athletes"));
        if (other.hasGroups(otherRace))
            takeGroups = ask(tr("Import groups"));
        // The reference data has already been read with the other parameters, so declining means
        // removing it again.
        if (!referenceData.get().isEmpty() && !ask(tr("Import reference times")))
            referenceData.clear();
        // Brings the wait window back after the questions, for the copying that follows.
        if (application)
            application->showWaitPlease(false, true);
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RunningRace::loadRaceParameters", __LINE__);
        result = false;
    }
    // Switched back before the result is tested, so that a failed read does not leave the race on
    // the copied keys.
    result = useRaceDatabase() && result;
    if (!result)
        return false;

    try {
        // The open race is the target of the copies below. After each copy RaceParts is told, so
        // that what is shown can follow the database.
        const QVariant openRace = getIdRace();
        QCoreApplication::processEvents();
        if (takeAthletes) {
            other.copyAthletes(otherRace, openRace);
            RaceParts::installed().athletesCopied(*this);
        }
        QCoreApplication::processEvents();
        // Displayboards are copied without a question, unlike athletes and groups.
        other.copyDisplayboards(otherRace, openRace);
        RaceParts::installed().displayboardsCopied(*this);
        QCoreApplication::processEvents();
        if (takeGroups) {
            other.copyGroups(otherRace, openRace);
            RaceParts::installed().groupsCopied(*this);
        }
        QCoreApplication::processEvents();
        RaceParts::installed().clearRunDefinitions(*this);
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RunningRace::loadRaceParameters", __LINE__);
        return false;
    }
    QCoreApplication::processEvents();
    qCDebug(lcRace) << "********RunningRace loadRaceParameters from another race********";
    // The values read so far are in the members alone; this stores them in the open race's
    // database. It starts a procedure inside this one.
    return saveRaceParameters();
}

bool RunningRace::saveRaceParameters(const QString &fileName)
{
    return saveParameters(fileName, false);
}

// Writes the whole race to a file or, with an empty name, to its database. With freshFile the
// target is emptied first, so that keys of an earlier export do not remain.
bool RunningRace::saveParameters(const QString &fileName, bool freshFile)
{
    ParametersProcedure procedure(*this, ParameterSource::Race);
    qCDebug(lcRace) << "********Init RunningRace saveRaceParameters********";
    const bool toFile = !fileName.isEmpty();
    if (toFile) {
        if (!useSettingsFile(fileName))
            return false;
        QCoreApplication::processEvents();
    }
    // The count runs on over several procedures, so the failures of this save are those above this
    // mark: 2 before and 3 after means that one key was not stored.
    const int failedBefore = m_failedWrites;
    bool result = true;
    // Into the race database the keys go in one transaction: one commit
    // instead of one a key, which made closing a race slow. A key that fails
    // still fails alone (its statement is undone, not the others), and what
    // was written before a step failed is committed all the same, as it was
    // key by key. Without event processing between the steps, so that the
    // write lock is held only while the keys are written.
    std::optional<Dal_QxORM::DbSession> transaction;
    const auto betweenSteps = [toFile] {
        if (toFile)
            QCoreApplication::processEvents();
    };
    try {
        // For a file the transaction stays empty, and the commit below is skipped.
        if (!toFile)
            transaction.emplace();
        if (freshFile)
            m_settingsBiz->clear();
        // Must precede writeProgramGroup, so that the group is written with the current values of
        // the program.
        saveProgramCurrentValues();
        betweenSteps();
        writeRaceAndDeviceGroups(!toFile);
        betweenSteps();
        writeProgramGroup();
        // Displayboards are added for a file; a save into the database leaves them out.
        if (toFile)
            saveDisplayboards();
        betweenSteps();
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RunningRace::saveRaceParameters", __LINE__);
        // Leads on to the commit and not out of the function, so that the store is still switched
        // back at the end.
        result = false;
    }
    if (transaction) {
        try {
            transaction->commit();
        } catch (const std::exception &e) {
            logException(e, "Wenlo::Vek3::UI::RunningRace::saveRaceParameters", __LINE__);
            result = false;
        }
    }
    // The program is told after the commit, and also when the save failed. A write to a file is
    // not reported to it.
    if (!toFile) {
        if (const ProgramHold held = program())
            held->raceParametersSaved();
    }
    result = result && m_failedWrites == failedBefore;
    if (toFile) {
        // As in loadRaceParameters, the call comes before the earlier result so that it is not
        // skipped after a failure.
        result = useRaceDatabase() && result;
        QCoreApplication::processEvents();
    }
    qCDebug(lcRace) << "********RunningRace saveRaceParameters********";
    return result;
}

// --- settings files

bool RunningRace::checkToImportConfiguration(const QString &fileName)
{
    ParametersProcedure procedure(*this, ParameterSource::File);
    bool fits = false;
    try {
        if (QFileInfo(fileName).isFile()) {
            m_settingsBiz->setXmlDal(fileName);
            // The stored configuration id begins with the program id, followed by an underscore:
            // from SI_3 the part SI is compared with the program of the open race.
            const QStringList parts =
                loadStringValue(getIdRace(), QStringLiteral("IdConfiguration"), QString()).split(QLatin1Char('_'));
            fits = !parts.isEmpty() && parts.first() == programIdOf(m_race);
        }
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RunningRace::checkToImportConfiguration", __LINE__);
    }
    // Switches back in each case, also when the file was missing or could not be read. A failed
    // switch gives false even for a file that fits.
    return useRaceDatabase() && fits;
}

bool RunningRace::importConfiguration(const QString &fileName)
{
    return loadRaceParameters(fileName);
}

bool RunningRace::exportConfiguration(const QString &fileName)
{
    // An existing file is overwritten just when it is a settings map already; a name that does not
    // exist yet is accepted, and the file is then made.
    if (QFileInfo::exists(fileName) && !isSettingsFile(fileName)) {
        qCWarning(lcRace).noquote() << QStringLiteral("%1 is not a settings file: it is left as it is").arg(fileName);
        return false;
    }
    return saveParameters(fileName, true);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

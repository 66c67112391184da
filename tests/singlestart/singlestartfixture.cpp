#include "singlestartfixture.h"

#include "qmldriver.h"
#include "testpage.h"

#include "app/application.h"
#include "app/utils.h"
#include "devices/systemhw.h"
#include "intake/keyemitter.h"
#include "app/msgbox.h"
#include "links/serial.h"
#include "printouts/printer.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/tickclock.h"

#include <QMetaProperty>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <chrono>

namespace SingleStartTest {

using Wenlo::Vek3::UI::Application;
using Wenlo::Vek3::UI::PrgSingleStart;
using Wenlo::Vek3::UI::RunningRace;
using Wenlo::Vek3::UI::TickClock;
using Wenlo::Vek3::UI::Utils;

namespace {

constexpr qint64 TICKS_PER_SECOND = 50000;
constexpr qint64 NANOSECONDS_PER_TICK = 20000;

SingleStartRace::KeptApplication *kept = nullptr;

RaceTest::RaceSpec specOf(const QString &idConfiguration,
                          const std::function<void(Wenlo::Vek3::UI::Application &)> &beforeOpening)
{
    RaceTest::RaceSpec spec;
    spec.idConfiguration = idConfiguration;
    spec.beforeOpening = beforeOpening;
    return spec;
}

// A row installed a clock of its own (SteppedTickClock): it stands apart
// from the system's, which a kept application started with.
bool steppedClockInstalled()
{
    const qint64 systemMonotonic =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count()
        / NANOSECONDS_PER_TICK;
    const qint64 systemNow = Wenlo::Vek3::UI::DateTime::qDateTimeToTicks(QDateTime::currentDateTime());
    return qAbs(TickClock::monotonic() - systemMonotonic) > TICKS_PER_SECOND
           || qAbs(TickClock::now() - systemNow) > TICKS_PER_SECOND;
}

const QByteArray PAGE = "import QtQuick 2.15\nimport \"qrc:/forms\"\nSingleStartForm {}\n";

// The readable properties of the objects that outlive a race, by
// "object.property", but for objects (the window makes one on each read of
// its screen); nor the log's tail, which every line changes, nor what each
// new single-start race writes as it opens: the last race file and the
// printer's chronometer switch (its preset's).
QVariantMap stateOf(Application &application)
{
    const std::pair<const char *, const QObject *> objects[] = {{"application", &application},
                                                                {"window", application.getMainWindow()},
                                                                {"printer", application.printer()},
                                                                {"serial", application.serial()},
                                                                {"hardware", application.systemHw()}};
    const QStringList passedOver{QStringLiteral("application.logString"), QStringLiteral("application.lastRaceDB"),
                                 QStringLiteral("printer.isPrintCrono")};
    QVariantMap state;
    for (const auto &object : objects) {
        if (!object.second)
            continue;
        const QMetaObject *meta = object.second->metaObject();
        for (int index = QObject::staticMetaObject.propertyCount(); index < meta->propertyCount(); ++index) {
            const QMetaProperty property = meta->property(index);
            const QString name = QLatin1String(object.first) + QLatin1Char('.') + QLatin1String(property.name());
            const bool isObject = QMetaType::typeFlags(property.userType()) & QMetaType::PointerToQObject;
            if (property.isReadable() && !isObject && !passedOver.contains(name))
                state.insert(name, property.read(object.second));
        }
    }
    return state;
}

} // namespace

SingleStartRace::KeptApplication::KeptApplication()
{
    if (kept)
        qFatal("SingleStartRace: one kept application at a time");
    kept = this;
}

SingleStartRace::KeptApplication::~KeptApplication()
{
    end();
    kept = nullptr;
}

void SingleStartRace::KeptApplication::start()
{
    // As OpenRace starts its application.
    m_fixture = std::make_unique<AppTest::AppFixture>();
    AppTest::clearDataFolder();
    m_fixture->init();
    // The cyclic scheduler and the intake, as main starts them.
    m_fixture->app().startWorkers();
    m_fresh = stateOf(m_fixture->app());
    QQuickWindow *window = m_fixture->app().getMainWindow();
    m_focus = window ? window->activeFocusItem() : nullptr;
}

void SingleStartRace::KeptApplication::end()
{
    if (!m_fixture)
        return;
    m_fixture->shutDown();
    AppTest::clearDataFolder();
    m_fixture.reset();
    m_spent = false;
    m_boxPreset = false;
}

SingleStartRace::SingleStartRace(const QString &idConfiguration,
                                 const std::function<void(Wenlo::Vek3::UI::Application &)> &beforeOpening,
                                 QObject *messageBox)
    : SingleStartRace(specOf(idConfiguration, beforeOpening), messageBox)
{
}

SingleStartRace::SingleStartRace(const RaceTest::RaceSpec &spec)
    : SingleStartRace(spec, nullptr)
{
}

SingleStartRace::SingleStartRace(const RaceTest::RaceSpec &spec, QObject *messageBox)
{
    if (kept) {
        // A restart from a race file keeps the settings of the run before,
        // and the application of a row on a stepped clock must end before
        // the clock does: both get an application of their own.
        const bool own = !spec.raceFile.isEmpty() || spec.date.isValid() || steppedClockInstalled();
        // The box a race before preset still answers: only a race that
        // presets its own keeps the application.
        if (own || (kept->m_boxPreset && !messageBox))
            kept->end();
        if (!own)
            m_kept = kept;
    }
    if (!m_kept) {
        openOwn(spec);
        if (messageBox)
            presetMessageBox(messageBox);
        return;
    }
    openKept(spec);
    if (messageBox) {
        app().messageBox().setMessageBox(messageBox);
        m_kept->m_boxPreset = true;
    }
}

void SingleStartRace::openOwn(const RaceTest::RaceSpec &spec)
{
    m_own = std::make_unique<RaceTest::OpenRace>(spec);
    m_fixture = &m_own->fixture();
    // The cyclic scheduler and the intake, as main starts them.
    m_own->app().startWorkers();
}

void SingleStartRace::openKept(const RaceTest::RaceSpec &spec)
{
    if (!m_kept->m_fixture)
        m_kept->start();
    m_fixture = m_kept->m_fixture.get();
    openInKeptApplication(spec);
}

SingleStartRace::~SingleStartRace()
{
    m_page.reset();
    if (m_kept)
        closeInKeptApplication();
}

Application &SingleStartRace::app()
{
    return m_fixture->app();
}

RunningRace &SingleStartRace::race()
{
    return *app().getRunningRace();
}

void SingleStartRace::openInKeptApplication(const RaceTest::RaceSpec &spec)
{
    Application &application = app();
    AppTest::QmlDriver driver(m_fixture->engine());
    driver.call("newDatabase");
    if (spec.beforeOpening)
        spec.beforeOpening(application);
    const QVariant configuration =
        spec.idConfiguration.isEmpty() ? driver.call("firstConfiguration") : QVariant(spec.idConfiguration);
    if (!driver.call("addRace", {application.generateGUID(), spec.name, configuration, true}).toBool()
        || !application.getRunningRace())
        qFatal("SingleStartRace: the race did not open");
}

void SingleStartRace::closeInKeptApplication()
{
    Application &application = app();
    application.closeRace(true);
    // A new application starts with no message waiting and no key typed.
    for (int queue = 0; queue < Application::MESSAGE_QUEUE_COUNT; ++queue) {
        while (Utils::takeMessage(queue, 0)) {
        }
    }
    application.keyEmitter().clearKeys();
    // The page took the focus and left it elsewhere: back to where a new
    // application has it.
    QQuickWindow *window = application.getMainWindow();
    if (m_kept->m_focus)
        m_kept->m_focus->forceActiveFocus();
    if (m_kept->m_spent || stateOf(application) != m_kept->m_fresh
        || (window && window->activeFocusItem() != m_kept->m_focus))
        m_kept->end();
}

PrgSingleStart &SingleStartRace::program()
{
    return *race().prgPsegStart;
}

QQuickItem *SingleStartRace::loadPage()
{
    QQuickWindow *window = app().getMainWindow();
    if (!window)
        return nullptr;
    m_page = std::make_unique<AppTest::TestPage>(m_fixture->engine(), window->contentItem(), PAGE);
    return m_page->root();
}

QQuickItem *SingleStartRace::page() const
{
    return m_page ? m_page->root() : nullptr;
}

void SingleStartRace::reopen()
{
    m_page.reset();
    const auto entity = race().race();
    app().loadRace(entity);
}

void SingleStartRace::presetMessageBox(QObject *box)
{
    app().messageBox().setMessageBox(box);
    if (m_kept)
        m_kept->m_spent = true;
}

} // namespace SingleStartTest

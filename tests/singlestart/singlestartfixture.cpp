#include "singlestartfixture.h"

#include "testpage.h"

#include "app/application.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/runningrace.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace SingleStartTest {

using Wenlo::Vek3::UI::PrgSingleStart;

namespace {

RaceTest::RaceSpec specOf(const QString &idConfiguration,
                          const std::function<void(Wenlo::Vek3::UI::Application &)> &beforeOpening)
{
    RaceTest::RaceSpec spec;
    spec.idConfiguration = idConfiguration;
    spec.beforeOpening = beforeOpening;
    return spec;
}

const QByteArray PAGE = "import QtQuick 2.15\nimport \"qrc:/forms\"\nSingleStartForm {}\n";

} // namespace

SingleStartRace::SingleStartRace(const QString &idConfiguration,
                                 const std::function<void(Wenlo::Vek3::UI::Application &)> &beforeOpening)
    : SingleStartRace(specOf(idConfiguration, beforeOpening))
{
}

SingleStartRace::SingleStartRace(const RaceTest::RaceSpec &spec)
    : m_open(spec)
{
    // The cyclic scheduler and the intake, as main starts them.
    m_open.app().startWorkers();
}

SingleStartRace::~SingleStartRace()
{
    m_page.reset();
}

PrgSingleStart &SingleStartRace::program()
{
    return *race().prgPsegStart;
}

QQuickItem *SingleStartRace::loadPage()
{
    QQuickWindow *window = m_open.app().getMainWindow();
    if (!window)
        return nullptr;
    m_page = std::make_unique<AppTest::TestPage>(m_open.engine(), window->contentItem(), PAGE);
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
    m_open.app().loadRace(entity);
}

} // namespace SingleStartTest

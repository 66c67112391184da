#pragma once
// The fixture of the race-parameter tests: one race open on a real race file
// for the test class, and for each test function the objects the parameters
// set attached to it and no parameter stored yet. Subclasses add to the
// fixture through the hooks.

#include <QObject>

#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class RunningRace;
}
} // namespace Vek3
} // namespace Wenlo

namespace RaceTest {

class OpenRace;
class RaceObjects;

class RaceParameterTestCase : public QObject
{
    Q_OBJECT

public:
    RaceParameterTestCase();
    ~RaceParameterTestCase() override;

protected:
    OpenRace &openRace() { return *m_openRace; }
    Wenlo::Vek3::UI::RunningRace &race();
    RaceObjects &objects() { return *m_objects; }

    // After the race opened, before it closes, after each test's fixture is
    // ready, after each test.
    virtual void raceOpened() {}
    virtual void raceClosing() {}
    virtual void testStarting() {}
    virtual void testEnded() {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

private:
    std::unique_ptr<OpenRace> m_openRace;
    std::unique_ptr<RaceObjects> m_objects;
};

} // namespace RaceTest

// The limit on the programs' own pauses that tests install: the guards in
// any order, and the application fixture holding short pauses for as long as
// its application lives.

#include "testmain.h"

#include "appfixture.h"
#include "programpauses.h"

#include "app/programpause.h"

#include <QtTest>

#include <memory>

namespace ProgramPause = Wenlo::Vek3::UI::ProgramPause;

class TestProgramPause : public QObject
{
    Q_OBJECT

private slots:
    void guardsInAnyOrder_data();
    void guardsInAnyOrder();
    void theApplicationFixtureHoldsShortPauses();
};

void TestProgramPause::guardsInAnyOrder_data()
{
    // Steps: "S" makes a short guard, "R" a real one, "s" and "r" drop the
    // oldest of that kind; after each step, the limit.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QList<int>>("limits");
    const int none = ProgramPause::NO_LIMIT;
    const int cut = DravoTest::ProgramPauses::SHORT_MS;
    QTest::newRow("short alone") << "Ss" << QList<int>{cut, none};
    QTest::newRow("real alone") << "Rr" << QList<int>{none, none};
    QTest::newRow("real inside short") << "SRrs" << QList<int>{cut, none, cut, none};
    QTest::newRow("short inside real") << "RSsr" << QList<int>{none, none, none, none};
    QTest::newRow("real goes first, short made inside it") << "RSrs" << QList<int>{none, none, cut, none};
    QTest::newRow("short goes first, real made inside it") << "SRsr" << QList<int>{cut, none, none, none};
    QTest::newRow("two short, one goes") << "SSss" << QList<int>{cut, cut, cut, none};
    QTest::newRow("two real over short") << "SRRrrs" << QList<int>{cut, none, none, none, cut, none};
}

void TestProgramPause::guardsInAnyOrder()
{
    QFETCH(QString, steps);
    QFETCH(QList<int>, limits);
    QCOMPARE(ProgramPause::limit(), ProgramPause::NO_LIMIT);
    std::vector<std::unique_ptr<DravoTest::ShortProgramPauses>> shortOnes;
    std::vector<std::unique_ptr<DravoTest::RealProgramPauses>> realOnes;
    QList<int> seen;
    for (const QChar step : steps) {
        if (step == QLatin1Char('S'))
            shortOnes.push_back(std::make_unique<DravoTest::ShortProgramPauses>());
        else if (step == QLatin1Char('R'))
            realOnes.push_back(std::make_unique<DravoTest::RealProgramPauses>());
        else if (step == QLatin1Char('s'))
            shortOnes.erase(shortOnes.begin());
        else
            realOnes.erase(realOnes.begin());
        seen << ProgramPause::limit();
    }
    QCOMPARE(seen, limits);
}

void TestProgramPause::theApplicationFixtureHoldsShortPauses()
{
    {
        AppTest::AppFixture fixture;
        fixture.init();
        QCOMPARE(ProgramPause::limit(), DravoTest::ProgramPauses::SHORT_MS);
        {
            const DravoTest::RealProgramPauses real;
            QCOMPARE(ProgramPause::limit(), ProgramPause::NO_LIMIT);
        }
        fixture.shutDown();
        // The application's close is still under way: still short.
        QCOMPARE(ProgramPause::limit(), DravoTest::ProgramPauses::SHORT_MS);
    }
    QCOMPARE(ProgramPause::limit(), ProgramPause::NO_LIMIT);
}

template struct DravoTest::Registration<TestProgramPause>;

#include "tst_programpause.moc"

// The rank a line owes a passage while a ranking calculation holds it back:
// the reload that ends the calculation may be told while the line is still
// asking, before it noted the rank as owed.

#include "testmain.h"

#include "entities/event.h"
#include "models/result.h"
#include "programs/singlestart/owedrank.h"

#include <QtTest>

#include <functional>

using namespace Wenlo::Vek3::UI;

namespace {

// Answers the ranks it is given in turn, the first ones held back; `during`
// runs inside the first answer, as a reload told from another thread would.
class ScriptedRank : public OwedRank
{
public:
    ScriptedRank(QStringList *shown, QList<int> answers, int heldBack)
        : OwedRank([shown](const QString &text) { shown->append(text); },
                   [](const EventPtr &passage, Result &result) {
                       result.event = passage;
                       result.BibNumber = 7;
                       return true;
                   })
        , m_answers(std::move(answers))
        , m_heldBack(heldBack)
    {
    }

    std::function<void()> during;
    int asked = 0;

protected:
    int rankOf(RankingsListModelEx *, Result &, int, bool *deferred) override
    {
        const int turn = asked++;
        *deferred = turn < m_heldBack;
        if (turn == 0 && during)
            during();
        return *deferred ? 0 : m_answers.value(turn);
    }

private:
    const QList<int> m_answers;
    const int m_heldBack;
};

} // namespace

class TestOwedRank : public QObject
{
    Q_OBJECT

private slots:
    void reloadToldWhileTheRankIsAsked_data()
    {
        QTest::addColumn<bool>("reloadDuringTheAsk");
        QTest::addColumn<bool>("reloadAfter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("reload after the ask") << false << true << QStringList{"", "1"};
        QTest::newRow("reload during the ask") << true << false << QStringList{"1"};
        QTest::newRow("no reload yet") << false << false << QStringList{""};
    }

    void reloadToldWhileTheRankIsAsked()
    {
        QFETCH(bool, reloadDuringTheAsk);
        QFETCH(bool, reloadAfter);
        QFETCH(QStringList, shown);
        QStringList texts;
        ScriptedRank rank(&texts, {0, 1}, 1);
        if (reloadDuringTheAsk)
            rank.during = [&rank] { rank.askAgain(nullptr, 0); };
        Result result;
        result.event = OwedRank::EventPtr(new Wenlo::Vek3::Entities::Event);
        result.BibNumber = 7;
        rank.show(nullptr, result, 0);
        if (reloadAfter)
            rank.askAgain(nullptr, 0);
        QCOMPARE(texts, shown);
    }

    void anotherTextDropsTheOwedRank()
    {
        QStringList texts;
        ScriptedRank rank(&texts, {0, 1}, 1);
        Result result;
        result.event = OwedRank::EventPtr(new Wenlo::Vek3::Entities::Event);
        result.BibNumber = 7;
        rank.show(nullptr, result, 0);
        rank.showText(QStringLiteral("DNF"));
        rank.askAgain(nullptr, 0);
        QCOMPARE(texts, (QStringList{"", "DNF"}));
    }
};

template struct DravoTest::Registration<TestOwedRank>;

#include "tst_owedrank.moc"

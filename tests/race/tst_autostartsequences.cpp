// The automatic start sequences stay with their race: made through the
// starting list, they are there again, in their order, when the race is
// closed and opened again from its race file.

#include "testmain.h"

#include "openrace.h"

#include "app/application.h"
#include "race/autostartsequence.h"
#include "models/startinglistslistmodelex.h"
#include "race/runningrace.h"

#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

QString optionalText(const boost::optional<qint64> &value)
{
    return value ? QString::number(*value) : QStringLiteral("-");
}

// Turns each sequence into one line of text, so that lists can be compared after the race they
// came from has closed. For example, firstBib 9, lastBib 5, increment 2, run 2 and no times give
// "9..5 by 2, run 2, from - every -".
QStringList describe(const QVector<AutostartSequence> &sequences)
{
    QStringList lines;
    for (const AutostartSequence &s : sequences)
        lines << QStringLiteral("%1..%2 by %3, run %4, from %5 every %6")
                     .arg(optionalText(s.firstBib ? boost::optional<qint64>(*s.firstBib) : boost::none),
                          optionalText(s.lastBib ? boost::optional<qint64>(*s.lastBib) : boost::none))
                     .arg(s.increment)
                     .arg(s.run)
                     .arg(optionalText(s.startTime), optionalText(s.interval));
    return lines;
}

} // namespace

class TestAutostartSequences : public QObject
{
    Q_OBJECT

private slots:
    void keptAcrossReopening();
};

void TestAutostartSequences::keptAcrossReopening()
{
    RaceTest::OpenRace open;
    StartingListsListModelEx &list = *open.race()->startingListModel;
    QVERIFY(list.insertAutoStart(10, 20, 1, 1, 30, QStringLiteral("10:00:00.0000"), QStringLiteral("14/03/2026")));
    QVERIFY(list.insertAutoStart(9, 5, 2, 2));
    QVERIFY(list.insertAutoStart(30, 31, 3, 1, 15));
    // Taken as plain strings before the close, since list belongs to the race that is about to go.
    const QStringList made = describe(open.race()->autostartSequences.get());
    // Without the count, two empty lists would compare equal at the end.
    QCOMPARE(made.size(), 3);

    Application &app = open.app();
    const QString path = app.databaseFileName();
    open.close();
    // invokeMethod returns only whether the call was made; the method's own result arrives in
    // opened, so both are checked.
    bool opened = false;
    QVERIFY(app.loadDatabase(path));
    QVERIFY(QMetaObject::invokeMethod(open.contextObject("RacesModel"), "loadFromIdRace", Q_RETURN_ARG(bool, opened),
                                      Q_ARG(QVariant, open.idRace())));
    QVERIFY(opened && open.race());
    // Compares line by line, so a changed order fails as well as a changed value.
    QCOMPARE(describe(open.race()->autostartSequences.get()), made);
}

template struct DravoTest::Registration<TestAutostartSequences>;

#include "tst_autostartsequences.moc"

// Opening and closing a race through the Application, as QML does: the
// race's objects published while it is open, no context name left on a
// deleted object, the workers of the Application resumed after the close.

#include "testmain.h"

#include "openrace.h"

#include "app/application.h"
#include "intake/handleevents.h"
#include "intake/servicethread.h"
#include "models/rankingslistmodelex.h"
#include "race/runningrace.h"

#include <QPointer>
#include <QQmlContext>
#include <QtTest>

#include <memory>

using Wenlo::Vek3::UI::Application;
using Wenlo::Vek3::UI::RunningRace;

namespace {

const char *const PUBLISHED[] = {"displayboard",         "net",
                                 "sema",                 "modem",
                                 "StartingListModel",    "NextStartingListModel",
                                 "AthletesModel",        "EventsModel",
                                 "GroupsModel",          "GroupBibsModel",
                                 "PointModel",           "DisplayboardModel",
                                 "AvailableDisplayboardModel", "RunDefinitionsListModel",
                                 "VekNetListModel",      "ResultsListModel",
                                 "RealTimeRankingModel", "RankingModel"};

} // namespace

class TestRaceOpening : public QObject
{
    Q_OBJECT

private slots:
    void openAndCloseThroughTheApplication();
};

void TestRaceOpening::openAndCloseThroughTheApplication()
{
    RaceTest::OpenRace open;
    Application &app = open.app();
    QQmlContext &context = *app.rootContext();
    RunningRace *race = open.race();
    QVERIFY(race && race->isInitialized());

    QVector<QPointer<QObject>> objects;
    for (const char *name : PUBLISHED) {
        auto *object = context.contextProperty(QLatin1String(name)).value<QObject *>();
        QVERIFY2(object, name);
        objects.append(object);
    }
    QVERIFY(context.contextProperty(QStringLiteral("prgPsegStart")).value<QObject *>()
            || race->programType() != RunningRace::SINGLE_START);

    // Every name is cleared by the time its object goes.
    QStringList stale;
    for (const QPointer<QObject> &object : qAsConst(objects)) {
        connect(object.data(), &QObject::destroyed, this, [&context, &stale] {
            for (const char *name : PUBLISHED) {
                const QVariant value = context.contextProperty(QLatin1String(name));
                if (value.value<QObject *>())
                    stale.append(QLatin1String(name));
            }
        });
    }
    open.close();
    QVERIFY(!open.race());
    QVERIFY2(stale.isEmpty(), qPrintable(stale.join(QLatin1Char(','))));
    for (const QPointer<QObject> &object : qAsConst(objects))
        QVERIFY(object.isNull());
    QVERIFY(!context.contextProperty(QStringLiteral("prgPsegStart")).value<QObject *>());
    // The close suspended the intake and the service pass, and resumed them.
    QVERIFY(!app.handleEventsThread() || !app.handleEventsThread()->isSuspended());
    QVERIFY(!app.serviceThread() || !app.serviceThread()->isSuspended());
}

template struct DravoTest::Registration<TestRaceOpening>;

#include "tst_raceopening.moc"

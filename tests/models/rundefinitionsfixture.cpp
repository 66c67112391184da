/*
 * Sets up and tears down what each run definitions test works on: two stored races, a running race
 * on the first, and a model watched by an item model tester. The constructor stores the races
 * first, since the running race is read back from the store, and links the net before reopen makes
 * the model. The static helpers run their own SQL, so a test can seed or check rows without
 * passing through the model. Program messages are drained at both ends, so that none left by one
 * test is taken for another's.
 */
#include "rundefinitionsfixture.h"

#include "app/application.h"
#include "app/utils.h"
#include "biz/racesbiz.h"
#include "entities/race.h"
#include "links/veknet.h"
#include "models/rundefinitionslistmodelex.h"
#include "race/runningrace.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace ModelsTest {

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;

namespace {
constexpr int PROGRAM_QUEUE = 3;
}

RunDefinitionsFixture::RunDefinitionsFixture()
    : m_net(new UI::VekNet)
{
    // Static, because the application made below is kept for later fixtures and was given this
    // path; a directory per fixture would be deleted under it.
    static QTemporaryDir dataDir;
    if (!UI::applicationPointer)
        UI::applicationPointer = QSharedPointer<UI::Application>::create(
            qobject_cast<QGuiApplication *>(QCoreApplication::instance()), nullptr, dataDir.path(), nullptr);
    takeProgramMessages();
    idRace = RaceFile::addRace(QStringLiteral("Open"));
    otherRace = RaceFile::addRace(QStringLiteral("Other"));
    m_race.reset(new UI::RunningRace(nullptr, Biz::RacesBiz().getSingle(idRace, false), false));
    m_race->net = m_net.get();
    reopen();
}

RunDefinitionsFixture::~RunDefinitionsFixture()
{
    // Users go before what they use: the tester watches the model, and the model was built on
    // m_race.
    m_tester.reset();
    m_model.reset();
    m_race->net = nullptr;
    m_race.reset();
    takeProgramMessages();
}

void RunDefinitionsFixture::reopen()
{
    m_tester.reset();
    m_model.reset(new UI::RunDefinitionsListModelEx(m_race.get()));
    m_tester.reset(new QAbstractItemModelTester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest));
}

QVariant RunDefinitionsFixture::seed(const QVariant &idRace, qint64 run, const QVariantMap &fields, const QVariant &key)
{
    const QVariant id = key.isValid() ? key : QVariant(RaceFile::newKey());
    QString columns = QStringLiteral("idRunDefinition, idRace, Run");
    QString values = QStringLiteral(":id, :race, :run");
    QVariantMap binds{{QStringLiteral(":id"), id}, {QStringLiteral(":race"), idRace}, {QStringLiteral(":run"), run}};
    int n = 0;
    // Each field adds one column and one numbered placeholder: fields A and B give ", A, B" and ",
    // :v0, :v1", with the values bound and not written into the SQL.
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it, ++n) {
        // Column names come from the tests themselves.
        columns += QStringLiteral(", ") + it.key();
        values += QStringLiteral(", :v%1").arg(n);
        binds.insert(QStringLiteral(":v%1").arg(n), it.value());
    }
    RaceFile::exec(QStringLiteral("INSERT INTO RunDefinitions (%1) VALUES (%2)").arg(columns, values), binds);
    return id;
}

QVariant RunDefinitionsFixture::column(const QVariant &key, const QString &name)
{
    return RaceFile::scalar(QStringLiteral("SELECT %1 FROM RunDefinitions WHERE idRunDefinition = :id").arg(name),
                            {{QStringLiteral(":id"), key}});
}

int RunDefinitionsFixture::countOf(const QVariant &idRace)
{
    return RaceFile::scalar(QStringLiteral("SELECT COUNT(*) FROM RunDefinitions WHERE idRace = :race"),
                            {{QStringLiteral(":race"), idRace}})
        .toInt();
}

QVector<QPair<int, qint64>> RunDefinitionsFixture::takeProgramMessages()
{
    QVector<QPair<int, qint64>> messages;
    while (const auto message = UI::Utils::takeMessage(PROGRAM_QUEUE, 0))
        messages.append({message->code, message->value1.toLongLong()});
    return messages;
}

} // namespace ModelsTest

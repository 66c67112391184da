#pragma once
// A fresh race file with two races, the first one open (a RunningRace on it)
// with its run definitions model, an Application whose message queues take
// what the model posts, and a PC-to-PC link that a test may switch on.

#include "racefile.h"

#include <QJsonObject>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class QAbstractItemModelTester;

namespace Wenlo {
namespace Vek3 {
namespace UI {
class RunDefinitionsListModelEx;
class RunningRace;
class VekNet;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace ModelsTest {

class RunDefinitionsFixture
{
public:
    RunDefinitionsFixture();
    ~RunDefinitionsFixture();

    // A stored definition; fields: column name to value.
    static QVariant seed(const QVariant &idRace, qint64 run, const QVariantMap &fields = {},
                         const QVariant &key = QVariant());
    // One stored column of the definition of that key; invalid when NULL or absent.
    static QVariant column(const QVariant &key, const QString &name);
    // Definitions stored for the race.
    static int countOf(const QVariant &idRace);
    // Every message queue 3 holds now, as (code, run).
    static QVector<QPair<int, qint64>> takeProgramMessages();

    Wenlo::Vek3::UI::RunDefinitionsListModelEx &model() { return *m_model; }
    Wenlo::Vek3::UI::VekNet &net() { return *m_net; }
    // Makes the model again, on what is stored now.
    void reopen();

    QVariant idRace;
    QVariant otherRace;

private:
    DravoTest::RaceFile m_file;
    std::unique_ptr<Wenlo::Vek3::UI::VekNet> m_net;
    std::unique_ptr<Wenlo::Vek3::UI::RunningRace> m_race;
    std::unique_ptr<Wenlo::Vek3::UI::RunDefinitionsListModelEx> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

} // namespace ModelsTest

#pragma once
// A fresh race file with two races, the first one open (a RunningRace on it
// with its running displayboard and displayboards model), and a helper that
// stores boards directly.

#include "racefile.h"

#include <QVariant>

#include <memory>

class QAbstractItemModelTester;

namespace Wenlo {
namespace Vek3 {
namespace UI {
class DisplayboardsListModelEx;
class RunningDisplayboard;
class RunningRace;
class VekNet;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace ModelsTest {

class DisplayboardsFixture
{
public:
    DisplayboardsFixture();
    ~DisplayboardsFixture();

    // A stored board; data and ip unset when invalid.
    static QString seed(const QVariant &idRace, qint64 rowIndex, qint64 layout, const QVariant &data = QVariant(),
                        const QVariant &ip = QVariant(), const QString &key = QString());
    // The stored boards of the race as "RowIndex:DisplayboardIndex:Data", by RowIndex.
    static QStringList stored(const QVariant &idRace);
    // The model's rows in the same form.
    QStringList shown() const;

    Wenlo::Vek3::UI::RunningRace &race() { return *m_race; }
    Wenlo::Vek3::UI::RunningDisplayboard &board() { return *m_board; }
    Wenlo::Vek3::UI::DisplayboardsListModelEx &model() { return *m_model; }
    Wenlo::Vek3::UI::VekNet &net() { return *m_net; }
    // Makes the model again, on what is stored now.
    void reopen();
    void installFixtureLayouts();

    QVariant idRace;
    QVariant otherRace;

private:
    DravoTest::RaceFile m_file;
    std::unique_ptr<Wenlo::Vek3::UI::VekNet> m_net;
    std::unique_ptr<Wenlo::Vek3::UI::RunningRace> m_race;
    std::unique_ptr<Wenlo::Vek3::UI::RunningDisplayboard> m_board;
    std::unique_ptr<Wenlo::Vek3::UI::DisplayboardsListModelEx> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

} // namespace ModelsTest

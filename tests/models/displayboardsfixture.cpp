/*
 * Sets up an open race with a display board and a list model over it, so that tests can compare
 * what is stored with what the model shows. The constructor adds two races, opens the first, hangs
 * the link, the board and the model on it by plain pointers, and replaces three layouts with small
 * fixed ones. Tests put rows straight into the table with seed, call reopen so that a new model is
 * built on them, and then compare stored with shown, which write a board in the same text form.
 * The fixture owns the objects behind the race's plain pointers, so both teardown and reopen clear
 * a pointer before its object goes.
 */
#include "displayboardsfixture.h"

#include "app/application.h"
#include "biz/racesbiz.h"
#include "boards/displayboardlayout.h"
#include "boards/runningdisplayboard.h"
#include "entities/displayboard.h"
#include "entities/race.h"
#include "links/veknet.h"
#include "models/displayboardslistmodelex.h"
#include "race/runningrace.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace ModelsTest {

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;

DisplayboardsFixture::DisplayboardsFixture()
    : m_net(new UI::VekNet)
{
    // Static, because the application created below is given this path and outlives the fixture
    // that made it.
    static QTemporaryDir dataDir;
    // The pointer is shared by the whole process: a later fixture finds it set and keeps the same
    // application.
    if (!UI::applicationPointer)
        UI::applicationPointer = QSharedPointer<UI::Application>::create(
            qobject_cast<QGuiApplication *>(QCoreApplication::instance()), nullptr, dataDir.path(), nullptr);
    idRace = RaceFile::addRace(QStringLiteral("Open"));
    otherRace = RaceFile::addRace(QStringLiteral("Other"));
    m_race.reset(new UI::RunningRace(nullptr, Biz::RacesBiz().getSingle(idRace, false), false));
    m_race->setProgramType(0);
    m_race->net = m_net.get();
    m_board.reset(new UI::RunningDisplayboard(m_race.get()));
    m_race->displayboard = m_board.get();
    // The layouts go in before reopen, so the first model is already built on the fixture's texts.
    installFixtureLayouts();
    reopen();
}

// Ids 1, 3 and 4 become small layouts of the fixture: an ALGE board, a
// layout that takes a position from the operator, an OSM6 board.
void DisplayboardsFixture::installFixtureLayouts()
{
    struct Sample
    {
        int id;
        const char *family;
        const char *name;
        const char *row2;
        // An empty prompt marks a layout that takes no data: DATA_PROMPT and NAME_WITH_DATA then
        // both answer with an invalid QVariant.
        const char *prompt;
        const char *number;
    };
    static const Sample samples[] = {
        {1, "ALGE", "Bib and time", "", "", "1"},
        {3, "ALGE", "Ranking position", "  ROSSI Mario", "Insert the position", "2"},
        {4, "OSM6", "Bib and time", "", "", "1"},
    };
    UI::RunningRace *const race = m_race.get();
    for (const Sample &sample : samples) {
        // The function holds its own copy of sample but a plain pointer to the race, so the race
        // must outlive the board whose table the function is set in. The destructor keeps to that
        // order.
        m_board->layoutTable().setLayoutFunction(sample.id, [sample, race](UI::DisplayboardCommand command, uint boardIndex) -> QVariant {
            switch (command.code) {
            case UI::LayoutQuery::FAMILY:
                return QString::fromLatin1(sample.family);
            case UI::LayoutQuery::BOARD_NUMBER:
                return QString::fromLatin1(sample.number);
            case UI::LayoutQuery::NAME:
                return QString::fromLatin1(sample.name);
            case UI::LayoutQuery::SAMPLE_ROW1:
                return QStringLiteral(" 12   1:23.45");
            case UI::LayoutQuery::KIND:
                return QStringLiteral("Static");
            case UI::LayoutQuery::SAMPLE_ROW2:
                return QString::fromLatin1(sample.row2);
            case UI::LayoutQuery::PROGRAM_TYPES:
                return QVariantList{0, 1, 2, 3, 4, 5, 6, 7, 8};
            case UI::LayoutQuery::DATA_PROMPT:
                return *sample.prompt ? QVariant(QString::fromLatin1(sample.prompt)) : QVariant();
            case UI::LayoutQuery::NAME_WITH_DATA: {
                // The model is looked up through the race at each call and not captured, since
                // reopen replaces it. While it is being replaced the pointer is null, and the
                // answer is an invalid QVariant.
                if (!*sample.prompt || !race->displayboardModel)
                    return QVariant();
                const auto board = race->displayboardModel->getByRowIndex(int(boardIndex));
                if (!board || !board->getData())
                    return QVariant();
                // A board on layout 3 with data 5 is named "Ranking position 5".
                return QStringLiteral("%1 %2").arg(QString::fromLatin1(sample.name)).arg(*board->getData());
            }
            default:
                return QVariant();
            }
        });
    }
}

// Takes things down in the reverse order of their making: the tester before the model it watches,
// the model and board before the race they were built on. Each plain pointer in the race is
// cleared before its object is deleted, so the race never holds a dangling one. The link and then
// the race file go afterwards, as members declared ahead of the rest.
DisplayboardsFixture::~DisplayboardsFixture()
{
    m_tester.reset();
    m_race->displayboardModel = nullptr;
    m_model.reset();
    m_race->displayboard = nullptr;
    m_board.reset();
    m_race->net = nullptr;
    m_race.reset();
}

void DisplayboardsFixture::reopen()
{
    m_tester.reset();
    m_race->displayboardModel = nullptr;
    // The new model is constructed before reset deletes the old one, so for a moment both exist;
    // the race points to neither until the next line.
    m_model.reset(new UI::DisplayboardsListModelEx(m_race.get(), m_board.get()));
    m_race->displayboardModel = m_model.get();
    m_tester.reset(new QAbstractItemModelTester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest));
}

QString DisplayboardsFixture::seed(const QVariant &idRace, qint64 rowIndex, qint64 layout, const QVariant &data,
                                   const QVariant &ip, const QString &key)
{
    // Passing a key lets a test know or choose the row's id beforehand; otherwise a new one is
    // made. The key is returned in both cases.
    const QString id = key.isEmpty() ? RaceFile::newKey() : key;
    RaceFile::exec(QStringLiteral("INSERT INTO Displayboards (idDisplayboard, idRace, RowIndex, DisplayboardIndex, "
                                  "IPAddress, Data) VALUES (:id, :race, :row, :layout, :ip, :data)"),
                   {{QStringLiteral(":id"), id},
                    {QStringLiteral(":race"), idRace},
                    {QStringLiteral(":row"), rowIndex},
                    {QStringLiteral(":layout"), layout},
                    {QStringLiteral(":ip"), ip},
                    {QStringLiteral(":data"), data}});
    return id;
}

QStringList DisplayboardsFixture::stored(const QVariant &idRace)
{
    const auto query = RaceFile::exec(QStringLiteral("SELECT RowIndex, DisplayboardIndex, Data FROM Displayboards "
                                                     "WHERE idRace = :race ORDER BY RowIndex"),
                                      {{QStringLiteral(":race"), idRace}});
    QStringList boards;
    for (int row = 0; row < query.rowCount(); ++row) {
        // A NULL Data becomes "-", which keeps it apart from a stored 0: seeding row 0 with layout
        // 3 and data 5 gives "0:3:5", without data "0:3:-".
        const QVariant data = query.value(row, 2);
        boards.append(QStringLiteral("%1:%2:%3")
                          .arg(query.value(row, 0).toLongLong())
                          .arg(query.value(row, 1).toLongLong())
                          .arg(data.isNull() ? QStringLiteral("-") : data.toString()));
    }
    return boards;
}

// Follows the model's own row order and does not sort, so comparing it with stored also checks
// that the model orders boards by RowIndex.
QStringList DisplayboardsFixture::shown() const
{
    QStringList boards;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const auto board = m_model->get(row);
        boards.append(QStringLiteral("%1:%2:%3")
                          .arg(board->getRowIndex())
                          .arg(board->getDisplayboardIndex())
                          .arg(board->getData() ? QString::number(*board->getData()) : QStringLiteral("-")));
    }
    return boards;
}

} // namespace ModelsTest

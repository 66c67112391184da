#pragma once
// An open race as a test found it, put back before the next test uses it.
// Of the application: its software timers and what the boards write into
// the serial link (its running-time tick and the lines' speeds). Of the
// race: its properties, program type and running-time flags, the values the
// boards write into the two-lane program, the running board (BoardSnapshot)
// and the board rows stored with the race (a test that stored others has
// them replaced by the ones taken). restore() refuses, and the race must be
// opened afresh, when the race file took another commit since (events,
// athletes, settings), a program object was replaced, or a read-only value
// moved.

#include "boardsnapshot.h"
#include "propertyvalues.h"
#include "racefilewatch.h"

#include <QMap>
#include <QString>
#include <QVector>

#include <boost/optional.hpp>

#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class Application;
class RunningRace;
class Serial;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace BoardsTest {

class RaceSnapshot
{
public:
    RaceSnapshot(Wenlo::Vek3::UI::Application &app, Wenlo::Vek3::UI::RunningRace &race);

    // The application's part alone, the race not touched: it is not used
    // again, and may be gone.
    void restoreApplication();
    // Both parts; false when the race cannot be used again.
    bool restore();

private:
    // One stored board row, field by field.
    struct BoardRow
    {
        QString key;
        qint64 rowIndex = 0;
        qint64 displayboardIndex = 0;
        boost::optional<QString> ipAddress;
        boost::optional<qint64> data;
        bool operator==(const BoardRow &other) const;
    };

    // The race's program objects, to tell a replaced one.
    std::vector<const void *> programObjects() const;
    // The rows of the race's board model, in its order.
    QVector<BoardRow> boardRows() const;
    // The rows taken stored again when the model holds others; false when
    // the race refused them.
    bool putBackBoardRows();

    Wenlo::Vek3::UI::Application &m_app;
    // The application's serial link.
    Wenlo::Vek3::UI::Serial *const m_serial;
    Wenlo::Vek3::UI::RunningRace &m_race;
    RaceFileWatch m_file;
    PropertyValues m_properties;
    BoardSnapshot m_board;
    std::vector<const void *> m_programObjects;
    QVector<BoardRow> m_boardRows;
    QVector<unsigned> m_timers;
    std::vector<bool> m_runningTimeFlags;
    std::vector<bool> m_trackFlags;
    boost::optional<qint64> m_referenceRecord;
    std::vector<unsigned> m_currentTracks;
    QMap<int, int> m_serialSpeeds;
    int m_serialTick = 0;
    int m_programType = 0;
    int m_twoLaneState = 0;
    qint32 m_rankingPageCount = 0;
    int m_timeToBeatRepeatCount = 0;
    bool m_timeToBeatResetRequest = false;
};

} // namespace BoardsTest

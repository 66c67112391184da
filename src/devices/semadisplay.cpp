// The start light outside its lamps: the display text the programs poll, and
// the countdown, time of day and next competitor on the running displayboard
// chosen with semaTabType (1 and 2 character boards written by lines, 3 and 4
// graphic boards written by rectangles and texts in text units).

#include "devices/sema.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "devices/semaconstants.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "models/athleteslistmodelex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace SemaConstants;

namespace {

// 3840 is 15 * 256, and updateDisplay hands TIME_LINE >> 8, that is 15, to writeRunningTime. The
// low byte is dropped there, so a value with a nonzero low byte would address one place through
// writeText and another through the running-time field.
constexpr uint TIME_LINE = 3840;
constexpr uint COMPETITOR_LINE = 3848;
constexpr uint LABEL_FONT = 128;
constexpr uint COUNTDOWN_FORMAT = 0x2024;
constexpr uint TIME_OF_DAY_FORMAT = 0x4025;
constexpr uint BOARD_DELTA_FORMAT = 0x2205;
constexpr int LINE_CAPACITY = 42;
// The competitor's name: text units of the surname part on graphic boards;
// the name builder's arguments on character boards (the board type of a
// text handed back, the row key, the field's widths without and with the
// nation).
constexpr int NAME_UNITS = 54;
constexpr int NAME_TEXT_ONLY = 255;
constexpr int NAME_ROW_KEY = '-';
constexpr int NAME_WIDTH = 18;
constexpr int NAME_WIDTH_WITH_NATION = 14;
const char *const BLANK_LINE = "                                    ";

bool isGraphic(int tab)
{
    return tab == SemaEnum::TAB_BEEPER_VCRAND || tab == SemaEnum::TAB_BEEPER_VCRANDLED;
}

// The result is used only in calls for graphic boards; 0 stands for every other tab type.
int boardNumber(int tab)
{
    if (tab == SemaEnum::TAB_BEEPER_VCRAND)
        return 1;
    if (tab == SemaEnum::TAB_BEEPER_VCRANDLED)
        return 13;
    return 0;
}

// Null without a race or without a board, so each caller tests the result before using it.
RunningDisplayboard *boardOf(RunningRace *race)
{
    return race ? race->displayboard.load() : nullptr;
}

// The cut comes before the conversion. Latin-1 takes one byte per character, so at most
// LINE_CAPACITY bytes reach the board.
QByteArray latin1(const QString &text)
{
    return text.left(LINE_CAPACITY).toLatin1();
}

} // namespace

// The font counts only on graphic boards, where the rectangle spans rows 360 to 383; the character
// branch blanks the time line alone.
void Sema::clearBoardArea(uint font)
{
    RunningDisplayboard *board = boardOf(m_race);
    const int tab = semaTabType;
    if (!board || tab == SemaEnum::TAB_BEEPER_NO_TAB)
        return;
    if (isGraphic(tab))
        board->device().clearRectInTextUnits(boardNumber(tab), 0, 360, 90, 24, font);
    else
        board->device().writeText(TIME_LINE, BLANK_LINE);
}

// With the last line forgotten, the next competitor text can't match it and is written again even
// if unchanged. This has to go with every clearing of the board area, or the compare would take a
// wiped row as still shown.
void Sema::clearLineBuffers()
{
    m_competitorLine.clear();
    m_lastCompetitorLine.clear();
}

// The labels start at column 0 of the rows where updateDisplay later puts the countdown (368,
// column 36) and the time of day (376, column 42). They are drawn only after a clear, not on each
// update.
void Sema::drawBoardLabels()
{
    RunningDisplayboard *board = boardOf(m_race);
    const int tab = semaTabType;
    if (!board || !isGraphic(tab))
        return;
    board->device().drawTextInTextUnits(boardNumber(tab), 0, 368, LABEL_FONT, 1, latin1(tr("START")));
    board->device().drawTextInTextUnits(boardNumber(tab), 0, 376, LABEL_FONT, 1, latin1(tr("TIME ")));
}

void Sema::redrawBoardLabels()
{
    Application *app = applicationPointer.data();
    if (!app || !app->startLightBoardCounts().takeRedraw())
        return;
    if (semaTabType == SemaEnum::TAB_BEEPER_NO_TAB)
        return;
    clearLineBuffers();
    clearBoardArea(LABEL_FONT);
    drawBoardLabels();
}

// Builds the text in m_competitorLine and writes only when it differs from m_lastCompetitorLine.
// The size is not part of that compare, so a caller that changes size must call clearLineBuffers
// first, as updateDisplay does.
void Sema::writeCompetitorLine(bool graphic, int size)
{
    RunningDisplayboard *board = boardOf(m_race);
    if (!board)
        return;
    const int tab = semaTabType;
    const uint number = uint(boardNumber(tab));
    // Size 1 fills rows 360 to 367, just above the START label at 368; size 2 fills 360 to 371,
    // just above the large time of day at 372.
    const uint height = size == 1 ? 8 : 12;
    if (!m_nextBib) {
        // An empty last line means there is nothing to blank, so the row is cleared once and not
        // on every update.
        if (m_lastCompetitorLine.isEmpty())
            return;
        clearLineBuffers();
        if (graphic)
            board->device().clearRectInTextUnits(int(number), 0, 360, 90, height, 0);
        else
            board->device().writeText(COMPETITOR_LINE, BLANK_LINE);
        return;
    }
    // Bib 1234 shows as 234; the name lookups below still take the full number.
    const uint shown = *m_nextBib % 1000;
    // In forerunner mode the board names the forerunner, not the athlete.
    const bool forerunner = m_race && m_race->isForerunnerEnabled();
    if (graphic) {
        // Translated texts are never printf formats: the arguments go in by
        // arg, at the widths the board expects.
        m_competitorLine = tr("N %1", "Number").arg(QString::number(shown), -4).left(LINE_CAPACITY);
        // Leaving here spares the name lookup and the redraw on updates where the number has not
        // changed.
        if (m_competitorLine == m_lastCompetitorLine)
            return;
        m_lastCompetitorLine = m_competitorLine;
        QString surname;
        QString given;
        if (m_race && m_race->athletesModel)
            m_race->athletesModel->getNamePartsByBibNumber(int(*m_nextBib), int(m_race->currentRun()), surname,
                                                           given);
        board->splitName(surname, given, NAME_UNITS, int(number), size, forerunner);
        board->device().clearRectInTextUnits(int(number), 0, 360, 90, height, 0);
        board->device().drawTextInTextUnits(int(number), 0, 360, 0, uint(size), latin1(m_competitorLine));
        const uint surnameColumn = size == 1 ? 35 : 36;
        if (surname.isEmpty())
            board->device().clearRectInTextUnits(int(number), surnameColumn, 360, 55, height, 0);
        else
            board->device().drawTextInTextUnits(int(number), surnameColumn, 360, 0, uint(size), latin1(surname));
        // This row also holds the START label and the countdown, so the given name begins further
        // right. In size 2 the competitor's own text already reaches into it.
        if (size == 1 && board->hasSecondNameLine && !given.isEmpty())
            board->device().drawTextInTextUnits(int(number), 71, 368, 0, 1, latin1(given));
        return;
    }
    // One space and a number padded to three make four characters: bib 7 gives three spaces and
    // "7", and the name follows.
    int nameColumn = 4;
    if (tab == SemaEnum::TAB_BEEPER_VNIX_4 && m_base) {
        const QString base = DateTime::displayTime(*m_base, TIME_OF_DAY_FORMAT).trimmed();
        m_competitorLine = tr(" %1 N%2", "Number").arg(base).arg(shown, 3);
        // A start time of 8 characters fills this exactly: 1 for the space, 8, 2 for " N" and 3
        // for the number.
        nameColumn = 14;
    } else {
        m_competitorLine = QStringLiteral(" %1").arg(shown, 3);
    }
    // The board's name builder fills the text (board type NAME_TEXT_ONLY
    // draws nothing), as the character layouts' name fields are filled.
    QString nameText;
    board->athleteNameText(forerunner ? Vek3Enum::SHOW_FORERUNNER : Vek3Enum::NO_DISPLAY_MODE, int(*m_nextBib),
                           m_nextRun.value_or(0), NAME_ROW_KEY, 1, NAME_TEXT_ONLY, 0, 0, 0, NAME_WIDTH,
                           NAME_WIDTH_WITH_NATION, true, NAME_WIDTH, 0, &nameText, false);
    // The true argument lets leftJustified cut as well as pad, so the name starts at nameColumn
    // even when a translation is longer.
    m_competitorLine = m_competitorLine.leftJustified(nameColumn, QLatin1Char(' '), true) + nameText;
    m_competitorLine = m_competitorLine.left(LINE_CAPACITY);
    if (m_competitorLine == m_lastCompetitorLine)
        return;
    m_lastCompetitorLine = m_competitorLine;
    board->device().writeText(COMPETITOR_LINE, latin1(m_competitorLine));
}

// Sets the polled text first, which needs no board, then draws the board in one of three states:
// busy, running or off. m_boardCleared carries the state between calls: busy and off set it after
// blanking, and running resets it when it brings the labels back.
void Sema::updateDisplay(qint64 now)
{
    Application *app = applicationPointer.data();
    if (m_base && (!app || app->startLightBoardCounts().equal())) {
        // Both times are in 20 us ticks, so 500000 ticks before the start the difference is
        // -500000, or 10 seconds to go. When off, a start still ahead shows as its time of day and
        // one reached or past gives empty text.
        if (!m_isOff)
            setSemaText(DateTime::displayTime(now - *m_base, COUNTDOWN_FORMAT));
        else if (*m_base <= now)
            setSemaText(QString());
        else
            setSemaText(DateTime::displayTime(*m_base, TIME_OF_DAY_FORMAT));
    }
    const int tab = semaTabType;
    if (tab == SemaEnum::TAB_BEEPER_NO_TAB)
        return;
    RunningDisplayboard *board = boardOf(m_race);
    if (!board)
        return;
    const bool graphic = isGraphic(tab);
    const int number = boardNumber(tab);
    // The area is blanked on the first busy call only; clearing on each call would wipe whatever
    // is drawn there in the meantime.
    if (board->isBusy) {
        if (!m_boardCleared) {
            m_boardCleared = true;
            clearLineBuffers();
            clearBoardArea(0);
        }
        return;
    }
    const uint precision = m_race ? m_race->timePrecision() : 0;
    if (!m_isOff) {
        // Coming from busy or off, the labels are missing and the large time may still stand, so
        // the area is rebuilt before any field is written.
        if (m_boardCleared) {
            clearLineBuffers();
            m_boardCleared = false;
            clearBoardArea(LABEL_FONT);
            drawBoardLabels();
        }
        const qint64 delta = m_base ? now - *m_base : 0;
        // While raw events wait, a graphic board updates only its time of day and a character
        // board nothing. The remembered competitor line stays as it was, so a change is picked up
        // by a later call.
        const bool inputsWaiting = RawEventsListModel::hasAnyEvent();
        if (graphic) {
            board->device().drawGraphicTextFields(number, 42, 376, LABEL_FONT, 1, 0, TIME_OF_DAY_FORMAT, 0, now,
                                                  nullptr, 0, boost::none);
            if (!inputsWaiting) {
                board->device().drawGraphicTextFields(number, 36, 368, LABEL_FONT, 1, 0, BOARD_DELTA_FORMAT, 0, delta,
                                                      nullptr, 0, boost::none);
                writeCompetitorLine(true, 1);
            }
            board->device().drawTextInTextUnits(number, 0, 0, 0, 0, "");
            return;
        }
        if (inputsWaiting)
            return;
        // The board's own running-time field: the countdown in the board's
        // running form, signed, with the race's precision.
        board->writeRunningTime(int(TIME_LINE >> 8), 0, 1, delta, int(precision), 0, true);
        writeCompetitorLine(false, 1);
        return;
    }
    if (!m_boardCleared) {
        m_boardCleared = true;
        clearLineBuffers();
        clearBoardArea(LABEL_FONT);
    }
    // Emptied on every call while off, so the compare never holds back the competitor's row here,
    // unlike in the running state.
    clearLineBuffers();
    if (graphic) {
        board->device().drawGraphicTextFields(number, 30, 372, LABEL_FONT, 2, 0, TIME_OF_DAY_FORMAT, 0, now, nullptr, 0,
                                              boost::none);
        writeCompetitorLine(true, 2);
        board->device().drawTextInTextUnits(number, 0, 0, 0, 0, "");
        return;
    }
    // The same line carries the countdown while running, so each state overwrites the other's
    // text.
    board->device().writeText(TIME_LINE, DateTime::displayTime(now, TIME_OF_DAY_FORMAT).toLatin1());
    writeCompetitorLine(false, 1);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

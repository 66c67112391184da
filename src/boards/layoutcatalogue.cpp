/*
 * Holds a fixed table with one row per display layout and answers questions about a layout from
 * its row. A caller can check a query code with isCatalogueQuery(), then pass the layout id, the
 * command and the current race to answer(). That finds the row through descriptorOf() and picks a
 * column, or a variant that suits the race's program. Names are translated first and have their
 * placeholders filled by fillName() afterwards. The table is constant and the functions share no
 * other state here, so the same inputs and race state lead through the same path on each call.
 */
#include "boards/layoutcatalogue.h"
#include "boards/boardprogram.h"

#include "boards/boarddatasource.h"
#include "boards/functiondisplayboard.h"
#include "models/layoutquery.h"
#include "race/runningrace.h"
#include "race/timingprogram.h"
#include "race/twolanes.h"

#include <QCoreApplication>

#include <cstring>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace LayoutCatalogue {

namespace {

// The race's simple stopwatch counts points.
bool countsPoints(const BoardDataSource *race)
{
    // race is dereferenced without a check, so a caller needs a real race. answer() calls this
    // last in its && chain, after the program has said it runs a stopwatch and the row has proved
    // to have a points name. The program goes into a local so that the null test and the question
    // that follows act on the same object; a race without a program counts as not counting points.
    const ProgramHold program = race->program();
    return program && program->countsPoints();
}

// The race's dual timer is in its four-lane skating configuration.
bool isQuadSkating(const BoardDataSource *race)
{
    // Two things can be absent here: the program itself, and its two-lane side. Either one ends in
    // false, so a race with no program or with some other kind of program is treated as not quad
    // skating. The program stays in a named local because lanes is a plain pointer obtained
    // through it, and both are needed until the return. As in countsPoints(), race must not be
    // null.
    const ProgramHold program = race->program();
    // The conditional keeps twoLanes() from being called through an empty hold. The result is a
    // borrowed pointer that this function does not delete, and it is null as well when there is no
    // program, which lets the last line make do with a single test.
    const TwoLanes *lanes = program ? program->twoLanes() : nullptr;
    return lanes && lanes->isQuadSkating();
}

// clang-format off
const LayoutDescriptor CATALOGUE[] = {
    {0, "Nixel", "Dynamic", "1", "Running Time", {}, "0, 1, 2, 4, 3, 6, 7, 8", false, false, false, nullptr, "Time %c Track", nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {1, "Nixel", "Static", "1", "Rank Num", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {2, "Nixel", "Dynamic", "2", "Rank Num Time", {}, "0, 1, 2, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {3, "Nixel", "Static", "2", "Athlete Name", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {4, "vCrandLED", "Dynamic", "1", "Rank Num Time", {}, "0, 1, 2, 5, 4, 8", false, false, false, "Rank Lane Time", nullptr, "Points", nullptr, Build::VCrand, {7, 0, 0, 0}},
    {5, "Nixel", "Static", "1", "R Rank N Num", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {6, "Nixel", "Dynamic", "2", "RRank NNum Time", {}, "0, 1, 2, 5, 8", false, false, false, "RRank LLane Time", nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {7, "Crandel", "Dynamic", "1", "Rank Num Time", {}, "0, 1, 2, 5, 4, 8", false, false, false, "Rank Lane Time", nullptr, "Points", nullptr, Build::Own, {0, 0, 0, 0}},
    {8, "vCrandLED", "Dynamic", "2", "Graphic Time", {}, "0, 1, 2, 5, 3, 6, 8", false, false, false, nullptr, "Name TimeG %c Track", nullptr, nullptr, Build::VCrand, {14, 0, 0, 0}},
    {9, "Nixel", "Static", "1", "Static Split Time", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {10, "Nixel", "Static", "1", "Static LAP Time", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {11, "Nixel", "Static", "1", "Average Speed", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {12, "Nixel", "Static", "1", "Speed lap", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {13, "Crandel", "Dynamic", "2", "Rank Num Name TimeG", {}, "0, 1, 2, 5, 8", false, false, false, "Rank Lane Name TimeG", nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {14, "Crandel", "Dynamic", "2", "Graphic Time", {}, "0, 1, 2, 5, 3, 6, 8", false, false, false, nullptr, "Name TimeG %c Track", nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {15, "Crandel", "Dynamic", "1", "Time Split Lap", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {16, "Crandel", "Static", "1", "Average Speed & Lap Speed", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {17, "Crandel", "Static", "2", "%u&%u Num Time Name", {1, 2}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "%u&%u Lane Time Name", nullptr, nullptr, nullptr, Build::TwoRows, {1, 2, 0, 0}},
    {18, "Crandel", "Static", "2", "%u&%u Num Time Name", {3, 4}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "%u&%u Lane Time Name", nullptr, nullptr, nullptr, Build::TwoRows, {3, 2, 0, 0}},
    {19, "Crandel", "Static", "2", "%u&%u Num Time Name", {5, 6}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "%u&%u Lane Time Name", nullptr, nullptr, nullptr, Build::TwoRows, {5, 2, 0, 0}},
    {20, "Crandel", "Dynamic", "1", "%c & %c & Gap", {}, "3, 6", false, true, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {21, "Nixel", "Dynamic", "1", "Time + Split + Lap", {}, "2", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {22, "Nixel", "Dynamic", "2", "%c Track|%c Track", {}, "3, 6", true, true, false, "Time Lane %u-%u", nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {23, "Nixel", "Dynamic", "2", "Name Time", {}, "0, 1, 2, 5, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {24, "Nixel", "Dynamic", "1", "Point Time", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {25, "Nixel", "Dynamic", "2", "Track N. %c|Track N. %c", {}, "3, 6", false, true, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {26, "Nixel", "Dynamic", "1", "Time %c Track", {}, "3, 6", false, false, true, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {27, "Nixel", "Dynamic", "1", "Gap + Running + Gap", {}, "3, 6", false, true, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {28, "Crandel", "Dynamic", "1", "Name Time", {}, "0, 1, 2, 5, 3, 4, 6, 8", false, false, false, nullptr, "Name TimeG %c Track", nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {29, "Crandel", "Dynamic", "1", "Name TimeG %c Track", {}, "3, 6", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {30, "Crandel", "Dynamic", "2", "Num Name Time R&B", {}, "3, 6", false, true, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {31, "Crandel", "Dynamic", "2", "Lap %c&%c track", {}, "3, 6", false, true, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {32, "Crandel", "Static", "2", "%u&%u&%u Num Time Name", {1, 2, 3}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "%u&%u&%u Lane Time Name", nullptr, nullptr, nullptr, Build::ThreeRows, {1, 2, 0, 0}},
    {33, "Crandel", "Static", "2", "%u&%u&%u Num Time Name", {4, 5, 6}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "%u&%u&%u Lane Time Name", nullptr, nullptr, nullptr, Build::ThreeRows, {4, 2, 0, 0}},
    {34, "Nixel", "Dynamic", "1", "Num Time", {}, "0, 1, 2, 4, 3, 6, 8", false, false, false, nullptr, "Num Time %c Track", nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {35, "Nixel", "Static", "1", "L Lap N Num", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {36, "Crandel", "Dynamic", "2", "Graphic Gap", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {37, "Nixel", "Static", "1", "Radio Speed", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {38, "Crandel", "Dynamic", "2", "Num Time Penalty G", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {39, "Nixel", "Dynamic", "2", "Num Time Point", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {40, "Crandel", "Dynamic", "2", "Num Time G Penalty", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {41, "Nixel", "Static", " 2", "Lane%2.1u RRank Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {42, "Nixel", "Dynamic", " 2", "R%2.1u LLane Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {43, "Nixel", "Dynamic", " 2", "LLane RRank Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {44, "Crandel", "Dynamic", "1", "Time G", {}, "0, 1, 2, 5, 4, 3, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {45, "Crandel", "Dynamic", "2", "L%2.1u Rank Time Name", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {46, "Crandel", "Static", "2", "L%1.1u-%-2.1u Rank Time Name", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {47, "Crandel", "Static", "1", "L%2.1u RRank Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {48, "Crandel", "Dynamic", "1", "R%2.1u LLane Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {49, "Nixel", "Static", " 4", "Lane%2.1u Rank Time Name", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {50, "Nixel", "Dynamic", " 4", "R%2.1u Lane Time Name", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {51, "Nixel", "Dynamic", " 4", "Lane Rank Time Name", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {52, "Crandel", "Dynamic", "2", "R%1.1u-%-2.1u Lane Time Name", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {53, "Crandel", "Dynamic", "1", "L%2.1u RRank Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {54, "Crandel", "Static", "1", "L%1.1u-%-2.1u Rank Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {55, "Crandel", "Dynamic", "1", "R%1.1u-%-2.1u Lane Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {56, "Crandel", "Static", "2", "L%1.1u-%-2.1u Rank Time Name", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {57, "Crandel", "Dynamic", "2", "R%1.1u-%-2.1u Lane Time Name", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {58, "Crandel", "Static", "1", "L%1.1u-%-2.1u Rank Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {59, "Crandel", "Dynamic", "1", "R%1.1u-%-2.1u Lane Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {60, "Crandel", "Dynamic", "1", "Time & Rol 2 Rank", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {61, "Crandel", "Dynamic", "1", "Time & Rol 3Rank", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {62, "Crandel", "Dynamic", "2", "Time & Rol 2 Rank", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {63, "Crandel", "Dynamic", "2", "Time & Rol 3 Rank", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {64, "Crandel", "Static", "2", "Rolling rank from 1st (2 Pos)", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {65, "Crandel", "Static", "2", "Rolling rank from 3th (2 Pos)", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {66, "Crandel", "Static", "2", "Rolling rank from 5th (2 Pos)", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {67, "Crandel", "Static", "2", "Rolling rank from 1st (3 Pos)", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {68, "Crandel", "Static", "2", "Rolling rank from 4th (3 Pos)", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {69, "Nixel", "Static", "4", "Rolling rank from 1st (1 Pos)", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {70, "Nixel", "Static", "4", "Rolling rank from 2nd (1 Pos)", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {71, "Nixel", "Static", "4", "Rolling rank from 3th (1 Pos)", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {72, "Crandel", "Dynamic", "2", "Time + prev + next", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {73, "Nixel", "Static", "4", "Previous in rank", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {74, "Nixel", "Static", "4", "Next in rank", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {75, "Nixel", "Static", "4", "Rank Num Time Name", {}, "0, 1, 2, 5, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {76, "Crandel", "Dynamic", "2", "Rank Num Name Gap Time", {}, "0, 1, 2, 5, 8", false, false, false, "Rank Lane Name Gap Time", nullptr, "Points", nullptr, Build::Own, {0, 0, 0, 0}},
    {77, "Crandel", "Dynamic", "1", "Rank Num Gap Time", {}, "0, 1, 2, 5, 4, 8", false, false, false, "Rank Lane Gap Time", nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {78, "Nixel", "Dynamic", "1", "Dynamic Lap Time", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {79, "Crandel", "Dynamic", "1", "Rider/Horse Name", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {80, "Crandel", "Dynamic", "2", "Rider/Horse Name", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {81, "Nixel", "Static", "2", "Horse Name", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {82, "vNix Pix", "Dynamic", "1", "Num Time", {}, "0, 1, 2, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {83, "ALGE", "Dynamic", "1", "Running Time", {}, "0, 1, 2, 5, 3, 6, 8", false, true, false, nullptr, "Running time %c", nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {84, "ALGE", "Dynamic", "2", "Rank Num Time", {}, "0, 1, 2, 5, 3, 6, 8", false, true, false, "Rank Lane Time", "Rank Num Time %c", nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {85, "ALGE", "Static", "1", "Gap", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {86, "ALGE", "Static", "2", "Gap", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {87, "ALGE", "Static", "1", "Best time", {}, "0, 1, 2, 5, 3, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {88, "ALGE", "Static", "2", "Best time", {}, "0, 1, 2, 5, 3, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {89, "ALGE", "Dynamic", "3", "Num Rank Pen Time", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {90, "ALGE", "Dynamic", "2", "Num Time Point", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {91, "Crandel", "Dynamic", "2", "Time + Time To Beat", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {92, "Crandel", "Dynamic", "2", "Time + Next To Beat", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {93, "Crandel", "Dynamic", "1", "Split and Lap", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {94, "Crandel", "Dynamic", "1", "Graphic Gap", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {95, nullptr, nullptr, nullptr, nullptr, {}, nullptr, false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Empty, {0, 0, 0, 0}},
    {96, "Crandel", "Static", "1", "Name Best time", {}, "0, 1, 2, 5, 3, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {97, "Crandel", "Dynamic", "5", "Rank Num Time Name BIG", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {98, "Crandel", "Dynamic", "5", "Next To Beat BIG", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {99, "Crandel", "Dynamic", "2", "Num Rider/Horse ", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {100, "Crandel", "Dynamic", "2", "Time Penalty G", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {101, "Nixel", "Dynamic", "1", "Gap", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {102, "Crandel", "Dynamic", "2", "Time + Last Arrived", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {103, "Nixel", "Dynamic", "1", "Num Time + Rank", {}, "0, 1, 2, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {104, "Crandel", "Dynamic", "2", "Name Time G %c&%c", {}, "3, 6", false, true, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {105, "Crandel", "Dynamic", "4", "Name %s & %s", {}, "3, 6", false, true, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {106, "Crandel", "Dynamic", "4", "Time G %c & %c", {}, "3, 6", false, true, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {107, "Crandel", "Dynamic", "2", "Graphic Time", {}, "3, 6", false, false, false, nullptr, "Name TimeG %c Track", nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {108, "ALGE", "Dynamic", "1", "Gap + Running + Gap", {}, "3, 6", false, true, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {109, "Crandel", "Static", "3", "%u&%u Num Time Name", {1, 2}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "%u&%u Lane Time Name", nullptr, nullptr, nullptr, Build::TwoRows, {1, 3, 0, 0}},
    {110, "Crandel", "Static", "3", "%u&%u Num Time Name", {3, 4}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "%u&%u Lane Time Name", nullptr, nullptr, nullptr, Build::TwoRows, {3, 3, 0, 0}},
    {111, "Crandel", "Static", "3", "%u&%u Num Time Name", {5, 6}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "%u&%u Lane Time Name", nullptr, nullptr, nullptr, Build::TwoRows, {5, 3, 0, 0}},
    {112, "Crandel", "Dynamic", "3", "Rank Num Name Gap Time", {}, "0, 1, 2, 5, 8", false, false, false, "Rank Lane Name Gap Time", nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {113, "Crandel", "Dynamic", "2", "Rank Num Name TimeG2", {}, "0, 1, 2, 5, 8", false, false, false, "Rank Lane Name TimeG2", nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {114, "Crandel", "Dynamic", "1", "Time G2", {}, "0, 1, 2, 5, 4, 3, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {115, "Nixel", "Static", " 1", "Lane%2.1u RRank Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {116, "Nixel", "Dynamic", " 1", "R%2.1u LLane Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {117, "Nixel", "Dynamic", " 1", "Lane Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {118, "Crandel", "Dynamic", "2", "Athlete Name", {}, "0, 1, 2, 4, 3, 6, 7, 8", false, true, false, nullptr, nullptr, nullptr, "Rider Name", Build::Own, {0, 0, 0, 0}},
    {119, "Crandel", "Dynamic", "2", "Horse Name", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {120, "ALGE", "Dynamic", "1", "Running Time", {}, "0, 1, 2, 5, 3, 6, 8", false, true, true, nullptr, "Running time %c", nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {121, "ALGE", "Dynamic", "2", "Rank Num Time", {}, "0, 1, 2, 5, 3, 6, 8", false, true, true, "Rank Lane Time", "Rank Num Time %c", nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {122, "ARES", "Dynamic", "1", "TAB Ares", {}, "0, 1, 2, 4, 6, 3, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {123, "ARES", "Dynamic", "1", "TAB Ares2", {}, "0, 1, 2, 4, 6, 3, 8, 5", false, false, false, "TAB Ares", nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {124, "Nixel", "Dynamic", "2", "Num Time", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {125, "Crandel", "Static", "1", "%u&%u Num Time", {1, 2}, "0, 1, 3, 5, 6, 8", false, false, false, "%u&%u Lane Time", nullptr, nullptr, nullptr, Build::TwoRows, {1, 1, 0, 0}},
    {126, "Crandel", "Static", "1", "%u&%u Num Time", {3, 4}, "0, 1, 3, 5, 6, 8", false, false, false, "%u&%u Lane Time", nullptr, nullptr, nullptr, Build::TwoRows, {3, 1, 0, 0}},
    {127, "Crandel", "Static", "1", "%u&%u Num Time", {5, 6}, "0, 1, 3, 5, 6, 8", false, false, false, "%u&%u Lane Time", nullptr, nullptr, nullptr, Build::TwoRows, {5, 1, 0, 0}},
    {128, "Crandel", "Static", "1", "%u&%u&%u Num Time", {1, 2, 3}, "0, 1, 3, 5, 6, 8", false, false, false, "%u&%u&%u Lane Time", nullptr, nullptr, nullptr, Build::ThreeRows, {1, 1, 0, 0}},
    {129, "Crandel", "Static", "1", "%u&%u&%u Num Time", {4, 5, 6}, "0, 1, 3, 5, 6, 8", false, false, false, "%u&%u&%u Lane Time", nullptr, nullptr, nullptr, Build::ThreeRows, {4, 1, 0, 0}},
    {130, "Crandel", "Static", "1", "%u&%u&%u Start list", {1, 2, 3}, "0, 1, 3, 5, 6, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::StartList, {0, 0, 0, 0}},
    {131, "Crandel", "Static", "1", "%u&%u&%u Start list", {4, 5, 6}, "0, 1, 3, 5, 6, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::StartList, {3, 0, 0, 0}},
    {132, nullptr, nullptr, nullptr, nullptr, {}, nullptr, false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Empty, {0, 0, 0, 0}},
    {133, "Crandel", "Dynamic", "1", "Num Name Speed", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {134, "Crandel", "Dynamic", "1", "Speed", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {135, "vNix Pix", "Dynamic", "1", "Num Speed", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {136, "ALGE", "Dynamic", "1", "Speed Track", {}, "3, 6", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {137, "Nixel", "Static", "4", "1 Num Time Name", {}, "0, 1, 3, 5, 4, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {138, "Nixel", "Static", "4", "2 Num Time Name", {}, "0, 1, 3, 5, 4, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {139, "Nixel", "Static", "4", "3 Num Time Name", {}, "0, 1, 3, 5, 4, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {140, "vCrandLED", "Dynamic", "1", "Time Split Lap", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {15, 0, 0, 0}},
    {141, "vCrandLED", "Static", "1", "Average Speed & Lap Speed", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {16, 0, 0, 0}},
    {142, "vCrandLED", "Static", "2", "%u&%u Num Time Name", {1, 2}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "%u&%u Lane Time Name", nullptr, nullptr, nullptr, Build::VCrand, {17, 0, 0, 0}},
    {143, "vCrandLED", "Static", "2", "%u&%u Num Time Name", {3, 4}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "%u&%u Lane Time Name", nullptr, nullptr, nullptr, Build::VCrand, {18, 0, 0, 0}},
    {144, "vCrandLED", "Static", "2", "%u&%u Num Time Name", {5, 6}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "%u&%u Lane Time Name", nullptr, nullptr, nullptr, Build::VCrand, {19, 0, 0, 0}},
    {145, "vCrandLED", "Dynamic", "1", "%c & %c & Gap", {}, "3, 6", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {20, 0, 0, 0}},
    {146, "vCrandLED", "Dynamic", "1", "Name Time", {}, "0, 1, 2, 5, 3, 4, 6, 8", false, false, false, nullptr, "Name TimeG %c Track", nullptr, nullptr, Build::VCrand, {28, 0, 0, 0}},
    {147, "vCrandLED", "Dynamic", "1", "Name TimeG %c Track", {}, "3, 6", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {29, 0, 0, 0}},
    {148, "vCrandLED", "Dynamic", "2", "Num Name Time R&B", {}, "3, 6", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {30, 0, 0, 0}},
    {149, "vCrandLED", "Dynamic", "2", "Lap %c&%c track", {}, "3, 6", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {31, 0, 0, 0}},
    {150, "vCrandLED", "Static", "2", "%u&%u&%u Num Time Name", {1, 2, 3}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "%u&%u&%u Lane Time Name", nullptr, nullptr, nullptr, Build::VCrand, {32, 0, 0, 0}},
    {151, "vCrandLED", "Static", "2", "%u&%u&%u Num Time Name", {4, 5, 6}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "%u&%u&%u Lane Time Name", nullptr, nullptr, nullptr, Build::VCrand, {33, 0, 0, 0}},
    {152, "vCrandLED", "Dynamic", "2", "Graphic Gap", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {36, 0, 0, 0}},
    {153, "vCrandLED", "Dynamic", "2", "Num Time Penalty G", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {38, 0, 0, 0}},
    {154, "vCrandLED", "Dynamic", "2", "Num Time G Penalty", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {40, 0, 0, 0}},
    {155, "vCrandLED", "Dynamic", "1", "Time G", {}, "0, 1, 2, 5, 4, 3, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {44, 0, 0, 0}},
    {156, "vCrandLED", "Dynamic", "2", "L%2.1u Rank Time Name", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {45, 0, 0, 0}},
    {157, "vCrandLED", "Static", "2", "L%1.1u-%-2.1u Rank Time Name", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {46, 0, 0, 0}},
    {158, "vCrandLED", "Static", "1", "L%2.1u RRank Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {47, 0, 0, 0}},
    {159, "vCrandLED", "Dynamic", "1", "R%2.1u LLane Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {48, 0, 0, 0}},
    {160, "vCrandLED", "Dynamic", "2", "R%1.1u-%-2.1u Lane Time Name", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {52, 0, 0, 0}},
    {161, "vCrandLED", "Dynamic", "1", "L%2.1u RRank Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {53, 0, 0, 0}},
    {162, "vCrandLED", "Static", "1", "L%1.1u-%-2.1u Rank Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {54, 0, 0, 0}},
    {163, "vCrandLED", "Dynamic", "1", "R%1.1u-%-2.1u Lane Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {55, 0, 0, 0}},
    {164, "vCrandLED", "Static", "2", "L%1.1u-%-2.1u Rank Time Name", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {56, 0, 0, 0}},
    {165, "vCrandLED", "Dynamic", "2", "R%1.1u-%-2.1u Lane Time Name", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {57, 0, 0, 0}},
    {166, "vCrandLED", "Static", "1", "L%1.1u-%-2.1u Rank Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {58, 0, 0, 0}},
    {167, "vCrandLED", "Dynamic", "1", "R%1.1u-%-2.1u Lane Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {59, 0, 0, 0}},
    {168, "vCrandLED", "Dynamic", "1", "Time & Rol 2 Rank", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {60, 0, 0, 0}},
    {169, "vCrandLED", "Dynamic", "1", "Time & Rol 3Rank", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {61, 0, 0, 0}},
    {170, "vCrandLED", "Dynamic", "2", "Time & Rol 2 Rank", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {62, 0, 0, 0}},
    {171, "vCrandLED", "Dynamic", "2", "Time & Rol 3 Rank", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {63, 0, 0, 0}},
    {172, "vCrandLED", "Static", "2", "Rolling rank from 1st (2 Pos)", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {64, 0, 0, 0}},
    {173, "vCrandLED", "Static", "2", "Rolling rank from 3th (2 Pos)", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {65, 0, 0, 0}},
    {174, "vCrandLED", "Static", "2", "Rolling rank from 5th (2 Pos)", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {66, 0, 0, 0}},
    {175, "vCrandLED", "Static", "2", "Rolling rank from 1st (3 Pos)", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {67, 0, 0, 0}},
    {176, "vCrandLED", "Static", "2", "Rolling rank from 4th (3 Pos)", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {68, 0, 0, 0}},
    {177, "vCrandLED", "Dynamic", "2", "Time + prev + next", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {72, 0, 0, 0}},
    {178, "vCrandLED", "Dynamic", "2", "Rank Num Name Gap Time", {}, "0, 1, 2, 5, 8", false, false, false, "Rank Lane Name Gap Time", nullptr, "Points", nullptr, Build::VCrand, {76, 0, 0, 0}},
    {179, "vCrandLED", "Dynamic", "1", "Rank Num Gap Time", {}, "0, 1, 2, 5, 4, 8", false, false, false, "Rank Lane Gap Time", nullptr, nullptr, nullptr, Build::VCrand, {77, 0, 0, 0}},
    {180, "vCrandLED", "Dynamic", "1", "Rider/Horse Name", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {79, 0, 0, 0}},
    {181, "vCrandLED", "Dynamic", "2", "Rider/Horse Name", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {80, 0, 0, 0}},
    {182, "vCrandLED", "Dynamic", "2", "Time + Time To Beat", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {91, 0, 0, 0}},
    {183, "vCrandLED", "Dynamic", "2", "Time + Next To Beat", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {92, 0, 0, 0}},
    {184, "vCrandLED", "Dynamic", "1", "Split and Lap", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {93, 0, 0, 0}},
    {185, "vCrandLED", "Dynamic", "1", "Graphic Gap", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {94, 0, 0, 0}},
    {186, "vCrandLED", nullptr, nullptr, nullptr, {}, nullptr, false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {95, 0, 0, 0}},
    {187, "vCrandLED", "Static", "1", "Name Best time", {}, "0, 1, 2, 5, 3, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {96, 0, 0, 0}},
    {188, "vCrandLED", "Dynamic", "5", "Rank Num Time Name BIG", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {97, 0, 0, 0}},
    {189, "vCrandLED", "Dynamic", "5", "Next To Beat BIG", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {98, 0, 0, 0}},
    {190, "vCrandLED", "Dynamic", "2", "Num Rider/Horse ", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {99, 0, 0, 0}},
    {191, "vCrandLED", "Dynamic", "2", "Time Penalty G", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {100, 0, 0, 0}},
    {192, "vCrandLED", "Dynamic", "2", "Time + Last Arrived", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {102, 0, 0, 0}},
    {193, "vCrandLED", "Dynamic", "2", "Name Time G %c&%c", {}, "3, 6", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {104, 0, 0, 0}},
    {194, "vCrandLED", "Dynamic", "4", "Name %s & %s", {}, "3, 6", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {105, 0, 0, 0}},
    {195, "vCrandLED", "Dynamic", "4", "Time G %c & %c", {}, "3, 6", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {106, 0, 0, 0}},
    {196, "vCrandLED", "Dynamic", "2", "Graphic Time", {}, "3, 6", false, false, false, nullptr, "Name TimeG %c Track", nullptr, nullptr, Build::VCrand, {107, 0, 0, 0}},
    {197, "vCrandLED", "Static", "3", "%u&%u Num Time Name", {1, 2}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "%u&%u Lane Time Name", nullptr, nullptr, nullptr, Build::VCrand, {109, 0, 0, 0}},
    {198, "vCrandLED", "Static", "3", "%u&%u Num Time Name", {3, 4}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "%u&%u Lane Time Name", nullptr, nullptr, nullptr, Build::VCrand, {110, 0, 0, 0}},
    {199, "vCrandLED", "Static", "3", "%u&%u Num Time Name", {5, 6}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "%u&%u Lane Time Name", nullptr, nullptr, nullptr, Build::VCrand, {111, 0, 0, 0}},
    {200, "vCrandLED", "Dynamic", "3", "Rank Num Name Gap Time", {}, "0, 1, 2, 5, 8", false, false, false, "Rank Lane Name Gap Time", nullptr, nullptr, nullptr, Build::VCrand, {112, 0, 0, 0}},
    {201, "vCrandLED", "Dynamic", "2", "Rank Num Name TimeG2", {}, "0, 1, 2, 5, 8", false, false, false, "Rank Lane Name TimeG2", nullptr, nullptr, nullptr, Build::VCrand, {113, 0, 0, 0}},
    {202, "vCrandLED", "Dynamic", "1", "Time G2", {}, "0, 1, 2, 5, 4, 3, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {114, 0, 0, 0}},
    {203, "vCrandLED", "Dynamic", "2", "Athlete Name", {}, "0, 1, 2, 4, 3, 6, 7, 8", false, true, false, nullptr, nullptr, nullptr, "Rider Name", Build::VCrand, {118, 0, 0, 0}},
    {204, "vCrandLED", "Dynamic", "2", "Horse Name", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {119, 0, 0, 0}},
    {205, "vCrandLED", "Static", "1", "%u&%u Num Time", {1, 2}, "0, 1, 3, 5, 6, 8", false, false, false, "%u&%u Lane Time", nullptr, nullptr, nullptr, Build::VCrand, {125, 0, 0, 0}},
    {206, "vCrandLED", "Static", "1", "%u&%u Num Time", {3, 4}, "0, 1, 3, 5, 6, 8", false, false, false, "%u&%u Lane Time", nullptr, nullptr, nullptr, Build::VCrand, {126, 0, 0, 0}},
    {207, "vCrandLED", "Static", "1", "%u&%u Num Time", {5, 6}, "0, 1, 3, 5, 6, 8", false, false, false, "%u&%u Lane Time", nullptr, nullptr, nullptr, Build::VCrand, {127, 0, 0, 0}},
    {208, "vCrandLED", "Static", "1", "%u&%u&%u Num Time", {1, 2, 3}, "0, 1, 3, 5, 6, 8", false, false, false, "%u&%u&%u Lane Time", nullptr, nullptr, nullptr, Build::VCrand, {128, 0, 0, 0}},
    {209, "vCrandLED", "Static", "1", "%u&%u&%u Num Time", {4, 5, 6}, "0, 1, 3, 5, 6, 8", false, false, false, "%u&%u&%u Lane Time", nullptr, nullptr, nullptr, Build::VCrand, {129, 0, 0, 0}},
    {210, "vCrandLED", "Static", "1", "%u&%u&%u Start list", {1, 2, 3}, "0, 1, 3, 5, 6, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {130, 0, 0, 0}},
    {211, "vCrandLED", "Static", "1", "%u&%u&%u Start list", {4, 5, 6}, "0, 1, 3, 5, 6, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {131, 0, 0, 0}},
    {212, "vCrandLED", nullptr, nullptr, nullptr, {}, nullptr, false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {132, 0, 0, 0}},
    {213, "vCrandLED", "Dynamic", "1", "Num Name Speed", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {133, 0, 0, 0}},
    {214, "vCrandLED", "Dynamic", "1", "Speed", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {134, 0, 0, 0}},
    {215, "vCrandLED", "Static", "1", "Penalty", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {220, 0, 0, 0}},
    {216, "vCrandLED", "Dynamic", "1", "%c & %c", {}, "3, 6", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {225, 0, 0, 0}},
    {217, "vCrandLED", "Dynamic", "1", "LAP %c & %c", {}, "3, 6", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {226, 0, 0, 0}},
    {218, "vCrandLED", "Dynamic", "1", "Time G", {}, "0, 1, 2, 5, 4, 3, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {228, 0, 0, 0}},
    {219, "vCrandLED", "Dynamic", "1", "Time G2", {}, "0, 1, 2, 5, 4, 3, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {229, 0, 0, 0}},
    {220, "Crandel", "Static", "1", "Penalty", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {221, "Nixel", "Static", "1", "Penalty", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {222, "OSM6", "Dynamic", "1", "TAB OSM6", {}, "0, 1, 2, 4, 6, 3, 8, 5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {223, "vCrandLED", "Dynamic", "2", "Rank Num Name TimeG", {}, "0, 1, 2, 5, 8", false, false, false, "Rank Lane Name TimeG", nullptr, nullptr, nullptr, Build::VCrand, {13, 0, 0, 0}},
    {224, "Nixel", "Static", "1", "Lap counter", {}, "2, 5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {225, "Crandel", "Dynamic", "1", "%c & %c", {}, "3, 6", false, true, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {226, "Crandel", "Dynamic", "1", "LAP %c & %c", {}, "3, 6", false, true, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {227, "ALGE", "Static", "1", "Average Speed", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {228, "Crandel", "Dynamic", "1", "Time G", {}, "0, 1, 2, 5, 4, 3, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {229, "Crandel", "Dynamic", "1", "Time G2", {}, "0, 1, 2, 5, 4, 3, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {230, "vNix LED", "Dynamic", "1", "Num Time (Narrow)", {}, "0, 1, 2, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {231, "Nixel", "Static", "4", "nRank Num Time Name", {}, "0, 1, 3, 5, 4, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {232, "Nixel", "Static", "4", "Rolling rank from n (1 Pos)", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {233, "Nixel", "Static", "2", "nRank Num Time", {}, "0, 1, 3, 5, 4, 6, 8", false, false, false, "nRank Lane Time", nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {234, "Nixel", "Static", "2", "Rolling rank from n (1 Pos)", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {235, "Nixel", "Static", "4", "Last n Arrived", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {236, "Nixel", "Static", "2", "Last n Arrived", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {237, "Nixel", "Static", "2", "Track Name %c|Track Name %c", {}, "3, 6", false, true, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {238, "Nixel", "Static", "4", "Track Name %c|Track Name %c", {}, "3, 6", false, true, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {239, "Nixel", "Static", "2", "Track Name %c", {}, "3, 6", false, true, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {240, "Nixel", "Static", "2", "Track Name %c", {}, "3, 6", false, true, true, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {241, "Nixel", "Dynamic", "1", "Num Time %c Track", {}, "3, 6", false, false, true, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {242, "vNix LED", "Dynamic", "1", "Running Time", {}, "0, 1, 2, 4, 3, 6, 7, 8", false, false, false, nullptr, "Time %c Track", nullptr, nullptr, Build::VNix, {0, 0, 0, 0}},
    {243, "vNix LED", "Static", "1", "Rank Num", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {1, 0, 0, 0}},
    {244, "vNix LED", "Dynamic", "2", "Rank Num Time", {}, "0, 1, 2, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {2, 0, 0, 0}},
    {245, "vNix LED", "Static", "2", "Athlete Name", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {3, 0, 0, 0}},
    {246, "vNix LED", "Static", "1", "R Rank N Num", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {5, 0, 0, 0}},
    {247, "vNix LED", "Dynamic", "2", "RRank NNum Time", {}, "0, 1, 2, 5, 8", false, false, false, "RRank LLane Time", nullptr, nullptr, nullptr, Build::VNix, {6, 0, 0, 0}},
    {248, "vNix LED", "Static", "1", "Static Split Time", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {9, 0, 0, 0}},
    {249, "vNix LED", "Static", "1", "Static LAP Time", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {10, 0, 0, 0}},
    {250, "vNix LED", "Static", "1", "Average Speed", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {11, 0, 0, 0}},
    {251, "vNix LED", "Static", "1", "Speed lap", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {12, 0, 0, 0}},
    {252, "vNix LED", "Dynamic", "1", "Time + Split + Lap", {}, "2", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {21, 0, 0, 0}},
    {253, "vNix LED", "Dynamic", "2", "%c Track|%c Track", {}, "3, 6", true, true, false, "Time Lane %u-%u", nullptr, nullptr, nullptr, Build::VNix, {22, 0, 0, 0}},
    {254, "vNix LED", "Dynamic", "2", "Name Time", {}, "0, 1, 2, 5, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {23, 0, 0, 0}},
    {255, "vNix LED", "Dynamic", "1", "Point Time", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {24, 0, 0, 0}},
    {256, "vNix LED", "Dynamic", "2", "Track N. %c|Track N. %c", {}, "3, 6", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {25, 0, 0, 0}},
    {257, "vNix LED", "Dynamic", "1", "Time %c Track", {}, "3, 6", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {26, 0, 0, 0}},
    {258, "vNix LED", "Dynamic", "1", "Gap + Running + Gap", {}, "3, 6", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {27, 0, 0, 0}},
    {259, "vNix LED", "Dynamic", "1", "Num Time", {}, "0, 1, 2, 4, 3, 6, 8", false, false, false, nullptr, "Num Time %c Track", nullptr, nullptr, Build::VNix, {34, 0, 0, 0}},
    {260, "vNix LED", "Static", "1", "L Lap N Num", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {35, 0, 0, 0}},
    {261, "vNix LED", "Static", "1", "Radio Speed", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {37, 0, 0, 0}},
    {262, "vNix LED", "Dynamic", "2", "Num Time Point", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {39, 0, 0, 0}},
    {263, "vNix LED", "Static", "2", "Lane%2.1u RRank Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {41, 0, 0, 0}},
    {264, "vNix LED", "Dynamic", "2", "R%2.1u LLane Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {42, 0, 0, 0}},
    {265, "vNix LED", "Dynamic", "2", "LLane RRank Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {43, 0, 0, 0}},
    {266, "vNix LED", "Static", "4", "Lane%2.1u Rank Time Name", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {49, 0, 0, 0}},
    {267, "vNix LED", "Dynamic", "4", "R%2.1u Lane Time Name", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {50, 0, 0, 0}},
    {268, "vNix LED", "Dynamic", "4", "Lane Rank Time Name", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {51, 0, 0, 0}},
    {269, "vNix LED", "Static", "4", "Rolling rank from 1st (1 Pos)", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {69, 0, 0, 0}},
    {270, "vNix LED", "Static", "4", "Rolling rank from 2nd (1 Pos)", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {70, 0, 0, 0}},
    {271, "vNix LED", "Static", "4", "Rolling rank from 3th (1 Pos)", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {71, 0, 0, 0}},
    {272, "vNix LED", "Static", "4", "Previous in rank", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {73, 0, 0, 0}},
    {273, "vNix LED", "Static", "4", "Next in rank", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {74, 0, 0, 0}},
    {274, "vNix LED", "Static", "4", "Rank Num Time Name", {}, "0, 1, 2, 5, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {75, 0, 0, 0}},
    {275, "vNix LED", "Dynamic", "1", "Dynamic Lap Time", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {78, 0, 0, 0}},
    {276, "vNix LED", "Static", "2", "Horse Name", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {81, 0, 0, 0}},
    {277, "vNix LED", "Dynamic", "1", "Gap", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {101, 0, 0, 0}},
    {278, "vNix LED", "Dynamic", "1", "Num Time + Rank", {}, "0, 1, 2, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {103, 0, 0, 0}},
    {279, "vNix LED", "Static", "1", "Lane%2.1u RRank Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {115, 0, 0, 0}},
    {280, "vNix LED", "Dynamic", "1", "R%2.1u LLane Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {116, 0, 0, 0}},
    {281, "vNix LED", "Dynamic", "1", "Lane Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {117, 0, 0, 0}},
    {282, "vNix LED", "Dynamic", "2", "Num Time", {}, "0, 1, 2, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {124, 0, 0, 0}},
    {283, "vNix LED", "Static", "4", "1 Num Time Name", {}, "0, 1, 3, 5, 4, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {137, 0, 0, 0}},
    {284, "vNix LED", "Static", "4", "2 Num Time Name", {}, "0, 1, 3, 5, 4, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {138, 0, 0, 0}},
    {285, "vNix LED", "Static", "4", "3 Num Time Name", {}, "0, 1, 3, 5, 4, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {139, 0, 0, 0}},
    {286, "vNix LED", "Static", "1", "Penalty", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {221, 0, 0, 0}},
    {287, "vNix LED", "Static", "1", "Lap counter", {}, "2, 5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {224, 0, 0, 0}},
    {288, "vNix LED", "Static", "4", "nRank Num Time Name", {}, "0, 1, 3, 5, 4, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {231, 0, 0, 0}},
    {289, "vNix LED", "Static", "4", "Rolling rank from n (1 Pos)", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {232, 0, 0, 0}},
    {290, "vNix LED", "Static", "2", "nRank Num Time", {}, "0, 1, 3, 5, 4, 6, 8", false, false, false, "nRank Lane Time", nullptr, nullptr, nullptr, Build::VNix, {233, 0, 0, 0}},
    {291, "vNix LED", "Static", "2", "Rolling rank from n (1 Pos)", {}, "0, 1, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {234, 0, 0, 0}},
    {292, "vNix LED", "Static", "4", "Last n Arrived", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {235, 0, 0, 0}},
    {293, "vNix LED", "Static", "2", "Last n Arrived", {}, "0, 1, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {236, 0, 0, 0}},
    {294, "vNix LED", "Static", "2", "Track Name %c|Track Name %c", {}, "3, 6", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {237, 0, 0, 0}},
    {295, "vNix LED", "Static", "4", "Track Name %c|Track Name %c", {}, "3, 6", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {238, 0, 0, 0}},
    {296, "vNix LED", "Static", "2", "Track Name %c", {}, "3, 6", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {239, 0, 0, 0}},
    {297, "vNix LED", "Static", "2", "Track Name %c", {}, "3, 6", false, false, true, nullptr, nullptr, nullptr, nullptr, Build::VNix, {240, 0, 0, 0}},
    {298, "vNix LED", "Dynamic", "1", "Num Time %c Track", {}, "3, 6", false, false, true, nullptr, nullptr, nullptr, nullptr, Build::VNix, {241, 0, 0, 0}},
    {299, "vNix LED", "Dynamic", "1", "Num Time (Narrow) + Rank", {}, "0, 1, 2, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {300, "Tavix", "Dynamic", "1", "Running Time", {}, "0, 1, 2, 4, 7, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {301, "HL975", "Dynamic", "1", "Running Time", {}, "0, 1, 2, 4, 7, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {302, "Nixel", "Static", "1", "Best time", {}, "0, 1, 2, 5, 3, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {303, "vNix LED", "Static", "1", "Best time", {}, "0, 1, 2, 5, 3, 6, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {302, 0, 0, 0}},
    {304, "Crandel", "Static", "3", "n/n+1 Rank Num Time Name", {}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "n/n+1 Rank Lane Time Name", nullptr, nullptr, nullptr, Build::TwoRows, {7, 3, 0, 1}},
    {305, "vCrandLED", "Static", "3", "n/n+1 Rank Num Time Name", {}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "n/n+1 Rank Lane Time Name", nullptr, nullptr, nullptr, Build::VCrand, {304, 0, 0, 0}},
    {306, "Nixel", "Static", "2", "Group Name", {}, "0, 1, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {307, "vNix LED", "Static", "2", "Group Name", {}, "0, 1, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VNix, {306, 0, 0, 0}},
    {308, "ALGE", "Dynamic", "1", "R%2.1u LLane Time", {}, "5", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {309, "Crandel", "Dynamic", "1", "Pen Num Time", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {310, "vCrandLED", "Dynamic", "1", "Pen Num Time", {}, "4", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {309, 0, 0, 0}},
    {311, "Crandel", "Dynamic", "1", "Num TimeG %c Track", {}, "3, 6", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {312, "vCrandLED", "Dynamic", "1", "Num TimeG %c Track", {}, "3, 6", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {311, 0, 0, 0}},
    {313, "Crandel", "Dynamic", "1", "Num TimeG %c Track", {}, "3, 6", false, false, true, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {314, "vCrandLED", "Dynamic", "1", "Num TimeG %c Track", {}, "3, 6", false, false, true, nullptr, nullptr, nullptr, nullptr, Build::VCrand, {313, 0, 0, 0}},
    {315, "Crandel", "Static", "1", "n/n+1 Rank Num Time", {}, "0, 1, 3, 5, 6, 8", false, false, false, "n/n+1 Rank Lane Time", nullptr, nullptr, nullptr, Build::TwoRows, {0, 1, 0, 1}},
    {316, "vCrandLED", "Static", "1", "n/n+1 Rank Num Time", {}, "0, 1, 3, 5, 6, 8", false, false, false, "n/n+1 Rank Lane Time", nullptr, nullptr, nullptr, Build::VCrand, {315, 0, 0, 0}},
    {317, "Crandel", "Static", "2", "n/n+1 Rank Num Time Name", {}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "n/n+1 Rank Lane Time Name", nullptr, nullptr, nullptr, Build::TwoRows, {0, 2, 0, 1}},
    {318, "vCrandLED", "Static", "2", "n/n+1 Rank Num Time Name", {}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "n/n+1 Rank Lane Time Name", nullptr, nullptr, nullptr, Build::VCrand, {317, 0, 0, 0}},
    {319, "Crandel", "Static", "2", "n/n+1/n+2 Rank Num Time Name", {}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "n/n+1/n+2 Rank Lane Time Name", nullptr, nullptr, nullptr, Build::ThreeRows, {0, 2, 0, 1}},
    {320, "vCrandLED", "Static", "2", "n/n+1/n+2 Rank Num Time Name", {}, "0, 1, 3, 5, 6, 8, 4", false, false, false, "n/n+1/n+2 Rank Lane Time Name", nullptr, nullptr, nullptr, Build::VCrand, {319, 0, 0, 0}},
    {321, "Crandel", "Static", "1", "n/n+1/n+2 Rank Num Time", {}, "0, 1, 3, 5, 6, 8", false, false, false, "n/n+1/n+2 Rank Lane Time", nullptr, nullptr, nullptr, Build::ThreeRows, {0, 1, 0, 1}},
    {322, "vCrandLED", "Static", "1", "n/n+1/n+2 Rank Num Time", {}, "0, 1, 3, 5, 6, 8", false, false, false, "n/n+1/n+2 Rank Lane Time", nullptr, nullptr, nullptr, Build::VCrand, {321, 0, 0, 0}},
    {323, "Longines", "Dynamic", "1", "Running Time", {}, "0, 1, 2, 4, 7, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {324, "Omega Tl5005", "Dynamic", "1", "Running Time", {}, "0, 1, 2, 4, 7, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {325, "Gemini", "Dynamic", "1", "Running Time", {}, "0, 1, 2, 4, 7, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
    {326, "Telecron", "Dynamic", "1", "Running Time", {}, "0, 1, 2, 5, 4, 8", false, false, false, nullptr, nullptr, nullptr, nullptr, Build::Own, {0, 0, 0, 0}},
};
// clang-format on

static_assert(sizeof(CATALOGUE) / sizeof(CATALOGUE[0]) == LAYOUT_COUNT,
              "one descriptor per layout id");

// Turns the comma-separated program column of a row into a list of integers, in the order written
// and with duplicates kept. For example "0, 1, 5, 4, 8" becomes the five numbers 0, 1, 5, 4, 8.
// The text is parsed again on each request, as nothing is cached. A null column, as in rows 95,
// 132, 186 and 212, becomes an empty string and from there an empty list.
QVariantList programList(const char *text)
{
    // The elements are QVariants that hold int, so a receiver that compares entries should compare
    // numbers and not text. If the loop below finds no parts, the list goes back empty, which is
    // still a valid list and not a missing answer.
    QVariantList list;
    // SkipEmptyParts matters for the rows without programs. Splitting an empty string while
    // keeping empty parts gives one empty part, toInt() would read it as 0, and an unused slot
    // would then claim program 0. It also makes a doubled or trailing comma harmless. A part that
    // is not a number still turns into 0, because the success flag of toInt() is not asked for, so
    // the column must hold plain integers.
    for (const QString &part : QString::fromLatin1(text).split(QLatin1Char(','), Qt::SkipEmptyParts))
        list.append(part.trimmed().toInt());
    // The list says which program types the row names and carries no flags. The adjustments for
    // quad skating and for lane programs are made in answer() before this function is reached.
    return list;
}

// %u takes the next name value, %c a track letter and %s a track name (of
// the race's head-to-head program; none without one).
QString fillName(const QString &text, const LayoutDescriptor &layout, const BoardDataSource *race)
{
    // The text is scanned by hand and not handed to a printf-style formatter, because a name may
    // also contain specifiers such as %2.1u that have to survive. A formatter would consume those
    // too and would look for arguments that do not exist here. The output is built up from left to
    // right, so a translation can move a placeholder, but the values are still given out in the
    // order in which the placeholders appear.
    QString filled;
    // This iterator moves forward through the row's name values and is shared by every %u in the
    // text. Rows with {} start with begin() equal to end(), so no %u is replaced for them. The
    // layout is passed by reference and must outlive the call, which holds for rows of the static
    // table.
    auto value = layout.nameValues.begin();
    // Chooses the letter for the first %c. With secondTrack set, a name with a single %c speaks of
    // the second track: "Time %c Track" becomes "Time B Track", while without the flag it becomes
    // "Time A Track". This is how two rows can share one text and still be told apart in a list.
    int track = layout.secondTrack ? 1 : 0;
    // Counts track names separately from track letters. It starts at 0 whatever secondTrack says,
    // so the flag affects %c and has no effect on %s.
    int named = 0;
    // Fetched once for the whole text, whether or not it contains a %s. The shared pointer keeps
    // the two-lane program alive while the loop reads names from it. race is handed on just as
    // answer() received it, which includes null when the question was asked without a race.
    const std::shared_ptr<TwoLanes> lanes = FunctionDisplayboard::twoLaneProgram(race);
    // The index moves one character per round, and each placeholder branch adds one more step for
    // the letter after the percent sign. The bound is the length of the source text, so inserted
    // values are not scanned again: a track name that itself contains "%c" comes out as written.
    for (int i = 0; i < text.size(); ++i) {
        // Looks one character ahead, with a null character standing in at the end of the text.
        // Without the bound, at() would be asked for a position past the last character. The null
        // character matches none of u, c and s, so a percent sign at the very end is copied like
        // ordinary text.
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        // The check against end() is part of the condition, so a %u with no value left falls
        // through to the last branch and stays in the name. The lane name "Time Lane %u-%u" of row
        // 22 shows this: the row has no name values, and the text comes out with both placeholders
        // still in it.
        if (text.at(i) == QLatin1Char('%') && next == QLatin1Char('u') && value != layout.nameValues.end()) {
            // Uses one value and moves on to the next. Row 18 has the values 3 and 4, so "%u&%u
            // Num Time Name" takes 3 at the first placeholder and 4 at the second and becomes "3&4
            // Num Time Name". Row 33 does the same with three values and starts with "4&5&6".
            filled += QString::number(*value++);
            // Steps over the 'u'. Without this the next round would copy the letter, and the name
            // above would read "3u&4u Num Time Name".
            ++i;
        } else if (text.at(i) == QLatin1Char('%') && next == QLatin1Char('c')) {
            // Unlike %u, this placeholder is replaced whether or not the race has two tracks,
            // since the letter comes from a counter and not from the program. A name with %c
            // therefore reads sensibly even when it is asked for without a race.
            filled += trackLetter(track);
            // Each later %c refers to the second track. "%c & %c & Gap" becomes "A & B & Gap". The
            // value is set and not incremented, so it stays within 0 and 1, and a third %c would
            // repeat B. When secondTrack made it start at 1, this changes nothing.
            track = 1;
            ++i;
        } else if (text.at(i) == QLatin1Char('%') && next == QLatin1Char('s')) {
            // Without a two-lane program the placeholder is dropped and nothing takes its place,
            // so "Name %s & %s" keeps just its fixed text, with the blanks and the ampersand. The
            // test sits inside the branch and not in its condition; in the condition it would let
            // the raw "%s" through to the user.
            if (lanes)
                filled += lanes->trackNameOf(named);
            // Moves to the second track's name even when no program supplied the first one. "Name
            // %s & %s" thus asks for track 0 and then for track 1. Like the letter counter it
            // stops at 1, so trackNameOf() gets no index other than 0 or 1 from here.
            named = 1;
            ++i;
        } else {
            // Copies one character. This branch also takes percent signs that start nothing known:
            // in "L%2.1u Rank Time Name" the character after the percent sign is '2', so the sign
            // and then "2.1u" pass through one by one. The finished name still contains the
            // specifier, which isNamedByLayout() can recognise in the table text. A %u that found
            // no value left comes through here too.
            filled += text.at(i);
        }
    }
    // May be empty, namely when the text passed in was empty, as it is for an unused slot without
    // a name. The caller still receives a string in that case.
    return filled;
}

} // namespace

// Uses the layout id directly as the index into the table, with no search. That works because the
// rows stand in id order, from 0 upwards without gaps. The static_assert checks the number of rows
// but not their order, so a new row goes at the end with the next id, and a row that is no longer
// wanted has to stay as a placeholder, as 95 and 132 do. Removing one would shift every later id
// onto its neighbour.
const LayoutDescriptor *descriptorOf(int layoutId)
{
    // Both ends are checked, since the id is a signed int and a negative one would read before the
    // table. The table has 327 rows, so 326 is the last id accepted, while 327 and -1 give null.
    // Callers have to test for null before reading a column.
    if (layoutId < 0 || layoutId >= LAYOUT_COUNT)
        return nullptr;
    // The pointer refers to static, constant data, so it stays valid while the program runs and
    // must not be deleted. A non-null result does not promise filled columns: row 95 has null for
    // its family, kind, elements, name and programs. A row is also returned just as it stands. Row
    // 145 repeats the text of row 20, whose id is its first build number, and a change to one of
    // them does not reach the other.
    return &CATALOGUE[layoutId];
}

// Tells whether a name contains a number specifier that fillName() leaves in place. It works on
// the raw text of a row, and it would also work on a filled name, because these specifiers survive
// filling. name must not be null, as strstr() has no defined result for that, so the null name of
// an unused slot has to be caught beforehand.
bool isNamedByLayout(const char *name)
{
    // Two searches are enough for the texts in the table. "Lane%2.1u RRank Time" matches the first
    // and "L%1.1u-%-2.1u Rank Time" the second. The form %-2.1u is not matched on its own, but in
    // the table it comes after a %1.1u. Plain "%u&%u Lane Time" matches neither and gives false. A
    // row that introduces another width or precision needs its specifier added here.
    return std::strstr(name, "%2.1u") || std::strstr(name, "%1.1u");
}

// Gives the same result whatever it is asked; both parameters are left unnamed because neither is
// read. It therefore has no state and no precondition, and it can be called with any command and
// any number.
QVariant emptyLayout(const DisplayboardCommand &, uint)
{
    // An invalid QVariant means that there is no answer, and answer() uses it in the same sense.
    // It differs from an empty string or an empty list, which are valid values, so callers can
    // tell them apart with isValid().
    return QVariant();
}

// Maps a track index to the letter shown for it. Only 0 gives A, and any other value, a negative
// one included, gives B, so the function has no failing input. fillName() passes 0 or 1. Because
// the letters are fixed here, a name that contains %c reads the same for every race.
QChar trackLetter(int track)
{
    // The two-track programs keep no letters of their own yet.
    return track == 0 ? QLatin1Char('A') : QLatin1Char('B');
}

// Tells whether a query code is one that answer() has a case for. The six codes here match the six
// named cases of the switch in answer(), and the two lists need to be changed together. A code
// added just here would be accepted and then end in the default case, and one added just there
// would be turned away by a caller that asks this first.
bool isCatalogueQuery(int code)
{
    // Looks at the code and nothing else. A true result is no promise of a value: answer() still
    // returns an invalid QVariant for an unknown layout id, for a command with a non-zero group,
    // and for QUERY_TAG on layouts other than 220 and 221.
    return code == LayoutQuery::FAMILY || code == LayoutQuery::BOARD_NUMBER || code == LayoutQuery::KIND
        || code == LayoutQuery::NAME || code == LayoutQuery::PROGRAM_TYPES || code == QUERY_TAG;
}

// Answers one question about one layout. Family, elements and kind come straight from the row,
// apart from one exception for the family, while the name and the program list also depend on what
// the race's program can do. race may be null, and the question is then answered for program type
// -1. An invalid QVariant means no answer, whereas an unused slot can give a valid but empty
// string or list.
QVariant answer(int layoutId, const DisplayboardCommand &command, const BoardDataSource *race)
{
    // The row is looked up first, because everything below reads from it. It is borrowed from the
    // static table and is not changed here.
    const LayoutDescriptor *const layout = descriptorOf(layoutId);
    // The null test has to come first, since each case below dereferences the row. The group test
    // limits the answers to group 0: the same code sent with any other group gets an invalid
    // QVariant, even where the layout exists and isCatalogueQuery() accepts the code.
    if (!layout || command.group != 0)
        return QVariant();
    // Without a race the type is -1, a value that does not occur in the program column of any row.
    // The type is kept in a variable because it is used twice: to find the capabilities on the
    // next line, and as the single entry of the list that lane programs get for a swimmingOnly
    // row.
    const int program = race ? race->programType() : -1;
    // The cases below ask what the program can do and do not compare type numbers, so a new
    // program type needs no change in this function. These answers also guard race: countsPoints()
    // and isQuadSkating() dereference it, and they run only after runsStopwatch() or
    // decidesTrackByLaps() has said yes. For type -1 both must therefore say no, or a question
    // without a race would reach a null pointer.
    const BoardProgram &answers = BoardProgram::of(program);
    // Each case returns, so none falls through into the next, and nothing after the switch is
    // needed. A new case has to return as well.
    switch (command.code) {
    // The override depends on the board type in the command and not on the race. Layout 220
    // answers vCrandLED for types 13 and 15, and with type 14 it gives the Crandel of its row.
    // Layout 309 changes for type 13 alone, so type 15 still gets Crandel there. Layout 221 is
    // also named Penalty but has no override and stays Nixel. The test comes first because the
    // return below it would otherwise end the case.
    case LayoutQuery::FAMILY:
        // The penalty layouts name the LED family they are asked for.
        if ((layout->id == 220 && (command.displayboardType == 13 || command.displayboardType == 15))
            || (layout->id == 309 && command.displayboardType == 13))
            return QStringLiteral("vCrandLED");
        // For a row without a family, such as 95 or 132, fromLatin1() makes a null string from the
        // null pointer, and the caller gets a valid QVariant with empty text. Rows 186 and 212 do
        // have a family although their other text columns are null, so a family alone does not
        // show that a layout is usable.
        return QString::fromLatin1(layout->family);
    // The answer is the elements column as text, not as a number. Some rows write it with a
    // leading blank, for example " 2" in row 41, while row 263 has "2" for the same kind of
    // layout. The blank is passed on unchanged, so a comparison of strings treats the two as
    // different, whereas a conversion with toInt() gives 2 for both.
    case LayoutQuery::BOARD_NUMBER:
        return QString::fromLatin1(layout->elements);
    // In the filled rows the column reads either "Static" or "Dynamic". For the unused slots 95,
    // 132, 186 and 212 it is null and is returned as an empty string. The text goes out
    // untranslated, unlike the name below, so a receiver can compare it with the fixed English
    // words.
    case LayoutQuery::KIND:
        return QString::fromLatin1(layout->kind);
    // The name is the one column with alternatives. At most one of them replaces the ordinary
    // name, and the first that fits wins. Each test needs two things, a program with the matching
    // ability and a row that has the matching text. If the text is missing, the search goes on to
    // the next test, so a lane program can still get a two-track name when it also races two
    // tracks and the row has no lane name.
    case LayoutQuery::NAME: {
        // Starts with the ordinary name, which remains if no alternative fits. In the unused slots
        // it is null, and since those rows have no alternative names either, null is then passed
        // on to translate(), which returns an empty string for it.
        const char *name = layout->name;
        // Lanes are tested before tracks, and that decides rows which have both texts. Row 84 has
        // "Rank Lane Time" and "Rank Num Time %c": a program that shows lanes gets the first, and
        // one that races two tracks without showing lanes gets the second, filled as "Rank Num
        // Time A". The points name comes last, and its call to countsPoints() is the last
        // condition, so the race is not asked unless the result matters.
        if (answers.showsLanes() && layout->swimmingName)
            name = layout->swimmingName;
        else if (answers.racesTwoTracks() && layout->twoTrackName)
            name = layout->twoTrackName;
        else if (answers.showsPenalties() && layout->showJumpingName)
            name = layout->showJumpingName;
        else if (answers.runsStopwatch() && layout->pointsStopwatchName && countsPoints(race))
            name = layout->pointsStopwatchName;
        // Translation comes before filling, because the lookup key is the exact table text with
        // its placeholders. Filled first, "1&2 Num Time Name" and "3&4 Num Time Name" would each
        // need an entry of their own. Changing a text in the table, even by a blank, or renaming
        // the context loses the existing translation, and the English text is shown. A translation
        // has to keep the same %u, %c and %s marks, as fillName() works on the translated text.
        return fillName(QCoreApplication::translate("AvailableDisplayboards", name), *layout, race);
    }
    // Three outcomes are tried in order: no programs at all, just the current program, or the list
    // written in the row. The order matters for a row with both flags set, because the quad
    // skating test can then rule the layout out before the lane test offers it. All three give a
    // valid QVariant that holds a list, so a caller can read the result as a list without checking
    // first.
    case LayoutQuery::PROGRAM_TYPES:
        // An empty list means that the layout is offered for no program while the race is set to
        // quad skating. Once the setting is changed, the same question gives the row's list again,
        // since the race is asked each time. isQuadSkating() is the last condition for the same
        // reason as countsPoints() above: it dereferences race, and the two cheaper tests rule out
        // most cases before it.
        if (answers.decidesTrackByLaps() && layout->notInQuadSkating && isQuadSkating(race))
            return QVariantList();
        // A lane program gets a list with its own type as the single entry, even if the row's
        // column does not mention it. If that type were 5 and the column read "3, 6", the answer
        // would be just 5. The flag does not hide the layout from other programs: when the program
        // shows no lanes, this test fails and the column is returned as written.
        if (answers.showsLanes() && layout->swimmingOnly)
            return QVariantList{program};
        // The ordinary case. The list does not depend on the race, so it can contain types other
        // than the current one, and the caller has to look for its own type in it. For an unused
        // slot the list is empty.
        return programList(layout->programs);
    // Matches on the id of the row itself. Rows 215 and 286 are also named Penalty and carry 220
    // and 221 as their first build number, but they get no tag, because that number is not looked
    // at here.
    case QUERY_TAG:
        // This literal and the one for 221 differ in their last character, so take care not to
        // swap them. They are returned as plain text, without translation, and do not depend on
        // the race or on the board type, unlike the family of layout 220.
        if (layout->id == 220)
            return QStringLiteral("_bd_visual7C");
        if (layout->id == 221)
            return QStringLiteral("_bd_visual7D");
        // For every other layout the code is known but there is nothing to say, so the result is
        // invalid and not an empty string. A caller can use this to tell a layout without a tag
        // from one that has a tag.
        return QVariant();
    // Reached for codes that isCatalogueQuery() rejects. Asking without that check first is
    // therefore possible: the caller gets an invalid QVariant, the same as for an unknown layout
    // or a non-zero group, and cannot tell these three cases apart from the result.
    default:
        return QVariant();
    }
}

} // namespace LayoutCatalogue
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

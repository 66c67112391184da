#pragma once
// The names a layout's description may give to a running-time refresh or a
// writer, and the member of the displayboard classes that each one is. A
// layout calls the member; it adds no alias. A name that has no member below
// is built once, in a file named for it, by the first layout that needs it.
// "likely" marks a match read from what both draw; check it against the
// layout before relying on it.
//
// Running-time refreshes (AvailableDisplayboards::runningTimePageN):
//
//   runningTimeTick                   1   column 0, 9 characters
//   secondTrackRunningTimeTick        2   as 1 for group 1 (timer 10)
//   numberTimeTick                    7   column 4 (column 3 at hundredths);
//                                         3 for group 1 (timer 10)
//   secondLineRunningTimeTick         4   column 9, 9 characters
//   rankNumberTimeTick                5   "    %4.1u " then page 4
//   letteredRankTimeTick              6   "R   N%3.1u" / "R   L%3.1u" then 4
//   numberTimePenaltyTick             8   time column 4, penalty column 12
//   lapTimeTick                      13   likely: the stopwatch's own time
//   vNixPixNumberTimeTick            14   board type 10
//   vNixNarrowRunningTimeTick        15   board type 15
//   pointTimeTick                    16   "%2d" points, time at column 3
//   nixelWideNumberTimeTick          17   column 3
//   algeSecondTrackRunningTimeTick   18
//   algeRunningTimeTick              19
//   osm6RunningTimeTick              23
//   crandelNameTimeTick              24   x 10, y 24i+12, font 2
//   crandelSecondTrackNameTimeTick   25   as 24 for group 1
//   timeToBeatTick                   28   leader row, then the time column
//   nextToBeatTick                   29   row to beat, then x 42 font 2
//   splitTimeTick                    30   x 42, font 2, width 48
//   crandelRankTimeTick,
//   crandelRankNameTimeTick4         32   x 90, font 4, width 90
//   graphicRunningTimeTick           33   x 0, font 4
//   crandelTimePenaltiesTick         35   x 54 and x 147
//   graphicTimeTick4                 36   likely: x 0, font 4, width 90
//   bigTimeTick                      38   x 114, font 4, width 95
//   nextToBeatBigTick                39   rank lines in font 4, no time
//   crandelTimePenaltyTick           40   x 50 and x 150
//   graphicPenaltyTick               41   asks code 47 for "_bd_visual7C"
//   wideRankTimeTick                 42   x 180, font 6, width 90
//   crandelRankNameTimeTick6         43   x 90, font 6, width 90
//   graphicTimeTick6                 44   likely: as 36 with font 6
//   crandelTimeSplitLapTick          45   x 12, font 1
//   crandelTimePrevNextTick          48   likely: rows, then x 42 font 1
//   lastArrivedTimeTick              49   x 42, font 1, width 48
//   geminiRunningTimeTick            50
//   tavixRunningTimeTick             51
//   hl975RunningTimeTick             52
//   longinesRunningTimeTick          53
//   omegaRunningTimeTick             54
//   nixelTwoTrackTimesTick           57   Nixel rows of the two tracks
//   crandelTwoTrackGapTick           59   two tracks at x 10, font 1
//   twoTrackTimesTick                61   two-lane rows, form 4
//   twoTrackWinnerTick               62   two-lane row 1, red track
//   secondTrackWinnerTick            63   two-lane row 1, blue track
//   telecronRunningTimeTick          65
//
// Not matched yet (their layouts decide): gapRunningGapTick,
// crandelTwoTrackNamesTick, crandelSwimmingTimeTick, previousInRankTick,
// nextInRankTick, swimmingRankingTick, algeTimeLineTick, algeRankLinesTick,
// algeSpeedTrackTick, algeGapTick, algeLaneRankingTick,
// dualLaneWideGraphicTick, dualLaneTick, crandelLaneRowTick, placeBoardTick,
// placeBoardNarrowTick; of the writers algeLaneRankLine, algeWriteTimeLine,
// algeWriteRankPenaltyLines, tavixWriteTime, tavixClear, resolveRankAndRows.
//
// Writers and helpers:
//
//   vCrandLedVariant        FunctionDisplayboard::ledVCrandWrapper
//   vNixLedVariant          FunctionDisplayboard::ledVNixWrapper
//   osm6WriteLine           writeBoardType4Line
//   osm6ClearLine           blankBoardType4LaneDigit
//   osm6WriteResult         writeBoardType4NumberRanking
//   algeWriteLine           writeBoardType4TimeLine
//   algeClearLine           writeBoardType4LineLetter
//   algeLaneClearLine       writeBoardType4Lane
//   algeClearSpeedBoard     blankBoardType4Line
//   algeGapShow             drawGapRunningGap
//   geminiClear             clearBoardType4Screen
//   geminiWriteTime         writeGeminiTime
//   hl975WriteTime          writeHl975Time        hl975Clear     clearHl975
//   longinesWriteTime       writeLonginesTime     longinesClear  clearLonginesDisplay
//   omegaWriteTime          writeOmegaTime        omegaClear     clearOmegaDisplay
//   telecronWriteTime       writeTelecronTime     telecronClear  clearTelecronTime
//   drawTwoTrackResult      drawTwoLaneResult
//   drawTwoTrackGap         drawTwoLaneTimes (likely)
//   drawNumberTimeRow       drawLapCounter
//   dualLaneClear           clearRowByType
//   dualLaneDrawTime        writeRunningTime
//   markLinesUsed           invalidateRowNames
//   spotOnOff               sendSpotCommand
//   sendAutoConfigStart     sendAutoConfigMode
//   sendAutoConfigParams    sendAutoConfigSpeed
//
// Board texts, for every layout:
//  - Board text is Latin-1 bytes end to end: 0xFD, 0xFE and 0xFF stay one
//    byte in any locale. Write bytes, never UTF-8.
//  - A translated printf format goes through
//    FunctionDisplayboard::boardFormat(context, source): the translation is
//    used only when its conversions match the source's, else the source.
//    Fill it with BoardLine::format(width, format, ...) for a text, or hand
//    it to writeLine, drawGraphicText or drawGraphicTextInTextUnits, whose
//    formats are filled by BoardFormat::fill.
//  - Names and other outside text are arguments ("%s"), never formats.

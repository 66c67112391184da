#pragma once
// Names and numbers shared by the event queries (eventsdal*.cpp).

#include "entities/vek3enum.h"

#include <QString>
#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {
namespace EventsQuery {

inline const QString COLUMN_ID_EVENT = QStringLiteral("Events.idEvent");
inline const QString COLUMN_ID_RACE = QStringLiteral("Events.idRace");
inline const QString COLUMN_ROW_INDEX = QStringLiteral("Events.RowIndex");
inline const QString COLUMN_BIB_NUMBER = QStringLiteral("Events.BibNumber");
inline const QString COLUMN_RUN = QStringLiteral("Events.Run");
inline const QString COLUMN_LOGICAL_CHANNEL = QStringLiteral("Events.LogicalChannel");
inline const QString COLUMN_PHYSICAL_CHANNEL = QStringLiteral("Events.PhysicalChannel");
inline const QString COLUMN_FLAG = QStringLiteral("Events.Flag");
inline const QString COLUMN_AUX = QStringLiteral("Events.Aux");
inline const QString COLUMN_AUX2 = QStringLiteral("Events.Aux2");

inline const QString PARAM_ID_RACE = QStringLiteral(":idRace");
inline const QString PARAM_RUN = QStringLiteral(":run");
inline const QString PARAM_BIB_NUMBER = QStringLiteral(":bibNumber");
inline const QString PARAM_LOGICAL_CHANNEL = QStringLiteral(":logicalChannel");
inline const QString PARAM_NANDBIT = QStringLiteral(":nandbit");
inline const QString PARAM_ANDBIT = QStringLiteral(":andbit");

// Flag bits: annulled 32, did not start 128, skipped 32768, forerunner
// 524288, used forerunner 1048576.
constexpr qint64 FORERUNNER_FLAG = 524288;
// Annulled, skipped, forerunner and used forerunner: not a valid passage.
constexpr qint64 INVALID_PASSAGE_MASK = 1605664;
// Annulled, did not start, skipped and used forerunner: not a valid start.
constexpr qint64 INVALID_START_MASK = 1081504;
// Annulled, skipped and used forerunner: not a valid stop.
constexpr qint64 INVALID_STOP_MASK = 1081376;

constexpr qint64 START_CHANNEL = UI::Vek3Enum::QSTART;
constexpr qint64 STOP_CHANNEL = UI::Vek3Enum::QSTOP;
// Start and laps lie at or below it; aux and the special channels above.
constexpr qint64 MAX_LAP_CHANNEL = UI::Vek3Enum::QMAX_LAP_NUMBER;
constexpr int NO_LOGICAL_CHANNEL = UI::Vek3Enum::QNO_LOGICAL_CHANNEL;

} // namespace EventsQuery
} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo

#pragma once
// Logging category of the training-light program and its worker ("dravo.traininglight").

#include <QLoggingCategory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

Q_DECLARE_LOGGING_CATEGORY(lcTrainingLight)

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

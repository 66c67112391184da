#include "reports/pdfreport.h"

#include "app/application.h"
#include "entities/race.h"
#include "entities/wenloexception.h"
#include "models/athleteslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "race/runningrace.h"
#include "reports/exportrow.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace PdfReport {

namespace {
// The lap groups a report table shows at most.
constexpr int MAX_REPORT_LAPS = 4;
} // namespace

PageTexts pageTexts(const RunningRace &race)
{
    PageTexts texts;
    const QSharedPointer<Application> application = applicationPointer;
    if (const auto entity = race.race()) {
        texts.raceName = entity->getRaceName();
        // A race without a date is still reported: the field stays empty.
        const boost::optional<QDateTime> date = entity->getRaceDate();
        if (date && date->isValid() && application)
            texts.raceDate = date->toString(application->dateFormatString());
    }
    texts.deviceName = QCoreApplication::applicationName();
    if (application) {
        texts.serialNumber = application->getSerialNumber();
        texts.version = application->getVersionNumber(false);
    }
    return texts;
}

int reportLaps(const RunningRace &race)
{
    return race.eventsModel ? std::min(std::max(race.eventsModel->getMaxLapNumber(), 0), MAX_REPORT_LAPS) : 0;
}

bool hasAthletes(const RunningRace &race)
{
    return race.athletesModel && race.athletesModel->rowCount() > 0;
}

int linesPerRow(const RunningRace &race, int laps, bool infoLine)
{
    int lines = laps > 0 || infoLine ? 2 : 1;
    // A lap block's average speed, and its lap's under the lap time.
    if (race.isExistAverageSpeedLength())
        lines += laps > 0 ? 2 : 1;
    // The radio speed is the last line of every block.
    if (race.isExistRadioSpeedLength())
        ++lines;
    return lines;
}

QVariant valueOf(const ExportRow &row, const char *role)
{
    const QString text = row.text(role);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

boost::optional<int> optionalInt(const ExportRow &row, const char *role)
{
    bool ok = false;
    const int value = row.text(role).toInt(&ok);
    return ok ? boost::optional<int>(value) : boost::none;
}

bool guarded(const char *function, const QString &path, const std::function<bool(bool &opened)> &report)
{
    bool opened = false;
    try {
        return report(opened);
    } catch (const std::exception &error) {
        Exceptions::inlineExceptionHandler(error.what(), function, __FILE__, __LINE__);
    }
    // Half a report is no report: the form says it failed, and no file
    // looks like one.
    if (opened)
        QFile::remove(path);
    return false;
}

} // namespace PdfReport
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

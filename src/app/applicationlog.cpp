// The Application's log commands: the handler installation, the log switch,
// copying and resetting the log file.

#include "app/application.h"

#include "app/logmessagehandler.h"
#include "app/utils.h"
#include "entities/wenloexception.h"

#include <QCoreApplication>
#include <QDir>
#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QFileInfo>
#include <QStringList>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const char *const PROPERTY_LOGFILE = "LOGFILE";
const char *const PROPERTY_LOGFILE_ENABLED = "LOGFILE_ENABLED";
const QString SYSLOG_FILES = QStringLiteral("syslog*");

QString logFilePath()
{
    return QCoreApplication::instance()->property(PROPERTY_LOGFILE).toString();
}

const char *const LOG_SWITCH_WATCH = "logSwitchWatch";

// The switch is the application object's property, which anyone may set: the
// next message must see it, however it was set.
class LogSwitchWatch : public QObject
{
public:
    explicit LogSwitchWatch(Application &app)
        : QObject(&app)
        , m_app(app)
        , m_announced(app.isLogEnabled())
    {
        setObjectName(QLatin1String(LOG_SWITCH_WATCH));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::DynamicPropertyChange &&
            static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == PROPERTY_LOGFILE_ENABLED) {
            const bool enabled = m_app.isLogEnabled();
            setLogFileEnabled(enabled);
            if (enabled != m_announced) {
                m_announced = enabled;
                emit m_app.isLogEnabledChanged();
            }
        }
        return false;
    }

private:
    Application &m_app;
    bool m_announced;
};

} // namespace

void Application::installMessageHandler()
{
    installLogMessageHandler(logFilePath(), isLogEnabled());
    if (!findChild<QObject *>(QLatin1String(LOG_SWITCH_WATCH), Qt::FindDirectChildrenOnly))
        QCoreApplication::instance()->installEventFilter(new LogSwitchWatch(*this));
}

bool Application::isLogEnabled() const
{
    const QVariant enabled = QCoreApplication::instance()->property(PROPERTY_LOGFILE_ENABLED);
    return enabled.isValid() && enabled.toBool();
}

// Not saved: every start begins with logging enabled.
void Application::setIsLogEnabled(bool value)
{
    const QVariant enabled = QCoreApplication::instance()->property(PROPERTY_LOGFILE_ENABLED);
    if (enabled.isValid() && enabled.toBool() == value)
        return;
    QCoreApplication::instance()->setProperty(PROPERTY_LOGFILE_ENABLED, value);
    // Once the handler is installed, its watch follows the change.
    if (!findChild<QObject *>(QLatin1String(LOG_SWITCH_WATCH), Qt::FindDirectChildrenOnly)) {
        setLogFileEnabled(value);
        emit isLogEnabledChanged();
    }
}

bool Application::copyLogFile(const QString &destFileName)
{
    try {
        const QString source = logFilePath();
        bool result = Utils::copyFile(source, destFileName);

        const QDir sourceFolder = QFileInfo(source).dir();
        const QString destFolder = QFileInfo(destFileName).path();
        const QStringList syslogs = sourceFolder.entryList({SYSLOG_FILES}, QDir::Files, QDir::Unsorted);
        for (const QString &name : syslogs) {
            if (!Utils::copyFile(sourceFolder.filePath(name), destFolder + QLatin1Char('/') + name))
                result = false;
        }

        rememberExportDirectory(destFileName);
        return result;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::Application::copyLogFile", __FILE__, __LINE__);
        return false;
    }
}

void Application::resetLogFile()
{
    try {
        removeLogFile(logFilePath());
    } catch (...) {
        // Nothing to report: the next message creates the file again.
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

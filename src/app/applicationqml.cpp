// The Application's own QML helpers: the wait overlay, the timed message
// box, the version and build date, screens, radio channels, channel names,
// the last race, UUIDs, generated timing inputs and the plain member
// properties.

#include "app/application.h"

#include "app/applogging.h"
#include "app/utils.h"
#include "app/versionstring.h"
#include "biz/racesfilesystemlistmodel.h"

#include <QDate>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Gives QML the wait overlay, the message box, build and screen data, channel lists, the last race
// and a few properties. The overlay calls emit a signal and then let events run until the window
// has painted, so other handlers can run inside them. The last-race lookup is more than a read: a
// remembered path that leads to no race is cleared and the change is signalled. The setters signal
// only real changes.
constexpr unsigned long WAIT_PLEASE_PAINT_MS = 50;
const QString BUILD_DATE_FORMAT = QStringLiteral("yyyy-MM-dd");

// Both ends of each range count: 8 and 16 are offered, 9 to 15 are not, and neither are 0 or
// negative numbers.
bool isOfferedChannel(int channel)
{
    return (channel >= 1 && channel <= 8) || (channel >= 16 && channel <= 23) || (channel >= 176 && channel <= 191)
        || (channel >= 272 && channel <= 544);
}

// The overlay shows once the window has drawn a frame after its change: on
// the GUI thread the pause ends with that frame. A window that draws none
// (hidden, nothing changed) and any other thread get the whole pause.
void waitForOverlayPaint(const Application &application)
{
    QQuickWindow *window = application.getMainWindow();
    if (!window || !window->isExposed() || QThread::currentThread() != application.thread()) {
        Utils::processEvents(WAIT_PLEASE_PAINT_MS, 0);
        return;
    }
    // The loop dispatches all pending events, not just painting, so a slot may run here and change
    // the application's state before the caller goes on.
    QEventLoop painted;
    // frameSwapped may come from the scene graph's render thread. The loop object lives on this
    // thread, so its quit is then queued here and ends exec from the right thread.
    QObject::connect(window, &QQuickWindow::frameSwapped, &painted, &QEventLoop::quit);
    // Upper bound of 50 ms in case no frame comes. With the loop object as context, a timer that
    // fires after the function has returned does nothing.
    QTimer::singleShot(int(WAIT_PLEASE_PAINT_MS), &painted, &QEventLoop::quit);
    painted.exec();
}

} // namespace

void Application::showWaitPlease(bool showEsc, bool showGauge)
{
    // The overlay never offers the escape button.
    Q_UNUSED(showEsc)
    emit waitPleaseChanged(true, false, showGauge);
    // The signal alone paints nothing. Without this pause, a caller that goes straight on to long
    // work on the GUI thread would block it before the overlay appears.
    waitForOverlayPaint(*this);
}

void Application::showInfo1WaitPlease(const QString &message)
{
    emit info1WaitPleaseChanged(message);
}

void Application::showInfo2WaitPlease(const QString &message)
{
    emit info2WaitPleaseChanged(message);
}

void Application::hideWaitPlease()
{
    emit waitPleaseChanged(false, false, false);
    waitForOverlayPaint(*this);
}

void Application::onShowMessageBox(const QString &text, int timeout)
{
    m_messageBox.show(text, timeout);
}

QString Application::generateGUID()
{
    // Random UUID as 36 characters with hyphens and without braces; addFirmwareRow also uses it as
    // a row's id.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString Application::getAppBuildDate()
{
    // The build string is parsed with the fixed format and shown in the application's own date
    // format. Text that does not parse gives an empty string, not a wrong date.
    const QDate date = QDate::fromString(BizHW::getBuildDateString(), BUILD_DATE_FORMAT);
    return date.isValid() ? date.toString(dateFormatString()) : QString();
}

QString Application::getSerialNumber()
{
    return QString();
}

QString Application::getHostname()
{
    return QString();
}

QString Application::getOsBuildDate()
{
    return QString();
}

QString Application::getTuFPGAVersionNumber()
{
    return QString();
}

int Application::getMaxScreenWidth()
{
    // The result is the rightmost edge of the desktop, not the widest screen: two screens of 1920
    // side by side give 3840. It stays 0 with no screen.
    int right = 0;
    for (const QScreen *screen : QGuiApplication::screens())
        right = qMax(right, screen->geometry().x() + screen->geometry().width());
    return right;
}

int Application::getRadioChannelBit(uint index)
{
    // The index wraps at 32, which keeps the shift in range: with a mask of 5 (binary 101),
    // indexes 0 and 2 give 1, index 1 gives 0, and index 34 gives 1 like index 2.
    return static_cast<int>((m_radioChannel >> (index % 32)) & 1u);
}

QVariantList Application::getPhysicalChannelStrings()
{
    QVariantList channels;
    for (auto it = m_physicalChannelNames.cbegin(); it != m_physicalChannelNames.cend(); ++it) {
        // A channel needs both a name and a place in the offered ranges; a named channel 9 is left
        // out.
        if (it.value().isEmpty() || !isOfferedChannel(it.key()))
            continue;
        QVariantMap entry;
        // The number goes out as text, so QML code has to convert it before comparing it with a
        // numeric channel.
        entry.insert(QStringLiteral("Key"), QString::number(it.key()));
        entry.insert(QStringLiteral("Value"), it.value());
        channels.append(entry);
    }
    return channels;
}

void Application::generateEvent(uint logicalChannel, uint physicalChannel)
{
    m_parts.generateEvent(logicalChannel, physicalChannel);
}

QJSValue Application::getLastRace()
{
    if (m_lastRaceDB.isEmpty())
        return QJSValue(QJSValue::UndefinedValue);
    if (!QFileInfo::exists(m_lastRaceDB)) {
        m_lastRaceDB.clear();
        emit lastRaceDBChanged();
        return QJSValue(QJSValue::UndefinedValue);
    }
    if (m_racesFileSystemListModel && m_engine) {
        for (int row = 0; row < m_racesFileSystemListModel->rowCount(); ++row) {
            // The paths are compared as plain text, so another spelling of the same file does not
            // match.
            if (m_racesFileSystemListModel->data(row, Biz::RacesFileSystemListModel::PathRole).toString()
                == m_lastRaceDB)
                return m_racesFileSystemListModel->get(row, m_engine->newObject());
        }
    }
    // Reached when no row has the path, and also without a model or an engine. The path is
    // forgotten, so a later call returns at the first check.
    m_lastRaceDB.clear();
    emit lastRaceDBChanged();
    return QJSValue(QJSValue::UndefinedValue);
}

void Application::setIsCompleted(bool value)
{
    // Setting the same value again emits nothing, which keeps bindings from being evaluated
    // needlessly. The setters below follow the same rule.
    if (m_isCompleted == value)
        return;
    m_isCompleted = value;
    emit isCompletedChanged();
}

void Application::setCurrentNetworkInterface(const QString &value)
{
    if (m_currentNetworkInterface == value)
        return;
    m_currentNetworkInterface = value;
    emit currentNetworkInterfaceChanged();
}

void Application::setShowCPUTemperature(bool value)
{
    if (m_showCPUTemperature == value)
        return;
    m_showCPUTemperature = value;
    emit showCPUTemperatureChanged();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

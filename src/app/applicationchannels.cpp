// Application: the raw-event buffers, the message queues, the channel map and
// names, and the radio notices that name a channel.

#include "app/application.h"

#include "app/physicalchannelnames.h"
#include "app/utils.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString RADIO_NOTICE_COLOR = QStringLiteral("#d29730");
constexpr int RADIO_NOTICE_MS = 3000;

} // namespace

// The range test runs before the cast, because -1 turned into size_t would become a huge index.
// Callers get null for a bad index and otherwise a pointer into the Application's own array, which
// they must not delete.
ControlQueue *Application::controlQueue(int index)
{
    return index >= 0 && index < CONTROL_QUEUE_COUNT ? &m_controlQueues[static_cast<std::size_t>(index)] : nullptr;
}

MessageQueue *Application::messageQueue(int index)
{
    return index >= 0 && index < MESSAGE_QUEUE_COUNT ? &m_messageQueues[static_cast<std::size_t>(index)] : nullptr;
}

RawEventsListModel *Application::getRawEventsModel(int index) const
{
    // A valid index can still give null: the slots stay null until buildRawEventBuffers fills
    // them, and without an installed part that step does nothing.
    return index >= 0 && index < RAW_EVENTS_BUFFER_COUNT ? m_held.rawEventsModels[static_cast<std::size_t>(index)]
                                                         : nullptr;
}

// Meant to run once, with m_rootContext already set: a second call would connect both lambdas
// again, and each radio signal would then call showRadioNotice twice.
void Application::initChannelsAndBuffers()
{
    m_parts.buildRawEventBuffers(*this, m_held, *m_rootContext);
    Utils::resetPhysic2LogicMap(m_physic2LogicMap);
    m_physicalChannelNames = buildPhysicalChannelNames();

    connect(this, &Application::radioInterruptedEvent, this, [this](uint physicalChannel) {
        // QT_TR_NOOP only marks the text for extraction; showRadioNotice translates it when the
        // signal arrives, so the notice follows the language loaded at that moment.
        showRadioNotice(QT_TR_NOOP("!!!ATTENTION Radio %1 INTERRUPTED!!"), physicalChannel);
    });
    connect(this, &Application::radioLowBatteryEvent, this, [this](uint physicalChannel) {
        showRadioNotice(QT_TR_NOOP("Radio %1 in low battery"), physicalChannel);
    });
}

void Application::showRadioNotice(const char *text, uint physicalChannel)
{
    Utils::showInfoMessage(tr(text).arg(physicalChannelName(static_cast<int>(physicalChannel))), RADIO_NOTICE_MS,
                           RADIO_NOTICE_COLOR);
}

void Application::deleteVars()
{
    // Closing leaves the queue objects in place as members, so pointers from messageQueue stay
    // valid; the control queues are not touched.
    for (MessageQueue &queue : m_messageQueues)
        queue.close();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

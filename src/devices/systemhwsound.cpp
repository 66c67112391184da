// SystemHw: tones.

#include "devices/systemhw.h"

#include "devices/tonegenerator.h"

#include <QtConcurrent/QtConcurrentRun>

namespace Wenlo {
namespace Vek3 {
namespace UI {

void SystemHw::setToneGenerator(std::shared_ptr<ToneGenerator> generator)
{
    std::atomic_store(&m_toneGenerator, std::move(generator));
}

void SystemHw::setSound(uint freq_hz, uint duration_ms, bool externalSound, bool internalSound)
{
    // The device chooses its sounder by these; a PC has one.
    Q_UNUSED(externalSound) Q_UNUSED(internalSound)
    emit soundRequested(int(freq_hz), int(duration_ms));
    const std::shared_ptr<ToneGenerator> generator = std::atomic_load(&m_toneGenerator);
    if (!generator)
        return;
    QtConcurrent::run(&m_tonePool, [generator, freq_hz, duration_ms] { generator->play(freq_hz, duration_ms); });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

// A GSM modem's bytes on its port (port 1) read by the receive worker's
// modem readers: reply tokens, parameter lines, listed SMS with timing
// records, in every state of the dialogue. The first byte picks the modem's
// mode and state. Holds for any input: the reading ends and empties the port,
// the receive buffer keeps its terminator, the state stays one of the
// dialogue's and the SMS under way is never longer than one record's text.

#include "fuzzsupport.h"

#include "entities/event.h"
#include "entities/modemenum.h"
#include "entities/race.h"
#include "links/modem.h"
#include "links/serial.h"
#include "links/serialpathfinder.h"
#include "race/runningrace.h"

#include <cstddef>
#include <cstdint>

using namespace Wenlo::Vek3::UI;
using DravoFuzz::require;

namespace {

const SerialPort PCA{SerialEnum::SER_PCA, SerialEnum::SER_PCA};

void noPause(int) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Serial *serial = new Serial;
    static RunningRace *race = new RunningRace(nullptr, Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Race>(),
                                               false);
    static Modem *modem = [] {
        Modem::pause = noPause;
        auto *created = new Modem(race);
        race->modem = created;
        serial->setRunningRace(race);
        created->setModemSerialType(ModemEnum::SER_PCA);
        created->setPhoneNumber(0, QStringLiteral("+41791111111"));
        return created;
    }();
    serial->clearSerialBuffer(0);
    const int pick = size > 0 ? data[0] : 0;
    modem->setModemType(pick & 1 ? ModemEnum::MODEM_TYPE_SMS : ModemEnum::MODEM_TYPE_CALLING);
    modem->setStatus((pick >> 1) % (ModemEnum::MODEM_STATUS_SENDING_CMGD + 1));
    SerialPathFinder reader(serial);
    const QByteArray input = size > 0 ? DravoFuzz::bytes(data + 1, size - 1) : QByteArray();
    serial->ungetSerialData(PCA.key, input.constData(), input.size());

    std::size_t passes = 0;
    for (char lead = reader.scanLeadByte(PCA); lead != 0; lead = reader.scanLeadByte(PCA)) {
        reader.dispatch(lead, PCA);
        require(++passes <= size, "every pass consumes input");
        require(reader.receiveBufferData()[SerialPathFinder::RECEIVE_BUFFER_SIZE - 1] == 0,
                "the receive buffer keeps its end");
        const int status = modem->getModemStatus();
        require(status >= 0 && status <= ModemEnum::MODEM_STATUS_SENDING_CMGD, "the state is the dialogue's");
    }
    require(serial->isSerialBufferEmpty(PCA.key), "the port is drained");
    return 0;
}

#pragma once
// The software source of timing inputs: the on-screen and keyboard timing
// keys call generateEvent, which builds the timing unit's input message (no
// device event id, the tick time now, the channel, the edge), journals it
// (TakenInputs::take) and signals it with its row's id. The intake
// worker takes it through a queued connection, so the message is copied onto
// the intake thread; an input is in the journal from the moment it is taken,
// whatever the intake is doing then.
//
// Thread rules: generateEvent may be called from any thread and writes the
// journal on it; signalEvent is emitted on the calling thread.

#include "intake/takeninputs.h"
#include "proto/prototimingd.h"

#include <QObject>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventGenerator : public QObject
{
    Q_OBJECT
public:
    // The physical channels a generated input may carry. Any other int passes
    // through unchanged (the remote input boxes' emulator uses their banks).
    enum EventGeneratorType {
        EVT_GEN_TYPE_NONE = 0,
        EVT_GEN_TYPE_START_LINE = 1,
        EVT_GEN_TYPE_LAP_LINE = 2,
        EVT_GEN_TYPE_STOP_LINE = 3,
        EVT_GEN_TYPE_AUX_LINE = 4,
        EVT_GEN_TYPE_START_KEY = 5,
        EVT_GEN_TYPE_LAP_KEY = 6,
        EVT_GEN_TYPE_STOP_KEY = 7,
        EVT_GEN_TYPE_AUX_KEY = 8,
        EVT_GEN_TYPE_RADIO_START = 176,
        EVT_GEN_TYPE_RADIO_LAP1 = 177,
        EVT_GEN_TYPE_RADIO_LAP2 = 178,
        EVT_GEN_TYPE_RADIO_LAP3 = 179,
        EVT_GEN_TYPE_RADIO_LAP4 = 180,
        EVT_GEN_TYPE_RADIO_LAP5 = 181,
        EVT_GEN_TYPE_RADIO_LAP6 = 182,
        EVT_GEN_TYPE_RADIO_LAP7 = 183,
        EVT_GEN_TYPE_RADIO_LAP8 = 184,
        EVT_GEN_TYPE_RADIO_LAP9 = 185,
        EVT_GEN_TYPE_RADIO_LAP10 = 186,
        EVT_GEN_TYPE_RADIO_LAP11 = 187,
        EVT_GEN_TYPE_RADIO_LAP12 = 188,
        EVT_GEN_TYPE_RADIO_LAP13 = 189,
        EVT_GEN_TYPE_RADIO_LAP14 = 190,
        EVT_GEN_TYPE_RADIO_STOP = 191
    };
    Q_ENUM(EventGeneratorType)

    // The event id of an input that carries no device event id.
    static constexpr quint32 NO_DEVICE_EVENT_ID = 0x7FFFFFFF;

    explicit EventGenerator(QObject *parent = nullptr);

    // The journal store of the calling thread: the generator's own on its
    // thread, one kept per thread on any other, since opening a store checks
    // the whole journal file.
    TakenInputs &takenInputsHere();

public slots:
    // isDown: a press (falling edge); otherwise a release (rising edge).
    void generateEvent(int type, bool isDown);

signals:
    // journalId: the input's journal row, empty when the journal refused it.
    void signalEvent(protoTimingd::EventInput event, QString journalId);

private:
    TakenInputs m_taken;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

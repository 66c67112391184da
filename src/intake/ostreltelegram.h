#pragma once
// One telegram of the device link decoded: what a radio transmitter, a
// photocell or an input box sent, as channels, times, bib and status. The
// decoder is a pure function of the telegram's bytes and reception data; the
// intake worker turns its inputs into events and its status into notices.
//
// Outside input: any bytes decode. The telegram is read as 30 bytes B0 to
// B29, missing bytes as 0, further bytes not at all (isCut tells). Every
// input time is a tick time of 0 or more; a time that cannot be one (a
// negative or overflowing value) decodes as 0, which times nothing.
//
// Thread rules: none; a decoded telegram is a plain value.

#include <QByteArray>
#include <QVector>

#include <boost/optional.hpp>

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct OstrelTelegram
{
    static constexpr int DATA_BYTES = 30;
    // Header codes of the telegram families.
    static constexpr unsigned DEVICE_FAMILY = 165;
    static constexpr unsigned RADIO_TRANSMITTER_FAMILY = 170;
    static constexpr unsigned RADIO_STATUS_FAMILY = 173;
    // First byte of the device family's telegrams.
    static constexpr int INPUT_BOX = 204;
    static constexpr int TWO_TIME_DEVICE = 205;
    static constexpr int ONE_TIME_DEVICE = 206;
    // The receiver of a Bluetooth device.
    static constexpr int BT_DEVICE_INPUT = 6;
    // The 4-bit channel number that means the stop.
    static constexpr int STOP_CHANNEL_NUMBER = 15;

    enum class Kind { InputBox, TwoTimeDevice, OneTimeDevice, RadioTransmitter, RadioStatus, Other };

    // What the radio test page is told of the sending device
    // (Application::testRadioEvent2's deviceRadioType).
    enum DeviceCode {
        RADIO_TRANSMITTER_CODE = 0,
        INPUT_BOX_CODE = 1,
        TWO_TIME_DEVICE_CODE = 2,
        ONE_TIME_DEVICE_CODE = 3,
        BT_DEVICE_CODE = 4
    };

    // One timing input of the telegram.
    struct Input
    {
        int physicalChannel = 0;
        // From the channel number; unset for an input box, whose channels
        // the race's map alone assigns.
        boost::optional<int> logicalChannel;
        qint64 ticks = 0;
        // The test page's levels of this input.
        int level = 0;
        int secondLevel = 0;
    };

    // headerCode and radioInput as received; ticks: the reception time;
    // utcShift: the ticks added to every time that is not 0 (0 for local times).
    static OstrelTelegram decode(unsigned headerCode, int radioInput, const QByteArray &data, qint64 ticks,
                                 qint64 utcShift);

    // The bank the receiver's channel numbers are added to; 0 for none.
    static int physicalBase(int radioInput);
    // 65535 for the stop's channel number, else the number itself.
    static int logicalChannelOf(int channelNumber);

    Kind kind = Kind::Other;
    // The data had more than 30 bytes; the rest was not read.
    bool isCut = false;
    unsigned radioChannel = 0;
    // The channel the telegram reports status for: the transmitter's, the
    // input box's bank, a device's (first) channel.
    int physicalChannel = 0;
    int logicalChannel = 0;
    // The test page's kind of a transmitter or status telegram (16 or 4, or
    // 2 and 4 with the transmitter's relay bit), and its device code.
    int testKind = 0;
    int deviceCode = RADIO_TRANSMITTER_CODE;
    boost::optional<qint64> deviceId;
    bool lowBattery = false;
    int level = 0;
    // 0 without one.
    int bib = 0;
    boost::optional<double> penalty;
    boost::optional<qint64> radioSpeed;
    // A device telegram's flag byte (B13), or a transmitter's (B7).
    int flags = 0;
    bool isAbsoluteTime = false;
    bool isHoldoffPerBib = false;
    bool isRadioTest = false;
    // A device telegram whose every time is 0: the device has no time base.
    bool isUnsynchronized = false;
    // In channel order; times that are 0 are left out, except for an input box.
    QVector<Input> inputs;

    // A status telegram (173).
    bool isInterrupted = false;
    bool isGreenStatus = false;
    bool isStateOn = false;
    bool isCorvan = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

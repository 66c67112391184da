#pragma once
// The frames a board sends while a call runs.

#include "boards/devicedisplayboard.h"

#include <QList>
#include <QSignalSpy>

template <class Write>
QList<QByteArray> framesOf(Wenlo::Vek3::UI::DeviceDisplayboard &board, Write &&write)
{
    QSignalSpy spy(&board, &Wenlo::Vek3::UI::DeviceDisplayboard::sendSocketData);
    write();
    QList<QByteArray> frames;
    for (const QList<QVariant> &call : spy)
        frames << call.at(0).toByteArray();
    return frames;
}

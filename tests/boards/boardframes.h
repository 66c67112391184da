#pragma once
// The frames a board sends while a call runs.

#include "boards/devicedisplayboard.h"
#include "boards/functiondisplayboard.h"

#include <QList>
#include <QSignalSpy>

#include <utility>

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

// A whole board sends through its device.
template <class Write>
QList<QByteArray> framesOf(Wenlo::Vek3::UI::FunctionDisplayboard &board, Write &&write)
{
    return framesOf(board.device(), std::forward<Write>(write));
}

#pragma once
// What a spy on the printer's text output saw, joined in order.

#include <QList>
#include <QSignalSpy>
#include <QString>
#include <QVariant>

namespace UiTest {

inline QString printedText(const QSignalSpy &pieces)
{
    QString text;
    for (const QList<QVariant> &piece : pieces)
        text += piece.at(0).toString();
    return text;
}

} // namespace UiTest

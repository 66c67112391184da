#pragma once
// What a spy on the printer's text output saw, joined in order: a
// QSignalSpy, or a CrossThreadSpy's calls when a worker prints.

#include <QList>
#include <QString>
#include <QVariant>

namespace UiTest {

inline QString printedText(const QList<QList<QVariant>> &pieces)
{
    QString text;
    for (const QList<QVariant> &piece : pieces)
        text += piece.at(0).toString();
    return text;
}

} // namespace UiTest

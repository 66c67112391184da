#pragma once
// Lists raw timing events in a modal QML box and waits for the operator's
// choice: a function key, the chosen row and the logical-type filter. The
// form ("/forms/RawEventsBox.qml", from "mainItem") lists the model published
// as "LockedRawEventsModelAll". The answer goes into result, which belongs to
// this object, is never reset and stays readable after show.
//
// Thread rules: show may be called from any thread and blocks until the
// question has ended; one question at a time per object.

#include "app/messageresult.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QQuickItem;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RawEventsBox : public QObject
{
    Q_OBJECT
public:
    explicit RawEventsBox(QObject *parent = nullptr) : QObject(parent) {}

    // The last answer: key, index (the row in "LockedRawEventsModelAll") and
    // aux (the filter: 0 all, 1 start, 2 lap, 3 stop).
    const MessageResult &result() const { return m_result; }

public slots:
    // The answer key stored in result when the question ends (the one stored
    // before when no new answer came); escKey when no box could be shown.
    Qt::Key show(const QString &lineName, const QString &title, const QString &textF1 = QString(),
                 const QString &textF2 = QString(), const QString &textF3 = QString(),
                 const QString &textF4 = QString(), const QString &textF5 = QString(),
                 Qt::Key escKey = Qt::Key(0));

private:
    // GUI thread only.
    QPointer<QQuickItem> m_mainItem;
    MessageResult m_result;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

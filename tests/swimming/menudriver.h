#pragma once
// Answers the menu pages the swimming program pushes on the main window
// ("mainItem"): each new one is handed to act (when given) once it is
// shown, then closed as the operator closes it, so the program's wait ends.

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QQuickItem;
class QQuickWindow;

namespace SwimmingTest {

class MenuDriver : public QObject
{
public:
    using Act = std::function<void(QQuickItem *menu)>;

    explicit MenuDriver(QQuickWindow *window, Act act = {});
    void setAct(Act act) { m_act = std::move(act); }
    // The menus answered so far, and the title of the last one.
    int answered() const { return m_answered; }
    QString lastTitle() const { return m_lastTitle; }

private:
    void look();

    QPointer<QQuickItem> m_container;
    QList<QPointer<QQuickItem>> m_seen;
    QList<QPointer<QQuickItem>> m_watched;
    Act m_act;
    int m_answered = 0;
    QString m_lastTitle;
};

} // namespace SwimmingTest

#pragma once
// Stand-in until the displayboard list lands: it keeps the open race's list
// of boards as the data of its JSON envelope (type "Displayboards"), beside
// the race's running displayboard.

#include <QJsonArray>
#include <QObject>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningDisplayboard;
class RunningRace;

class DisplayboardsListModelEx : public QObject
{
    Q_OBJECT
public:
    explicit DisplayboardsListModelEx(RunningRace *race = nullptr, RunningDisplayboard *displayboard = nullptr,
                                      QObject *parent = nullptr)
        : QObject(parent)
        , m_race(race)
        , m_displayboard(displayboard)
    {
    }

    RunningRace *race() const { return m_race; }
    RunningDisplayboard *displayboard() const { return m_displayboard; }

    // The list as an envelope of type "Displayboards".
    QString convertToJSonString(bool framed) const;
    // Takes the list from an envelope of type "Displayboards"; anything else
    // leaves it as it was.
    void loadFromJSonString(const QString &text);

    QJsonArray list;

private:
    RunningRace *const m_race;
    RunningDisplayboard *const m_displayboard;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

#pragma once
// Stand-in until the displayboard list lands: it keeps the race's list as
// the data of its JSON envelope (type "Displayboards").

#include <QJsonArray>
#include <QObject>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class DisplayboardsListModelEx : public QObject
{
    Q_OBJECT
public:
    explicit DisplayboardsListModelEx(QObject *parent = nullptr) : QObject(parent) {}

    // The list as an envelope of type "Displayboards".
    QString convertToJSonString(bool framed) const;
    // Takes the list from an envelope of type "Displayboards"; anything else
    // leaves it as it was.
    void loadFromJSonString(const QString &text);

    QJsonArray list;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

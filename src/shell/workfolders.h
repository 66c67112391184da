#pragma once
// The folders the pages propose for what the operator writes, as the QML
// singleton "WorkFolders".

#include <QObject>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class WorkFolders : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Dravo's folder under the user's documents (made when missing): where
    // an export goes while no other folder was used; empty without one.
    Q_INVOKABLE QString documents() const;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

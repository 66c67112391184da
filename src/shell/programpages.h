#pragma once
// The open race's program's own pages for the main menu, as the QML
// singleton "ProgramPages": the menu asks here and never learns a program's
// name.

#include <QObject>
#include <QString>
#include <QVariantList>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ProgramPages : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Resource URLs; empty without an open race or while its program has
    // no such page.
    Q_INVOKABLE QString timingPage() const;
    Q_INVOKABLE QString menuPage() const;
    // The open race's configuration code ("PC_SA", ...): a program menu
    // lists some entries only for some codes. Empty without an open race.
    Q_INVOKABLE QString configurationCode() const;
    // The configurations the open race may take, and the change to one of
    // them (RunningRace::configurationChoices, changeConfiguration); none and
    // false without an open race.
    Q_INVOKABLE QVariantList configurationChoices() const;
    Q_INVOKABLE bool changeConfiguration(const QString &idConfiguration);
    // The inputs the open race's program times, in the order of its timing
    // page's keys: each {physical, logical (the channel it usually times),
    // channel (the one the race gives it now), name}. Empty without a race.
    Q_INVOKABLE QVariantList timingLines() const;
    // Those of them the race left without a channel take their usual one,
    // stored with the race; how many did.
    Q_INVOKABLE int assignUsualLines() const;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

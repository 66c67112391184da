#pragma once
// Stand-in until the text printouts land: nothing is printed yet. A timing
// line asked for is only announced (eventPrinted); printText only hands the
// text on (textPrinted); the printout options are the ones the race
// parameters set.
//
// Thread rules: printEvent and printText may be called from any thread and
// emit there.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QObject>
#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Printer : public QObject
{
    Q_OBJECT
public:
    // Spelled as QMetaType knows them ("EntityPtr<Event>").
    template <class E>
    using EntityPtr = Entities::EntityPtr<E>;
    using Event = Entities::Event;

    explicit Printer(QObject *parent = nullptr) : QObject(parent) {}

    void init() {}
    void printReleaseVersion() {}
    void printEvent(const EntityPtr<Event> &event, boost::optional<int> lineKind = boost::none,
                    bool newLine = false)
    {
        Q_UNUSED(newLine)
        emit eventPrinted(event, lineKind ? *lineKind : -1);
    }

    // Emits textPrinted with the text; the other arguments are not used yet.
    void printText(int, int, const QString &text, bool) { emit textPrinted(text); }

    bool isPrintCrono = true;
    bool isNamePrintoutEnabled = false;
    bool isNationPrintoutEnabled = false;
    bool isReducedPrintout = false;
    bool isTotalPrintingEnabled = true;
    int sendPrintoutToSerial = 0;
    bool isPrintGap = true;

signals:
    // lineKind -1: none given.
    void eventPrinted(EntityPtr<Event> event, int lineKind);
    void textPrinted(const QString &text);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

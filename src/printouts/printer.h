#pragma once
// Stand-in until the text printouts land: nothing is printed yet. A timing
// line or a result asked for is only announced (eventPrinted, runResultPrinted,
// timeResultPrinted); printText hands the text on (textPrinted), as do the
// formatted text (its one %u filled in by hand), empty lines and line feeds;
// the printout options are the ones the race parameters set, and it knows
// the open race it is bound to.
//
// Thread rules: the prints may be called from any thread and emit there.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QObject>
#include <QString>

#include <boost/optional.hpp>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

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
    // Null unbinds.
    void setRunningRace(RunningRace *race) { m_runningRace = race; }
    RunningRace *runningRace() const { return m_runningRace; }
    bool isPrintConfiguration() const { return m_isPrintConfiguration; }
    void setIsPrintConfiguration(bool value) { m_isPrintConfiguration = value; }
    void printReleaseVersion() {}
    void printEvent(const EntityPtr<Event> &event, boost::optional<int> lineKind = boost::none, uint options = 0)
    {
        Q_UNUSED(options)
        emit eventPrinted(event, lineKind ? *lineKind : -1);
    }

    // Emits textPrinted with the text; the other arguments are not used yet.
    void printText(int, int, const QString &text, bool) { emit textPrinted(text); }
    // The value fills the format's %u as text, never as a printf format.
    void printFormattedText(int mode, int lineFeed, const QString &format, qlonglong value)
    {
        QString text = format;
        printText(mode, lineFeed, text.replace(QStringLiteral("%u"), QString::number(value)), false);
    }
    void printEmptyLines(int count)
    {
        for (int n = 0; n < count; ++n)
            emit textPrinted(QString());
    }
    // numberOfLines times "\r", then "\n".
    void printLineFeed(uint numberOfLines)
    {
        for (uint n = 0; n < numberOfLines; ++n)
            emit textPrinted(QStringLiteral("\r"));
        emit textPrinted(QStringLiteral("\n"));
    }
    void printRunResult(int bib, int run, int) { emit runResultPrinted(bib, run); }
    // kind: 1 stop, 0 lap.
    void printTimeResult(int bib, int kind, const boost::optional<qint64> &time)
    {
        emit timeResultPrinted(bib, kind, time ? *time : -1);
    }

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
    void runResultPrinted(int bib, int run);
    // time -1: none.
    void timeResultPrinted(int bib, int kind, qint64 time);

private:
    std::atomic<RunningRace *> m_runningRace{nullptr};
    std::atomic<bool> m_isPrintConfiguration{true};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

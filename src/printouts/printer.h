#pragma once
// Stand-in until the text printouts land: the printout options that the race
// parameters set, and printText, which only hands the text on.

#include <QObject>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Printer : public QObject
{
    Q_OBJECT
public:
    explicit Printer(QObject *parent = nullptr) : QObject(parent) {}

    void init() {}
    void printReleaseVersion() {}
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
    void textPrinted(const QString &text);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

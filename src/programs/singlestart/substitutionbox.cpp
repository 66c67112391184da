/*
 * Shows a digits-only box that starts with the line's present bib, and shows it again until the
 * answer is usable or the operator gives up.
 */
#include "programs/singlestart/substitutionbox.h"

#include "app/inputbox.h"

#include <QCoreApplication>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace SubstitutionBox {

namespace {

constexpr int MAX_BIB = 59999;
// Five digits hold every bib.
constexpr int BIB_LENGTH = 5;

bool cancels(Qt::Key key)
{
    // Key 0 counts as a cancel too, otherwise a box that could not be shown would be asked for
    // without end.
    return key == Qt::Key(0) || key == Qt::Key_Escape || key == Qt::Key_Menu || key == Qt::Key_F3
           || key == Qt::Key_F5;
}

} // namespace

boost::optional<int> ask(InputBox &box, int bib, const std::function<bool()> &quitRequested)
{
    QString title = QCoreApplication::translate("SubstitutionBox", "Substitute N.%u with N.");
    title.replace(QStringLiteral("%u"), QString::number(bib));
    for (;;) {
        QString text = QString::number(bib);
        const Qt::Key key = box.show(title, text, QString(), QCoreApplication::translate("SubstitutionBox", "Ok"),
                                     QCoreApplication::translate("SubstitutionBox", "Cancel"), QString(), QString(),
                                     Qt::ImhDigitsOnly, BIB_LENGTH);
        // Looked at before the text, so a number confirmed while a quit is requested is dropped.
        if ((quitRequested && quitRequested()) || cancels(key))
            return boost::none;
        // Empty text fails the conversion, and 0 or 60000 falls outside the range; either way the
        // box comes back with the original bib.
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        if (ok && value >= 1 && value <= MAX_BIB)
            return value;
    }
}

} // namespace SubstitutionBox
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

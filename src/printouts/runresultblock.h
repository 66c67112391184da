#pragma once
// A run result block as gathered, ready to print: the bib lines and the time
// blocks of one bib's run, in print order, with every text that comes from a
// model already read. Printing it calls no model, so it can run under the
// printer mutex while another thread holds a model's lock.

#include "models/result.h"

#include <QString>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// The bib line's values; bib 0 prints nothing.
struct BibLineText {
    uint bib = 0;
    // The run as the line shows it (show jumping's second phase less 99).
    uint shownRun = 0;
    bool isForerunner = false;
    bool withName = false;
    // The name field, already fitted to its width.
    QString name;
    bool withInfo = false;
    QString info;
};

struct RunResultBlock {
    struct Step {
        // A bib line, or else the time block of result.
        bool isBibLine = false;
        BibLineText bibLine;
        uint isStop = 0;
        Result result;
    };
    QVector<Step> steps;
    // Whether printing it prints anything.
    bool printed = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

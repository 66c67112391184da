#pragma once
// One result line for the serial partners that show times: a bib's time
// with its rank and gaps. The displayboard code fills one and hands it to
// Serial::serialOutResult; every field may be absent.

#include <QtGlobal>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct SerialResultLine
{
    boost::optional<qint64> time; // ticks
    boost::optional<uint> rank;
    boost::optional<uint> bib;
    boost::optional<double> extra1; // seconds: the first gap record
    boost::optional<double> extra2; // seconds: the j/J gap record
    boost::optional<double> extra3; // seconds: the x/X gap record
    boost::optional<qint64> extraTime; // ticks: the k/K gap record
    boost::optional<uint> logicalChannel;
    boost::optional<uint> run;
    boost::optional<uint> lap;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

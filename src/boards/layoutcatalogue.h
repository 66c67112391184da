#pragma once
// The catalogue of the 327 board layouts. Each layout id keeps its layout
// for ever, because board rows and presets store the id. The catalogue is
// one descriptor per id (family, kind, board elements, name, program types
// and how the layout is built); it answers the catalogue's questions
// (family, element count, name, kind, program types, tag) from the
// descriptor and the race's BoardDataSource alone, with no board.
//
// Thread rules: any thread; an answer only reads the data source.

#include "boards/displayboardcommand.h"

#include <QChar>
#include <QVariant>

#include <array>
#include <initializer_list>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class BoardDataSource;

namespace LayoutCatalogue {

constexpr int LAYOUT_COUNT = 327;
// Asked by the running-time refreshes to tell the penalty layouts apart.
constexpr int QUERY_TAG = 47;

// How an id is drawn: by a layout of its own, not at all, as the LED twin
// of another id, or by a static renderer.
enum class Build { Own, Empty, VCrand, VNix, TwoRows, ThreeRows, StartList };

// One catalogue entry. Names are the English source texts; the other-program
// names replace the name in those programs.
struct LayoutDescriptor
{
    int id;
    const char *family;
    const char *kind;
    const char *elements;
    const char *name;
    // The values of the name's %u, in order.
    std::initializer_list<int> nameValues;
    // Null: offered nowhere (the empty layouts).
    const char *programs;
    // A swimming race is offered the layout alone.
    bool swimmingOnly;
    // Not offered in the dual timer's quad skating configuration.
    bool notInQuadSkating;
    // The single %c is the second track's letter.
    bool secondTrack;
    const char *swimmingName;
    const char *twoTrackName;
    const char *pointsStopwatchName;
    const char *showJumpingName;
    Build build;
    // Inner id of a twin; or the static renderer's arguments.
    std::array<int, 4> args;
};

// The descriptor of an id; null outside 0 to 326.
const LayoutDescriptor *descriptorOf(int layoutId);
// The names whose numbers only the layout knows (a lane or a place of the
// board it is asked for): the layout answers them itself.
bool isNamedByLayout(const char *name);
// Ids 95 and 132: no answer, nothing drawn.
QVariant emptyLayout(const DisplayboardCommand &command, uint boardIndex);
// The track letters filled into the two-track names.
QChar trackLetter(int track);
// The codes answer answers.
bool isCatalogueQuery(int code);
// The catalogue's own answer to a question of group 0 for the race of race
// (null: no race); empty for any other code or group.
QVariant answer(int layoutId, const DisplayboardCommand &command, const BoardDataSource *race);

} // namespace LayoutCatalogue
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

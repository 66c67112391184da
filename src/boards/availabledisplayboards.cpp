/*
 * Turns a layout id into a callable, and gathers the families' member lists into one table indexed
 * by id. The descriptor's build kind decides what the callable runs; the wrapped kinds first
 * resolve another id by recursion. What depends on the id is fixed when the callable is made,
 * while the race is looked up again at each call of a layout that is not wrapped or empty.
 */
#include "boards/availabledisplayboards.h"

#include "models/layoutquery.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using LayoutCatalogue::Build;
using LayoutCatalogue::descriptorOf;
using LayoutCatalogue::isNamedByLayout;

AvailableDisplayboards::AvailableDisplayboards(RunningRace *race, QObject *parent)
    : FunctionDisplayboard(race, parent)
{
}

const AvailableDisplayboards::OwnLayout &AvailableDisplayboards::ownLayout(int layoutId)
{
    static const OwnLayout none{-1, nullptr};
    static const std::array<OwnLayout, LAYOUT_COUNT> table = [] {
        std::array<OwnLayout, LAYOUT_COUNT> own{};
        for (const std::vector<OwnLayout> &family :
             {characterBoardLayouts(), athleteGraphicLayouts(), showJumpingLayouts(), rankingLayouts(),
              twoTrackLayouts(), swimmingLayouts(), otherMakerLayouts()}) {
            for (const OwnLayout &layout : family) {
                Q_ASSERT(layout.id >= 0 && layout.id < LAYOUT_COUNT && !own[size_t(layout.id)].member);
                // Q_ASSERT vanishes from release builds, so the range is tested again; there a
                // duplicate id takes the later entry.
                if (layout.id >= 0 && layout.id < LAYOUT_COUNT)
                    own[size_t(layout.id)] = layout;
            }
        }
        return own;
    }();
    // An id without a descriptor stops here, before it can index the table.
    const LayoutCatalogue::LayoutDescriptor *const layout = descriptorOf(layoutId);
    if (!layout || layout->build != Build::Own)
        return none;
    return table[size_t(layoutId)];
}

AvailableDisplayboards::LayoutMember AvailableDisplayboards::ownLayoutMember(int layoutId)
{
    return ownLayout(layoutId).member;
}

DisplayboardLayoutFunction AvailableDisplayboards::catalogueLayout(int layoutId)
{
    const LayoutCatalogue::LayoutDescriptor *const layout = descriptorOf(layoutId);
    if (!layout)
        return DisplayboardLayoutFunction();
    switch (layout->build) {
    case Build::Empty:
        return &LayoutCatalogue::emptyLayout;
    case Build::VCrand: {
        // The inner function is built once and copied into the lambda. args[0] must not lead back
        // to this id, or the recursion would not end.
        DisplayboardLayoutFunction inner = catalogueLayout(layout->args[0]);
        return [inner](DisplayboardCommand command, uint boardIndex) {
            return ledVCrandWrapper(std::move(command), boardIndex, inner);
        };
    }
    case Build::VNix: {
        DisplayboardLayoutFunction inner = catalogueLayout(layout->args[0]);
        return [inner](DisplayboardCommand command, uint boardIndex) {
            return ledVNixWrapper(std::move(command), boardIndex, inner);
        };
    }
    default:
        break;
    }
    const OwnLayout &own = ownLayout(layoutId);
    const LayoutMember member = own.member;
    const bool memberAnswers = own.answersQueries;
    // Holds this, so the callable must not be used after the board is gone.
    return [this, layout, member, memberAnswers](DisplayboardCommand command, uint boardIndex) -> QVariant {
        const BoardDataSource *const race = boardData();
        const int program = race ? race->programType() : -1;
        // Comes before the catalogue's answer, which would otherwise describe a layout that does
        // not apply to this race: the program types come back as an empty list, other questions as
        // an invalid value.
        if (command.group == 0 && isTwoTrackOnly(layout->id, program) && isLayoutQuery(command.code))
            return command.code == LayoutQuery::PROGRAM_TYPES ? QVariant(QVariantList()) : QVariant();
        // A name question still reaches the member when isNamedByLayout holds, even with
        // memberAnswers false; without a member the catalogue answers it.
        if (command.group == 0 && !memberAnswers && LayoutCatalogue::isCatalogueQuery(command.code)
            && !(command.code == LayoutQuery::NAME && member && isNamedByLayout(layout->name)))
            return LayoutCatalogue::answer(layout->id, command, race);
        const auto &a = layout->args;
        switch (layout->build) {
        case Build::TwoRows:
            return drawStaticTwoRows(command, boardIndex, a[0], a[1], a[2], a[3] != 0);
        case Build::ThreeRows:
            return drawStaticThreeRows(command, boardIndex, a[0], a[1], a[2], a[3] != 0);
        case Build::StartList:
            return staticStartListLayout(command, boardIndex, a[0]);
        case Build::Own:
            return member ? (this->*member)(std::move(command), boardIndex) : QVariant();
        default:
            return QVariant();
        }
    };
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

#pragma once

// The cell builders of the flat attribute view: the first object of a cell is an attribute collection, the second
// the net, bus or instance whose value of that attribute the cell shows. Like the matrix's builders they keep
// nothing of a call: each call's arguments live on its own stack.

#include "views/NOLGridCellBuilders.h"

namespace NOL::NOLDATALAYER {
class CNOLDsgnAttrs;
}

namespace NOL::NOLVIEWS {

class CNOLGViewColorsProvider;

// The value of one attribute on a net or bus (read on its block) or on an instance (on the cell's hierarchy path,
// else on the instance in its block, else on its definition). Other second objects leave the cell untouched.
class CNOLFlatViewCellForAttrs : public CNOLGridCellFor<NOLDATALAYER::CNOLDsgnAttrs> {
public:
    // The colours are read at each call; the provider is not owned.
    explicit CNOLFlatViewCellForAttrs(const CNOLGViewColorsProvider* colors) : m_colors(colors) {}

protected:
    void dispatch(Args& args) const override;

private:
    const CNOLGViewColorsProvider* m_colors;
};

// The first dispatch of the flat view: an attribute collection goes to the attribute builder; any other first
// object leaves the cell untouched, and the view tries the pair the other way round.
class CNOLFlatViewCellFor : public CNOLGridCellForObject {
public:
    explicit CNOLFlatViewCellFor(const CNOLGViewColorsProvider* colors) : m_forAttrs(colors) {}

protected:
    void visitFirst(Args& args) const override;

private:
    CNOLFlatViewCellForAttrs m_forAttrs;
};

} // namespace NOL::NOLVIEWS

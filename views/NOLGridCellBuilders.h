#pragma once

// The cell builders of the connectivity matrix: a double dispatch over the two design objects of a cell that picks
// the view's operation which fills the cell. The first dispatch (CNOLHierViewCellFor) goes by the kind of the first
// object to the shared second-level builder of that kind, which goes by the kind of the second object.
//
// The builders are shared by every view and reached from the notification thread (refresh) as well as the
// user-interface thread (painting), and the diff-pair builder runs the first dispatch again from inside a call. So
// none of them keeps a call's arguments in itself: each call puts them in a dispatch object of its own on the stack,
// and the shared objects hold nothing that changes.

#include "model/NOLDsgnObjVoyager.h"
#include "model/NOLObjectUID.h"

#include <vector>

namespace NOL::NOLDATALAYER {
class CNOLDsgnObj;
}

namespace NOL::NOLVIEWS {

class CNOLGView;
class CNOLGViewCell;

// The arguments of one build: the first object (of kind T), the second, the view, the cell filled and the hierarchy
// path of the cell (empty in the matrix, filled by the flat view).
template <class T>
struct SNOLGridCellArgs {
    const T* first;
    const NOLDATALAYER::CNOLDsgnObj* second;
    const CNOLGView& view;
    CNOLGViewCell& cell;
    std::vector<NOLDATALAYER::CNOLObjectUID>& path;
};

// A builder of cells whose first object is a T. Pairs the builder does not know leave the cell untouched.
template <class T>
class CNOLGridCellFor {
public:
    using Args = SNOLGridCellArgs<T>;

    CNOLGridCellFor() = default;
    CNOLGridCellFor(const CNOLGridCellFor&) = delete;
    CNOLGridCellFor& operator=(const CNOLGridCellFor&) = delete;
    virtual ~CNOLGridCellFor() = default;

    // Re-entrant: the arguments live on the stack of this call.
    void build(const T* first, const NOLDATALAYER::CNOLDsgnObj* second, const CNOLGView& view, CNOLGViewCell& cell,
               std::vector<NOLDATALAYER::CNOLObjectUID>& path) const {
        if (!first || !second)
            return;
        Args args{first, second, view, cell, path};
        dispatch(args);
    }

protected:
    virtual void dispatch(Args& args) const = 0;
};

// The first dispatch over any object: visits the first object with a dispatch object of its own. Its slots are
// empty; subclasses fill those of the kinds they build cells for.
class CNOLGridCellForObject : public CNOLGridCellFor<NOLDATALAYER::CNOLDsgnObj> {
protected:
    // The visitor of one call: the slots see the call's arguments.
    class CCall : public NOLDATALAYER::CNOLDsgnObjVoyagerConst {
    public:
        explicit CCall(Args& args) : m_args(args) {}

    protected:
        Args& m_args;
    };

    void dispatch(Args& args) const override;
    // The dispatch object of one call; the base's visits nothing.
    virtual void visitFirst(Args& args) const;
};

// The matrix's cell builder: blocks, nets, buses, global-net collections, attribute collections and diff pairs as
// first object go to the shared builder of their kind; other kinds leave the cell untouched.
class CNOLHierViewCellFor : public CNOLGridCellForObject {
protected:
    void visitFirst(Args& args) const override;
};

} // namespace NOL::NOLVIEWS

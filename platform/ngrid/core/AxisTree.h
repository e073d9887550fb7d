#pragma once

// A direct reading of the tree of rows or columns, for the source that answers an order's questions about it.
//
// An order's walk asks five questions of every row (Order.h), each a property call through the engine with its
// arguments and answers wrapped. A source that is asked first for all five codes (KController::firstSource) may
// implement this interface as well: the walk then reads each row in one direct call. Every call answers false
// when the source would not answer one of its questions itself (an unknown handle, say); the walk then asks
// those questions through the engine as before, so the order is the one the questions give either way.

#include "platform/ngrid/core/NGridExport.h"
#include "platform/ngrid/core/Types.h"

#include <vector>

namespace NGrid {

class NOL_NGRID_API IAxisTree {
public:
    // One child as the questions about it would answer (rows; columns in brackets).
    struct SNode {
        int handle = kInvalidHandle; // 10 (20)
        bool hidden = false;         // 7 (17)
        unsigned children = 0;       // 9 (19)
        bool open = false;           // 1 (11) or else 5 (15): expanded, or its expansion fixed
        // Every child answers 7 (17) true: the walk, which would skip each of them, need not read them.
        bool childrenHidden = false;
    };

    // The number of children of a handle, the header's -2 included: what 9 (19) answers. A walk starts with the
    // header's count and lasts until axisWalkEnded.
    virtual bool axisChildCount(bool rows, int handle, unsigned& count) = 0;
    // The child at an index of a parent, and the answers about that child.
    virtual bool axisChild(bool rows, int parent, unsigned index, SNode& node) = 0;
    // The children 0 to count - 1 of a parent (count as the walk read it), appended to nodes in order, read ahead:
    // the walk reads them all before it walks below any of them. False, with nodes as they were, when reading one
    // may change what the walk reads below an earlier one; the walk then reads them one by one (axisChild).
    virtual bool axisChildren(bool rows, int parent, unsigned count, std::vector<SNode>& nodes) = 0;
    // The walk that asked the header's count is over (told on every way out, after any count asked).
    virtual void axisWalkEnded(bool rows) = 0;
    virtual ~IAxisTree();
};

} // namespace NGrid

#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace NOL::NOLDATALAYER {
class CNOLDsgnNet;
class CNOLDsgnSlot;
class CNOLDsgnSrcObj;
class CNOLDsgnSymbol;
} // namespace NOL::NOLDATALAYER

namespace NOL::DBADAPTERS {

// The path by which a block writes the changes of its contents, its name and its top-level mark to the design
// database. A block never calls the database for these itself: while write-through is on it looks up the adapter
// registered for its editor type and hands the change over; with no adapter registered for that editor type the
// change stays in memory. Every operation takes the block first; a null block or second object does nothing. The
// first database step that fails is thrown as CNOLDataLayerError, and the steps before it are not undone: the
// caller's transaction or edit history does that.
class IDBAdapterBlk {
public:
    // Adds a record for the instance, of its definition, binds the instance to it and takes its component types.
    virtual void addComp(NOLDATALAYER::CNOLDsgnSrcObj* block, NOLDATALAYER::CNOLDsgnSymbol* instance) = 0;
    // Adds a port record with the port's direction, binds the port to it and takes the width the database gives.
    virtual void addPort(NOLDATALAYER::CNOLDsgnSrcObj* block, NOLDATALAYER::CNOLDsgnSlot* port) = 0;
    // Adds a bus record of the bus's name and binds the bus to it.
    virtual void addBus(NOLDATALAYER::CNOLDsgnSrcObj* block, NOLDATALAYER::CNOLDsgnSrcObj* bus) = 0;
    // Adds a net record of the net's name, binds the net to it and marks the record global when the net is.
    virtual void addNet(NOLDATALAYER::CNOLDsgnSrcObj* block, NOLDATALAYER::CNOLDsgnNet* net) = 0;
    // Remove the record the object is bound to from the block's record.
    virtual void removeComp(NOLDATALAYER::CNOLDsgnSrcObj* block, NOLDATALAYER::CNOLDsgnSrcObj* instance) = 0;
    virtual void removePort(NOLDATALAYER::CNOLDsgnSrcObj* block, NOLDATALAYER::CNOLDsgnSrcObj* port) = 0;
    virtual void removeBus(NOLDATALAYER::CNOLDsgnSrcObj* block, NOLDATALAYER::CNOLDsgnSrcObj* bus) = 0;
    virtual void removeNet(NOLDATALAYER::CNOLDsgnSrcObj* block, NOLDATALAYER::CNOLDsgnSrcObj* net) = 0;
    // Makes the block the child block of the instance's definition record.
    virtual void setChildBlock(NOLDATALAYER::CNOLDsgnSrcObj* block, NOLDATALAYER::CNOLDsgnSymbol* instance) = 0;
    // Writes the database block type of an editor type (CNOLDsgnBlock::getBlockTypeFor).
    virtual void setType(NOLDATALAYER::CNOLDsgnSrcObj* block, std::int32_t editorType) = 0;
    virtual void setName(NOLDATALAYER::CNOLDsgnSrcObj* block, const std::string& name) = 0;
    virtual void setAsTopLevel(NOLDATALAYER::CNOLDsgnSrcObj* block, bool topLevel) = 0;
    virtual ~IDBAdapterBlk() = default;
};

// Block adapters by editor type (CNOLDsgnObj::enumEditorType). The map does not own the adapters: the data
// provider that registered them does.
using CNOLDBAdaptersBlk = std::map<int, IDBAdapterBlk*>;

} // namespace NOL::DBADAPTERS

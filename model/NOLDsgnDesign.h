#pragma once

#include "model/NOLDsgnSrcObj.h"
#include "model/NOLIsType.h"

#include <memory>
#include <string>

namespace NOL::NOLDATALAYER {

// The root object of one open project. Every block, definition (component, symbol, FUB, FPGA) and group in memory
// is connected to it; it keeps which blocks are open as top blocks and whether the component definitions are
// loaded. Its name is the project's database name and its source index the index of the project's snapshot.
//
// While write-through is on, connecting a new block, definition or group creates its record in the snapshot (a
// block also gets its block type, a default configuration of its name and its constraint configuration), and
// disconnecting one removes the record. A failed step throws CNOLDataLayerError and leaves the design's sets as
// they were; records made before the failing step stay until the caller's transaction is rolled back.
class CNOLDsgnDesign : public CNOLDsgnSrcObj {
public:
    static CNOLIsType<CNOLDsgnDesign> isType;

    explicit CNOLDsgnDesign(CNOLData* data);
    // A copy has the source's connections, top blocks and flag, registered with its own map.
    CNOLDsgnDesign(const CNOLDsgnDesign& other);
    CNOLDsgnDesign& operator=(const CNOLDsgnDesign& other);
    ~CNOLDsgnDesign() override;

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;

    // The design has no parent: nothing happens.
    void setParent(CNOLDsgnObj* parent) override;
    // Blocks, definitions and groups only; any other kind fails with 102 after nothing was written.
    void connectObj(CNOLDsgnObj* object) override;
    // An object that is not connected is left alone (its record too).
    void disconnectObj(CNOLDsgnObj* object) override;
    // Memory only: the project's name is not written to the database.
    void setName(const std::string& name) override;

    // The blocks open as top blocks. Neither call tests the object's kind or writes to the database; both mark
    // the design modified.
    void addTopBlock(CNOLDsgnObj* block);
    void removeTopBlock(CNOLDsgnObj* block);
    void getTopBlocks(CNOLDsgnObjIters& range) const;
    bool isTopBlock(const CNOLDsgnObj* block) const;

    // Whether the component definitions were loaded; storing it does not mark the design modified.
    bool isComponentsDefsLoaded() const;
    void setComponentsDefsLoaded(bool loaded);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::NOLDATALAYER

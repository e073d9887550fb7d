#pragma once

#include "datastore/NOLDBAdapterBlk.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLIsType.h"

#include <memory>
#include <string>

namespace NOL::NOLDATALAYER {

// One block (sheet) of a design: the container of one level of connectivity. Instances (components, FUBs,
// symbols, FPGAs), nets, ports, buses, attributes and differential pairs are connected to it; it also knows the
// instances that use it as their child block, whether it is a top block and which editor may change it.
//
// While write-through is on, the block writes each change to the database before it changes itself: its contents,
// name and top-level mark through the block adapter registered for its editor type (none registered: the change
// stays in memory), its block type and its database lock directly. A failed write throws CNOLDataLayerError and
// leaves the block as it was before that step; the block undoes no earlier step.
class CNOLDsgnBlock : public CNOLDsgnSrcObj {
public:
    using DBAdapters = DBADAPTERS::CNOLDBAdaptersBlk;

    static CNOLIsType<CNOLDsgnBlock> isType;

    explicit CNOLDsgnBlock(CNOLData* data);
    // A copy has the source's connections, instance objects and top-block flag, registered with its own map, and
    // no database lock.
    CNOLDsgnBlock(const CNOLDsgnBlock& other);
    CNOLDsgnBlock& operator=(const CNOLDsgnBlock& other);
    // Releases the database lock the block holds.
    ~CNOLDsgnBlock() override;

    // The adapters of blocks whose data provider registered none of its own (blocks made without an open project):
    // replaces the process-wide map with a copy of adapters.
    static void setDBAdapters(const DBAdapters& adapters);
    static DBAdapters getDBAdapters();
    // The adapters of one data provider's blocks: project open registers them, close registers an empty map, which
    // takes the provider's entry away. A block writes through its own provider's adapters while they are registered,
    // so two providers open in one process never write into each other's database.
    static void setDBAdapters(const CNOLData* provider, const DBAdapters& adapters);
    static DBAdapters getDBAdapters(const CNOLData* provider);
    // The database block type that stands for an editor type: this engine's table block {1}, a drawn block {1, 8},
    // a read-only sheet {1} (read-only is an attribute of the block; every block keeps the value 1).
    static Quarry::BitContainerT<Quarry::EBlockType> getBlockTypeFor(enumEditorType type);

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;

    // Only the design or null is taken as the parent (and marks the block modified); anything else is ignored.
    void setParent(CNOLDsgnObj* parent) override;
    // Connects an instance, net, port, bus, attribute or differential pair. A net, port, bus, differential pair or
    // instance must have this block as its parent already (329); with write-through on a net, port or bus of a name
    // already on the parent is refused (101). Any other kind fails with 102.
    void connectObj(CNOLDsgnObj* object) override;
    // The reverse. Disconnecting a component object also erases its pins and attributes from the data provider.
    void disconnectObj(CNOLDsgnObj* object) override;
    void setName(const std::string& name) override;
    void Lock(enumLockType type) override;
    void Unlock(enumLockType type) override;
    void setAsAlterableBy(enumEditorType type) override;

    // The instances using this block as their child block. Connecting one writes the child block of its
    // definition through the adapter of the instance's editor type; disconnecting writes nothing.
    void connectInstanceObj(CNOLDsgnObj* object);
    void disconnectInstanceObj(CNOLDsgnObj* object);
    void getInstanceObj(CNOLDsgnObjIters& range) const;

    bool isTopBlock() const;
    // Writes the top-level mark through the adapter first; the block is not marked modified.
    void setAsTopBlock(bool topBlock);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::NOLDATALAYER

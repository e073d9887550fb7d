#pragma once

// The questions about a design object whose answer depends on its kind: the definition of an instance, whether an
// object lies under a top block, the instances of a definition, the blocks an object belongs to, the
// differential-pair partner of a net, and the display name of an object's type. Each is a read-only visitor that
// answers for the kinds it knows and leaves its result alone for the others. None of them throws.

#include "model/NOLDsgnObjVoyager.h"
#include "model/NOLObjectUID.h"
#include "platform/quarry/QuarryValues.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace NOL::NOLDATALAYER {

class CNOLData;

// The name of an instance's definition; empty for anything else and for an instance without a definition.
class CNOLComponentDefName : public CNOLDsgnObjVoyagerConst {
public:
    explicit CNOLComponentDefName(const CNOLDsgnObj* object);
    const std::string& getName() const { return m_name; }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnFub* object) override;
    void acceptObject(const CNOLDsgnSymbol* object) override;
    void acceptObject(const CNOLDsgnFPGA* object) override;
    void acceptObject(const CNOLDsgnComp* object) override;

private:
    void take(const CNOLDsgnSymbol* instance);
    std::string m_name;
};

// The identity of an instance's definition; the null identity for anything else and for an instance without one.
class CNOLComponentDefUID : public CNOLDsgnObjVoyagerConst {
public:
    explicit CNOLComponentDefUID(const CNOLDsgnObj* object);
    const CNOLObjectUID& getUID() const { return m_uid; }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnFub* object) override;
    void acceptObject(const CNOLDsgnSymbol* object) override;
    void acceptObject(const CNOLDsgnFPGA* object) override;
    void acceptObject(const CNOLDsgnComp* object) override;

private:
    void take(const CNOLDsgnSymbol* instance);
    CNOLObjectUID m_uid;
};

// Whether an object lies in the current top block or, following instances upwards, in a block instantiated under
// it. The depth limits how many block levels the walk climbs: 1 answers true only for objects whose own block is
// the top block, 2 also for objects one instance level below, and so on; a negative depth is unlimited, 0 answers
// false. An object lies under its parent's answer; a block under the top block when it is the top block or one of
// its instances lies under it (one level less to climb); a group or a collection when one of its members does.
// The design and the definitions never do.
//
// Answers are remembered per top block and per depth, so that the views, which ask for every object of a block,
// walk the hierarchy once; an answer found with one depth is never reused for another. Each step of the walk
// carries its own depth, so one branch of the walk never shortens another's. A hierarchy that loops (a block
// instantiated under itself, a group inside itself) ends the walk on that branch instead of recursing without end.
//
// One instance per thread: the memo is not locked.
class CNOLIsUnderTopBlock : public CNOLDsgnObjVoyagerConst {
public:
    CNOLIsUnderTopBlock();
    ~CNOLIsUnderTopBlock();
    CNOLIsUnderTopBlock(const CNOLIsUnderTopBlock&) = delete;
    CNOLIsUnderTopBlock& operator=(const CNOLIsUnderTopBlock&) = delete;

    // Makes the block the current top block; its remembered answers are kept from earlier questions. Null: no top
    // block, every answer false.
    void setTopBlock(const CNOLDsgnObj* topBlock);
    const CNOLDsgnObj* getTopBlock() const;
    // Asks about the object with that depth and returns the answer (also left as the result).
    bool isUnder(const CNOLDsgnObj* object, int depth);
    // Forgets the object's answers under every top block and every depth.
    void forgetObject(const CNOLDsgnObj* object);
    // Forgets every answer. The current top block stays.
    void clearMemo();

    // For callers that let the object accept the visitor themselves: the depth of the next visit, and the answer
    // of the last question.
    void setDepth(int depth);
    int getDepth() const;
    bool getResult() const;

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnDiffPair* object) override;
    void acceptObject(const CNOLDsgnPort* object) override;
    void acceptObject(const CNOLDsgnPin* object) override;
    void acceptObject(const CNOLDsgnNets* object) override;
    void acceptObject(const CNOLDsgnNet* object) override;
    void acceptObject(const CNOLDsgnGroup* object) override;
    void acceptObject(const CNOLDsgnDesign* object) override;
    void acceptObject(const CNOLDsgnFubDef* object) override;
    void acceptObject(const CNOLDsgnFub* object) override;
    void acceptObject(const CNOLDsgnSymbolDef* object) override;
    void acceptObject(const CNOLDsgnSymbol* object) override;
    void acceptObject(const CNOLDsgnFPGADef* object) override;
    void acceptObject(const CNOLDsgnFPGA* object) override;
    void acceptObject(const CNOLDsgnCompDef* object) override;
    void acceptObject(const CNOLDsgnComp* object) override;
    void acceptObject(const CNOLDsgnBus* object) override;
    void acceptObject(const CNOLDsgnBlock* object) override;
    void acceptObject(const CNOLDsgnAttrs* object) override;
    void acceptObject(const CNOLDsgnAttr* object) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// The instances of a visited definition among the provider's objects of the matching instance kind (FUB
// definition: FUBs; symbol definition: symbols; FPGA definition: FPGAs; component definition: components), in
// the provider's order. Visiting anything else finds nothing. Results accumulate over several visits.
class CNOLInstancesForDef : public CNOLDsgnObjVoyagerConst {
public:
    explicit CNOLInstancesForDef(CNOLData* data);
    const std::vector<CNOLDsgnSymbol*>& getInstances() const { return m_instances; }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnFubDef* object) override;
    void acceptObject(const CNOLDsgnSymbolDef* object) override;
    void acceptObject(const CNOLDsgnFPGADef* object) override;
    void acceptObject(const CNOLDsgnCompDef* object) override;

private:
    void collect(const CNOLDsgnObj* definition, const CNOLObjectType& instanceKind);
    CNOLData* m_data;
    std::vector<CNOLDsgnSymbol*> m_instances;
};

// Blocks ordered by identity serial, so that "the first block found" is the same from run to run.
struct CNOLBlockBySerial {
    bool operator()(const CNOLDsgnBlock* a, const CNOLDsgnBlock* b) const;
};
using CNOLDsgnBlockSet = std::set<CNOLDsgnBlock*, CNOLBlockBySerial>;

// The blocks an object belongs to: a block itself; the parent block of a net, bus, port, differential pair or
// instance; the block of a pin's instance or an attribute's owner; the blocks of a group's members and of a nets
// collection's nets. Results accumulate over several visits; callers that need one take the first.
class CNOLBlockForObject : public CNOLDsgnObjVoyagerConst {
public:
    CNOLBlockForObject();
    ~CNOLBlockForObject();
    const CNOLDsgnBlockSet& getBlocks() const { return m_blocks; }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnDiffPair* object) override;
    void acceptObject(const CNOLDsgnPort* object) override;
    void acceptObject(const CNOLDsgnPin* object) override;
    void acceptObject(const CNOLDsgnNets* object) override;
    void acceptObject(const CNOLDsgnNet* object) override;
    void acceptObject(const CNOLDsgnGroup* object) override;
    void acceptObject(const CNOLDsgnFub* object) override;
    void acceptObject(const CNOLDsgnSymbol* object) override;
    void acceptObject(const CNOLDsgnFPGADef* object) override;
    void acceptObject(const CNOLDsgnFPGA* object) override;
    void acceptObject(const CNOLDsgnComp* object) override;
    void acceptObject(const CNOLDsgnBus* object) override;
    void acceptObject(const CNOLDsgnBlock* object) override;
    void acceptObject(const CNOLDsgnAttrs* object) override;
    void acceptObject(const CNOLDsgnAttr* object) override;

private:
    void parentBlock(const CNOLDsgnObj* object);
    void visit(const CNOLDsgnObj* object);
    void visitConnected(const CNOLDsgnObj* object, const CNOLObjectType& kind);

    CNOLDsgnBlockSet m_blocks;
    // The objects on the current walk: an ownership or membership loop ends there.
    std::set<const CNOLDsgnObj*> m_walk;
};

// The differential-pair partner of a net as the netlist flow stores it: the net's pair attribute (named by the
// project's configuration) holds the two net names joined by ","; the partner is the other name, looked up among
// the nets of the net's block. No attribute, no "," in it, a record that cannot be read or a name the block does
// not hold: no partner.
class CNOLGetSignalDiffPair : public CNOLDsgnObjVoyagerConst {
public:
    explicit CNOLGetSignalDiffPair(CNOLData* data);
    // Clears the result, visits the object and gives the partner's index; true when there is one.
    bool getDiffPair(const CNOLDsgnSrcObj& object, Quarry::Index& out);

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnNet* object) override;

private:
    CNOLData* m_data;
    Quarry::Index m_result;
};

// The display name of an object's class ("Net", "Bus", "Block" ...), taken from the class's type object: the kind
// word of error texts.
class CNOLDsgnObjTypeName : public CNOLDsgnObjVoyagerConst {
public:
    CNOLDsgnObjTypeName() = default;
    std::string getTypeName(const CNOLDsgnObj* object);

    void acceptObject(const CNOLDsgnDiffPair*) override;
    void acceptObject(const CNOLDsgnPort*) override;
    void acceptObject(const CNOLDsgnPin*) override;
    void acceptObject(const CNOLDsgnNets*) override;
    void acceptObject(const CNOLDsgnNet*) override;
    void acceptObject(const CNOLDsgnGroup*) override;
    void acceptObject(const CNOLDsgnDesign*) override;
    void acceptObject(const CNOLDsgnFubDef*) override;
    void acceptObject(const CNOLDsgnFub*) override;
    void acceptObject(const CNOLDsgnSymbolDef*) override;
    void acceptObject(const CNOLDsgnSymbol*) override;
    void acceptObject(const CNOLDsgnFPGADef*) override;
    void acceptObject(const CNOLDsgnFPGA*) override;
    void acceptObject(const CNOLDsgnCompDef*) override;
    void acceptObject(const CNOLDsgnComp*) override;
    void acceptObject(const CNOLDsgnBus*) override;
    void acceptObject(const CNOLDsgnBlock*) override;
    void acceptObject(const CNOLDsgnAttrs*) override;
    void acceptObject(const CNOLDsgnAttr*) override;

private:
    std::string m_result;
};

// The display name of the object's class. Each call visits with a visitor of its own, so threads never share one.
std::string getDsgnObjTypeName(const CNOLDsgnObj* object);

} // namespace NOL::NOLDATALAYER

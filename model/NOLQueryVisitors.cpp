/*
 * Answers questions about design objects whose answer depends on the object's kind, each with a
 * read-only visitor. The pattern is the same throughout: a constructor or query method calls
 * acceptVoyager, the object calls back the acceptObject overload for its own kind, and that
 * overload stores the answer in a member for a getter to return. CNOLIsUnderTopBlock forwards
 * every overload to its Impl. Impl climbs from an object through parents, members and block
 * instances, carries a depth per step and remembers answers per top block and depth.
 * CNOLBlockForObject also recurses across parents and members, and its walk set ends any loop.
 */
#include "model/NOLQueryVisitors.h"

#include "datastore/NOLData.h"
#include "datastore/NOLDataConfig.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLSrcUIDManagerCache.h"

#include <map>

namespace NOL::NOLDATALAYER {

// ---- CNOLComponentDefName, CNOLComponentDefUID -------------------------------------------------------------------

CNOLComponentDefName::CNOLComponentDefName(const CNOLDsgnObj* object) {
    // A null object leaves the name empty. Kinds other than the four instance kinds reach the
    // inherited handlers, which this class does not override.
    if (object)
        object->acceptVoyager(this);
}

void CNOLComponentDefName::take(const CNOLDsgnSymbol* instance) {
    // The pointer starts null, so an instance for which getDefinition sets nothing yields an empty
    // name.
    CNOLDsgnSymbol* definition = nullptr;
    instance->getDefinition(definition);
    m_name = definition ? definition->getName() : std::string();
}

// FUBs, FPGAs and components are passed to take as CNOLDsgnSymbol, so one lookup serves all four
// instance kinds.
void CNOLComponentDefName::acceptObject(const CNOLDsgnFub* object) {
    take(object);
}
void CNOLComponentDefName::acceptObject(const CNOLDsgnSymbol* object) {
    take(object);
}
void CNOLComponentDefName::acceptObject(const CNOLDsgnFPGA* object) {
    take(object);
}
void CNOLComponentDefName::acceptObject(const CNOLDsgnComp* object) {
    take(object);
}

CNOLComponentDefUID::CNOLComponentDefUID(const CNOLDsgnObj* object) {
    if (object)
        object->acceptVoyager(this);
}

// Same lookup as the name visitor, but it yields the definition's identity, or nullObjectUID when
// no definition is set.
void CNOLComponentDefUID::take(const CNOLDsgnSymbol* instance) {
    CNOLDsgnSymbol* definition = nullptr;
    instance->getDefinition(definition);
    m_uid = definition ? definition->getUID() : nullObjectUID;
}

void CNOLComponentDefUID::acceptObject(const CNOLDsgnFub* object) {
    take(object);
}
void CNOLComponentDefUID::acceptObject(const CNOLDsgnSymbol* object) {
    take(object);
}
void CNOLComponentDefUID::acceptObject(const CNOLDsgnFPGA* object) {
    take(object);
}
void CNOLComponentDefUID::acceptObject(const CNOLDsgnComp* object) {
    take(object);
}

// ---- CNOLIsUnderTopBlock -----------------------------------------------------------------------------------------

class CNOLIsUnderTopBlock::Impl {
public:
    // Every negative depth is the one unlimited depth: climbing never makes it reach 0.
    static int normalised(int depth) { return depth < 0 ? -1 : depth; }

    // One step of the walk, with the depth of that step; the depth and the walk are put back on every way out.
    bool ask(CNOLIsUnderTopBlock& visitor, const CNOLDsgnObj* object, int depth) {
        // Depth 0 means no block level is left to climb, so this step and everything below it
        // answer false.
        if (!object || depth == 0 || !m_top)
            return false;
        // m_walk holds the objects on the current recursion chain, so a failed insert means this
        // object is its own ancestor. The cut count tells remember that a false answer below
        // depended on a cut.
        if (!m_walk.insert(object).second) {
            // Back at an object this walk is already asking about: the hierarchy loops here.
            ++m_cuts;
            return false;
        }
        // Restore runs on every return. It puts back the caller's depth and takes the object off
        // the chain. Without it, a nested step would leave its shorter depth behind for the
        // caller's next member, and a finished object would look like a loop when a sibling branch
        // reaches it.
        struct Restore {
            Impl& impl;
            const CNOLDsgnObj* object;
            int depth;
            ~Restore() {
                impl.m_depth = depth;
                impl.m_walk.erase(object);
            }
        } restore{*this, object, m_depth};
        // The handlers read m_depth and write m_result. Clearing m_result first means a handler
        // that sets nothing gives false.
        m_depth = normalised(depth);
        m_result = false;
        object->acceptVoyager(&visitor);
        return m_result;
    }

    // The remembered answers of the current top block for one depth; null without a top block.
    std::map<CNOLObjectUID, bool>* answers(int depth) {
        if (!m_top)
            return nullptr;
        // Normalising makes every negative depth share the -1 memo. operator[] creates the empty
        // top-block and depth maps on first use. These maps order identities by serial only.
        return &m_memo[m_top->getUID()][normalised(depth)];
    }

    // A false answer reached by cutting a loop short may be wrong from another starting point: only answers
    // that owe nothing to a cut are remembered.
    void remember(const CNOLDsgnObj* object, int depth, bool answer, unsigned cutsBefore) {
        // A true answer can only come from reaching the top block, so it is always kept. Example:
        // m_cuts goes from 3 to 4 while a pin is asked, so its false answer is not stored.
        if (!answer && m_cuts != cutsBefore)
            return;
        if (std::map<CNOLObjectUID, bool>* memo = answers(depth))
            (*memo)[object->getUID()] = answer;
    }

    // The parent is asked with the same depth: only blockRule spends a level. The memo is checked
    // before any climbing.
    void parentRule(CNOLIsUnderTopBlock& visitor, const CNOLDsgnObj* object) {
        const int depth = m_depth;
        const CNOLDsgnObj* parent = object->getParent();
        if (!parent || !m_top || depth == 0) {
            m_result = false;
            return;
        }
        if (std::map<CNOLObjectUID, bool>* memo = answers(depth)) {
            const auto known = memo->find(object->getUID());
            if (known != memo->end()) {
                m_result = known->second;
                return;
            }
        }
        const unsigned cutsBefore = m_cuts;
        const bool answer = ask(visitor, parent, depth);
        remember(object, depth, answer, cutsBefore);
        m_result = answer;
    }

    void connectionRule(CNOLIsUnderTopBlock& visitor, const CNOLDsgnObj* object) {
        const int depth = m_depth;
        const unsigned cutsBefore = m_cuts;
        bool answer = false;
        CNOLDsgnObjIters members;
        // noneObjectType asks for members of any kind.
        object->getConnect(members, noneObjectType);
        // The loop stops at the first member that answers true.
        for (; !members.atEnd() && !answer; ++members.current)
            answer = ask(visitor, *members.current, depth);
        remember(object, depth, answer, cutsBefore);
        m_result = answer;
    }

    void blockRule(CNOLIsUnderTopBlock& visitor, const CNOLDsgnBlock* block) {
        const int depth = m_depth;
        if (!m_top || depth == 0) {
            m_result = false;
            return;
        }
        // The top block is matched by pointer and answers true at any depth other than 0.
        if (block == m_top) {
            remember(block, depth, true, m_cuts);
            m_result = true;
            return;
        }
        // One block level climbed: the instances are asked with one level less (an unlimited depth stays so).
        const int above = depth < 0 ? depth : depth - 1;
        const unsigned cutsBefore = m_cuts;
        bool answer = false;
        CNOLDsgnObjIters instances;
        block->getInstanceObj(instances);
        for (; !instances.atEnd() && !answer; ++instances.current)
            answer = ask(visitor, *instances.current, above);
        remember(block, depth, answer, cutsBefore);
        m_result = answer;
    }

    const CNOLDsgnObj* m_top = nullptr;
    // -1 is unlimited depth until ask or setDepth sets another.
    int m_depth = -1;
    bool m_result = false;
    // Top block -> depth -> object -> answer.
    std::map<CNOLObjectUID, std::map<int, std::map<CNOLObjectUID, bool>>> m_memo;
    std::set<const CNOLDsgnObj*> m_walk;
    // Counts loop cuts for the visitor's whole life; only its change across one question matters.
    unsigned m_cuts = 0;
};

CNOLIsUnderTopBlock::CNOLIsUnderTopBlock() : m_impl(std::make_unique<Impl>()) {}

CNOLIsUnderTopBlock::~CNOLIsUnderTopBlock() = default;

void CNOLIsUnderTopBlock::setTopBlock(const CNOLDsgnObj* topBlock) {
    m_impl->m_top = topBlock;
}

const CNOLDsgnObj* CNOLIsUnderTopBlock::getTopBlock() const {
    return m_impl->m_top;
}

bool CNOLIsUnderTopBlock::isUnder(const CNOLDsgnObj* object, int depth) {
    // Going through ask applies the loop check and depth restoration to the starting object too.
    const bool answer = m_impl->ask(*this, object, depth);
    m_impl->m_result = answer;
    return answer;
}

// Only this object's own entries go. Answers of other objects that were derived from it, such as
// its pins', stay remembered.
void CNOLIsUnderTopBlock::forgetObject(const CNOLDsgnObj* object) {
    if (!object)
        return;
    for (auto& [top, byDepth] : m_impl->m_memo)
        for (auto& [depth, answers] : byDepth)
            answers.erase(object->getUID());
}

void CNOLIsUnderTopBlock::clearMemo() {
    m_impl->m_memo.clear();
}

void CNOLIsUnderTopBlock::setDepth(int depth) {
    // A caller that then has the object accept the visitor directly skips ask, so the starting
    // object is not on the walk.
    m_impl->m_depth = Impl::normalised(depth);
}

int CNOLIsUnderTopBlock::getDepth() const {
    return m_impl->m_depth;
}

bool CNOLIsUnderTopBlock::getResult() const {
    return m_impl->m_result;
}

// Differential pairs, ports, pins, nets, instances, buses and attributes follow their parent.
// Collections and groups follow their members, and blocks use blockRule.
void CNOLIsUnderTopBlock::acceptObject(const CNOLDsgnDiffPair* object) {
    m_impl->parentRule(*this, object);
}
void CNOLIsUnderTopBlock::acceptObject(const CNOLDsgnPort* object) {
    m_impl->parentRule(*this, object);
}
void CNOLIsUnderTopBlock::acceptObject(const CNOLDsgnPin* object) {
    m_impl->parentRule(*this, object);
}
void CNOLIsUnderTopBlock::acceptObject(const CNOLDsgnNets* object) {
    m_impl->connectionRule(*this, object);
}
void CNOLIsUnderTopBlock::acceptObject(const CNOLDsgnNet* object) {
    m_impl->parentRule(*this, object);
}
void CNOLIsUnderTopBlock::acceptObject(const CNOLDsgnGroup* object) {
    m_impl->connectionRule(*this, object);
}
// The design and every definition answer false without touching the memo.
void CNOLIsUnderTopBlock::acceptObject(const CNOLDsgnDesign*) {
    m_impl->m_result = false;
}
void CNOLIsUnderTopBlock::acceptObject(const CNOLDsgnFubDef*) {
    m_impl->m_result = false;
}
void CNOLIsUnderTopBlock::acceptObject(const CNOLDsgnFub* object) {
    m_impl->parentRule(*this, object);
}
void CNOLIsUnderTopBlock::acceptObject(const CNOLDsgnSymbolDef*) {
    m_impl->m_result = false;
}
void CNOLIsUnderTopBlock::acceptObject(const CNOLDsgnSymbol* object) {
    m_impl->parentRule(*this, object);
}
void CNOLIsUnderTopBlock::acceptObject(const CNOLDsgnFPGADef*) {
    m_impl->m_result = false;
}
void CNOLIsUnderTopBlock::acceptObject(const CNOLDsgnFPGA* object) {
    m_impl->parentRule(*this, object);
}
void CNOLIsUnderTopBlock::acceptObject(const CNOLDsgnCompDef*) {
    m_impl->m_result = false;
}
void CNOLIsUnderTopBlock::acceptObject(const CNOLDsgnComp* object) {
    m_impl->parentRule(*this, object);
}
void CNOLIsUnderTopBlock::acceptObject(const CNOLDsgnBus* object) {
    m_impl->parentRule(*this, object);
}
void CNOLIsUnderTopBlock::acceptObject(const CNOLDsgnBlock* object) {
    m_impl->blockRule(*this, object);
}
void CNOLIsUnderTopBlock::acceptObject(const CNOLDsgnAttrs* object) {
    m_impl->connectionRule(*this, object);
}
void CNOLIsUnderTopBlock::acceptObject(const CNOLDsgnAttr* object) {
    m_impl->parentRule(*this, object);
}

// ---- CNOLInstancesForDef -----------------------------------------------------------------------------------------

namespace {

// The four instance classes as the symbol they all build on; null for anything else.
class CNOLInstanceOf : public CNOLDsgnObjVoyagerConst {
public:
    explicit CNOLInstanceOf(const CNOLDsgnObj* object) {
        if (object)
            object->acceptVoyager(this);
    }
    CNOLDsgnSymbol* get() const { return m_symbol; }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    // The visitor sees const objects, but callers receive mutable symbol pointers, hence the
    // const_casts.
    void acceptObject(const CNOLDsgnFub* o) override { m_symbol = const_cast<CNOLDsgnFub*>(o); }
    void acceptObject(const CNOLDsgnSymbol* o) override { m_symbol = const_cast<CNOLDsgnSymbol*>(o); }
    void acceptObject(const CNOLDsgnFPGA* o) override { m_symbol = const_cast<CNOLDsgnFPGA*>(o); }
    void acceptObject(const CNOLDsgnComp* o) override { m_symbol = const_cast<CNOLDsgnComp*>(o); }

private:
    CNOLDsgnSymbol* m_symbol = nullptr;
};

} // namespace

CNOLInstancesForDef::CNOLInstancesForDef(CNOLData* data) : m_data(data) {}

// Each visit scans every object of the instance kind once. Its cost grows with the design, not
// with the number of matches.
void CNOLInstancesForDef::collect(const CNOLDsgnObj* definition, const CNOLObjectType& instanceKind) {
    if (!m_data)
        return;
    CNOLDsgnObjIters objects;
    m_data->getObjectIter(instanceKind, objects);
    for (; !objects.atEnd(); ++objects.current) {
        CNOLDsgnSymbol* symbol = CNOLInstanceOf(*objects.current).get();
        if (!symbol)
            continue;
        CNOLDsgnSymbol* itsDefinition = nullptr;
        symbol->getDefinition(itsDefinition);
        // Identity equality compares serial and type, unlike identity ordering, which compares the
        // serial only.
        if (itsDefinition && itsDefinition->getUID() == definition->getUID())
            m_instances.push_back(symbol);
    }
}

void CNOLInstancesForDef::acceptObject(const CNOLDsgnFubDef* object) {
    collect(object, CNOLDsgnFub::isType);
}
void CNOLInstancesForDef::acceptObject(const CNOLDsgnSymbolDef* object) {
    collect(object, CNOLDsgnSymbol::isType);
}
void CNOLInstancesForDef::acceptObject(const CNOLDsgnFPGADef* object) {
    collect(object, CNOLDsgnFPGA::isType);
}
void CNOLInstancesForDef::acceptObject(const CNOLDsgnCompDef* object) {
    collect(object, CNOLDsgnComp::isType);
}

// ---- CNOLBlockForObject ------------------------------------------------------------------------------------------

bool CNOLBlockBySerial::operator()(const CNOLDsgnBlock* a, const CNOLDsgnBlock* b) const {
    // CNOLObjectUID's operator< compares serials only, so the set holds at most one block per
    // serial.
    return a->getUID() < b->getUID();
}

CNOLBlockForObject::CNOLBlockForObject() = default;

CNOLBlockForObject::~CNOLBlockForObject() = default;

void CNOLBlockForObject::parentBlock(const CNOLDsgnObj* object) {
    // Only a parent that casts to a block is added. Other parents add nothing.
    if (CNOLDsgnBlock* block = CNOLDsgnBlock::isType.cast(object->getParent()))
        m_blocks.insert(block);
}

void CNOLBlockForObject::visit(const CNOLDsgnObj* object) {
    // Null objects, and objects already on the walk, stop here. Erasing afterwards lets another
    // branch visit the same object again, and the set absorbs duplicate blocks.
    if (!object || !m_walk.insert(object).second)
        return;
    object->acceptVoyager(this);
    m_walk.erase(object);
}

void CNOLBlockForObject::visitConnected(const CNOLDsgnObj* object, const CNOLObjectType& kind) {
    // Entered from the outside the object is not on the walk yet; a loop back to it must end there.
    const bool entered = m_walk.insert(object).second;
    CNOLDsgnObjIters members;
    object->getConnect(members, kind);
    for (; !members.atEnd(); ++members.current)
        visit(*members.current);
    if (entered)
        m_walk.erase(object);
}

void CNOLBlockForObject::acceptObject(const CNOLDsgnDiffPair* object) {
    parentBlock(object);
}
void CNOLBlockForObject::acceptObject(const CNOLDsgnPort* object) {
    parentBlock(object);
}
void CNOLBlockForObject::acceptObject(const CNOLDsgnPin* object) {
    // A pin contributes the block of its owning instance, reached by visiting that parent.
    visit(object->getParent());
}
void CNOLBlockForObject::acceptObject(const CNOLDsgnNets* object) {
    // A nets collection passes its item type, so only members of that kind are visited. Groups
    // pass noneObjectType and visit members of any kind.
    visitConnected(object, object->getItemType());
}
void CNOLBlockForObject::acceptObject(const CNOLDsgnNet* object) {
    parentBlock(object);
}
void CNOLBlockForObject::acceptObject(const CNOLDsgnGroup* object) {
    visitConnected(object, noneObjectType);
}
void CNOLBlockForObject::acceptObject(const CNOLDsgnFub* object) {
    parentBlock(object);
}
void CNOLBlockForObject::acceptObject(const CNOLDsgnSymbol* object) {
    parentBlock(object);
}
void CNOLBlockForObject::acceptObject(const CNOLDsgnFPGADef* object) {
    parentBlock(object);
}
void CNOLBlockForObject::acceptObject(const CNOLDsgnFPGA* object) {
    parentBlock(object);
}
void CNOLBlockForObject::acceptObject(const CNOLDsgnComp* object) {
    parentBlock(object);
}
void CNOLBlockForObject::acceptObject(const CNOLDsgnBus* object) {
    parentBlock(object);
}
void CNOLBlockForObject::acceptObject(const CNOLDsgnBlock* object) {
    // The set stores mutable pointers, so the visited const block is cast.
    m_blocks.insert(const_cast<CNOLDsgnBlock*>(object));
}
void CNOLBlockForObject::acceptObject(const CNOLDsgnAttrs* object) {
    visitConnected(object, object->getItemType());
}
void CNOLBlockForObject::acceptObject(const CNOLDsgnAttr* object) {
    visit(object->getParent());
}

// ---- CNOLGetSignalDiffPair ---------------------------------------------------------------------------------------

CNOLGetSignalDiffPair::CNOLGetSignalDiffPair(CNOLData* data) : m_data(data) {}

bool CNOLGetSignalDiffPair::getDiffPair(const CNOLDsgnSrcObj& object, Quarry::Index& out) {
    // The result is reset first, so a reused visitor never reports an earlier partner, and any
    // kind other than a net returns false.
    m_result = Quarry::Index();
    object.acceptVoyager(this);
    out = m_result;
    return !m_result.IsEmpty();
}

void CNOLGetSignalDiffPair::acceptObject(const CNOLDsgnNet* object) {
    if (!m_data || !m_data->isOpen())
        return;
    // Named by the project's configuration in the netlist flow; the other flows store no pair attribute.
    const std::string attribute = m_data->getDataConfig().getDiffPairAttrName();
    // An empty configured name means there is no attribute to read.
    if (attribute.empty())
        return;
    Quarry::ContainerT<const Quarry::INet> net;
    if (!m_data->getSrcUIDManagerCache().getNet(net, object->getUIDSrc()) || !net.IsValid())
        return;
    Quarry::String value;
    if (!net->GetAttribute(attribute, value, Quarry::eAttrObject))
        return;
    const std::string& names = value.str();
    // Only the first comma splits the value. Example: "P,N" read on net P gives the partner N, and
    // read on net N gives P.
    const std::size_t comma = names.find(',');
    if (comma == std::string::npos)
        return;
    std::string partner = names.substr(0, comma);
    if (partner == object->getName())
        partner = names.substr(comma + 1);
    // A value such as "P," read on net P leaves an empty partner.
    if (partner.empty())
        return;
    Quarry::ContainerT<const Quarry::IBlock> block;
    if (!net->GetParentBlock(block) || !block.IsValid())
        return;
    Quarry::ListT<Quarry::NetInfo> found;
    if (!block->FindNet(partner, Quarry::BitContainerT<Quarry::ESearchParams>(), found) || found.IsEmpty())
        return;
    // Several matches from FindNet are possible, and the first one in the list is taken.
    m_result = found.GetHead().GetIndex();
}

// ---- CNOLDsgnObjTypeName -----------------------------------------------------------------------------------------

std::string CNOLDsgnObjTypeName::getTypeName(const CNOLDsgnObj* object) {
    // The object must not be null, because it is dereferenced here. Clearing m_result first means
    // a kind without a handler here returns an empty string.
    m_result.clear();
    object->acceptVoyager(this);
    return m_result;
}

void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnDiffPair*) {
    m_result = CNOLDsgnDiffPair::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnPort*) {
    m_result = CNOLDsgnPort::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnPin*) {
    m_result = CNOLDsgnPin::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnNets*) {
    m_result = CNOLDsgnNets::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnNet*) {
    m_result = CNOLDsgnNet::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnGroup*) {
    m_result = CNOLDsgnGroup::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnDesign*) {
    m_result = CNOLDsgnDesign::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnFubDef*) {
    m_result = CNOLDsgnFubDef::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnFub*) {
    m_result = CNOLDsgnFub::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnSymbolDef*) {
    m_result = CNOLDsgnSymbolDef::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnSymbol*) {
    m_result = CNOLDsgnSymbol::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnFPGADef*) {
    m_result = CNOLDsgnFPGADef::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnFPGA*) {
    m_result = CNOLDsgnFPGA::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnCompDef*) {
    m_result = CNOLDsgnCompDef::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnComp*) {
    m_result = CNOLDsgnComp::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnBus*) {
    m_result = CNOLDsgnBus::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnBlock*) {
    m_result = CNOLDsgnBlock::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnAttrs*) {
    m_result = CNOLDsgnAttrs::isType.getName();
}
void CNOLDsgnObjTypeName::acceptObject(const CNOLDsgnAttr*) {
    m_result = CNOLDsgnAttr::isType.getName();
}

std::string getDsgnObjTypeName(const CNOLDsgnObj* object) {
    // A fresh visitor per call keeps m_result from being shared between callers.
    CNOLDsgnObjTypeName typeName;
    return typeName.getTypeName(object);
}

} // namespace NOL::NOLDATALAYER

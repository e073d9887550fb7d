/*
 * Implements QuarrieCopy's three block-copy steps on top of the SKQUARRYCOPY block copier. Each
 * public step first clears m_lastError and then resolves the blocks it needs. It builds a
 * CCpyBlock over the source snapshot with constraintsKeep and the ignored attribute set, and
 * reports any failing Result through fail, which prefixes a label naming the step and block. copy
 * writes a whole new block into a writable target snapshot. copyDesign and copyConstraints instead
 * lock records of an existing destination block and copy attributes onto them, so their copier
 * gets an empty target snapshot.
 */
#include "platform/host/ReconcileCopy.h"

#include "platform/host/QuarryCopy.h"
#include "platform/quarry/QuarryErrors.h"

#include <utility>

using Quarry::ContainerT;
using Quarry::Index;
using Quarry::ListT;
using Quarry::LockerT;
using Quarry::MutableContainerT;
using Quarry::Result;
using Quarry::String;

namespace {

// Each definition placed on the block, by (partition, name), first instance wins.
Result placedDefinitions(const Quarry::ISnapshot& snapshot, const Quarry::IBlock& block,
                         std::map<std::pair<std::string, std::string>, ContainerT<const Quarry::IComp>>& out) {
    // Walks every comp on the block (eCompAll), resolves each to its definition through the
    // snapshot, and keys it by partition and name, so several placements of one definition
    // collapse to one entry. Any failing read ends the walk and returns that Result, leaving out
    // with the entries gathered so far.
    Quarry::IteratorT<const Quarry::IComp> comps;
    if (Result r = block.GetIterComps(comps, Quarry::eCompAll); !r)
        return r;
    for (const ContainerT<const Quarry::IComp>& comp : comps) {
        Index index;
        if (Result r = comp->GetDefinitionIndex(index); !r)
            return r;
        ContainerT<const Quarry::IComp> definition;
        if (Result r = snapshot.GetCompDefinition(definition, index); !r)
            return r;
        String partition, name;
        if (Result r = definition->GetPartitionName(partition); !r)
            return r;
        if (Result r = definition->GetName(name); !r)
            return r;
        out.emplace(std::make_pair(partition.str(), name.str()), definition);
    }
    return {};
}

} // namespace

// Both selection lists are ignored; the object carries only the ignored set, the overwrite switch
// and the last error.
QuarrieCopy::QuarrieCopy(const ListT<Index>* /*sourceSelection*/, const ListT<Index>* /*targetSelection*/) {}

QuarrieCopy::~QuarrieCopy() = default;

// Stores "what: message", e.g. "copy of the block B: <message>", and returns false so each caller
// can end with return fail(...).
bool QuarrieCopy::fail(const Result& result, const std::string& what) {
    m_lastError = what + ": " + result.GetMessage();
    return false;
}

bool QuarrieCopy::copy(const ContainerT<const Quarry::ISnapshot>& source, const ContainerT<const Quarry::IBlock>& block,
                       MutableContainerT<Quarry::ISnapshot>& target, MutableContainerT<Quarry::IBlock>& out) {
    // Cleared first so that getLastError is empty after a successful call even when an earlier one
    // failed.
    m_lastError.clear();
    String name;
    if (Result r = block->GetName(name); !r)
        return fail(r, "source block");
    // Definitions that exist in the destination keep their values here; copyConstraints decides about them.
    SKQUARRYCOPY::CCpyBlock copier(source, target, SKQUARRYCOPY::constraintsKeep, m_ignored);
    // The new block goes into a local and reaches out only after copyBlock succeeds, so out keeps
    // its previous value on failure.
    MutableContainerT<Quarry::IBlock> made;
    if (Result r = copier.copyBlock(block, name, false, made); !r)
        return fail(r, "copy of the block " + name.str());
    out = made;
    return true;
}

bool QuarrieCopy::copyDesign(const std::string& designName, const std::map<int, int>& kindMap,
                             const ContainerT<const Quarry::ISnapshot>& source,
                             const ContainerT<const Quarry::ISnapshot>& target, const std::string& sourceBlock,
                             const std::string& targetBlock) {
    m_lastError.clear();
    const std::string what = "design data of " + designName + ", block " + targetBlock;
    ContainerT<const Quarry::IBlock> from, to;
    if (Result r = SKQUARRYCOPY::detail::findBlock(*source, sourceBlock, from); !r)
        return fail(r, what);
    if (Result r = SKQUARRYCOPY::detail::findBlock(*target, targetBlock, to); !r)
        return fail(r, what);
    MutableContainerT<Quarry::IBlock> writable;
    // The destination block is found read-only; locking it yields the writable handle the
    // attributes are written through.
    if (Result r = LockerT<Quarry::IBlock>::Lock(to, writable); !r)
        return fail(r, what);
    // No target snapshot is given because attributes are written straight onto the locked block;
    // copyAttributes runs with overwrite on and with kindMap translating attribute kinds.
    const SKQUARRYCOPY::CCpyBlock copier(source, MutableContainerT<Quarry::ISnapshot>(), SKQUARRYCOPY::constraintsKeep,
                                         m_ignored);
    if (Result r = copier.copyAttributes(*from, *writable, true, kindMap); !r)
        return fail(r, what);
    return true;
}

bool QuarrieCopy::copyConstraints(const ContainerT<const Quarry::ISnapshot>& source,
                                  const ContainerT<const Quarry::ISnapshot>& target, const std::string& sourceBlock,
                                  const std::string& targetBlock) {
    m_lastError.clear();
    const std::string what = "constraints of the block " + targetBlock;
    ContainerT<const Quarry::IBlock> from, to;
    if (Result r = SKQUARRYCOPY::detail::findBlock(*source, sourceBlock, from); !r)
        return fail(r, what);
    if (Result r = SKQUARRYCOPY::detail::findBlock(*target, targetBlock, to); !r)
        return fail(r, what);
    // Both sides are keyed by (partition, name), so definitions are matched by those strings
    // rather than by index, which lets source and target be the same snapshot.
    std::map<std::pair<std::string, std::string>, ContainerT<const Quarry::IComp>> sourceDefinitions, targetDefinitions;
    if (Result r = placedDefinitions(*source, *from, sourceDefinitions); !r)
        return fail(r, what);
    if (Result r = placedDefinitions(*target, *to, targetDefinitions); !r)
        return fail(r, what);
    const SKQUARRYCOPY::CCpyBlock copier(source, MutableContainerT<Quarry::ISnapshot>(), SKQUARRYCOPY::constraintsKeep,
                                         m_ignored);
    // Only destination definitions with a source counterpart are touched; source definitions the
    // destination lacks are never created here. The first lock or copy failure returns at once,
    // labelled with the definition name, and later definitions are not visited.
    for (const auto& [key, definition] : targetDefinitions) {
        const auto counterpart = sourceDefinitions.find(key);
        if (counterpart == sourceDefinitions.end())
            continue;
        MutableContainerT<Quarry::IComp> writable;
        if (Result r = LockerT<Quarry::IComp>::Lock(definition, writable); !r)
            return fail(r, what + ", definition " + key.second);
        // m_overwrite decides whether values already present on the destination definition are
        // replaced.
        if (Result r = copier.copyAttributes(*counterpart->second, *writable, m_overwrite); !r)
            return fail(r, what + ", definition " + key.second);
    }
    return true;
}

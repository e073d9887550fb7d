/*
 * Implements the ReuseBlock merge entry points. SmashReuseBlockLink and CopyReuseBlockConstraints
 * each open a CTransactionScope on the snapshot and commit it only after every write succeeded.
 * MergeReuseBlock writes straight onto a block the caller already holds writable, DoMergeBuses
 * works on project description files, and DoMergeBorders only records. Every entry point ends in
 * refuse or succeed, which set or clear the thread-local reason that GetLastMergeError returns.
 * Recorded calls live in two function-local vectors guarded by one mutex, and the overwrite switch
 * is an atomic shared by all threads.
 */
#include "platform/host/ReuseMerge.h"

#include "platform/host/ProjectDescription.h"
#include "platform/host/PropertyMangler.h"
#include "platform/host/QuarryCopy.h"
#include "platform/host/ReconcileCopy.h"
#include "platform/quarry/Quarry.h"

#include <atomic>
#include <mutex>

namespace ReuseBlock {
namespace {

using namespace Quarry;

// Process-wide switch read by CopyReuseBlockConstraints; atomic, so Set and Get need no lock.
std::atomic<bool> overwriteConstraints{false};
std::mutex bordersLock; // the recorded calls

// Function-local statics are built on first use; both record vectors are read and written only
// under bordersLock.
std::vector<SMergedBorders>& mergedBorders() {
    static std::vector<SMergedBorders> calls;
    return calls;
}

std::vector<SCopiedConstraints>& copiedConstraints() {
    static std::vector<SCopiedConstraints> calls;
    return calls;
}

// thread_local, so a refusal on one thread never shows through GetLastMergeError on another.
thread_local std::string lastError;

bool refuse(std::string why) {
    lastError = std::move(why);
    return false;
}

bool succeed() {
    lastError.clear();
    return true;
}

ContainerT<const IComp> findDefinition(const ISnapshot& snapshot, const std::string& partition,
                                       const std::string& name) {
    // Among the matches, the first whose partition equals the requested one exactly and that has
    // at least one view is taken, and its first view's index is resolved; a failed lookup or no
    // such match gives an empty container.
    ListT<CompInfo> found;
    if (!snapshot.FindCompDefinition(found, partition, name, "", {}))
        return {};
    for (std::size_t i = 0; i < found.GetCount(); ++i) {
        const CompInfo& info = found.GetAt(i);
        if (info.partition.str() == partition && !info.views.IsEmpty())
            return snapshot.GetCompDefinition(info.views.GetAt(0).index);
    }
    return {};
}

} // namespace

bool SmashReuseBlockLink(QRYPI& /*client*/, const ContainerT<const ISnapshot>& snapshot, const std::string& partition,
                         const std::string& definition) {
    // The snapshot was had through the client's session, so its transaction and locks are that session's.
    if (!snapshot.IsValid())
        return refuse("no snapshot");
    const ContainerT<const IComp> found = findDefinition(*snapshot, partition, definition);
    if (found.IsEmpty())
        return refuse("the design has no definition " + partition + ":" + definition);
    std::string property;
    SkR::Utils::CPropertyMangler::Mangle("ReuseBlock", 4, property);
    // Read from the read-only definition before locking; the loop below removes, by each entry's
    // type, every attribute whose name equals the mangled property.
    ListAttribute attributes;
    if (Result r = found->GetAttributes(attributes); !r)
        return refuse("reading the definition " + definition + ": " + r.GetMessage());
    // The scope is opened on the snapshot the caller passed; every refusal after this point
    // returns without reaching commit.
    SKQUARRYCOPY::detail::CTransactionScope transaction(snapshot);
    if (!transaction.started())
        return refuse("no transaction on the snapshot: " + transaction.started().GetMessage());
    MutableContainerT<IComp> writable;
    if (Result r = LockerT<IComp>::Lock(found, writable); !r)
        return refuse("locking the definition " + definition + ": " + r.GetMessage());
    // One removal per kind held, so that a definition marked on its own and on its placements loses every mark or
    // none.
    for (std::size_t i = 0; i < attributes.GetCount(); ++i) {
        const Attribute& attribute = attributes.GetAt(i);
        if (attribute.name.str() != property)
            continue;
        if (Result r = writable->RemoveAttribute(property, attribute.type); !r)
            return refuse("removing the reuse-block mark of " + definition + ": " + r.GetMessage());
    }
    writable.Release();
    if (Result r = transaction.commit(); !r)
        return refuse("committing: " + r.GetMessage());
    return succeed();
}

void SetReuseBlockCopyOverwriteConstraints(bool overwrite) {
    overwriteConstraints = overwrite;
}

bool GetReuseBlockCopyOverwriteConstraints() {
    return overwriteConstraints;
}

bool CopyReuseBlockConstraints(const ContainerT<const ISnapshot>& snapshot, const std::string& reuseBlockName,
                               const std::string& targetName, const Index& instanceIndex) {
    {
        // Recorded before any check, so refused calls appear in GetCopiedConstraints too, with the
        // switch value read at that moment.
        std::lock_guard<std::mutex> guard(bordersLock);
        copiedConstraints().push_back({reuseBlockName, targetName, overwriteConstraints});
    }
    if (!snapshot.IsValid())
        return refuse("no snapshot");
    SKQUARRYCOPY::detail::CTransactionScope transaction(snapshot);
    if (!transaction.started())
        return refuse("no transaction on the snapshot: " + transaction.started().GetMessage());
    // Source and target are the same snapshot: attributes move from definitions placed on
    // reuseBlockName to their counterparts placed on targetName within one design. Null selections
    // are passed because QuarrieCopy ignores them.
    QuarrieCopy copy(nullptr, nullptr);
    copy.setCopyConstraintsOverwrite(overwriteConstraints);
    if (!copy.copyConstraints(snapshot, snapshot, reuseBlockName, targetName))
        return refuse("the constraints of the reuse block " + reuseBlockName + " (instance " +
                      instanceIndex.ToString() + "): " + copy.getLastError());
    if (Result r = transaction.commit(); !r)
        return refuse("committing: " + r.GetMessage());
    return succeed();
}

bool MergeReuseBlock(MutableContainerT<IBlock>& block, const MergeData& data) {
    // Splits at the first '=': "Size=a=b" sets Size to "a=b"; a string without '=' (the empty one
    // included) succeeds without writing, and "=x" is refused.
    const std::size_t equals = data.propertyAssignment.find('=');
    if (equals == std::string::npos)
        return succeed();
    if (equals == 0)
        return refuse("the property assignment \"" + data.propertyAssignment + "\" names no property");
    const std::string name = data.propertyAssignment.substr(0, equals);
    if (Result r = block->SetAttribute(name, data.propertyAssignment.substr(equals + 1)); !r)
        return refuse("setting " + name + " on the block: " + r.GetMessage());
    return succeed();
}

bool DoMergeBuses(const MergeData& data, const std::string& projectFilePath) {
    std::string error;
    const auto source = NProjectTools::CProjectDescription::read(data.sourceProjectFile, error);
    if (!source)
        return refuse(error);
    const auto target = NProjectTools::CProjectDescription::read(projectFilePath, error);
    if (!target)
        return refuse(error);
    // Collects source bus definitions whose name the target lacks; a name present in both keeps
    // the target's members. Nothing is written when none are missing.
    std::map<std::string, std::string> missing;
    for (const auto& [name, members] : source->getBusDefinitions())
        if (!target->getBusDefinitions().count(name))
            missing.emplace(name, members);
    if (missing.empty())
        return succeed();
    if (!NProjectTools::CProjectDescription::addBusDefinitions(projectFilePath, missing, error))
        return refuse(error);
    return succeed();
}

bool DoMergeBorders(const std::string& projectFilePath, const std::string& mergeDataPath) {
    // Only records the call; the lock is held for the push_back because GetMergedBorders copies
    // the same vector.
    std::lock_guard<std::mutex> guard(bordersLock);
    mergedBorders().push_back({projectFilePath, mergeDataPath});
    return succeed();
}

// Returns a copy taken under the lock, so the caller can read it while other threads keep
// recording.
std::vector<SCopiedConstraints> GetCopiedConstraints() {
    std::lock_guard<std::mutex> guard(bordersLock);
    return copiedConstraints();
}

std::vector<SMergedBorders> GetMergedBorders() {
    std::lock_guard<std::mutex> guard(bordersLock);
    return mergedBorders();
}

std::string GetLastMergeError() {
    return lastError;
}

} // namespace ReuseBlock

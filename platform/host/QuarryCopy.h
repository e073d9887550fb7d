#pragma once

// The block copy library: copies a block with everything on it from one snapshot to another, of the same design
// or of two designs, and replaces a block by a copy of a saved one.
//
// What a copy carries: the block record (name, type set, top-level flag, attributes), its nets (types, global
// flag, attributes, differential pairs), buses (members, parent bus, attributes), ports (direction, width,
// attributes, connections), placed instances (label, forward flag, array names, attributes, pins with width,
// attributes and connections), the groups the block owns with the members that lie on it, and its default
// configuration. Definitions are matched in the destination by partition and name; a missing one is made there
// with its pins, attributes and child block. Child blocks are matched by name in the destination and copied (with
// their own hierarchy) when missing. Attributes of hierarchy occurrences are not carried.
//
// Constraints are the attributes of definitions that exist in the destination already: constraint action 1
// overwrites their values with the source's, any other action keeps the destination's values and only adds what
// they lack. Attributes named in the ignored set are never copied.
//
// Every copy runs in one database transaction on the destination snapshot: it leaves the destination complete or,
// when any step fails, unchanged. When the calling session has a transaction open already the copy joins it, and
// undoing a failed copy is then the caller's rollback. The source is only read.

#include "platform/host/HostExport.h"
#include "platform/quarry/QRYPI.h"
#include "platform/quarry/QuarryContainers.h"
#include "platform/quarry/QuarryRecords.h"
#include "platform/quarry/QuarryValues.h"

#include <map>
#include <set>
#include <string>

namespace SKQUARRYCOPY {

class CCpyBlock;

// The process-wide set of attribute names that block copies do not carry over, kept per class of copied object.
// A copy skips the names of all three sets (IBlock, ISnapshot, CCpyBlock). The sets stay until replaced.
template <class T>
class NOL_HOST_API CCpyObjT {
public:
    static void setIgnoredAttrs(const std::set<std::string>& names);
    static std::set<std::string> getIgnoredAttrs();
};

extern template class CCpyObjT<Quarry::IBlock>;
extern template class CCpyObjT<Quarry::ISnapshot>;
extern template class CCpyObjT<CCpyBlock>;

// The union of the three process-wide sets.
NOL_HOST_API std::set<std::string> getAllIgnoredAttrs();

// Constraint actions.
inline constexpr int constraintsOverwrite = 1;
inline constexpr int constraintsKeep = 2;

// The copier of one call: a source snapshot read, a destination snapshot written through the caller's write
// container (which holds the destination snapshot's lock). Records are written as the copy goes; the caller (or
// CQuarryReuse) brackets the copy with a transaction.
class CCpyBlock {
public:
    CCpyBlock(Quarry::ContainerT<const Quarry::ISnapshot> source, Quarry::MutableContainerT<Quarry::ISnapshot> target,
              int constraintAction, std::set<std::string> ignored);

    // Copies the source block `block` into the destination as `name`. withBlockAttributes false leaves the new
    // block record without the source block's own attributes. Fails when the destination has a block of that name.
    Quarry::Result copyBlock(const Quarry::ContainerT<const Quarry::IBlock>& block, const Quarry::String& name,
                             bool withBlockAttributes, Quarry::MutableContainerT<Quarry::IBlock>& out);

    // Writes the source record's attributes (those not ignored) on the target record: existing values are
    // overwritten when `overwrite`, kept otherwise. kindMap maps an attribute kind of the source to the kind it
    // gets in the destination; kinds not in it stay as they are.
    Quarry::Result copyAttributes(const Quarry::IAttributed& from, Quarry::IAttributed& to, bool overwrite,
                                  const std::map<int, int>& kindMap = {}) const;

    // The destination definition that stands for a source definition, made when missing (constraints applied
    // when it exists).
    Quarry::Result definitionFor(const Quarry::ContainerT<const Quarry::IComp>& source,
                                 Quarry::ContainerT<const Quarry::IComp>& out);

private:
    Quarry::Result childBlockFor(const Quarry::ContainerT<const Quarry::IBlock>& source,
                                 Quarry::ContainerT<const Quarry::IBlock>& out);
    Quarry::Result copyContents(const Quarry::IBlock& from, Quarry::IBlock& to, const Quarry::Index& toIndex);

    Quarry::ContainerT<const Quarry::ISnapshot> m_source;
    Quarry::MutableContainerT<Quarry::ISnapshot> m_target;
    int m_action;
    std::set<std::string> m_ignored;
    // Definitions already resolved, by source index.
    std::map<Quarry::Index, Quarry::ContainerT<const Quarry::IComp>> m_definitions;
    // Names of the blocks being copied, to refuse a hierarchy that contains itself.
    std::set<std::string> m_copying;
};

// A copy between two open designs (or two snapshots of one): the destination through `target`, the source through
// `source`, which may be the same client.
class NOL_HOST_API CQuarryReuse {
public:
    CQuarryReuse(Quarry::QRYPI& target, Quarry::QRYPI& source, const std::string& targetSnapshot,
                 const std::string& sourceSnapshot);
    ~CQuarryReuse();
    CQuarryReuse(const CQuarryReuse&) = delete;
    CQuarryReuse& operator=(const CQuarryReuse&) = delete;

    // Copies the source block named sourceName into the destination as targetName; out is the new block's index.
    // False, the destination unchanged, when the source has no such block, the destination has a block of the
    // target name, or any write is refused.
    bool copyBlock(const std::string& sourceName, const std::string& targetName, int constraintAction,
                   Quarry::Index& out);
    // Replaces the destination block named currentName by a copy of the source block named savedName (under the
    // saved name): definitions whose child block it was take the copy as child block. out is the copy's index.
    // False, the destination unchanged, on any failure.
    bool replaceBlock(const std::string& currentName, const std::string& savedName, int constraintAction,
                      Quarry::Index& out);

    // What the last failed call met; empty after a success.
    const std::string& getLastError() const { return m_lastError; }

private:
    bool fail(const Quarry::Result& result, const std::string& what);

    Quarry::QRYPI& m_target;
    Quarry::QRYPI& m_source;
    std::string m_targetSnapshot;
    std::string m_sourceSnapshot;
    std::string m_lastError;
};

} // namespace SKQUARRYCOPY

namespace SKQUARRYCOPY::detail {

// Runs a copy in a transaction on a snapshot: begins one when the session has none open (and then rolls it back
// unless committed), joins an open one otherwise.
class NOL_HOST_API CTransactionScope {
public:
    explicit CTransactionScope(Quarry::ContainerT<const Quarry::ISnapshot> snapshot);
    ~CTransactionScope();
    CTransactionScope(const CTransactionScope&) = delete;
    CTransactionScope& operator=(const CTransactionScope&) = delete;

    // Whether the transaction could be begun or joined.
    const Quarry::Result& started() const { return m_started; }
    // Commits an own transaction (rolled back when the commit is refused); nothing for a joined one.
    Quarry::Result commit();

private:
    Quarry::ContainerT<const Quarry::ISnapshot> m_snapshot;
    Quarry::Result m_started;
    bool m_own = false;
};

// The first block of that exact name in the snapshot; fails with ErrorCode::NoSuchRecord when there is none.
NOL_HOST_API Quarry::Result findBlock(const Quarry::ISnapshot& snapshot, const Quarry::String& name,
                                      Quarry::ContainerT<const Quarry::IBlock>& out);

} // namespace SKQUARRYCOPY::detail

#pragma once

// The merge library's copy of a drawn block between two snapshots, in three steps that the caller runs in one
// transaction on the destination (and rolls back when any step fails):
//   copy            the block with its nets, buses, ports, instances, definitions, child blocks and groups, but
//                   without the block record's own attributes;
//   copyDesign      the block record's own attributes (its design data);
//   copyConstraints the constraints: the attributes of the definitions placed on the destination block, copied
//                   from their source counterparts; values present are overwritten only with the overwrite switch
//                   on.
// Attributes named in the ignored set are never copied. The source is only read. See QuarryCopy.h for what a block
// copy carries.

#include "platform/host/HostExport.h"
#include "platform/quarry/QuarryContainers.h"
#include "platform/quarry/QuarryRecords.h"
#include "platform/quarry/QuarryValues.h"

#include <map>
#include <set>
#include <string>

class NOL_HOST_API QuarrieCopy {
public:
    // The two index lists restrict nothing in this library; callers pass null.
    QuarrieCopy(const Quarry::ListT<Quarry::Index>* sourceSelection,
                const Quarry::ListT<Quarry::Index>* targetSelection);
    ~QuarrieCopy();
    QuarrieCopy(const QuarrieCopy&) = delete;
    QuarrieCopy& operator=(const QuarrieCopy&) = delete;

    void setIgnoredAttrs(const std::set<std::string>& names) { m_ignored = names; }
    void setCopyConstraintsOverwrite(bool overwrite) { m_overwrite = overwrite; }
    bool getCopyConstraintsOverwrite() const { return m_overwrite; }

    // Copies `block` of the snapshot `source` (of any open design) into the locked destination snapshot under its
    // own name; out is the new block, locked by this session. A block record does not name its snapshot, so the
    // source snapshot, which the copy reads definitions and groups from, is passed with it. False when a block of
    // that name exists there or a write is refused.
    bool copy(const Quarry::ContainerT<const Quarry::ISnapshot>& source,
              const Quarry::ContainerT<const Quarry::IBlock>& block,
              Quarry::MutableContainerT<Quarry::ISnapshot>& target, Quarry::MutableContainerT<Quarry::IBlock>& out);
    // Copies the own attributes of the source block sourceBlock onto the destination block targetBlock, values
    // present overwritten. kindMap maps a source attribute kind to the kind written (kinds not in it stay); the
    // design name only labels failures.
    bool copyDesign(const std::string& designName, const std::map<int, int>& kindMap,
                    const Quarry::ContainerT<const Quarry::ISnapshot>& source,
                    const Quarry::ContainerT<const Quarry::ISnapshot>& target, const std::string& sourceBlock,
                    const std::string& targetBlock);
    // For each definition placed on the destination block targetBlock that has a counterpart (same partition and
    // name) placed on the source block sourceBlock: the counterpart's attributes, by the overwrite switch.
    bool copyConstraints(const Quarry::ContainerT<const Quarry::ISnapshot>& source,
                         const Quarry::ContainerT<const Quarry::ISnapshot>& target, const std::string& sourceBlock,
                         const std::string& targetBlock);

    // What the last failed call met; empty after a success.
    const std::string& getLastError() const { return m_lastError; }

private:
    bool fail(const Quarry::Result& result, const std::string& what);

    std::set<std::string> m_ignored;
    bool m_overwrite = false;
    std::string m_lastError;
};

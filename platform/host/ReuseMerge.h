#pragma once

// The merge library: what the host does to a design and its project file when a reuse block is placed or dissolved.
// Each entry point either completes or leaves its target (the design, the project file) unchanged, and never
// changes its source. A refusal answers false; the reason is kept for the calling thread (GetLastMergeError).
//
//   SmashReuseBlockLink               the definition stops being a reuse block: its "ReuseBlock" property (the name
//                                     mangled with property type 4), of every kind, goes in one transaction
//   SetReuseBlockCopyOverwriteConstraints
//                                     the process-wide switch CopyReuseBlockConstraints copies by
//   CopyReuseBlockConstraints         the attributes of the definitions placed on the reuse block are copied onto
//                                     their counterparts (same partition and name) placed on the target block, in
//                                     one transaction: values present are overwritten only with the switch on
//   MergeReuseBlock                   the block record gets the merge data's property assignment ("name=value"),
//                                     when it has one
//   DoMergeBuses                      the bus definitions of the source project that the target project file lacks
//                                     (by name) are added to it, the file written whole or not at all
//   DoMergeBorders                    our designs have no drawings: the call is recorded and answered true

#include "platform/host/HostExport.h"
#include "platform/quarry/QRYPI.h"
#include "platform/quarry/QuarryContainers.h"
#include "platform/quarry/QuarryRecords.h"

#include <string>
#include <vector>

namespace ReuseBlock {

// What the host's part drop carries about the reuse block being placed; fields are read by name only.
struct MergeData {
    // The project file (a project description) the reuse block comes from.
    std::string sourceProjectFile;
    // "name=value": a property the placed block gets; empty, or without "=", for none.
    std::string propertyAssignment;
    // The design and snapshot of the source project that hold the reuse block.
    std::string sourceDesign;
    std::string sourceSnapshot;
};

// One DoMergeBorders call as it was recorded.
struct SMergedBorders {
    std::string projectFilePath;
    std::string mergeDataPath;

    friend bool operator==(const SMergedBorders&, const SMergedBorders&) = default;
};

// One CopyReuseBlockConstraints call as it was recorded, with the switch it ran under.
struct SCopiedConstraints {
    std::string reuseBlockName;
    std::string targetName;
    bool overwrite = false;

    friend bool operator==(const SCopiedConstraints&, const SCopiedConstraints&) = default;
};

// False when the snapshot has no definition of that partition and name, or a write is refused. The client is the
// session the snapshot was had through.
NOL_HOST_API bool SmashReuseBlockLink(Quarry::QRYPI& client,
                                      const Quarry::ContainerT<const Quarry::ISnapshot>& snapshot,
                                      const std::string& partition, const std::string& definition);

NOL_HOST_API void SetReuseBlockCopyOverwriteConstraints(bool overwrite);
NOL_HOST_API bool GetReuseBlockCopyOverwriteConstraints();

// False when either block is missing or a write is refused. The instance index (the placed instance of the reuse
// block) only labels failures.
NOL_HOST_API bool CopyReuseBlockConstraints(const Quarry::ContainerT<const Quarry::ISnapshot>& snapshot,
                                            const std::string& reuseBlockName, const std::string& targetName,
                                            const Quarry::Index& instanceIndex);
// Every CopyReuseBlockConstraints call of the process, in order.
NOL_HOST_API std::vector<SCopiedConstraints> GetCopiedConstraints();

// True when the block got the assignment or the merge data has none; false when the assignment names no property
// ("=value") or the write is refused.
NOL_HOST_API bool MergeReuseBlock(Quarry::MutableContainerT<Quarry::IBlock>& block, const MergeData& data);

// False when either project file cannot be read as a description or the target cannot be written.
NOL_HOST_API bool DoMergeBuses(const MergeData& data, const std::string& projectFilePath);

NOL_HOST_API bool DoMergeBorders(const std::string& projectFilePath, const std::string& mergeDataPath);
// Every DoMergeBorders call of the process, in order.
NOL_HOST_API std::vector<SMergedBorders> GetMergedBorders();

// The reason of this thread's last refusal by an entry point; empty after a success.
NOL_HOST_API std::string GetLastMergeError();

} // namespace ReuseBlock

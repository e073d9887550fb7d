/*
 * Holds the single table of members that callers reach by vtable slot, and the lookup over it.
 */
#include "platform/hostapp/HostIds.h"

namespace Kestrel {

namespace {

const SSlotMember kSlotMembers[] = {
    {&Ids::kApplication, 10, "EventSource", DispIds::kEventSource},
    {&Ids::kApplication, 136, "ConvertSymbol", DispIds::kConvertSymbol},
    {&Ids::kProject, 8, "Name", DispIds::kProjectName},
    {&Ids::kProject, 9, "BackplaneProjectFile", DispIds::kBackplaneProjectFile},
    {&Ids::kProject, 10, "DatabaseName", DispIds::kDatabaseName},
    {&Ids::kProject, 12, "ProjectFilePath", DispIds::kProjectFilePath},
    {&Ids::kProject, 35, "SnapshotName", DispIds::kSnapshotName},
};

} // namespace

std::span<const SSlotMember> slotMembers() {
    return kSlotMembers;
}

const SSlotMember* memberAtSlot(const Guid& iid, int slot) {
    // This is a linear search on interface and slot. For example, memberAtSlot(Ids::kProject, 12)
    // answers ProjectFilePath with id 4, and slot 11 answers null.
    for (const SSlotMember& member : kSlotMembers)
        if (*member.iid == iid && member.slot == slot)
            return &member;
    return nullptr;
}

} // namespace Kestrel

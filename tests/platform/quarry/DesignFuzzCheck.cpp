/*
 * Implements checkDesignFile in two passes over one file. The first opens it for writing, reads
 * each snapshot in full through dump, tries to add a block named FUZZ_EDIT to each and closes; the
 * second reopens the file read-only and checks that every snapshot which took the block still
 * shows it. A failed open passes only when cleanRefusal accepts it, and a failed edit only when it
 * is a duplicate name or a storage error; anything else becomes a message built by describe, and
 * an empty string means every check held.
 */
#include "tests/platform/quarry/DesignFuzzCheck.h"

#include "tests/platform/quarry/QuarryFixture.h"

#include <string>
#include <vector>

using namespace Quarry;

namespace QuarryTest {

namespace {

// A refusal passes only with a non-empty message and either the storage category or one of three
// design codes; any other code fails even when it has a message.
bool cleanRefusal(const Result& r) {
    if (r.GetMessage().empty())
        return false;
    if (r.GetCategory() == eErrorStorage)
        return true;
    return r.Is(eErrorDesign, ErrorCode::NotADesign) || r.Is(eErrorDesign, ErrorCode::Damaged) ||
           r.Is(eErrorDesign, ErrorCode::NewerFormat);
}

std::string describe(const char* what, const Result& r) {
    return std::string(what) + " failed: " + r.GetMessage() + " (category " + std::to_string(r.GetCategory()) +
           ", code " + std::to_string(r.GetCode()) + ")";
}

// readOnly is false for the first open so the edits can be made and true for the reopening that
// only checks them.
ProjectData openData(const std::string& path, bool readOnly) {
    ProjectData data;
    data.application = "fuzz";
    data.location = path;
    data.readOnly = readOnly;
    data.standalone = true;
    return data;
}

} // namespace

std::string checkDesignFile(const std::string& path) {
    // edited keeps only the snapshots whose AddBlock succeeded, so only those are searched after
    // reopening.
    std::vector<std::string> snapshots, edited;
    {
        QRYPI client;
        const Result opened = client.OpenQRY(openData(path, false));
        // A failed open is the end of the check: an empty result when the refusal is clean, else a
        // message such as "a refusal is not clean: OpenQRY failed: ...".
        if (!opened)
            return cleanRefusal(opened) ? std::string() : describe("a refusal is not clean: OpenQRY", opened);
        ListT<SnapshotInfo> list;
        if (Result r = client.GetListSnapshots(list); !r)
            return describe("GetListSnapshots", r);
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            snapshots.push_back(list.GetAt(i).GetName().str());
        for (const std::string& name : snapshots) {
            ContainerT<const ISnapshot> snap;
            if (Result r = client.GetSnapshotByName(snap, name); !r)
                return describe("GetSnapshotByName", r);
            dump(snap); // reads every record the way the engine does
            MutableContainerT<ISnapshot> writable;
            if (Result r = LockerT<ISnapshot>::Lock(snap, writable); !r)
                return describe("locking the snapshot", r);
            MutableContainerT<IBlock> added;
            // A file that already holds that name gives DuplicateName, which is not counted as a
            // failure.
            const Result r = writable->AddBlock(added, "FUZZ_EDIT", false);
            if (r)
                edited.push_back(name);
            // Damage in the storage's own pages that no read met shows at the first write: a storage failure that
            // changes nothing is clean too.
            else if (!r.Is(eErrorDesign, ErrorCode::DuplicateName) && r.GetCategory() != eErrorStorage)
                return describe("AddBlock", r);
        }
        if (Result r = client.CloseQRY(); !r)
            return describe("CloseQRY", r);
    }
    QRYPI again;
    if (Result r = again.OpenQRY(openData(path, true)); !r)
        return describe("opening the edited design again", r);
    for (const std::string& name : edited) {
        ContainerT<const ISnapshot> snap;
        if (Result r = again.GetSnapshotByName(snap, name); !r)
            return describe("GetSnapshotByName after the edit", r);
        // The name is searched with a space on each side so a longer name that contains FUZZ_EDIT
        // does not count.
        if (dump(snap).find(" FUZZ_EDIT ") == std::string::npos)
            return "the edit of snapshot " + name + " was not kept";
    }
    return {};
}

} // namespace QuarryTest

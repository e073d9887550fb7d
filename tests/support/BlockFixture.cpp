/*
 * Supplies the shared test pieces. RecordingAdapter turns each block adapter call into one text
 * line in calls instead of writing anything. OpenBlockFixture opens the project and builds TOP in
 * memory, bound to the host's record top, then reads names back from any host block record through
 * the host snapshot. TempFolder gives each test a folder with a unique name and removes it with
 * everything in it.
 */
#include "tests/support/BlockFixture.h"

#include "datastore/NOLCreateOrReuse.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnSlot.h"
#include "model/NOLDsgnSymbol.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>

namespace NOL::TEST {

using namespace NOLDATALAYER;

// ---- RecordingAdapter ---------------------------------------------------------------------------------------------

void RecordingAdapter::record(const char* operation, const CNOLDsgnObj* block, const std::string& argument) {
    // A null block is written as "-" so each entry keeps three space-separated parts, for example
    // "addNet - N1".
    calls.push_back(std::string(operation) + " " + (block ? block->getName() : "-") + " " + argument);
}

namespace {
// Same "-" placeholder for a null object, so a call with no object still records a complete line.
std::string nameOf(const CNOLDsgnObj* object) {
    return object ? object->getName() : "-";
}
} // namespace

void RecordingAdapter::addComp(CNOLDsgnSrcObj* block, CNOLDsgnSymbol* instance) {
    record("addComp", block, nameOf(instance));
}
void RecordingAdapter::addPort(CNOLDsgnSrcObj* block, CNOLDsgnSlot* port) {
    record("addPort", block, nameOf(port));
}
void RecordingAdapter::addBus(CNOLDsgnSrcObj* block, CNOLDsgnSrcObj* bus) {
    record("addBus", block, nameOf(bus));
}
void RecordingAdapter::addNet(CNOLDsgnSrcObj* block, CNOLDsgnNet* net) {
    record("addNet", block, nameOf(net));
}
void RecordingAdapter::removeComp(CNOLDsgnSrcObj* block, CNOLDsgnSrcObj* instance) {
    record("removeComp", block, nameOf(instance));
}
void RecordingAdapter::removePort(CNOLDsgnSrcObj* block, CNOLDsgnSrcObj* port) {
    record("removePort", block, nameOf(port));
}
void RecordingAdapter::removeBus(CNOLDsgnSrcObj* block, CNOLDsgnSrcObj* bus) {
    record("removeBus", block, nameOf(bus));
}
void RecordingAdapter::removeNet(CNOLDsgnSrcObj* block, CNOLDsgnSrcObj* net) {
    record("removeNet", block, nameOf(net));
}
void RecordingAdapter::setChildBlock(CNOLDsgnSrcObj* block, CNOLDsgnSymbol* instance) {
    record("setChildBlock", block, nameOf(instance));
}
// The editor type goes in as its decimal value: a type of 2 on block B records "setType B 2".
void RecordingAdapter::setType(CNOLDsgnSrcObj* block, std::int32_t editorType) {
    record("setType", block, std::to_string(editorType));
}
void RecordingAdapter::setName(CNOLDsgnSrcObj* block, const std::string& name) {
    record("setName", block, name);
}
// Recorded as "1" or "0" rather than true/false, matching the documented form "setAsTopLevel B 1".
void RecordingAdapter::setAsTopLevel(CNOLDsgnSrcObj* block, bool topLevel) {
    record("setAsTopLevel", block, topLevel ? "1" : "0");
}

// ---- OpenBlockFixture ---------------------------------------------------------------------------------------------

OpenBlockFixture::OpenBlockFixture() {
    open();
    // When the project did not open, block stays null; tests that use it must first check that the
    // data is open.
    if (!data.isOpen())
        return;
    // As the loader does: write-through off, bound to the record, connected to the design, settled.
    const CNOLSrcUpdateGuard loading(false);
    createOrReuseBlock(block, &data, nullObjectUID);
    block->setName("TOP");
    block->setUIDSrc(top);
    // The parent is set before connectObj, and Refresh(false) comes last, once the block is fully
    // bound.
    block->setParent(data.getDesign());
    data.getDesign()->connectObj(block);
    data.Refresh(false);
}

namespace {

// Looks up the block record in the host snapshot and lets read pick which items to list, then
// collects their names. An unknown block index and a failed read both give an empty list, the same
// result as a block that has no such items.
template <class I, class Read>
std::vector<std::string> namesOf(const ProjectFixture& f, const Quarry::Index& blockIndex, Read read) {
    std::vector<std::string> names;
    Quarry::ContainerT<const Quarry::IBlock> block;
    if (!f.hostSnapshot()->GetBlock(block, blockIndex))
        return names;
    Quarry::IteratorT<const I> items;
    if (!read(*block, items))
        return names;
    for (Quarry::ContainerT<const I> item : items) {
        Quarry::String name;
        item->GetName(name);
        names.push_back(name.str());
    }
    // Sorting makes comparisons independent of the order in which the host iterates the items.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::vector<std::string> OpenBlockFixture::hostNets(const Quarry::Index& blockIndex) const {
    return namesOf<Quarry::INet>(
        *this, blockIndex,
        [](const Quarry::IBlock& b, Quarry::IteratorT<const Quarry::INet>& out) { return b.GetIterNets(out); });
}

std::vector<std::string> OpenBlockFixture::hostBuses(const Quarry::Index& blockIndex) const {
    return namesOf<Quarry::IBus>(
        *this, blockIndex,
        [](const Quarry::IBlock& b, Quarry::IteratorT<const Quarry::IBus>& out) { return b.GetIterBuses(out); });
}

std::vector<std::string> OpenBlockFixture::hostPorts(const Quarry::Index& blockIndex) const {
    return namesOf<Quarry::IPort>(
        *this, blockIndex,
        [](const Quarry::IBlock& b, Quarry::IteratorT<const Quarry::IPort>& out) { return b.GetIterPorts(out); });
}

// ---- TempFolder ---------------------------------------------------------------------------------------------------

TempFolder::TempFolder() {
    // The random value, the last six digits of the clock and a per-process counter together keep
    // names apart across processes and across folders made in one process, e.g.
    // "engine-test-<random>-<stamp>-3".
    static std::atomic<int> counter{0};
    std::random_device random;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    m_path =
        std::filesystem::temp_directory_path() / ("engine-test-" + std::to_string(random()) + "-" +
                                                  std::to_string(stamp % 1000000) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::file(const std::string& name) const {
    // The path's UTF-8 bytes are copied one by one into a plain std::string, so the database gets
    // UTF-8 whatever the system code page.
    const std::u8string text = (m_path / name).u8string();
    return std::string(text.begin(), text.end());
}

} // namespace NOL::TEST

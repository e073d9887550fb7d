/*
 * Finds a block's objects by name and sends the host's side of the exchange. That is a selection
 * broadcast on the design's toolkit bus under the host's tag, and the navigator add-in's convert
 * events for a block's item. Each call builds its own broadcaster or navigator item and keeps no
 * state between calls.
 */
#include "platform/standin/win/HostEventSteps.h"

#include "platform/host/SelectionToolkit.h"
#include "platform/hostapp/NavigatorItem.h"
#include "platform/quarry/Quarry.h"

#include <array>

#include <map>

namespace Standin {
namespace {

// The host's tag on its selections.
constexpr const char* kHostTag = "SkR";

// The index's three words, the form a navigator item is built from.
std::array<std::uint32_t, 3> wordsOf(const Quarry::Index& index) {
    return {index.GetFirstWord(), index.GetSecondWord(), index.GetThirdWord()};
}

// Each object of the iteration under its name, the first of a name kept.
template <class Iterator, class Name>
void addNamed(Iterator objects, Name name, std::map<std::string, Quarry::Index>& byName) {
    // An object whose name or index cannot be read is left out, and emplace keeps the first object
    // of each name.
    for (auto object : objects) {
        Quarry::String text;
        Quarry::Index index;
        if (name(*object, text).IsOk() && object->GetIndex(index).IsOk())
            byName.emplace(text.str(), index);
    }
}

} // namespace

bool objectsByName(const Quarry::ContainerT<const Quarry::IBlock>& block, const std::vector<std::string>& names,
                   std::vector<Quarry::Index>& objects, std::string& missing) {
    std::map<std::string, Quarry::Index> byName;
    // Instances go in before nets and ports, so an instance label hides a net or port of the same
    // name. A collection whose iteration fails is skipped.
    Quarry::IteratorT<const Quarry::IComp> comps;
    if (block->GetIterComps(comps, {Quarry::eCompAll}).IsOk())
        addNamed(
            comps, [](const Quarry::IComp& comp, Quarry::String& text) { return comp.GetLabel(text); }, byName);
    Quarry::IteratorT<const Quarry::INet> nets;
    if (block->GetIterNets(nets).IsOk())
        addNamed(
            nets, [](const Quarry::INet& net, Quarry::String& text) { return net.GetName(text); }, byName);
    Quarry::IteratorT<const Quarry::IPort> ports;
    if (block->GetIterPorts(ports).IsOk())
        addNamed(
            ports, [](const Quarry::IPort& port, Quarry::String& text) { return port.GetName(text); }, byName);
    objects.clear();
    for (const std::string& name : names) {
        const auto found = byName.find(name);
        if (found == byName.end()) {
            missing = name;
            // On a miss the list is emptied, so a caller never sees a partial list.
            objects.clear();
            return false;
        }
        objects.push_back(found->second);
    }
    return true;
}

bool sendHostSelection(const Quarry::QRYPI& design, const std::vector<Quarry::Index>& objects) {
    QuarrieToolkit::SelectionBroadcaster broadcaster(design);
    for (const Quarry::Index& object : objects)
        broadcaster.AddSelectionElement(object);
    return broadcaster.Select(kHostTag);
}

SConvertStatus askConvertStatus(Kestrel::CNavigatorAddin& navigator, const Quarry::Index& block) {
    Kestrel::CNavigatorItem item(wordsOf(block), "");
    // Each word starts at -1, so a word no sink wrote reads as -1; only words 0 and 2 are
    // returned.
    Kestrel::NavigatorStatus status{-1, -1, -1};
    SConvertStatus answer;
    answer.failures = navigator.fireUpdateConvertToZELBlock(item, status);
    answer.enabled = status[0];
    answer.visible = status[2];
    return answer;
}

std::vector<Automation::Error> askConvert(Kestrel::CNavigatorAddin& navigator, const Quarry::Index& block) {
    Kestrel::CNavigatorItem item(wordsOf(block), "");
    return navigator.fireConvertToZELBlock(item);
}

} // namespace Standin

/*
 * Turns a data provider's model into a map from each object's UID text to a one-line description,
 * and compares two such maps. modelOf walks the objects not marked deleted and writes the common
 * fields and connection counts. It then lets the Describe voyager append what depends on the
 * object's kind, and for source objects adds the database's block attributes. differences lists
 * mismatches both ways; differencesFromFreshLoad first strips the definitions only the client
 * holds, then drops the bus lines.
 */
#include "tests/support/ModelState.h"

#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLTypePredicates.h"

#include <sstream>
#include <vector>

namespace NOL::TEST {

using namespace NOLDATALAYER;

namespace {

// What a model object is, as text: its kind-dependent state.
class Describe final : public CNOLDsgnObjVoyagerConst {
public:
    // Collects the kind-dependent text; modelOf writes the common fields into it first and stores
    // the whole string.
    std::ostringstream out;

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnNet* net) override { out << " global=" << net->isGlobal(); }
    void acceptObject(const CNOLDsgnBus* bus) override {
        out << " nets=";
        // Every listed item ends with a comma; differencesFromFreshLoad relies on that when it
        // erases "key," from these lists.
        for (const std::string& name : bus->getNets())
            out << name << ",";
        out << " owner=" << uidOf(bus->getBusOwner());
    }
    void acceptObject(const CNOLDsgnPin* pin) override {
        slot(*pin);
        std::string number;
        pin->getPinNumber(number);
        out << " number=" << number;
    }
    void acceptObject(const CNOLDsgnPort* port) override { slot(*port); }
    void acceptObject(const CNOLDsgnComp* comp) override { symbol(*comp); }
    void acceptObject(const CNOLDsgnSymbol* symbol) override { this->symbol(*symbol); }
    void acceptObject(const CNOLDsgnFub* fub) override { symbol(*fub); }
    void acceptObject(const CNOLDsgnFPGA* fpga) override { symbol(*fpga); }
    void acceptObject(const CNOLDsgnAttr* attribute) override {
        std::string value;
        attribute->getValue(value);
        out << " value=" << value << " path=";
        for (const Quarry::Index& index : attribute->getHierPath())
            out << index.ToString() << ",";
    }
    void acceptObject(const CNOLDsgnBlock* block) override {
        out << " instances=";
        CNOLDsgnObjIters instances;
        block->getInstanceObj(instances);
        for (auto it = instances.first; it != instances.last; ++it)
            out << uidOf(*it) << ",";
    }

private:
    // Null prints as none, which covers objects without a parent, owner or definition.
    static std::string uidOf(const CNOLDsgnObj* object) { return object ? object->getUID().toString() : "none"; }
    void slot(const CNOLDsgnSlot& slot) {
        // Starts at SLOT_ANY so that the printed value stays defined if getTypeSlot leaves it
        // untouched.
        CNOLDsgnSlot::enumSlotType type = CNOLDsgnSlot::SLOT_ANY;
        slot.getTypeSlot(type);
        out << " type=" << type << " width=" << slot.getWidth();
    }
    void symbol(const CNOLDsgnSymbol& symbol) {
        CNOLDsgnSymbol* definition = nullptr;
        symbol.getDefinition(definition);
        int forward = 0;
        symbol.getFwdByPCB(forward);
        std::string symbolName;
        symbol.getNameSymbol(symbolName);
        out << " definition=" << uidOf(definition) << " array=" << symbol.isArray() << " fwd=" << forward
            << " symbol=" << symbolName;
    }
};

} // namespace

ModelState modelOf(const CNOLData& data) {
    ModelState state;
    CNOLDsgnObjIters all;
    data.getObjectIter(noneObjectType, all);
    for (auto it = all.first; it != all.last; ++it) {
        const CNOLDsgnObj* object = *it;
        // Skipped, so an object deleted by undo and one never created describe the same.
        if (object->getStateEdit() == CNOLDsgnObj::EDIT_DELETED)
            continue;
        Describe describe;
        describe.out << "name=" << object->getName()
                     << " parent=" << (object->getParent() ? object->getParent()->getUID().toString() : "none")
                     << " editor=" << object->isAlterableBy() << " lock=" << object->isLocked() << " conns=";
        // Each connection is written as its UID, "x" and this object's count of connections of
        // that type; for example, two net links give both nets "x2".
        CNOLDsgnObjIters connections;
        object->getConnect(connections, noneObjectType);
        for (auto c = connections.first; c != connections.last; ++c)
            describe.out << (*c)->getUID().toString() << "x" << object->getCountConnect((*c)->getUID().getType())
                         << ",";
        // Dispatches on the object's kind, so the matching acceptObject overload appends its
        // fields.
        object->acceptVoyager(&describe);
        // The attributes live in the database only: the design as the user sees it has them too.
        const CNOLDsgnSrcObj* source = CNOLIsSourceObject(object).getObject();
        // Only source objects with a non-empty source UID get an attrs field; others have none at
        // all.
        if (source && !source->getUIDSrc().IsEmpty()) {
            std::map<std::string, std::string> attrs;
            data.getAttrsOnBlock(object->getUID(), std::string(), attrs, false);
            describe.out << " attrs=";
            for (const auto& [name, value] : attrs)
                describe.out << name << ":" << value << ",";
        }
        // Keyed by UID text, so two objects with the same text would keep only the last
        // description.
        state[object->getUID().toString()] = describe.out.str();
    }
    return state;
}

// Lines for keys that differ or are missing from expected come first, in key order; then keys
// found only in expected, with "(none)" as the actual side.
std::string differences(const ModelState& actual, const ModelState& expected) {
    std::ostringstream out;
    for (const auto& [key, text] : actual)
        if (!expected.count(key) || expected.at(key) != text)
            out << key << ": " << text << " | " << (expected.count(key) ? expected.at(key) : "(none)") << "\n";
    for (const auto& [key, text] : expected)
        if (!actual.count(key))
            out << key << ": (none) | " << text << "\n";
    return out.str();
}

// Takes the client state by value because it is pruned in place before comparing.
std::string differencesFromFreshLoad(ModelState client, const ModelState& fresh) {
    std::vector<std::string> unused;
    // Client keys absent from the fresh load whose text contains "definition name=" count as
    // unused.
    for (const auto& [key, text] : client)
        if (!fresh.count(key) && text.find("definition name=") != std::string::npos)
            unused.push_back(key);
    // Drops each unused key and every entry whose parent is one of them, such as a definition's
    // pins; the trailing space stops a longer UID text that starts with the key from matching.
    for (auto it = client.begin(); it != client.end();) {
        bool drop = false;
        for (const std::string& key : unused)
            drop = drop || it->first == key || it->second.find("parent=" + key + " ") != std::string::npos;
        it = drop ? client.erase(it) : std::next(it);
    }
    // Then erases "key," wherever it still occurs in a remaining description, repeating until none
    // is left.
    for (auto& [key, text] : client)
        for (const std::string& unusedKey : unused)
            for (std::size_t at; (at = text.find(unusedKey + ",")) != std::string::npos;)
                text.erase(at, unusedKey.size() + 1);
    // Compared after pruning; any line containing " Bus name=" is left out, whichever side it came
    // from.
    std::istringstream lines(differences(client, fresh));
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.find(" Bus name=") == std::string::npos)
            kept += line + "\n";
    return kept;
}

} // namespace NOL::TEST

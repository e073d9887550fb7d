/*
 * Checks a data provider's model against what a second provider loads from the same design, and
 * sets up the test project and the controller fixture. describeByIndex turns each live object
 * bound to a record into one line of text keyed by its record index. freshLoadOf opens a second
 * provider as the checker client, opens the block, imports any named definitions and describes it
 * the same way. expectDatabaseAgrees repeats that load with the definitions only the provider
 * holds, then compares both states key by key. ControllerFixture loads the bus contents, opens
 * TOP, refreshes and empties the output before a test begins.
 */
#include "tests/support/ControllerFixture.h"

#include "model/NOLBusContents.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLTypePredicates.h"
#include "platform/host/DescribedProjectData.h"
#include "platform/host/ProjectDescription.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

namespace NOL::TEST {
namespace {

using namespace NOLDATALAYER;

// Answers "none" for null, for an object that is not a source object and for one whose index is
// empty; callers use "none" to tell unbound objects apart.
std::string indexText(const CNOLDsgnObj* object) {
    const CNOLDsgnSrcObj* source = object ? CNOLIsSourceObject(object).getObject() : nullptr;
    return source && !source->getUIDSrc().IsEmpty() ? source->getUIDSrc().ToString() : "none";
}

// The kind-dependent state both views share.
void describeState(const CNOLDsgnObj* object, std::ostringstream& out) {
    // Each kind check stands alone, so an object that matches several casts adds every matching
    // field to the same line, in this fixed order.
    if (const CNOLDsgnNet* net = CNOLDsgnNet::isType.cast(object))
        out << " global=" << net->isGlobal();
    if (const CNOLDsgnBus* bus = CNOLDsgnBus::isType.cast(object)) {
        out << " width=" << bus->getWidth() << " nets=";
        for (const std::string& name : bus->getNets())
            out << name << ",";
    }
    // Pins and ports share the slot fields; the port cast is tried only when the object is not a
    // pin.
    const CNOLDsgnSlot* slot = CNOLDsgnPin::isType.cast(object);
    if (!slot)
        slot = CNOLDsgnPort::isType.cast(object);
    if (slot) {
        // SLOT_ANY is the value printed should getTypeSlot leave the type unchanged.
        CNOLDsgnSlot::enumSlotType type = CNOLDsgnSlot::SLOT_ANY;
        slot->getTypeSlot(type);
        out << " direction=" << type << " width=" << slot->getWidth();
    }
    if (const CNOLDsgnPin* pin = CNOLDsgnPin::isType.cast(object)) {
        std::string number;
        pin->getPinNumber(number);
        out << " number=" << number;
    }
    // Every instance and definition class derives from the symbol.
    if (CNOLIsComponentObject(object)) {
        int forward = 0;
        // The cast rests on the rule above: a component object is always a CNOLDsgnSymbol.
        static_cast<const CNOLDsgnSymbol*>(object)->getFwdByPCB(forward);
        out << " fwd=" << forward;
    }
}

// Keyed and linked by record index: what a second provider loading the same block can compare.
ModelState describeByIndex(const CNOLData& data) {
    // Parent and connections are named through the same index text, so a parentless object prints
    // "parent=none".
    const auto key = indexText;
    ModelState state;
    CNOLDsgnObjIters all;
    data.getObjectIter(noneObjectType, all);
    for (auto it = all.first; it != all.last; ++it) {
        const CNOLDsgnObj* object = *it;
        // Erased and unbound objects are skipped, so the state holds only what a load from the
        // database can give back.
        if (object->getStateEdit() == CNOLDsgnObj::EDIT_DELETED)
            continue;
        if (indexText(object) == "none")
            continue;
        std::ostringstream out;
        out << getDsgnObjTypeName(object) << " name=" << object->getName() << " parent=" << key(object->getParent());
        CNOLDsgnObjIters connections;
        object->getConnect(connections, noneObjectType);
        std::vector<std::string> targets;
        for (auto c = connections.first; c != connections.last; ++c) {
            // A connection to an erased object goes to the shared "dangling" entry, not to the
            // object's line: net A still holding erased pin P adds "A->P;". Connections to unbound
            // objects are dropped.
            if ((*c)->getStateEdit() == CNOLDsgnObj::EDIT_DELETED)
                state["dangling"] += object->getName() + "->" + (*c)->getName() + ";";
            else if (indexText(*c) != "none")
                targets.push_back(key(*c));
        }
        // Sorting makes the line independent of the order in which each provider made its
        // connections.
        std::sort(targets.begin(), targets.end());
        out << " conns=";
        for (const std::string& target : targets)
            out << target << ",";
        describeState(object, out);
        state[key(object)] = out.str();
    }
    return state;
}

// The second provider opens the fixture's design under the client name NOL-CHECK on the snapshot
// "main".
CNOLData::SNOLInit checkerInit(const std::string& design) {
    CNOLData::SNOLInit init;
    init.databaseName = design;
    init.clientName = "NOL-CHECK";
    init.snapshotName = "main";
    return init;
}

} // namespace

ModelState databaseViewOf(const CNOLData& data) {
    return describeByIndex(data);
}

namespace {

// The definitions the provider holds that the state does not list, by partition and name.
std::vector<std::pair<std::string, std::string>> definitionsBeyond(const CNOLData& data, const ModelState& state) {
    std::vector<std::pair<std::string, std::string>> out;
    CNOLDsgnObjIters all;
    data.getObjectIter(noneObjectType, all);
    for (auto it = all.first; it != all.last; ++it) {
        const CNOLDsgnObj* object = *it;
        // Keeps only live, bound definitions whose index the fresh load did not read; each is
        // named by the partition this provider reports for it.
        if (object->getStateEdit() == CNOLDsgnObj::EDIT_DELETED || !CNOLIsDefinition(object).getResult() ||
            indexText(object) == "none" || state.count(indexText(object)))
            continue;
        std::string partition;
        data.getPartitionNameForDef(object->getUID(), partition);
        out.emplace_back(partition, object->getName());
    }
    return out;
}

} // namespace

ModelState freshLoadOf(LoadFixture& fixture, const std::string& block,
                       const std::vector<std::pair<std::string, std::string>>& definitions) {
    // The guard, held with false, covers the opening, importing and closing of the second
    // provider.
    const CNOLSrcUpdateGuard modelOnly(false);
    CapturingOutput output;
    // The second provider reports to a local capture, so its messages appear only in a failure
    // here and never in the fixture's output.
    CNOLData fresh(checkerInit(fixture.designName), nullptr, &output);
    if (!fresh.openProject()) {
        // An empty state is the failure signal that expectDatabaseAgrees returns on.
        ADD_FAILURE() << testing::PrintToString(output.drain());
        return {};
    }
    // The same bus contents as ControllerFixture's provider, so bus widths and nets are described
    // alike on both sides.
    fresh.getBusContents().load(TestProject::busContents());
    CNOLObjectUID top;
    ModelState database;
    // idx.at throws std::out_of_range for a block the fixture holds no record for.
    if (fresh.openTopBlock(fixture.idx.at(block), top)) {
        for (const auto& [partition, name] : definitions) {
            CNOLObjectUID imported;
            // Import results go unchecked: a definition that fails to import shows up later as a
            // key missing from the database side.
            fresh.importComponent(partition, name, "", imported);
        }
        database = databaseViewOf(fresh);
    } else
        ADD_FAILURE() << testing::PrintToString(output.drain());
    // Closed on both paths, after the state has been taken.
    fresh.closeProject();
    return database;
}

void expectDatabaseAgrees(LoadFixture& fixture, const std::string& when, const std::string& block) {
    SCOPED_TRACE(when);
    // The provider's model is read as the notification thread leaves it: an echo applied meanwhile would change it
    // under the comparison.
    const CNOLDataBusyGuard busy(&fixture.data);
    ModelState database = freshLoadOf(fixture, block);
    if (database.empty())
        return;
    // A load of the block reads the definitions its instances use; the provider also holds those it imported or
    // followed another client in making. Each of these is compared with its own record, read by the checker too.
    if (const auto beyond = definitionsBeyond(fixture.data, database); !beyond.empty())
        database = freshLoadOf(fixture, block, beyond);
    const ModelState mine = databaseViewOf(fixture.data);
    // Record by record, so that a failure shows what differs.
    for (const auto& [key, text] : mine)
        EXPECT_EQ(text, database.count(key) ? database.at(key) : "(not in the database)") << key;
    for (const auto& [key, text] : database)
        EXPECT_TRUE(mine.count(key)) << key << " is not in the model: " << text;
}

namespace {

std::shared_ptr<SkR::IInterfaceFactory> testProjectData() {
    std::string error;
    // A parse failure throws rather than failing a test, since every fixture builds the project in
    // its constructor.
    const auto description =
        NProjectTools::CProjectDescription::parse(TestProject::description(), "test project", ".", error);
    if (!description)
        throw std::runtime_error("the test project does not parse: " + error);
    return std::make_shared<SkR::CDescribedProjectDataFactory>(description);
}

} // namespace

// The registration takes the parsed factory; an exception from testProjectData leaves the
// constructor.
TestProject::TestProject() : m_registration("IProjectData", testProjectData()) {}

const std::map<std::string, std::string>& TestProject::busContents() {
    // Built once on first call and shared by every caller.
    static const std::map<std::string, std::string> contents = {
        {"DATA[1:0]", "DATA[1],DATA[0]"}, {"BP", "DP_P"}, {"BN", "DP_N"}};
    return contents;
}

const char* TestProject::description() {
    return R"(<project flow="SK">
  <attribute name="VALUE" owner="1"/>
  <attribute name="SPEED" owner="4"/>
  <list key="0"><item>ports:IN</item></list>
  <list key="1"><item>ports:OUT</item></list>
  <list key="2"><item>ports:BI</item></list>
  <list key="3"><item>ports:TRI</item></list>
  <list key="4"><item>ports:OCL</item></list>
  <list key="5"><item>ports:OEM</item></list>
  <list key="6"><item>ports:ANALOG</item></list>
  <propertyDefinitions source="primary">
    <property name="SPEED" type="choice"><value>fast</value><value>slow</value></property>
    <property name="VALUE"/>
  </propertyDefinitions>
  <propertyDefinitions source="secondary">
    <property name="VOLTAGE" type="real"/>
  </propertyDefinitions>
</project>
)";
}

// Base classes are built in declaration order, so TestProject registers the project before
// LoadFixture runs; history and controller follow as members. The body then empties the output and
// its delivered list, so a test starts with nothing said.
ControllerFixture::ControllerFixture(bool shareDesign) : LoadFixture(shareDesign) {
    data.getBusContents().load(TestProject::busContents());
    openTop();
    data.Refresh(true);
    output.drain();
    output.delivered.clear();
}

ControllerFixture::~ControllerFixture() = default;

NOLDATALAYER::CNOLObjectUID ControllerFixture::uid(const std::string& name) {
    NOLDATALAYER::CNOLDsgnObj* object = loaded(name);
    EXPECT_NE(object, nullptr) << name;
    // After the nonfatal failure above, a default identity is answered so the test can go on.
    return object ? object->getUID() : NOLDATALAYER::CNOLObjectUID();
}

std::vector<std::string> ControllerFixture::takeOutput() {
    // Clearing delivered as well keeps the next call from returning anything said before this one.
    std::vector<std::string> messages = output.drain();
    output.delivered.clear();
    return messages;
}

} // namespace NOL::TEST

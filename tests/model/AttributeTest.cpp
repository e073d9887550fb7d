/*
 * Tests how a design attribute stores its value in the host database record of its owner. A value
 * set while a CNOLSrcUpdateGuard allows writing goes into the owner's record as kind 2, or, when
 * the attribute has a hierarchy path, into the owner's occurrence on that path as kind 3. The
 * tests also cover owners that are never written, moving and releasing the owner, failures
 * injected into single database calls, which must raise a CNOLDataLayerError and leave the
 * attribute unchanged, and how paths are compared and copied.
 */
#include "datastore/NOLDataLayerError.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/support/QueryFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace NOL::TEST::AttributeTest {

using namespace NOL::NOLDATALAYER;
using NOL::TEST::QueryFixture;

namespace {

using Strings = std::vector<std::string>;
using Path = Quarry::ListT<Quarry::Index>;

// Runs the call and returns the data layer error it throws; a call that throws nothing counts as a
// test failure and yields a default error so the caller's checks still run.
CNOLDataLayerError errorFrom(const std::function<void()>& call) {
    try {
        call();
    } catch (const CNOLDataLayerError& error) {
        return error;
    }
    ADD_FAILURE() << "no data layer error was raised";
    return CNOLDataLayerError();
}

void setValueWriting(CNOLDsgnAttr* attr, const std::string& value) {
    // The guard turns writing through to the database on for this scope only; outside it the
    // fixture keeps write-through off.
    const CNOLSrcUpdateGuard writing(true);
    attr->setValue(value);
}

void setParentWriting(CNOLDsgnAttr* attr, CNOLDsgnObj* owner) {
    // Same guard as for values, since moving or releasing an attribute also changes host records.
    const CNOLSrcUpdateGuard writing(true);
    attr->setParent(owner);
}

// An owner of one kind, and the record in which its attribute is expected.
struct Owner {
    // An owner with no path: its attribute is expected directly in record r.
    Owner(CNOLDsgnObj* o, const Quarry::Index& r) : object(o), record(r) {}
    // An owner whose attribute carries path p; onPath tells the test to set that path before
    // writing.
    Owner(CNOLDsgnObj* o, const Quarry::Index& r, Path p) : object(o), record(r), path(std::move(p)), onPath(true) {}
    CNOLDsgnObj* object = nullptr;
    Quarry::Index record;
    Path path;
    bool onPath = false;
};

struct WriteCase {
    const char* name;
    std::function<Owner(QueryFixture&)> owner;
    Strings expected;
};

// Each case builds its owner in a fresh fixture. Owners held directly expect "2 VALUE=10k" in
// their own record; owners with a path expect "3 VALUE=10k" in the occurrence record the fixture
// resolves for that path.
const WriteCase writeCases[] = {
    {"net: kind 2",
     [](QueryFixture& f) {
         return Owner{f.make<CNOLDsgnNet>("N1", f.block, f.n1), f.n1};
     },
     {"2 VALUE=10k"}},
    {"port: kind 2",
     [](QueryFixture& f) {
         return Owner{f.make<CNOLDsgnPort>("IN", f.block, f.in), f.in};
     },
     {"2 VALUE=10k"}},
    {"bus: kind 2",
     [](QueryFixture& f) {
         return Owner{f.make<CNOLDsgnBus>("BUS1", f.block, f.bus1), f.bus1};
     },
     {"2 VALUE=10k"}},
    {"block: kind 2",
     [](QueryFixture& f) {
         return Owner{f.block, f.top};
     },
     {"2 VALUE=10k"}},
    {"instance: kind 2",
     [](QueryFixture& f) {
         return Owner{f.make<CNOLDsgnSymbol>("U1", f.block, f.u1), f.u1};
     },
     {"2 VALUE=10k"}},
    {"pin: kind 2",
     [](QueryFixture& f) {
         CNOLDsgnSymbol* u1 = f.make<CNOLDsgnSymbol>("U1", f.block, f.u1);
         return Owner{f.make<CNOLDsgnPin>("A", u1, f.u1PinA), f.u1PinA};
     },
     {"2 VALUE=10k"}},
    {"instance on a path: kind 3 on its occurrence",
     [](QueryFixture& f) {
         // U2 belongs to no block; the path through h1 alone leads to its occurrence.
         CNOLDsgnSymbol* u2 = f.make<CNOLDsgnSymbol>("U2", nullptr, f.u2);
         return Owner{u2, f.hostCompOnPath({f.h1}, f.u2), Path{f.h1}};
     },
     {"3 VALUE=10k"}},
    {"pin on a path: kind 3 on its occurrence",
     [](QueryFixture& f) {
         CNOLDsgnSymbol* u2 = f.make<CNOLDsgnSymbol>("U2", nullptr, f.u2);
         CNOLDsgnPin* pin = f.make<CNOLDsgnPin>("A", u2, f.u2PinA);
         return Owner{pin, f.hostPinOnPath({f.h2}, f.u2PinA), Path{f.h2}};
     },
     {"3 VALUE=10k"}},
};

} // namespace

TEST(Attribute, SetValueWritesIntoTheOwnersRecordWithTheKindOfItsPlace) {
    // A new fixture per case keeps records written by one case out of the next.
    for (const WriteCase& c : writeCases) {
        SCOPED_TRACE(c.name);
        QueryFixture f;
        const Owner owner = c.owner(f);
        CNOLDsgnAttr* attr = f.make<CNOLDsgnAttr>("VALUE", owner.object);
        if (owner.onPath)
            attr->setHierPath(owner.path);
        setValueWriting(attr, "10k");
        // hostAttributes lists the record as "kind name=value", so the kind shows where the value
        // landed.
        EXPECT_EQ(f.hostAttributes(owner.record), c.expected);
        std::string value;
        attr->getValue(value);
        EXPECT_EQ(value, "10k");
    }
}

// With a path set, only the occurrence on that path gets the value: neither the instance record
// nor its occurrence on h2.
TEST(Attribute, OnAPathTheInstanceItselfKeepsNoAttribute) {
    QueryFixture f;
    CNOLDsgnSymbol* u2 = f.make<CNOLDsgnSymbol>("U2", nullptr, f.u2);
    CNOLDsgnAttr* attr = f.make<CNOLDsgnAttr>("VALUE", u2);
    attr->setHierPath({f.h1});
    setValueWriting(attr, "1");
    EXPECT_EQ(f.hostAttributes(f.u2), Strings{});
    EXPECT_EQ(f.hostAttributes(f.hostCompOnPath({f.h2}, f.u2)), Strings{});
    EXPECT_EQ(f.hostAttributes(f.hostCompOnPath({f.h1}, f.u2)), Strings{"3 VALUE=1"});
}

// An empty path still counts as a path: U1 lies in the block, so the value goes to its occurrence
// at the top, as kind 3.
TEST(Attribute, AnEmptyPathLeadsToTheTopBlockOfTheOwner) {
    QueryFixture f;
    CNOLDsgnSymbol* u1 = f.make<CNOLDsgnSymbol>("U1", f.block, f.u1);
    CNOLDsgnAttr* attr = f.make<CNOLDsgnAttr>("VALUE", u1);
    attr->setHierPath({});
    setValueWriting(attr, "7");
    EXPECT_EQ(f.hostAttributes(f.hostCompOnPath({}, f.u1)), Strings{"3 VALUE=7"});
}

// With an empty path and no block to start from, the write fails with code 324 instead of falling
// back to the instance record.
TEST(Attribute, AnEmptyPathOfAnOwnerInNoBlockIsRefused) {
    QueryFixture f;
    CNOLDsgnSymbol* loose = f.make<CNOLDsgnSymbol>("U1", nullptr, f.u1);
    CNOLDsgnAttr* attr = f.make<CNOLDsgnAttr>("VALUE", loose);
    attr->setHierPath({});
    const CNOLDataLayerError error = errorFrom([&] { setValueWriting(attr, "7"); });
    EXPECT_EQ(error.getCode(), 324);
    EXPECT_EQ(error.getDetail(), LBL_QUARRY_DEFAULT_CONFIGUARTION);
}

// A loose attribute has no record to write to, and an owned one written without the guard changes
// only its in-memory value; in both cases getValue returns the new value.
TEST(Attribute, WithoutOwnerOrWriteThroughTheValueStaysInMemory) {
    QueryFixture f;
    CNOLDsgnAttr* loose = f.make<CNOLDsgnAttr>("VALUE");
    setValueWriting(loose, "1");
    std::string value;
    loose->getValue(value);
    EXPECT_EQ(value, "1");

    CNOLDsgnNet* net = f.make<CNOLDsgnNet>("N1", f.block, f.n1);
    CNOLDsgnAttr* attr = f.make<CNOLDsgnAttr>("VALUE", net);
    attr->setValue("2"); // the fixture keeps write-through off
    attr->getValue(value);
    EXPECT_EQ(value, "2");
    EXPECT_EQ(f.hostAttributes(f.n1), Strings{});
}

// A group is not among the owner kinds that have records, so the value is kept in memory and
// setValue does not throw.
TEST(Attribute, OwnersOfOtherKindsAreNeverWritten) {
    QueryFixture f;
    CNOLDsgnGroup* group = f.make<CNOLDsgnGroup>("G");
    CNOLDsgnAttr* attr = f.make<CNOLDsgnAttr>("VALUE", group);
    setValueWriting(attr, "3");
    std::string value;
    attr->getValue(value);
    EXPECT_EQ(value, "3");
}

// The move removes VALUE from the net's record and leaves OTHER there; the bus record gets nothing
// until the next value is written.
TEST(Attribute, MovingToAnotherOwnerRemovesItFromTheOldRecordOnly) {
    QueryFixture f;
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>("N1", f.block, f.n1);
    CNOLDsgnBus* bus = f.make<CNOLDsgnBus>("BUS1", f.block, f.bus1);
    CNOLDsgnAttr* attr = f.make<CNOLDsgnAttr>("VALUE", net);
    // A second attribute written straight into the host record, to show that the removal touches
    // only VALUE.
    f.setHostAttribute(f.n1, "OTHER", "x", Quarry::eAttrObject);
    setValueWriting(attr, "5");
    setParentWriting(attr, bus);
    EXPECT_EQ(attr->getParent(), bus);
    EXPECT_EQ(f.hostAttributes(f.n1), Strings{"2 OTHER=x"}); // the other attribute stays
    EXPECT_EQ(f.hostAttributes(f.bus1), Strings{});
    setValueWriting(attr, "6");
    EXPECT_EQ(f.hostAttributes(f.bus1), Strings{"2 VALUE=6"});
}

// Releasing the owner clears the value from the instance record as well as the parent pointer.
TEST(Attribute, ReleasingTheOwnerRemovesItFromTheRecord) {
    QueryFixture f;
    CNOLDsgnSymbol* u1 = f.make<CNOLDsgnSymbol>("U1", f.block, f.u1);
    CNOLDsgnAttr* attr = f.make<CNOLDsgnAttr>("VALUE", u1);
    setValueWriting(attr, "5");
    setParentWriting(attr, nullptr);
    EXPECT_EQ(attr->getParent(), nullptr);
    EXPECT_EQ(f.hostAttributes(f.u1), Strings{});
}

namespace {

struct FailureCase {
    const char* name;
    // The call name given to Quarry::Faults::FailNext, which makes only its next use fail.
    const char* call; // the database call made to fail
    // True to fail while moving the attribute from the net to the bus, false to fail while writing
    // a new value.
    bool remove;
    int code;
    std::string message;
    std::string detail;
};

// Read failures name the net record in the detail, while lock, write and removal failures name the
// block; moving reports deletion rather than creation.
const FailureCase failureCases[] = {
    {"record not read", "IUIDManager::GetNet", false, 202, "Object cannot be created. N1 Net", "Net VALUE"},
    {"record not locked", "LockerT::Lock", false, 203, "Object cannot be created. N1 Net", "Block VALUE"},
    {"value not written", "INet::SetAttribute", false, 330, "Object cannot be created. N1 Net", "Block VALUE"},
    {"removal not read", "IUIDManager::GetNet", true, 202, "Object cannot be deleted. N1 Net", "Net VALUE"},
    {"removal not made", "INet::RemoveAttribute", true, 330, "Object cannot be deleted. N1 Net", "Block VALUE"},
};

} // namespace

// Each case first writes "old", then fails one call; afterwards the value, the parent and the host
// record must all be as before, and the error must not ask to keep changes.
TEST(Attribute, RefusedWritesAreReportedAndLeaveTheAttributeAsItWas) {
    for (const FailureCase& c : failureCases) {
        SCOPED_TRACE(c.name);
        QueryFixture f;
        CNOLDsgnNet* net = f.make<CNOLDsgnNet>("N1", f.block, f.n1);
        CNOLDsgnBus* bus = f.make<CNOLDsgnBus>("BUS1", f.block, f.bus1);
        CNOLDsgnAttr* attr = f.make<CNOLDsgnAttr>("VALUE", net);
        setValueWriting(attr, "old");
        Quarry::Faults::FailNext(c.call);
        const CNOLDataLayerError error = errorFrom([&] {
            if (c.remove)
                setParentWriting(attr, bus);
            else
                setValueWriting(attr, "new");
        });
        EXPECT_EQ(error.getCode(), c.code);
        EXPECT_EQ(error.getMessage(), c.message);
        EXPECT_EQ(error.getDetail(), c.detail);
        EXPECT_EQ(error.getSeverity(), SEVERITY_ERROR);
        EXPECT_FALSE(error.getKeepChanges());
        std::string value;
        attr->getValue(value);
        EXPECT_EQ(value, "old");
        EXPECT_EQ(attr->getParent(), net);
        EXPECT_EQ(f.hostAttributes(f.n1), Strings{"2 VALUE=old"});
    }
}

namespace {

struct PathFailureCase {
    const char* name;
    const char* call;
    int code;
    std::string message;
    std::string detail;
};

// One case per step of resolving the path to an occurrence: reading the instance, its block, the
// default configuration, the path and the occurrence in it, each with its own code.
const PathFailureCase pathFailureCases[] = {
    {"first instance not read", "IUIDManager::GetComp", 202, MSG_OBJECT_CANNOT_BE_FIND_IN_QUARRY_BY_UID, "Component "},
    {"its block not read", "IComp::GetParentBlock", 313, MSG_CANNOT_READ_OBJECTS_ON_COMPONENT, "Component "},
    {"configuration not read", "ISnapshot::GetDefaultConfig", 324, MSG_CANNOT_READ_OBJECTS_FROM_SNAPSHOT,
     "Quarry default configuartion "},
    {"path not resolved", "IConfig::GetPathByHierarchyIndexes", 327, MSG_CANNOT_READ_OBJECTS_ON_CONFIG,
     "Indexes path "},
    {"occurrence not found", "IPath::GetCompInPath", 328, MSG_CANNOT_READ_OBJECTS_ON_PATH, "Component "},
};

} // namespace

// The path steps run before the value is stored, so a failure in any of them leaves the value
// empty.
TEST(Attribute, PathStepsThatFailAreReported) {
    for (const PathFailureCase& c : pathFailureCases) {
        SCOPED_TRACE(c.name);
        QueryFixture f;
        CNOLDsgnSymbol* u2 = f.make<CNOLDsgnSymbol>("U2", nullptr, f.u2);
        CNOLDsgnAttr* attr = f.make<CNOLDsgnAttr>("VALUE", u2);
        attr->setHierPath({f.h1});
        Quarry::Faults::FailNext(c.call);
        const CNOLDataLayerError error = errorFrom([&] { setValueWriting(attr, "1"); });
        EXPECT_EQ(error.getCode(), c.code);
        EXPECT_EQ(error.getMessage(), c.message);
        EXPECT_EQ(error.getDetail(), c.detail);
        std::string value;
        attr->getValue(value);
        EXPECT_EQ(value, "");
    }
}

// Attributes connect to nothing: both calls throw code 102, and afterwards the net is still not
// connected.
TEST(Attribute, ConnectingAndDisconnectingAreAlwaysRefused) {
    QueryFixture f;
    CNOLDsgnAttr* attr = f.make<CNOLDsgnAttr>("VALUE");
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>("N1", f.block, f.n1);
    CNOLDataLayerError error = errorFrom([&] { attr->connectObj(net); });
    EXPECT_EQ(error.getCode(), 102);
    EXPECT_EQ(error.getMessage(), MSG_CANNOT_CONNECT);
    EXPECT_EQ(error.getDetail(), LBL_ATTRIBUTE);
    error = errorFrom([&] { attr->disconnectObj(net); });
    EXPECT_EQ(error.getCode(), 102);
    EXPECT_EQ(error.getMessage(), MSG_CANNOT_DISCONNECT);
    EXPECT_FALSE(attr->isConnect(net->getUID()));
}

TEST(Attribute, PathComparisonNeedsTheFlagAndTheSameIndexesInOrder) {
    QueryFixture f;
    CNOLDsgnAttr* attr = f.make<CNOLDsgnAttr>("VALUE");
    EXPECT_FALSE(attr->isInPath());
    // Without a path set even the empty path does not match; a given list must also have the same
    // indexes in the same order and length.
    EXPECT_FALSE(attr->isInPath(Path{}));
    attr->setHierPath({f.h1, f.u2});
    EXPECT_TRUE(attr->isInPath());
    EXPECT_TRUE(attr->isInPath({f.h1, f.u2}));
    EXPECT_FALSE(attr->isInPath({f.u2, f.h1}));
    EXPECT_FALSE(attr->isInPath({f.h1, f.u2, f.u1}));
    // Setting an empty path turns the flag on, so the empty list now matches.
    attr->setHierPath({});
    EXPECT_TRUE(attr->isInPath(Path{}));
}

TEST(Attribute, CopiesKeepTheFlagButNotThePathAndAssignmentCopiesTheValueOnly) {
    QueryFixture f;
    CNOLDsgnAttr* attr = f.make<CNOLDsgnAttr>("VALUE");
    attr->setValue("1");
    attr->setHierPath({f.h1});
    // The copy keeps the value and the flag, but its path is empty, so it matches no path list.
    const CNOLDsgnAttr copy(*attr);
    std::string value;
    copy.getValue(value);
    EXPECT_EQ(value, "1");
    EXPECT_TRUE(copy.isInPath());
    EXPECT_TRUE(copy.getHierPath().IsEmpty());
    EXPECT_FALSE(copy.isInPath({f.h1}));

    CNOLDsgnAttr other(&f.data);
    other.setHierPath({f.h2});
    // Assignment takes the value from attr, while other keeps its own path through h2.
    other = *attr;
    other.getValue(value);
    EXPECT_EQ(value, "1");
    EXPECT_TRUE(other.isInPath({f.h2}));
}

} // namespace NOL::TEST::AttributeTest

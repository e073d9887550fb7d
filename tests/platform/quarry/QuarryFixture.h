#pragma once

// A small design for the database tests, built through the public interface only, and a canonical text dump of
// a snapshot, so that tests can compare whole designs (after a rollback, a reopen or a snapshot copy).
//
// The fixture design "fixture", snapshot "main":
//   definitions RES (2 pins A, B), CHIP (4 pins P1..P4), LEAF (child block LEAFBLK), MID (child block MIDBLK)
//   TOP (top level): nets N1 N2 N3, bus D (N1, N2), port IN (input), instances R1 (RES), U1 (CHIP), M1 (MID)
//   MIDBLK: net MN, instances L1, L2 (LEAF)
//   LEAFBLK: net LN, instance R9 (RES)
//   group G (type 3) owned by TOP holding N1 and U1
//   each of TOP, MIDBLK, LEAFBLK has its default configuration
// The hierarchy therefore has three levels: TOP -> M1 -> L1 / L2.

#include "platform/quarry/Quarry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace QuarryTest {

// A folder of its own under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const;

private:
    std::filesystem::path m_path;
};

// Fails the current test with the result's message when it is a failure; further text may be streamed.
inline ::testing::AssertionResult isOk(const char* text, const Quarry::Result& r) {
    if (r)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text << " failed: " << r.GetMessage() << " (category " << r.GetCategory()
                                         << ", code " << r.GetCode() << ")";
}
#define QUARRY_OK(expr) ASSERT_PRED_FORMAT1(::QuarryTest::isOk, expr)
#define EXPECT_QUARRY_OK(expr) EXPECT_PRED_FORMAT1(::QuarryTest::isOk, expr)

inline Quarry::ProjectData inMemory(const std::string& name) {
    Quarry::ProjectData d;
    d.databaseName = name;
    d.application = "test host";
    d.create = true;
    return d;
}

inline Quarry::ProjectData inFile(const std::string& name, const std::string& path) {
    Quarry::ProjectData d = inMemory(name);
    d.location = path;
    return d;
}

inline Quarry::ProjectData existing(const std::string& path) {
    Quarry::ProjectData d;
    d.application = "test host";
    d.location = path;
    return d;
}

template <class I>
Quarry::MutableContainerT<I> lock(const Quarry::ContainerT<const I>& c) {
    Quarry::MutableContainerT<I> m;
    const Quarry::Result r = Quarry::LockerT<I>::Lock(c, m);
    if (!r)
        throw std::runtime_error("lock failed: " + r.GetMessage());
    return m;
}

template <class I>
Quarry::Index indexOf(const Quarry::ContainerT<I>& c) {
    Quarry::Index i;
    c->GetIndex(i);
    return i;
}
template <class I>
Quarry::Index indexOf(const Quarry::MutableContainerT<I>& c) {
    Quarry::Index i;
    c->GetIndex(i);
    return i;
}

// The records of the fixture, by name.
struct Fixture {
    Quarry::ContainerT<const Quarry::ISnapshot> snap;
    Quarry::IUIDManager uid;
    std::map<std::string, Quarry::Index> at; // "TOP", "TOP/N1", "TOP/R1", "TOP/R1.A", "RES", "RES.A", "G" ...

    Quarry::ContainerT<const Quarry::IBlock> block(const std::string& name) const;
    Quarry::ContainerT<const Quarry::INet> net(const std::string& name) const;
    Quarry::ContainerT<const Quarry::IBus> bus(const std::string& name) const;
    Quarry::ContainerT<const Quarry::IPort> port(const std::string& name) const;
    Quarry::ContainerT<const Quarry::IComp> comp(const std::string& name) const;
    Quarry::ContainerT<const Quarry::IPin> pin(const std::string& name) const;
    Quarry::ContainerT<const Quarry::IGroup> group(const std::string& name) const;
    const Quarry::Index& operator[](const std::string& name) const { return at.at(name); }
};

// Builds the fixture in the snapshot "main" of the design the client has open (creating the snapshot).
Fixture buildFixture(Quarry::QRYPI& client);
// The fixture's names, read back from a design that holds it (after a reopen, for instance).
Fixture findFixture(Quarry::QRYPI& client, const std::string& snapshot = "main");

// Every record of a snapshot as text, in a fixed order, with indices; occurrence attributes are listed per
// configuration path.
std::string dump(const Quarry::ContainerT<const Quarry::ISnapshot>& snap);

// The bytes of a file, to show that a refused file was not touched.
std::string fileBytes(const std::string& path);

// The test name of a case of injected failures: its call, "::" made "_" ("INet_SetLabel").
template <class Case>
std::string faultCaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.call;
    name.replace(name.find("::"), 2, "_");
    return name;
}

} // namespace QuarryTest

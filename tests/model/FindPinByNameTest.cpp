// The pin of an owner by its exact name, through the provider's connection cache, for writers and for readers
// that hold the provider read-only.

#include "model/NOLDsgnPin.h"
#include "model/NOLFindConnected.h"
#include "tests/support/LoadFixture.h"

#include <gtest/gtest.h>

namespace NOL::TEST::FindPinByNameTest {

using namespace NOL::NOLDATALAYER;

namespace {

TEST(FindPinByName, GivesTheOwnersPinOfExactlyThatName) {
    NOL::TEST::LoadFixture fixture;
    fixture.openTop();
    CNOLDsgnObj* u1 = fixture.loaded("U1");
    ASSERT_NE(u1, nullptr);
    CNOLDsgnPin* pin = findPinByName(&fixture.data, u1, "A");
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin, fixture.loaded("U1.A"));
    const CNOLData& reader = fixture.data;
    const CNOLDsgnPin* same = findPinByName(&reader, u1, "A");
    EXPECT_EQ(same, pin);

    EXPECT_EQ(findPinByName(&fixture.data, u1, "a"), nullptr);
    EXPECT_EQ(findPinByName(&fixture.data, u1, "C"), nullptr);
    EXPECT_EQ(findPinByName(&fixture.data, u1, ""), nullptr);
    EXPECT_EQ(findPinByName(&fixture.data, fixture.loaded("B"), "A"), nullptr); // a net has no pins
    EXPECT_NE(findPinByName(&fixture.data, fixture.loaded("R"), "B"), nullptr); // the definition's own
}

} // namespace

} // namespace NOL::TEST::FindPinByNameTest

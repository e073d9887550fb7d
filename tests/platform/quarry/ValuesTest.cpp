/*
 * Checks the Quarry value types by example. An Index made by Make keeps the session id as its
 * first word and packs the object type into the top eight bits of its second word, above the
 * serial. Its 64-bit value puts the second word high, and std::map orders by that value before the
 * third word. BitContainerT acts as a set of enum values listed in ascending order, and a Result
 * is true by default and false when built by Failure.
 */
#include "platform/quarry/Quarry.h"

#include <gtest/gtest.h>
#include <map>

namespace NOL::TEST::ValuesTest {

using namespace Quarry;

TEST(QuarryIndex, WordsHoldSessionTypeAndSerial) {
    const Index i = Index::Make(7, eObjectNet, 42);
    EXPECT_EQ(i.GetFirstWord(), 7u);
    EXPECT_EQ(i.GetSessionId(), 7u);
    // eObjectNet reads back as 12 in the top byte, so the second word is (12 << 24) | 42.
    EXPECT_EQ(i.GetSecondWord(), (12u << 24) | 42u);
    EXPECT_EQ(i.GetType(), eObjectNet);
    EXPECT_EQ(i.GetSerial(), 42u);
    EXPECT_FALSE(i.IsEmpty());
}

TEST(QuarryIndex, SixtyFourBitFormPutsTheSecondWordOnTop) {
    const Index i(0x11223344u, 0x05000009u);
    // The second word 0x05000009 becomes the high 32 bits and the first word the low 32; ToString
    // prints hex without leading zeros.
    EXPECT_EQ(i.GetValue(), 0x0500000911223344ull);
    EXPECT_EQ(Index::FromValue(i.GetValue()), i);
    EXPECT_EQ(i.ToString(), "0x500000911223344");
    EXPECT_EQ(Index().ToString(), "0x0");
}

TEST(QuarryIndex, EmptyAndClear) {
    Index i = Index::Make(1, eObjectBlock, 1);
    i.Clear();
    EXPECT_TRUE(i.IsEmpty());
    EXPECT_EQ(i, Index());
    // A non-zero third word alone makes an Index non-empty.
    EXPECT_FALSE(Index(0, 0, 1).IsEmpty());
}

TEST(QuarryIndex, OrdersAsMapKeyByValueThenThirdWord) {
    std::map<Index, int> m;
    m[Index::Make(2, eObjectNet, 1)] = 1;
    m[Index::Make(1, eObjectNet, 2)] = 2;
    m[Index::Make(1, eObjectNet, 1)] = 3;
    // This has the same two words as Make(1, eObjectNet, 1) but a third word of 5, so it sorts
    // right after it; Make(2, eObjectNet, 1) follows because the serial sits in the high word and
    // outranks the session.
    m[Index(1, (12u << 24) | 1u, 5)] = 4;
    ASSERT_EQ(m.size(), 4u);
    auto it = m.begin();
    EXPECT_EQ(it->second, 3);
    EXPECT_EQ((++it)->second, 4);
    EXPECT_EQ((++it)->second, 1);
    EXPECT_EQ((++it)->second, 2);
}

TEST(QuarryBitContainer, SetsUnionsAndListsValuesInOrder) {
    BitContainerT<ECompType> s{eCompPlaceable, eCompHierarchical};
    EXPECT_TRUE(s.Contains(eCompHierarchical));
    EXPECT_FALSE(s.Contains(eCompSymbol));
    s |= BitContainerT<ECompType>(eCompPort);
    const ListT<ECompType> l = s.GetList();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], eCompHierarchical);
    EXPECT_EQ(l[1], eCompPlaceable);
    EXPECT_EQ(l[2], eCompPort);
    EXPECT_EQ(s.GetLowMask(), (1u << 2) | (1u << 11) | (1u << 14));
    BitContainerT<EObjectType> objects{eObjectGroup, eObjectUID};
    EXPECT_TRUE(objects.Contains(eObjectUID));
    EXPECT_EQ(objects.GetList().size(), 2u);
    s.Reset(eCompPort);
    EXPECT_FALSE(s.Contains(eCompPort));
}

TEST(QuarryResult, FailureCarriesCategoryCodeAndMessage) {
    const Result ok;
    EXPECT_TRUE(static_cast<bool>(ok));
    const Result r = Result::Failure(eErrorDesign, ErrorCode::NoDiffPairPartner, "no partner");
    EXPECT_FALSE(static_cast<bool>(r));
    std::int32_t category = 0, code = 0;
    r.GetStatus(category, code);
    EXPECT_EQ(category, 1);
    EXPECT_EQ(code, 90);
    EXPECT_TRUE(r.Is(eErrorDesign, 90));
    EXPECT_EQ(r.GetMessage(), "no partner");
}

} // namespace NOL::TEST::ValuesTest

#include "platform/automation/Guid.h"

#include <gtest/gtest.h>
#include <unordered_set>

namespace NOL::TEST::GuidTest {

using Automation::Guid;

TEST(Guid, ParsesAndPrintsTheBracedForm) {
    const char* text = "{92CB6D59-858E-482F-B7B8-BA2C26C186A0}";
    const std::optional<Guid> guid = Guid::parse(text);
    ASSERT_TRUE(guid);
    EXPECT_EQ(guid->data1, 0x92CB6D59u);
    EXPECT_EQ(guid->data2, 0x858Eu);
    EXPECT_EQ(guid->data3, 0x482Fu);
    EXPECT_EQ(guid->data4[0], 0xB7u);
    EXPECT_EQ(guid->data4[7], 0xA0u);
    EXPECT_EQ(guid->toString(), text);

    // Lower-case digits and the bare form read the same identifier; printing is always braced upper-case.
    EXPECT_EQ(Guid::parse("{92cb6d59-858e-482f-b7b8-ba2c26c186a0}"), guid);
    EXPECT_EQ(Guid::parse("92CB6D59-858E-482F-B7B8-BA2C26C186A0"), guid);
    EXPECT_EQ(Guid::parse(Guid{}.toString()), Guid{});
    EXPECT_TRUE(Guid{}.isNull());
}

TEST(Guid, RefusesMalformedText) {
    for (const char* text : {
             "", "{}",
             "{92CB6D59-858E-482F-B7B8-BA2C26C186A}",   // a digit short
             "{92CB6D59-858E-482F-B7B8-BA2C26C186A00}", // a digit over
             "{92CB6D59-858E-482F-B7B8-BA2C26C186AG}",  // not a digit
             "{92CB6D59+858E-482F-B7B8-BA2C26C186A0}",  // wrong separator
             "{92CB6D59-858E-482FB-7B8-BA2C26C186A0}",  // separator out of place
             "{92CB6D59-858E-482F-B7B8-BA2C26C186A0",   // brace missing
             "(92CB6D59-858E-482F-B7B8-BA2C26C186A0)",  // other brackets
             " {92CB6D59-858E-482F-B7B8-BA2C26C186A0}", // surrounding space
             "{-92CB6D5-858E-482F-B7B8-BA2C26C186A0}",  // a sign is no digit
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Guid::parse(text));
    }
}

TEST(Guid, ComparesAndHashesByValue) {
    const Guid a = *Guid::parse("{6DFE5BA5-A836-44B9-AF34-28BD01A653CF}");
    const Guid b = *Guid::parse("{6DFE5BA5-A836-44B9-AF34-28BD01A653D0}");
    EXPECT_NE(a, b);
    EXPECT_LT(a, b);
    std::unordered_set<Guid, Automation::GuidHash> set{a, b, a};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set.count(*Guid::parse("{6dfe5ba5-a836-44b9-af34-28bd01a653cf}")), 1u);
}

} // namespace NOL::TEST::GuidTest

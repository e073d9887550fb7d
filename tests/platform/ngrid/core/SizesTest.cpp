/*
 * Checks KSizes as a property source on a KController. Code 25 answers a row's height and 26 a
 * column's width by handle, falling back to the default, and a derived class's getter takes
 * precedence over stored values. A set of 25 is stored but not consumed, so sources registered
 * after KSizes still hear it.
 */
#include "Recorder.h"

#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Sizes.h"

#include <gtest/gtest.h>

namespace NOL::TEST::SizesTest {

using namespace NGrid;
using NGridTest::CRecorder;
using NGridTest::TLog;

namespace {

// Sizes as a table sets them up: header 60 high and 135 wide, defaults 22 and 40, row 7 of 30 and column 3 of 90.
class SizesFixture : public ::testing::Test {
protected:
    SizesFixture() {
        engine.registerSource(&sizes);
        sizes.setRowHeight(kHeaderHandle, 60);
        sizes.setColWidth(kHeaderHandle, 135);
        sizes.setDefaultRowHeight(22);
        sizes.setDefaultColWidth(40);
        sizes.setRowHeight(7, 30);
        sizes.setColWidth(3, 90);
    }
    KController engine;
    KSizes sizes;
};

TEST_F(SizesFixture, AnswersStoredSizesHeaderSizesAndDefaults) {
    // The last two cases cross the codes: column 3's 90 and row 7's 30 do not leak into row 3 or
    // column 7, which get the defaults.
    struct {
        int code;
        int handle;
        unsigned size;
    } const cases[] = {{25, kHeaderHandle, 60},
                       {26, kHeaderHandle, 135},
                       {25, 7, 30},
                       {26, 3, 90},
                       {25, 8, 22},
                       {26, 4, 40},
                       {25, 3, 22},
                       {26, 7, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " of " << c.handle);
        EXPECT_EQ(engine.property(c.code, c.handle), TVariant(c.size));
    }
    TVariant result = 5u; // an invalid handle is not answered
    EXPECT_FALSE(engine.getProperty(25, kInvalidHandle, result));
    // An empty argument, carrying no handle at all, is refused like an invalid one.
    EXPECT_FALSE(engine.getProperty(26, TVariant(), result));
}

TEST(Sizes, InitialDefaultsBeforeATableSetsAny) {
    KController engine;
    KSizes sizes;
    engine.registerSource(&sizes);
    EXPECT_EQ(engine.property(25, 1), TVariant(KSizes::kInitialRowHeight));
    EXPECT_EQ(engine.property(26, kHeaderHandle), TVariant(KSizes::kInitialColWidth));
}

// A table that keeps widths elsewhere: every column is ten times its handle wide.
class CDerivedSizes : public KSizes {
public:
    // Non-positive handles, the header included, come out 0; getRowHeight is not overridden, so
    // rows keep the base behaviour.
    unsigned getColWidth(int column) override { return column > 0 ? 10u * static_cast<unsigned>(column) : 0u; }
};

TEST(Sizes, AnOverridingGetterAnswersForTheEngine) {
    KController engine;
    CDerivedSizes sizes;
    engine.registerSource(&sizes);
    sizes.setColWidth(4, 999); // stored, but the override decides
    EXPECT_EQ(engine.property(26, 4), TVariant(40u));
    EXPECT_EQ(engine.property(26, kHeaderHandle), TVariant(0u));
    // Rows still go through the base getter and, with nothing set, get the initial height.
    EXPECT_EQ(engine.property(25, 4), TVariant(KSizes::kInitialRowHeight));
}

TEST_F(SizesFixture, ASizeSetIsStoredAndStillOfferedToTheNextSource) {
    TLog log;
    CRecorder observer("observer", log);
    std::vector<TVariant> heard;
    observer.onSet[25] = [&](KController&, const TVariant& value) { heard.push_back(value); };
    engine.registerSource(&observer);
    engine.moveSourceToFront(25, &sizes); // asked before the observer, as in the grid
    // False because KSizes stores 44 without consuming the set, and the observer consumes no code,
    // so no source reports the set handled.
    EXPECT_FALSE(engine.setProperty(25, 7, 44u));
    EXPECT_EQ(heard, std::vector<TVariant>{TVariant(44u)});
    // The read now gives 44, replacing the 30 the fixture set for row 7.
    EXPECT_EQ(engine.property(25, 7), TVariant(44u));
    EXPECT_EQ(sizes.getRowHeight(7), 44u);
}

} // namespace

} // namespace NOL::TEST::SizesTest

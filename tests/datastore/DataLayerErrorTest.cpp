/*
 * Checks the data layer's error value and its message table. It covers what a default error holds
 * and how the provider and controller report texts are built from code, detail and message. It
 * also checks that the source path and keep-changes flag pass through construction and copying,
 * and that the table's texts are exact and, but for one pair, distinct.
 */
#include "datastore/NOLDataLayerError.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace NOL::TEST::DataLayerErrorTest {

using namespace NOL::NOLDATALAYER;

// A default error has code 0 and the "No Error." text yet carries error severity, so severity
// alone does not tell whether anything failed.
TEST(DataLayerError, DefaultIsAnErrorWithNoText) {
    const CNOLDataLayerError error;
    EXPECT_EQ(error.getCode(), 0);
    EXPECT_EQ(error.getMessage(), "No Error.");
    EXPECT_EQ(error.getDetail(), "");
    EXPECT_TRUE(error.getPath().first.empty());
    EXPECT_TRUE(error.getPath().second.empty());
    EXPECT_EQ(error.getSeverity(), SEVERITY_ERROR);
    EXPECT_FALSE(error.getKeepChanges());
}

TEST(DataLayerError, ReportTexts) {
    struct Case {
        int code;
        std::string detail;
        std::string message;
        const char* provider;
        const char* controller;
    };
    // The two texts differ only when the detail is empty: the provider keeps "[] " and the
    // controller drops it, as in "(1) [] Design isn't opened." against "(1) Design isn't opened.".
    const Case cases[] = {
        {316, std::string(LBL_BLOCK) + "TOP", MSG_CANNOT_GET_OBJECT_TYPE, "(316) [Block TOP] Cannot get object type. ",
         "(316) [Block TOP] Cannot get object type. "},
        {1, "", MSG_DESIGN_NOT_OPENED, "(1) [] Design isn't opened.", "(1) Design isn't opened."},
        {0, MSG_NET_ADDED_TO_BUS, MSG_CHANGE_DIRECTION, "(0) [Net added to bus.] Change direction.",
         "(0) [Net added to bus.] Change direction."},
        {-7, "x", std::string(MSG_CANNOT_CONNECT) + LBL_PIN + "A1", "(-7) [x] Cannot connect Pin A1",
         "(-7) [x] Cannot connect Pin A1"},
    };
    for (const Case& c : cases) {
        // The same texts are expected for severities 0, 1 and 2, so severity is stored but enters
        // neither report.
        for (int severity : {0, 1, 2}) {
            const CNOLDataLayerError error(c.code, c.message, c.detail, SrcUIDPath(), severity, false);
            EXPECT_EQ(formatProviderReport(error), c.provider);
            EXPECT_EQ(formatReport(error), c.controller);
            EXPECT_EQ(error.getSeverity(), severity);
        }
    }
}

TEST(DataLayerError, CarriesPathAndFlagUnchanged) {
    SrcUIDPath path;
    path.first.Add(Quarry::Index(1, 2));
    path.second.Add(Quarry::Index(3, 4));
    CNOLDataLayerError error(503, MSG_CANNOT_CONNECT, "", path, SEVERITY_WARNING, true);
    // addObjectIndex appends to the second list only, taking it from one index to two while the
    // first stays at one.
    error.addObjectIndex(Quarry::Index(5, 6));
    EXPECT_EQ(error.getPath().first.size(), 1u);
    EXPECT_EQ(error.getPath().second.size(), 2u);
    EXPECT_TRUE(error.getKeepChanges());
    const CNOLDataLayerError copy = error;
    EXPECT_EQ(copy.getPath(), error.getPath());
}

TEST(MessageSet, TextsAreExact) {
    ASSERT_EQ(std::size(nolMessageSet), static_cast<size_t>(nolMessageCount));
    EXPECT_STREQ(nolMessageSet[0], "No Error.");
    EXPECT_STREQ(nolMessageSet[4], " doesn't exist");
    EXPECT_STREQ(nolMessageSet[89], "Reuse block is already connected to symbol.");
    EXPECT_STREQ(nolMessageSet[90], "Nets ");
    EXPECT_STREQ(nolMessageSet[115], "Slot (Pin or Port)");
    EXPECT_STREQ(nolMessageSet[117], "Reuse Block ");

    const std::string inUse = nolMessageSet[78];
    // 257 is the 53 characters of the first sentence, 72 blanks, the 45 of the second, 72 blanks
    // and the 15 of "then try again.".
    EXPECT_EQ(inUse.size(), 257u);
    const std::string blanks(72, ' ');
    EXPECT_EQ(inUse, "Operation aborted. Objects are in use by other users." + blanks +
                         "Please wait until users will free objects and" + blanks + "then try again.");

    // Two entries with the same text, kept apart.
    EXPECT_STREQ(nolMessageSet[96], nolMessageSet[110]);
    EXPECT_NE(static_cast<const void*>(nolMessageSet[96]), static_cast<const void*>(nolMessageSet[110]));
    // Every other text is distinct.
    std::set<std::string> texts(std::begin(nolMessageSet), std::end(nolMessageSet));
    // Entries 96 and 110 share one text, so the set holds one fewer string than the table has
    // entries.
    EXPECT_EQ(texts.size(), static_cast<size_t>(nolMessageCount - 1));
}

} // namespace NOL::TEST::DataLayerErrorTest

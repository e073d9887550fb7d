#include "app/NOLCommands.h"

#include <gtest/gtest.h>

using namespace NOL::NOLAPP;

// Runs in a program of its own, so that no other test has drawn a number first.
TEST(CommandNumberTest, FirstClassAskedInAFreshProcessGetsOne) {
    EXPECT_EQ(CNOLCmdRipNet().getTypeNumber(), 1);
    EXPECT_EQ(CNOLCmdGroup().getTypeNumber(), 2);
    EXPECT_EQ(CNOLCmdRipNet().getTypeNumber(), 1);
}

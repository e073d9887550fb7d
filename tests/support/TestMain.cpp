/*
 * Installs the crash guard and gtest flags, runs the self-check, then every test.
 */
#include "tests/support/CrashGuard.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    NOL::TEST::installCrashGuard();
    testing::InitGoogleTest(&argc, argv);
    NOL::TEST::runSelfCheck();
    return RUN_ALL_TESTS();
}

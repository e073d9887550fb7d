#pragma once

// The clipboard tests' fixture. Natively each test starts on an empty headless clipboard and must leave no block
// behind; under Wine OLE runs on the test thread, as it does in the stand-in host.

#include <gtest/gtest.h>

namespace NOL::TEST {

class OleClipboardFixture : public testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
};

} // namespace NOL::TEST

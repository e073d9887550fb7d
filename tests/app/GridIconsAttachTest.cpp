// The engine's grid icon table: none before the engine binds to the host, a masked one after.

#include "app/NOLApp.h"
#include "app/NOLEntry.h"
#include "grid/NOLGridIcons.h"
#include "tests/app/EngineHost.h"

#include <gtest/gtest.h>

namespace NOL::TEST::GridIconsAttachTest {

using NOL::NOLAPP::CNOLApp;

namespace {

TEST(GridIconsAttach, MaskedTableOnceBoundToTheHost) {
    NOL::TEST::SEngineHost env;
    EXPECT_EQ(CNOLApp::instance()->getGridIcons(), nullptr) << "not bound yet";
    nol_create_instance(env.face.get());
    ASSERT_TRUE(CNOLApp::instance()->isAttached());
    NOL::GRIDCTRL::CNOLGridIcons* icons = CNOLApp::instance()->getGridIcons();
    ASSERT_NE(icons, nullptr);
    EXPECT_TRUE(icons->isMasked());
    lt::gui::CPixmap pin;
    ASSERT_TRUE(icons->getPixmap(pin, 25, 0));
    EXPECT_EQ(pin.size(), lt::gui::CSize(17, 17));
    EXPECT_NE(pin.mask(), nullptr);
    CNOLApp::destroy();
    EXPECT_EQ(CNOLApp::instance()->getGridIcons(), nullptr) << "a fresh engine is not bound";
    CNOLApp::destroy();
}

} // namespace

} // namespace NOL::TEST::GridIconsAttachTest

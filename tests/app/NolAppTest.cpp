#include "app/NolApp.h"

#include "gui/Application.h"

#include <gtest/gtest.h>

namespace NOL::TEST::NolAppTest {

namespace {

// Any static address serves as a distinct, non-null module handle; the handles found beforehand
// are put back after the block.
TEST(NolAppTest, StartUpHandsTheModuleToTheGuiLayer) {
    static char image;
    const HINSTANCE module = reinterpret_cast<HINSTANCE>(&image);
    const HINSTANCE instance = lt::gui::CApplication::getInstance();
    const HINSTANCE resources = lt::gui::CApplication::getResourceInstance();
    {
        CNolApp app(module);
        ASSERT_TRUE(app.isRegistered());
        EXPECT_NE(module, lt::gui::CApplication::getInstance());
        ASSERT_TRUE(Mfc::startModule(module));
        EXPECT_EQ(module, lt::gui::CApplication::getInstance());
        EXPECT_EQ(module, lt::gui::CApplication::getResourceInstance());
    }
    lt::gui::CApplication::setInstance(instance);
    lt::gui::CApplication::setResourceInstance(resources);
}

} // namespace

} // namespace NOL::TEST::NolAppTest

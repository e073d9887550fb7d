// A CDC over a fake device: its fixed capabilities, the identity mapping of a fresh printer context, and a
// recording paint engine that records on it without setting pixels.

#include "platform/mfc/DC.h"

#include "gui/Brush.h"
#include "gui/NativeSystem.h"
#include "gui/RecordingPaintEngine.h"

#include <gtest/gtest.h>

namespace NOL::TEST::DCNativeTest {

namespace {

class FakeDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        // Only four capabilities are set; every other one keeps its default.
        Mfc::FakeDeviceCaps caps;
        caps.horzRes = 2480;
        caps.vertRes = 3508;
        caps.horzSize = 210;
        caps.vertSize = 297;
        handle = Mfc::createFakeDevice(caps);
        ASSERT_NE(nullptr, handle);
        // TearDown detaches before destroying the device, so the CDC never holds a handle that is
        // already gone.
        ASSERT_TRUE(dc.Attach(handle));
    }
    void TearDown() override {
        dc.Detach();
        Mfc::destroyFakeDevice(handle);
    }

    HDC handle = nullptr;
    CDC dc;
};

TEST_F(FakeDeviceTest, AnswersItsCapabilitiesAndZeroForOthers) {
    EXPECT_EQ(2480, dc.GetDeviceCaps(HORZRES));
    EXPECT_EQ(3508, dc.GetDeviceCaps(VERTRES));
    EXPECT_EQ(210, dc.GetDeviceCaps(HORZSIZE));
    EXPECT_EQ(297, dc.GetDeviceCaps(VERTSIZE));
    // A capability that was not set, or an unknown index, reads as 0.
    EXPECT_EQ(0, dc.GetDeviceCaps(LOGPIXELSX));
    EXPECT_EQ(0, dc.GetDeviceCaps(12345));
}

TEST_F(FakeDeviceTest, MapsDeviceToLogicalUnitsAsTheIdentity) {
    POINT corners[2] = {{0, 0}, {2480, 3508}};
    // The mapping is the identity, so both corners come back unchanged.
    ASSERT_TRUE(dc.DPtoLP(corners, 2));
    EXPECT_EQ(0, corners[0].x);
    EXPECT_EQ(0, corners[0].y);
    EXPECT_EQ(2480, corners[1].x);
    EXPECT_EQ(3508, corners[1].y);
    RECT page{0, 0, 2480, 3508};
    // The rectangle overload maps the same way.
    dc.DPtoLP(&page);
    EXPECT_EQ(2480, page.right);
    EXPECT_EQ(3508, page.bottom);
}

TEST_F(FakeDeviceTest, ARecordingEngineOnItRecordsAndSetsNoPixel) {
    lt::gui::CRecordingPaintEngine engine(handle);
    // The fill is recorded as one FillRect operation, while the pixel read gives CLR_INVALID, so
    // nothing reached the device.
    engine.fillRect(0, 0, 10, 10, lt::gui::CBrush(lt::gui::CColor(255, 0, 0), lt::gui::CBrushStyle::SolidPattern));
    ASSERT_EQ(1u, engine.ops().size());
    EXPECT_EQ(lt::gui::EPaintOp::FillRect, engine.ops()[0].kind);
    EXPECT_EQ(CLR_INVALID, lt::gui::native::getPixel(handle, 5, 5));
}

TEST_F(FakeDeviceTest, ADestroyedDeviceAnswersNothingAndASecondDestroyIsHarmless) {
    // The second destroy of the same handle is accepted without effect.
    Mfc::destroyFakeDevice(handle);
    Mfc::destroyFakeDevice(handle);
    // The CDC is still attached to the destroyed handle, so capabilities read 0 and mapping fails.
    EXPECT_EQ(0, dc.GetDeviceCaps(HORZRES));
    POINT point{1, 2};
    EXPECT_FALSE(dc.DPtoLP(&point));
    // Handles are never reused: a new device is another.
    const HDC other = Mfc::createFakeDevice(Mfc::FakeDeviceCaps{});
    EXPECT_NE(handle, other);
    Mfc::destroyFakeDevice(other);
}

TEST(CdcTest, AttachesOneHandleAtATime) {
    CDC dc;
    // A null handle is refused. While one handle is attached a second is refused, and Detach
    // returns the held handle and clears m_hDC.
    EXPECT_FALSE(dc.Attach(nullptr));
    const HDC first = Mfc::createFakeDevice(Mfc::FakeDeviceCaps{});
    const HDC second = Mfc::createFakeDevice(Mfc::FakeDeviceCaps{});
    EXPECT_TRUE(dc.Attach(first));
    EXPECT_FALSE(dc.Attach(second));
    EXPECT_EQ(first, dc.GetSafeHdc());
    EXPECT_EQ(first, dc.Detach());
    EXPECT_EQ(nullptr, dc.m_hDC);
    Mfc::destroyFakeDevice(first);
    Mfc::destroyFakeDevice(second);
}

} // namespace

} // namespace NOL::TEST::DCNativeTest

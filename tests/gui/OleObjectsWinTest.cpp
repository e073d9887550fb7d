/*
 * Tests the OLE objects behind drag and drop: the data object and its format enumerator, the drop
 * source and the drop target, and how targets are registered on windows. Each test runs between an
 * OLE start in SetUp and a stop in TearDown. Objects are made through the library's factory
 * functions or with new, driven straight through their COM methods, and released until Release
 * answers 0. This shows they are freed and that no call kept a reference behind. Widgets from
 * WidgetProbe stand in as executors and as windows that accept drops.
 */
#include "gui/DataObject.h"
#include "gui/NativeSystem.h"
#include "gui/NativeWindow.h"
#include "gui/OleObjects.h"
#include "gui/WinWrapperWidget.h"
#include "tests/gui/WidgetProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace lt::gui::OleObjectsWinTest {
namespace {

using test::CProbe;

// The test thread runs OLE, as a program dragging and dropping does.
class OleObjectsTest : public testing::Test {
protected:
    // SetUp asserts the start and TearDown always stops, so each test runs in its own OLE session
    // and cannot inherit another test's registrations.
    void SetUp() override { ASSERT_TRUE(native::startControlsAndOle()); }
    void TearDown() override { native::stopOle(); }
};

// Starting from textFormat() keeps every other field, such as the target device and index, as the
// text format has it, so each case differs from a matching request in only the fields passed here.
FORMATETC format(CLIPFORMAT cf, DWORD tymed, DWORD aspect = DVASPECT_CONTENT) {
    FORMATETC f = textFormat();
    f.cfFormat = cf;
    f.tymed = tymed;
    f.dwAspect = aspect;
    return f;
}

// Each object answers its own interface and IUnknown with a new reference and nothing else; the last Release
// deletes it and answers 0.
template <class Interface>
void checkUnknown(Interface* object, REFIID own) {
    void* out = nullptr;
    ASSERT_EQ(S_OK, object->QueryInterface(own, &out));
    EXPECT_EQ(static_cast<void*>(object), out);
    ASSERT_EQ(S_OK, object->QueryInterface(IID_IUnknown, &out));
    // The caller's one reference plus one from each successful query above makes 4; the four
    // Releases below count it back down, and the last one frees the object.
    EXPECT_EQ(4u, object->AddRef());
    // out is set to a non-null value first, so the check below proves a refused query clears it
    // rather than leaving it untouched.
    out = &out;
    EXPECT_EQ(E_NOINTERFACE, object->QueryInterface(IID_IStream, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(3u, object->Release());
    EXPECT_EQ(2u, object->Release());
    EXPECT_EQ(1u, object->Release());
    EXPECT_EQ(0u, object->Release());
}

// Each object enters checkUnknown holding just the caller's one reference, which checkUnknown's
// last Release drops, so nothing here is released again.
TEST_F(OleObjectsTest, EveryObjectCountsItsReferences) {
    IDataObject* data = native::createTextDataObject();
    ASSERT_NE(nullptr, data);
    checkUnknown(data, IID_IDataObject);
    IEnumFORMATETC* formats = nullptr;
    const FORMATETC text = textFormat();
    ASSERT_EQ(S_OK, createEnumFormatEtc(1, &text, &formats));
    checkUnknown(formats, IID_IEnumFORMATETC);
    checkUnknown(new CDropSource, IID_IDropSource);
    checkUnknown(new CDropTarget(nullptr), IID_IDropTarget);
}

TEST_F(OleObjectsTest, DataObjectMatchesByMediumFormatAndAspect) {
    CDataObject dragged;
    dragged.createOleObject();
    IDataObject* data = dragged.impl()->oleObject();
    ASSERT_NE(nullptr, data);
    EXPECT_TRUE(CDropTarget::hasText(data));

    struct SCase {
        FORMATETC request;
        HRESULT expected;
    };
    // A request matches when its medium mask includes HGLOBAL and its format and aspect are
    // exactly text and content: HGLOBAL|ISTREAM passes, while ISTREAM alone, Unicode text or the
    // icon aspect each fail.
    const SCase cases[] = {
        {format(CF_TEXT, TYMED_HGLOBAL | TYMED_ISTREAM), S_OK},
        {format(CF_TEXT, TYMED_ISTREAM), DV_E_FORMATETC},
        {format(CF_UNICODETEXT, TYMED_HGLOBAL), DV_E_FORMATETC},
        {format(CF_TEXT, TYMED_HGLOBAL, DVASPECT_ICON), DV_E_FORMATETC},
    };
    // c is taken by copy because QueryGetData and GetData take a non-const FORMATETC pointer.
    for (SCase c : cases) {
        EXPECT_EQ(c.expected, data->QueryGetData(&c.request));
        // The medium starts zeroed, so only a successful GetData leaves anything for
        // ReleaseStgMedium to free.
        STGMEDIUM medium{};
        EXPECT_EQ(c.expected, data->GetData(&c.request, &medium));
        if (c.expected == S_OK) {
            // The entry has no block: the caller gets one allocated with size 0 (which Wine reports as 1).
            EXPECT_EQ(static_cast<DWORD>(TYMED_HGLOBAL), medium.tymed);
            ASSERT_NE(nullptr, medium.hGlobal);
            EXPECT_LE(GlobalSize(medium.hGlobal), 1u);
            ReleaseStgMedium(&medium);
        }
    }

    FORMATETC request = textFormat();
    STGMEDIUM medium{};
    EXPECT_EQ(DV_E_FORMATETC, data->GetDataHere(&request, &medium));
    FORMATETC canonical = textFormat();
    // ptd is pointed at garbage so the check below proves the call clears it even though it
    // answers E_NOTIMPL.
    canonical.ptd = reinterpret_cast<DVTARGETDEVICE*>(&canonical);
    EXPECT_EQ(E_NOTIMPL, data->GetCanonicalFormatEtc(&request, &canonical));
    EXPECT_EQ(nullptr, canonical.ptd);
    EXPECT_EQ(E_NOTIMPL, data->SetData(&request, &medium, FALSE));
    IEnumFORMATETC* formats = nullptr;
    EXPECT_EQ(E_NOTIMPL, data->EnumFormatEtc(DATADIR_SET, &formats));
    DWORD connection = 0;
    EXPECT_EQ(OLE_E_ADVISENOTSUPPORTED, data->DAdvise(&request, 0, nullptr, &connection));
    EXPECT_EQ(OLE_E_ADVISENOTSUPPORTED, data->DUnadvise(connection));
    IEnumSTATDATA* advises = nullptr;
    EXPECT_EQ(OLE_E_ADVISENOTSUPPORTED, data->EnumDAdvise(&advises));
    // A null output pointer is refused before any object is made.
    EXPECT_EQ(E_INVALIDARG, createOleDataObject(&request, &medium, 1, nullptr));
}

// GetData hands out a copy of the entry's block; the entry keeps its own, which goes with the object.
TEST_F(OleObjectsTest, DataObjectCopiesItsBlocks) {
    const char hello[] = "hello";
    // sizeof hello is 6, the five letters and the terminator, so the block holds a complete C
    // string.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof hello);
    std::memcpy(GlobalLock(block), hello, sizeof hello);
    GlobalUnlock(block);
    FORMATETC entry = textFormat();
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = block;
    IDataObject* data = nullptr;
    ASSERT_EQ(S_OK, createOleDataObject(&entry, &medium, 1, &data));
    // Two rounds: if GetData handed out the entry's own block, releasing it in the first round
    // would leave the second round reading freed memory.
    for (int round = 0; round < 2; ++round) {
        STGMEDIUM out{};
        ASSERT_EQ(S_OK, data->GetData(&entry, &out));
        EXPECT_NE(block, out.hGlobal);
        ASSERT_EQ(sizeof hello, GlobalSize(out.hGlobal));
        EXPECT_STREQ(hello, static_cast<const char*>(GlobalLock(out.hGlobal)));
        GlobalUnlock(out.hGlobal);
        ReleaseStgMedium(&out);
    }
    EXPECT_EQ(0u, data->Release());
}

TEST_F(OleObjectsTest, FormatEnumeratorSteps) {
    IDataObject* data = native::createTextDataObject();
    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(S_OK, data->EnumFormatEtc(DATADIR_GET, &formats));
    FORMATETC out[5]{};
    // fetched starts at 9 so each check proves Next wrote the count.
    ULONG fetched = 9;
    // With only one entry, a request for 5 returns S_FALSE with 1 fetched, and a further Next
    // fetches 0.
    EXPECT_EQ(S_FALSE, formats->Next(5, out, &fetched));
    EXPECT_EQ(1u, fetched);
    EXPECT_EQ(CF_TEXT, out[0].cfFormat);
    EXPECT_EQ(S_FALSE, formats->Next(1, out, &fetched));
    EXPECT_EQ(0u, fetched);
    // A zero count and a null array are both refused.
    EXPECT_EQ(E_INVALIDARG, formats->Next(0, out, &fetched));
    EXPECT_EQ(E_INVALIDARG, formats->Next(1, nullptr, &fetched));
    EXPECT_EQ(S_OK, formats->Reset());
    // A null fetched pointer is accepted here, for a request of one.
    EXPECT_EQ(S_OK, formats->Next(1, out, nullptr));

    IEnumFORMATETC* clone = nullptr;
    // The clone starts at the original's position, which is past the end after the Next above, so
    // the clone's first Next fetches nothing.
    ASSERT_EQ(S_OK, formats->Clone(&clone));
    EXPECT_EQ(S_FALSE, clone->Next(1, out, &fetched));
    EXPECT_EQ(0u, fetched);
    EXPECT_EQ(S_OK, clone->Reset());
    EXPECT_EQ(S_OK, clone->Skip(1));
    EXPECT_EQ(S_OK, clone->Reset());
    // Skipping 2 over a single entry returns S_FALSE, while skipping 1 returns S_OK.
    EXPECT_EQ(S_FALSE, clone->Skip(2));
    EXPECT_EQ(0u, clone->Release());
    EXPECT_EQ(0u, formats->Release());
    EXPECT_EQ(0u, data->Release());

    IEnumFORMATETC* none = nullptr;
    const FORMATETC text = textFormat();
    // A zero count, a null array and a null output pointer are each refused.
    EXPECT_EQ(E_INVALIDARG, createEnumFormatEtc(0, &text, &none));
    EXPECT_EQ(E_INVALIDARG, createEnumFormatEtc(1, nullptr, &none));
    EXPECT_EQ(E_INVALIDARG, createEnumFormatEtc(1, &text, nullptr));
}

// A format's target device is copied whole into memory of the copy's own.
TEST_F(OleObjectsTest, FormatEnumeratorCopiesTargetDevices) {
    // The device says it is 40 bytes long and carries a marker in its last byte, so the comparison
    // below fails unless all tdSize bytes were copied.
    alignas(DVTARGETDEVICE) unsigned char device[40] = {};
    reinterpret_cast<DVTARGETDEVICE*>(device)->tdSize = sizeof device;
    device[sizeof device - 1] = 0x5A;
    FORMATETC entry = textFormat();
    entry.ptd = reinterpret_cast<DVTARGETDEVICE*>(device);
    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(S_OK, createEnumFormatEtc(1, &entry, &formats));
    FORMATETC out{};
    ASSERT_EQ(S_OK, formats->Next(1, &out, nullptr));
    ASSERT_NE(nullptr, out.ptd);
    EXPECT_NE(entry.ptd, out.ptd);
    EXPECT_EQ(0, std::memcmp(device, out.ptd, sizeof device));
    // The caller frees the copied device with CoTaskMemFree, so the copy has to come from the COM
    // task allocator.
    CoTaskMemFree(out.ptd);
    EXPECT_EQ(0u, formats->Release());
}

TEST_F(OleObjectsTest, DropSourceDecidesFromEscapeAndButton) {
    CDropSource* source = new CDropSource;
    // Escape cancels whether or not a button is held; without Escape, a held button continues and
    // a released one drops.
    EXPECT_EQ(DRAGDROP_S_CANCEL, source->QueryContinueDrag(TRUE, MK_LBUTTON));
    EXPECT_EQ(DRAGDROP_S_CANCEL, source->QueryContinueDrag(TRUE, 0));
    EXPECT_EQ(S_OK, source->QueryContinueDrag(FALSE, MK_LBUTTON));
    EXPECT_EQ(DRAGDROP_S_DROP, source->QueryContinueDrag(FALSE, 0));
    // Only TRUE itself means Escape.
    EXPECT_EQ(S_OK, source->QueryContinueDrag(2, MK_LBUTTON));
    // The source leaves cursor feedback to OLE's defaults.
    EXPECT_EQ(DRAGDROP_S_USEDEFAULTCURSORS, source->GiveFeedback(DROPEFFECT_MOVE));
    EXPECT_EQ(0u, source->Release());
}

// The target hands every call to its executor: its own by default, a widget's once set.
TEST_F(OleObjectsTest, DropTargetHandsCallsToTheExecutor) {
    CDropTarget* target = new CDropTarget(nullptr);
    IDataObject* data = native::createTextDataObject();
    const POINTL point{5, 5};
    DWORD effect = DROPEFFECT_MOVE | DROPEFFECT_COPY;
    // Its own executor picks copy when Control is held and move otherwise, out of the effects
    // offered.
    EXPECT_EQ(S_OK, target->DragEnter(data, MK_CONTROL, point, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
    effect = DROPEFFECT_MOVE | DROPEFFECT_COPY;
    EXPECT_EQ(S_OK, target->DragOver(0, point, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_MOVE), effect);
    // A null effect pointer is refused.
    EXPECT_EQ(E_INVALIDARG, target->DragOver(0, point, nullptr));

    CProbe widget(nullptr);
    // Once a widget implementation is the executor, its answers replace the defaults: none for
    // DragOver, and the offered move kept for Drop.
    target->setExecutor(widget.impl());
    effect = DROPEFFECT_MOVE | DROPEFFECT_COPY;
    EXPECT_EQ(S_OK, target->DragOver(0, point, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
    EXPECT_EQ(S_OK, target->DragLeave());
    effect = DROPEFFECT_MOVE;
    EXPECT_EQ(S_OK, target->Drop(data, 0, point, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_MOVE), effect);
    EXPECT_EQ(0u, target->Release());
    EXPECT_EQ(0u, data->Release());
}

TEST_F(OleObjectsTest, DropTargetsRegisterAndRevoke) {
    CProbe window(nullptr);
    CDropTarget* target = nullptr;
    // registerDropTarget fills in the target it made, and the window then refuses a second
    // registration.
    registerDropTarget(window.hwnd(), &target);
    ASSERT_NE(nullptr, target);
    CDropTarget* other = new CDropTarget(nullptr);
    EXPECT_EQ(DRAGDROP_E_ALREADYREGISTERED, RegisterDragDrop(window.hwnd(), other));
    // revokeDropTarget answers the count left after it releases the target, 0 here, and the window
    // is no longer registered.
    EXPECT_EQ(0u, revokeDropTarget(window.hwnd(), target));
    EXPECT_EQ(DRAGDROP_E_NOTREGISTERED, RevokeDragDrop(window.hwnd()));

    // A widget registers its own target, and revokes it when told to or when it lets the window go.
    window.setAcceptDrops(true);
    EXPECT_TRUE(window.acceptDrops());
    EXPECT_EQ(DRAGDROP_E_ALREADYREGISTERED, RegisterDragDrop(window.hwnd(), other));
    window.setAcceptDrops(false);
    EXPECT_EQ(DRAGDROP_E_NOTREGISTERED, RevokeDragDrop(window.hwnd()));

    // A window the widget only wraps outlives the wrapper, but the wrapper revokes the
    // registration it made before it goes.
    const HWND foreign = native::createWindow("STATIC", WS_POPUP, nullptr, 0);
    {
        CWinWrapperWidget wrapper(foreign);
        wrapper.setAcceptDrops(true);
        EXPECT_TRUE(wrapper.acceptDrops());
    }
    EXPECT_TRUE(native::isWindow(foreign));
    EXPECT_EQ(DRAGDROP_E_NOTREGISTERED, RevokeDragDrop(foreign));
    native::destroyWindow(foreign);
    // other was never accepted by a window, so it still holds only the reference new gave it.
    EXPECT_EQ(0u, other->Release());
}

} // namespace
} // namespace lt::gui::OleObjectsWinTest

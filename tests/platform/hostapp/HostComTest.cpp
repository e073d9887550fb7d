// The host application over COM under Wine, called as the engine calls it: raw IDispatch, connection points, a
// string list created by ProgID, the symbol conversion by its slot, the part library by its class id and the
// current object by its interface.

#include "platform/automation/win/Bstr.h"
#include "platform/automation/win/ComObject.h"
#include "platform/automation/win/Variant.h"
#include "platform/hostapp/HostApplication.h"
#include "platform/hostapp/HostIds.h"
#include "platform/hostapp/win/PartLibraryClass.h"
#include "platform/hostapp/win/StringListClass.h"
#include "tests/platform/host/TempDir.h"
#include "tests/platform/hostapp/SampleFiles.h"
#include "tests/platform/hostapp/SymbolProject.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <ocidl.h>

namespace NOL::TEST::HostComTest {

using namespace Automation;
using namespace Kestrel;
using NOL::TEST::hostAppSample;
using NOL::TEST::TempDir;

namespace {

// Calls a member by name through IDispatch alone; the arguments are given first to last. The answer's HRESULT.
HRESULT invokeRaw(IDispatch* object, const char* name, WORD flags, std::vector<VARIANT> args, VARIANT* result) {
    std::wstring wide = wideFromAnsi(name);
    LPOLESTR names[] = {wide.data()};
    DISPID id = DISPID_UNKNOWN;
    // When the object does not know the name, that HRESULT is returned at once and Invoke is never
    // reached.
    HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr))
        return hr;
    std::reverse(args.begin(), args.end()); // COM passes the last argument first
    DISPID putId = DISPID_PROPERTYPUT;
    // params points into the reversed local copy, so the caller's vector keeps its order. For
    // example, {key, list} is passed as rgvarg[0]=list and rgvarg[1]=key.
    DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    // IDispatch expects a property put to name its value as DISPID_PROPERTYPUT. putId is declared
    // outside this branch because params keeps its address until Invoke returns.
    if (flags == DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    // Zero-initialised so that any BSTR member the callee leaves unset is null when freed below.
    // The exception detail is thrown away, and only the HRESULT reaches the caller.
    EXCEPINFO exception{};
    hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &exception, nullptr);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return hr;
}

// The variant holds the pointer that value.get() returns and is never cleared here, so the CBstr
// must stay alive for as long as the variant is used.
VARIANT text(const CBstr& value) {
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = VT_BSTR;
    variant.bstrVal = value.get();
    return variant;
}

VARIANT integer(LONG value) {
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = VT_I4;
    variant.lVal = value;
    return variant;
}

// No AddRef is made, so the variant only borrows the interface from the caller.
VARIANT object(IDispatch* value) {
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = VT_DISPATCH;
    variant.pdispVal = value;
    return variant;
}

std::string textOf(const VARIANT& variant) {
    return variant.vt == VT_BSTR ? ansiFromWide({variant.bstrVal, SysStringLen(variant.bstrVal)}) : "<none>";
}

ComPtr<IDispatch> getObject(IDispatch* from, const char* name) {
    CVariant answer;
    // EXPECT rather than ASSERT, so a failed call is recorded and the test goes on with a null
    // object.
    EXPECT_EQ(invokeRaw(from, name, DISPATCH_PROPERTYGET, {}, answer.get()), S_OK) << name;
    if ((*answer).vt != VT_DISPATCH)
        return nullptr;
    return ComPtr<IDispatch>((*answer).pdispVal);
}

std::string getText(IDispatch* from, const char* name) {
    CVariant answer;
    EXPECT_EQ(invokeRaw(from, name, DISPATCH_PROPERTYGET, {}, answer.get()), S_OK) << name;
    return textOf(*answer);
}

// The items of a string list, read through Count and Item(1..Count).
std::vector<std::string> listItems(IDispatch* list) {
    CVariant count;
    EXPECT_EQ(invokeRaw(list, "Count", DISPATCH_PROPERTYGET, {}, count.get()), S_OK);
    std::vector<std::string> items;
    // Items are one-based, and vt is checked on each pass. A Count of 3 reads Item(1) to Item(3);
    // a Count that is not VT_I4 gives an empty vector.
    for (LONG index = 1; (*count).vt == VT_I4 && index <= (*count).lVal; ++index) {
        CVariant item;
        EXPECT_EQ(invokeRaw(list, "Item", DISPATCH_METHOD, {integer(index)}, item.get()), S_OK);
        items.push_back(textOf(*item));
    }
    return items;
}

// A sink of the application's events written as a COM client writes one: it answers the event interface and reads
// the project of "ProjectChanged" through the project interface, by the members standing for its five slots.
class ProjectSink final : public IDispatch, public CRefCounted<ProjectSink> {
public:
    // out is cleared first so a refused interface leaves the caller's pointer null. All three
    // accepted ids hand out the same IDispatch pointer.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, toGUID(Ids::kApplicationEvents))) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }
    // With no type info and no names, the source can reach this sink only by DISPID.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        // Every id is logged before any filtering, so Shutdown and any other event appear in order
        // even though only ProjectChanged is read.
        events.push_back(id);
        if (id != DispIds::kProjectChanged || params->cArgs != 1 || params->rgvarg[0].vt != VT_DISPATCH)
            return S_OK;
        const ComPtr<IDispatch> project =
            ComPtr<IDispatch>(params->rgvarg[0].pdispVal).query<IDispatch>(toGUID(Ids::kProject));
        if (!project)
            return S_OK;
        // Each ProjectChanged replaces the earlier reading instead of adding to it.
        strings.clear();
        // A slot without a member still adds "<no member>", so there are always five entries in
        // slot order for the test to compare.
        for (const int slot : {8, 9, 10, 12, 35}) {
            const SSlotMember* member = memberAtSlot(Ids::kProject, slot);
            strings.push_back(member ? getText(project.get(), member->name) : "<no member>");
        }
        return S_OK;
    }

    std::vector<DISPID> events;
    std::vector<std::string> strings;
};

class HostCom : public testing::Test {
protected:
    void SetUp() override {
        // COM is initialised before the class is registered and before any COM object is made.
        // TearDown undoes these steps in reverse order.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        auto registered = registerStringListClass();
        ASSERT_TRUE(registered) << registered.error().text;
        // The registration is held for the whole test so the string list ProgID resolves.
        // Releasing it earlier would make CLSIDFromProgID fail.
        registration = std::move(registered).value();
        host = std::make_shared<CHostObject>(folder.path().string());
        // What the engine is handed, and the application it reads from the host interface.
        const ComPtr<IDispatch> given = dispatchFromObject(host);
        const ComPtr<IDispatch> hostInterface = given.query<IDispatch>(toGUID(Ids::kHostInterface));
        ASSERT_TRUE(hostInterface);
        application = getObject(hostInterface.get(), "Application");
        ASSERT_TRUE(application);
    }
    void TearDown() override {
        // COM pointers are released before CoUninitialize so that no Release runs after COM is
        // shut down.
        application.reset();
        host.reset();
        registration.reset();
        CoUninitialize();
    }

    // Declared first, so it is built before host reads its path and destroyed after every other
    // member.
    TempDir folder;
    std::unique_ptr<CClassRegistration> registration;
    std::shared_ptr<CHostObject> host;
    ComPtr<IDispatch> application;
};

} // namespace

TEST_F(HostCom, HostInterfaceGivesTheApplication) {
    EXPECT_TRUE(application.query<IDispatch>(toGUID(Ids::kApplication)));
    // The application reached over COM must be the very object the host holds. The object handed
    // to the engine must refuse the project interface.
    EXPECT_EQ(portableBehind(application.get()), host->applicationObject());
    EXPECT_FALSE(dispatchFromObject(host).query<IDispatch>(toGUID(Ids::kProject)));
}

TEST_F(HostCom, StringListByProgIdRoundTripsThroughTheSettings) {
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(wideFromAnsi(Ids::kStringListProgId).c_str(), &clsid), S_OK);
    ComPtr<IDispatch> list;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, list.putVoid()), S_OK);
    // A character of the code page beyond ASCII: the settings file keeps it as UTF-8 and gives it back.
    const std::string accented = "caf\xE9";
    // Together with this accented item, the list covers an empty string, XML-special characters
    // and leading and trailing spaces.
    ASSERT_EQ(ansiFromWide(wideFromAnsi(accented)), accented) << "the code page has no \\xE9";
    const std::vector<std::string> items = {"0x0060c0", "", "a<b&c", " spaced ", accented};
    for (const std::string& item : items) {
        CBstr value(item);
        ASSERT_EQ(invokeRaw(list.get(), "Add", DISPATCH_METHOD, {text(value)}, nullptr), S_OK);
    }
    CBstr key("ZELBLOCK");
    // Arguments are given first to last, key then list; invokeRaw reverses them for COM.
    ASSERT_EQ(invokeRaw(application.get(), "SetSettings", DISPATCH_METHOD, {text(key), object(list.get())}, nullptr),
              S_OK);
    EXPECT_EQ(host->application().settings().get("ZELBLOCK"), items);

    CVariant answer;
    ASSERT_EQ(invokeRaw(application.get(), "GetSettings", DISPATCH_METHOD, {text(key)}, answer.get()), S_OK);
    ASSERT_EQ((*answer).vt, VT_DISPATCH);
    EXPECT_EQ(listItems((*answer).pdispVal), items);

    // A fresh host on the same folder reads the same list, so the settings were written to the
    // folder and not only held in memory.
    EXPECT_EQ(CHostObject(folder.path().string()).application().settings().get("ZELBLOCK"), items);

    CBstr unknown("NOT_HELD");
    CVariant empty;
    // A key that was never set still answers S_OK with an empty list object, not an empty variant.
    ASSERT_EQ(invokeRaw(application.get(), "GetSettings", DISPATCH_METHOD, {text(unknown)}, empty.get()), S_OK);
    ASSERT_EQ((*empty).vt, VT_DISPATCH);
    EXPECT_TRUE(listItems((*empty).pdispVal).empty());

    // A write that fails is an error to the caller, never success.
    CHostObject homeless((folder.path() / "missing").string());
    const ComPtr<IDispatch> nowhere = dispatchFromObject(homeless.applicationObject());
    EXPECT_TRUE(
        FAILED(invokeRaw(nowhere.get(), "SetSettings", DISPATCH_METHOD, {text(key), object(list.get())}, nullptr)));
}

TEST_F(HostCom, ProjectChangedReachesACOMSinkWithTheProject) {
    // The usual client path: event source, connection point container, then the point for the
    // application events interface.
    const ComPtr<IDispatch> source = getObject(application.get(), "EventSource");
    ASSERT_TRUE(source);
    const auto container = source.query<IConnectionPointContainer>(IID_IConnectionPointContainer);
    ASSERT_TRUE(container);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(toGUID(Ids::kApplicationEvents), point.put()), S_OK);
    // The sink is held here for the whole test, so it outlives both the Advise and the Unadvise.
    const auto sink = ComPtr<ProjectSink>::attach(new ProjectSink);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(static_cast<IDispatch*>(sink.get()), &cookie), S_OK);

    const std::string path = hostAppSample("named_project.xml");
    const auto opened = host->application().openProject(path);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened.value().empty());
    host->application().fireShutdown();
    // Opening the project fires ProjectChanged and the shutdown follows it, so the order is fixed.
    EXPECT_EQ(sink->events, (std::vector<DISPID>{DispIds::kProjectChanged, DispIds::kShutdown}));
    // Slots 9 and 12 both read back the path the project was opened from.
    EXPECT_EQ(sink->strings, (std::vector<std::string>{"Main Board", path, "TOP_DESIGN", path, "release_3"}));

    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    // After Unadvise the second shutdown must not reach the sink, so the log stays at two events.
    host->application().fireShutdown();
    EXPECT_EQ(sink->events.size(), 2u);
}

TEST_F(HostCom, SlotOneThirtySixConvertsASymbolIntoTheHostsDesign) {
    NOL::TEST::SSymbolProject project(folder, "hostcom-symbols");
    host->application().setSymbolConversion(project.conversion);

    // The engine reaches the member by the id the slot table gives for the application's slot 136.
    const SSlotMember* member = memberAtSlot(Ids::kApplication, 136);
    ASSERT_NE(member, nullptr);
    const auto convert = [&](const char* symbol) {
        CBstr name(symbol);
        VARIANT argument = text(name);
        // A single argument needs no reversing. The call goes straight to Invoke by the slot's id
        // and skips GetIDsOfNames, as the engine does.
        DISPPARAMS params{&argument, nullptr, 1, 0};
        CVariant answer;
        EXPECT_EQ(application->Invoke(member->id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, answer.get(),
                                      nullptr, nullptr),
                  S_OK);
        // Only a VT_BOOL that is not VARIANT_FALSE counts as true; any other answer type counts as
        // false.
        return (*answer).vt == VT_BOOL && (*answer).boolVal != VARIANT_FALSE;
    };
    EXPECT_TRUE(convert("demo:MCU"));
    EXPECT_FALSE(convert("demo:NOPE"));
    // Only "demo:MCU" was accepted, and the project is expected to show two pins for the MCU
    // afterwards.
    EXPECT_EQ(project.pinsOfMcu(), 2);
    // Cleared so the application holds no conversion once project is destroyed at the end of this
    // test, because host lives on until TearDown.
    host->application().setSymbolConversion(nullptr);
}

TEST_F(HostCom, PartLibraryIsCreatedByItsClassIdAndReadOverCom) {
    // registered holds the registration until the end of the test, which keeps the class id
    // creatable.
    auto registered = registerPartLibraryClass();
    ASSERT_TRUE(registered) << registered.error().text;
    // One part, RN-2, whose slot 1 holds pin A numbered 2 and pin B numbered 7. These are the
    // pairs read back below.
    folder.write("project/parts.xml", "<parts><part number=\"RN-2\" symbol=\"demo:RN\" slots=\"2\">"
                                      "<slot index=\"1\"><pin name=\"A\" number=\"2\"/><pin name=\"B\" number=\"7\"/>"
                                      "</slot></part></parts>");
    // The project names its part library by a path relative to its own folder.
    const std::string project =
        folder.write("project/demo.prj", "<project><file><partLibrary path=\"parts.xml\"/></file></project>");

    ComPtr<IUnknown> created;
    ASSERT_EQ(CoCreateInstance(toGUID(Ids::kPartLibraryClass), nullptr, CLSCTX_ALL, IID_IUnknown, created.putVoid()),
              S_OK);
    const ComPtr<IDispatch> library = created.query<IDispatch>(toGUID(Ids::kPartLibrary));
    ASSERT_TRUE(library);
    CBstr path(project), number("RN-2"), symbol("RN");
    CVariant found;
    // FindPart takes the project path and then the part number, and must answer VT_BOOL true for
    // RN-2.
    ASSERT_EQ(invokeRaw(library.get(), "FindPart", DISPATCH_METHOD, {text(path), text(number)}, found.get()), S_OK);
    ASSERT_EQ((*found).vt, VT_BOOL);
    EXPECT_NE((*found).boolVal, VARIANT_FALSE);

    CVariant pins;
    // The pins of slot 1 come back as a collection that must answer the pin collection interface.
    ASSERT_EQ(invokeRaw(library.get(), "GetSymbolPins", DISPATCH_METHOD, {text(symbol), integer(1)}, pins.get()), S_OK);
    ASSERT_EQ((*pins).vt, VT_DISPATCH);
    const ComPtr<IDispatch> collection =
        ComPtr<IDispatch>((*pins).pdispVal).query<IDispatch>(toGUID(Ids::kPinCollection));
    ASSERT_TRUE(collection);
    CVariant count;
    ASSERT_EQ(invokeRaw(collection.get(), "Count", DISPATCH_PROPERTYGET, {}, count.get()), S_OK);
    ASSERT_EQ((*count).vt, VT_I4);
    std::vector<std::string> read;
    // The collection is one-based like the string list. Each item must answer the pin item
    // interface.
    for (LONG index = 1; index <= (*count).lVal; ++index) {
        CVariant item;
        ASSERT_EQ(invokeRaw(collection.get(), "Item", DISPATCH_METHOD, {integer(index)}, item.get()), S_OK);
        ASSERT_EQ((*item).vt, VT_DISPATCH);
        const ComPtr<IDispatch> pin = ComPtr<IDispatch>((*item).pdispVal).query<IDispatch>(toGUID(Ids::kPinItem));
        ASSERT_TRUE(pin);
        read.push_back(getText(pin.get(), "PinName") + "=" + getText(pin.get(), "PinNumber"));
    }
    // The pins are expected in the order the parts file lists them.
    EXPECT_EQ(read, (std::vector<std::string>{"A=2", "B=7"}));
}

TEST_F(HostCom, CurrentObjectAnswersItsInterfaceAndCompletesPushes) {
    CVariant none;
    // With no current object set, the property still succeeds but answers an empty variant.
    ASSERT_EQ(invokeRaw(application.get(), "CurrentObject", DISPATCH_PROPERTYGET, {}, none.get()), S_OK);
    EXPECT_EQ((*none).vt, VT_EMPTY);

    const auto current = std::make_shared<CCurrentObject>();
    host->application().setCurrentObject(current);
    const ComPtr<IDispatch> given = getObject(application.get(), "CurrentObject");
    ASSERT_TRUE(given);
    const ComPtr<IDispatch> push = given.query<IDispatch>(toGUID(Ids::kCurrentObject));
    ASSERT_TRUE(push);
    // One CompletePush over COM must show up as exactly one completed push on the object set
    // above.
    ASSERT_EQ(invokeRaw(push.get(), "CompletePush", DISPATCH_METHOD, {}, nullptr), S_OK);
    EXPECT_EQ(current->completedPushes(), 1);

    const ComPtr<IDispatch> documents = getObject(application.get(), "Documents");
    ASSERT_TRUE(documents);
    CBstr file("C:\\work\\top.vhd");
    VARIANT argument = text(file);
    DISPPARAMS params{&argument, nullptr, 1, 0};
    CVariant document;
    // Open is called by its DISPID, not by name, with the single path argument.
    ASSERT_EQ(documents->Invoke(DispIds::kOpen, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, document.get(),
                                nullptr, nullptr),
              S_OK);
    ASSERT_EQ((*document).vt, VT_DISPATCH);
    // The documents object keeps the path exactly as it was passed.
    EXPECT_EQ(host->application().documents().opened(), std::vector<std::string>{"C:\\work\\top.vhd"});
}

} // namespace NOL::TEST::HostComTest

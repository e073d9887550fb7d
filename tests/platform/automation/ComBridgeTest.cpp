// The COM bridge under Wine: portable objects shown as IDispatch with connection points, IDispatch shown as
// portable objects, and class objects found by ProgID.

#include "platform/automation/win/Bstr.h"
#include "platform/automation/win/ClassRegistration.h"
#include "platform/automation/win/ComClient.h"
#include "platform/automation/win/ComObject.h"
#include "platform/automation/win/ComServer.h"
#include "tests/platform/automation/Probe.h"

#include <climits>
#include <gtest/gtest.h>
#include <ocidl.h>
#include <olectl.h>

namespace NOL::TEST::ComBridgeTest {

using namespace NOL::TEST;

namespace {

// A dispatch object that forwards to another but hides that the other is ours, so that calls to it take the
// whole way through COM instead of being unwrapped to the portable object.
class ForeignDispatch final : public IDispatch, public CRefCounted<ForeignDispatch> {
public:
    // Takes over the inner reference. m_destroyed points to a counter owned by the caller, which
    // the destructor increments so a test can check the wrapper was released exactly once; the
    // counter must outlive the wrapper.
    ForeignDispatch(ComPtr<IDispatch> inner, int* destroyed) : m_inner(std::move(inner)), m_destroyed(destroyed) {}
    ~ForeignDispatch() { ++*m_destroyed; }

    // kIidPortableObject is refused first so the bridge cannot recognise the wrapped object as its
    // own. IUnknown and IDispatch return this wrapper, so COM identity stays with the wrapper.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (IsEqualIID(iid, kIidPortableObject))
            return E_NOINTERFACE;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        // Every other interface, IConnectionPointContainer among them, comes from the inner
        // object, so connection points still work through the wrapper.
        return m_inner->QueryInterface(iid, out);
    }
    // Counting is done by CRefCounted's addRef and release; the tests' destroyed counters rely on
    // the last Release ending the wrapper.
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }
    // Type information and name lookup pass through to the inner object unchanged.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return m_inner->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override {
        return m_inner->GetTypeInfo(index, lcid, out);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
        return m_inner->GetIDsOfNames(iid, names, count, lcid, ids);
    }
    // Invoke is forwarded with all of its arguments, so error codes, argument positions and writes
    // through references come back from the inner object as they are.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, UINT* argumentError) override {
        return m_inner->Invoke(id, iid, lcid, flags, params, result, exception, argumentError);
    }

private:
    ComPtr<IDispatch> m_inner;
    int* m_destroyed;
};

// The new wrapper is handed to ComPtr with attach. From then on its life ends with the last
// reference held by the callers, which is what the destroyed counters observe.
ComPtr<IDispatch> foreign(const ObjectPtr& object, int* destroyed) {
    return ComPtr<IDispatch>::attach(new ForeignDispatch(dispatchFromObject(object), destroyed));
}

// One character of the ANSI code page beyond ASCII, as the engine's 8-bit text holds it.
std::string nonAsciiOfCodePage() {
    // Tries bytes from 0xFF down to 0xA0 and keeps the first that decodes to a single wide
    // character and turns back into the same byte through ansiFromWide. This makes the test string
    // survive the round trip on whatever code page the system uses.
    for (int byte = 0xFF; byte >= 0xA0; --byte) {
        const char text[] = {static_cast<char>(byte)};
        wchar_t wide[2];
        // MB_ERR_INVALID_CHARS makes a byte the code page does not define fail, instead of mapping
        // it to a default character.
        if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, 1, wide, 2) == 1 &&
            ansiFromWide({wide, 1}) == std::string(text, 1))
            return std::string(text, 1);
    }
    // Empty when no byte qualifies; the caller then builds a three-character string and fails its
    // size assertion.
    return {};
}

// A character the ANSI code page cannot hold.
std::wstring outsideOfCodePage() {
    // Each candidate is converted with "?" as the default character. usedDefault reports whether
    // the code page lacked the character, and the first candidate it lacked is returned.
    for (const wchar_t* candidate : {L"\u2603", L"\u4E2D", L"\u0416", L"\u03A9"}) {
        BOOL usedDefault = FALSE;
        char text[8];
        // WC_NO_BEST_FIT_CHARS stops a look-alike substitute from counting as a character the code
        // page holds.
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, candidate, 1, text, sizeof text, "?", &usedDefault);
        if (usedDefault)
            return candidate;
    }
    // Empty when the code page holds every candidate; the caller asserts against that.
    return {};
}

class ComBridge : public testing::Test {
protected:
    // Each test runs in a single-threaded apartment, entered here and left in TearDown.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { CoUninitialize(); }
};

// Describes one call through the client. name and kind say what to invoke, args are sent in order,
// and answer or code is what must come back. text, when set, must arrive word for word. argument
// is the index of the refused argument, counted from the first argument, or -1 for none.
struct RoundTripCase {
    const char* what;
    const char* name;
    InvokeKind kind;
    std::vector<Value> args;
    Value answer;
    ResultCode code = Codes::kOk;
    const char* text = nullptr; // the error's text, when it must arrive as sent
    int argument = -1;
};

} // namespace

// Each case goes out through a CComClientObject to the probe's IDispatch and comes back, so every
// value is converted to a VARIANT and back to a Value.
TEST_F(ComBridge, ValuesRoundTripThroughIDispatch) {
    const std::string accented = "caf" + nonAsciiOfCodePage();
    // The string has four bytes only if nonAsciiOfCodePage found a byte; with an empty result it
    // has three.
    ASSERT_EQ(accented.size(), 4u) << "the code page has no character beyond ASCII";
    const ObjectPtr other = std::make_shared<Probe>();
    // The cases also show that names are found regardless of case ("COUNT"), that a refused
    // argument keeps its index (1 for "12ab" in Add), and that a handler's text survives the trip.
    const std::vector<RoundTripCase> cases = {
        {"empty", "Echo", InvokeKind::Method, {Value()}, Value()},
        {"true", "Echo", InvokeKind::Method, {true}, true},
        {"false", "Echo", InvokeKind::Method, {false}, false},
        {"integer", "Echo", InvokeKind::Method, {-7}, -7},
        {"smallest integer", "Echo", InvokeKind::Method, {INT_MIN}, INT_MIN},
        {"double", "Echo", InvokeKind::Method, {2.5}, 2.5},
        {"empty string", "Echo", InvokeKind::Method, {""}, ""},
        {"string of the code page", "Echo", InvokeKind::Method, {accented}, accented},
        {"object keeps its identity", "Echo", InvokeKind::Method, {other}, other},
        {"null object", "Echo", InvokeKind::Method, {ObjectPtr()}, ObjectPtr()},
        {"argument order", "join", InvokeKind::Method, {"first", "second", "third"}, "first|second|third"},
        {"text converted by the callee", "Add", InvokeKind::Method, {"12", 3}, 15},
        {"text refused by the callee", "Add", InvokeKind::Method, {4, "12ab"}, {}, Codes::kTypeMismatch, nullptr, 1},
        {"wrong argument count", "Add", InvokeKind::Method, {1}, {}, Codes::kBadParamCount},
        {"unknown name", "Nothing", InvokeKind::Method, {}, {}, Codes::kUnknownName},
        {"read-only property", "Count", InvokeKind::PropertyPut, {1}, {}, Codes::kMemberNotFound},
        {"property get", "COUNT", InvokeKind::PropertyGet, {}, 7},
        {"handler's error", "Refuse", InvokeKind::Method, {}, {}, Codes::kInvalidArgument, "refused by the probe"},
        {"handler's exception", "Fail", InvokeKind::Method, {}, {}, Codes::kFail, "the probe failed on purpose"},
    };
    // Counts the probe's destruction. When the scope ends, the client and its IDispatch must have
    // released the last reference, which gives exactly 1.
    int destroyed = 0;
    {
        auto probe = std::make_shared<Probe>(&destroyed);
        CComClientObject client(dispatchFromObject(probe));
        for (const RoundTripCase& c : cases) {
            SCOPED_TRACE(c.what);
            const Result<Value> answer = invokeByName(client, c.name, c.kind, c.args);
            expectAnswer(answer, c.answer, c.code, c.argument);
            // The text is compared only for failures whose case specifies one.
            if (!answer && c.text) {
                EXPECT_EQ(answer.error().text, c.text);
            }
        }
    }
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ComBridge, CalleeWritesTheCallersWordAndPropertyPutArrives) {
    auto probe = std::make_shared<Probe>();
    int foreignDestroyed = 0;
    {
        // Going through ForeignDispatch makes the reference argument and the property put take the
        // whole COM path instead of reaching the portable object directly.
        CComClientObject client(foreign(probe, &foreignDestroyed));
        std::int32_t word = 41;
        // Value::reference points at word, so the callee's write reaches the caller's variable and
        // 41 becomes 42.
        const Value args[] = {Value::reference(&word)};
        ASSERT_TRUE(invokeByName(client, "Bump", InvokeKind::Method, args));
        EXPECT_EQ(word, 42);

        const Value name[] = {"renamed"};
        ASSERT_TRUE(invokeByName(client, "Name", InvokeKind::PropertyPut, name));
        EXPECT_EQ(probe->name, "renamed");
        // The lowercase "name" still finds the property that was just put.
        EXPECT_EQ(invokeByName(client, "name", InvokeKind::PropertyGet).value(), Value("renamed"));
        EXPECT_TRUE(client.supports(kProbeInterfaceIid));
        // The probe's own interface is reported as supported through the wrapper, but its events
        // interface is not.
        EXPECT_FALSE(client.supports(kProbeEventsIid));
    }
    // Leaving the scope drops the client, the wrapper's only holder, so the counter reaches 1.
    EXPECT_EQ(foreignDestroyed, 1);
}

TEST_F(ComBridge, ServerTakesCommonDispatchParameters) {
    auto probe = std::make_shared<Probe>();
    ComPtr<IDispatch> dispatch = dispatchFromObject(probe);

    // Arguments arrive last first: rgvarg[1] is the first argument, and puArgErr counts the same way.
    VARIANT args[2];
    args[0].vt = VT_I4;
    args[0].lVal = 3;
    // CBstr owns the string for the length of the call; the variant only carries its pointer.
    CBstr bad(std::string_view("12ab"));
    args[1].vt = VT_BSTR;
    args[1].bstrVal = bad.get();
    DISPPARAMS params = {args, nullptr, 2, 0};
    CVariant result;
    // Starts at 99 so the check below shows that Invoke wrote the value.
    UINT argumentError = 99;
    EXPECT_EQ(dispatch->Invoke(kAdd, IID_NULL, 0, DISPATCH_METHOD, &params, result.get(), nullptr, &argumentError),
              DISP_E_TYPEMISMATCH);
    // 1 names rgvarg[1], which holds "12ab", the first argument.
    EXPECT_EQ(argumentError, 1u);

    // A put names its value DISPID_PROPERTYPUT; a character the code page lacks reaches the object as "?".
    const std::wstring outside = outsideOfCodePage();
    ASSERT_FALSE(outside.empty());
    CBstr text(std::wstring_view(L"a" + outside + L"b"));
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = text.get();
    DISPID putId = DISPID_PROPERTYPUT;
    // One argument and one named argument, DISPID_PROPERTYPUT, which a property put must carry.
    DISPPARAMS put = {&value, &putId, 1, 1};
    ASSERT_EQ(dispatch->Invoke(kName, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
    // The character the code page lacks became "?" when the text was converted to the engine's
    // 8-bit form.
    EXPECT_EQ(probe->name, "a?b");
    // Any other named argument is refused, and so is a value of a kind automation values do not hold.
    DISPID otherId = 5;
    // A method call with a named argument other than DISPID_PROPERTYPUT is refused with
    // DISP_E_NONAMEDARGS.
    DISPPARAMS named = {&value, &otherId, 1, 1};
    EXPECT_EQ(dispatch->Invoke(kEcho, IID_NULL, 0, DISPATCH_METHOD, &named, nullptr, nullptr, nullptr),
              DISP_E_NONAMEDARGS);
    VARIANT currency;
    currency.vt = VT_CY;
    // A currency value, which the conversion refuses. argumentError becomes 0 because the only
    // argument is at fault.
    currency.cyVal.int64 = 10000;
    DISPPARAMS odd = {&currency, nullptr, 1, 0};
    EXPECT_EQ(dispatch->Invoke(kEcho, IID_NULL, 0, DISPATCH_METHOD, &odd, nullptr, nullptr, &argumentError),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argumentError, 0u);

    // A word inside a by-reference variant is written through too; an unsigned word beyond the range overflows.
    VARIANT inner;
    inner.vt = VT_I4;
    inner.lVal = 9;
    VARIANT outer;
    // The outer variant refers to inner, and Bump writes through both levels, so 9 becomes 10.
    outer.vt = VT_BYREF | VT_VARIANT;
    outer.pvarVal = &inner;
    DISPPARAMS bump = {&outer, nullptr, 1, 0};
    EXPECT_EQ(dispatch->Invoke(kBump, IID_NULL, 0, DISPATCH_METHOD, &bump, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(inner.lVal, 10);
    VARIANT big;
    big.vt = VT_UI4;
    // 0xFFFFFFFF is above the largest signed 32-bit value, and the call must fail with
    // DISP_E_OVERFLOW rather than pass a wrapped number.
    big.ulVal = 0xFFFFFFFFu;
    DISPPARAMS tooBig = {&big, nullptr, 1, 0};
    EXPECT_EQ(dispatch->Invoke(kEcho, IID_NULL, 0, DISPATCH_METHOD, &tooBig, nullptr, nullptr, nullptr),
              DISP_E_OVERFLOW);

    // Names are found without regard to case; named parameters are not offered.
    std::wstring names[] = {L"bUMP", L"word"};
    LPOLESTR pointers[] = {names[0].data(), names[1].data()};
    DISPID ids[2] = {0, 0};
    // With a count of 1 only the member name is resolved, and "bUMP" finds kBump.
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, pointers, 1, 0, ids), S_OK);
    EXPECT_EQ(ids[0], kBump);
    // Asking for a second name, a parameter name, fails the whole call and sets that slot to
    // DISPID_UNKNOWN.
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, pointers, 2, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
}

TEST_F(ComBridge, EventsReachASinkAdvisedThroughTheConnectionPointUntilUnadvised) {
    int probeDestroyed = 0;
    int sinkDestroyed = 0;
    int foreignDestroyed = 0;
    {
        auto probe = std::make_shared<Probe>(&probeDestroyed);
        auto sink = std::make_shared<RecordingSink>("sink", &sinkDestroyed);
        ComPtr<IDispatch> dispatch = dispatchFromObject(probe);
        // The connection points are reached by querying the dispatch object for
        // IConnectionPointContainer.
        auto container = dispatch.query<IConnectionPointContainer>(IID_IConnectionPointContainer);
        ASSERT_TRUE(container);
        ComPtr<IConnectionPoint> point;
        ASSERT_EQ(container->FindConnectionPoint(toGUID(kProbeEventsIid), point.put()), S_OK);
        ComPtr<IConnectionPoint> none;
        // Only the events interface has a point; asking for the probe's own interface gives
        // CONNECT_E_NOCONNECTION.
        EXPECT_EQ(container->FindConnectionPoint(toGUID(kProbeInterfaceIid), none.put()), CONNECT_E_NOCONNECTION);
        IID iid{};
        ASSERT_EQ(point->GetConnectionInterface(&iid), S_OK);
        EXPECT_EQ(fromGUID(iid), kProbeEventsIid);
        ComPtr<IEnumConnectionPoints> points;
        ASSERT_EQ(container->EnumConnectionPoints(points.put()), S_OK);
        IConnectionPoint* listed[2] = {};
        ULONG listedCount = 0;
        // Asking for two points when one exists returns S_FALSE with a count of 1. The listed
        // point carries a reference, which is released below.
        EXPECT_EQ(points->Next(2, listed, &listedCount), S_FALSE);
        ASSERT_EQ(listedCount, 1u);
        ASSERT_EQ(listed[0]->GetConnectionInterface(&iid), S_OK);
        listed[0]->Release();
        EXPECT_EQ(fromGUID(iid), kProbeEventsIid);
        points.reset();

        // The sink is reached through COM: the source sees only a foreign IDispatch.
        DWORD cookie = 0;
        // The ComPtr returned by foreign is destroyed at the end of this statement. Advise must
        // therefore hold its own reference, or the wrapper would die here.
        ASSERT_EQ(point->Advise(foreign(sink, &foreignDestroyed).get(), &cookie), S_OK);
        std::int32_t status = 0;
        // fire returns the sinks' errors, so an empty list means every sink succeeded. The sink
        // writes the reference argument, so status goes from 0 to 102.
        EXPECT_TRUE(probe->events->fire(kEventPing, std::vector<Value>{"hello"}).empty());
        EXPECT_TRUE(probe->events->fire(kEventPing, std::vector<Value>{Value::reference(&status)}).empty());
        EXPECT_EQ(status, 102);
        ASSERT_EQ(sink->heard.size(), 2u);
        EXPECT_EQ(sink->heard[0], Value("hello"));

        // A throwing sink comes back to the source as its error, with its text.
        sink->onPing = [] { throw std::runtime_error("sink broke"); };
        // The exception's text crosses COM as the call's error and comes back in the list of
        // failures.
        const std::vector<Error> failures = probe->events->fire(kEventPing, std::vector<Value>{1});
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].text, "sink broke");
        sink->onPing = nullptr;

        ComPtr<IEnumConnections> connections;
        ASSERT_EQ(point->EnumConnections(connections.put()), S_OK);
        CONNECTDATA data[2] = {};
        ULONG fetched = 0;
        // There is one connection, and it has the cookie Advise returned. Its pUnk carries a
        // reference that must be released.
        EXPECT_EQ(connections->Next(2, data, &fetched), S_FALSE);
        ASSERT_EQ(fetched, 1u);
        EXPECT_EQ(data[0].dwCookie, cookie);
        data[0].pUnk->Release();

        ASSERT_EQ(point->Unadvise(cookie), S_OK);
        // A second Unadvise with the same cookie fails.
        EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
        probe->events->fire(kEventPing, std::vector<Value>{"after"});
        // Still 3: "hello", the status reference and the value sent while the sink threw. "after"
        // is not heard once the sink is unadvised.
        EXPECT_EQ(sink->heard.size(), 3u);
        connections.reset();
        // Releasing the enumerator drops the last hold on the wrapper, so it has been destroyed
        // exactly once.
        EXPECT_EQ(foreignDestroyed, 1);

        // The connection point keeps the object alive after every other holder let go.
        dispatch.reset();
        container.reset();
        probe.reset();
        // The connection point, still held by point, keeps the probe alive.
        EXPECT_EQ(probeDestroyed, 0);
    }
    // Leaving the scope releases point, the last holder, and the probe with it; the sink's shared
    // pointer is released as well.
    EXPECT_EQ(probeDestroyed, 1);
    EXPECT_EQ(sinkDestroyed, 1);
}

TEST_F(ComBridge, ClientAdvisesAPortableSinkOnARealConnectionPoint) {
    int sinkDestroyed = 0;
    int foreignDestroyed = 0;
    auto probe = std::make_shared<Probe>();
    {
        CComClientObject client(foreign(probe, &foreignDestroyed));
        auto sink = std::make_shared<RecordingSink>("sink", &sinkDestroyed);
        // The client advises through the foreign wrapper, so it uses the real COM container and
        // connection point and wraps the portable sink for them.
        const Result<Cookie> cookie = client.advise(kProbeEventsIid, sink);
        ASSERT_TRUE(cookie) << cookie.error().text;
        EXPECT_EQ(invokeByName(client, "Fire", InvokeKind::Method, std::vector<Value>{"ping"}).value(), Value(0));
        EXPECT_EQ(sink->heard, std::vector<Value>{"ping"});
        ASSERT_TRUE(client.unadvise(kProbeEventsIid, cookie.value()));
        // A second unadvise with the same cookie reports kNoConnection.
        EXPECT_EQ(client.unadvise(kProbeEventsIid, cookie.value()).error().code, Codes::kNoConnection);
        probe->events->fire(kEventPing, std::vector<Value>{"after"});
        EXPECT_EQ(sink->heard.size(), 1u);
        // Advising on an interface that has no connection point also reports kNoConnection.
        EXPECT_EQ(client.advise(kProbeInterfaceIid, sink).error().code, Codes::kNoConnection);
    }
    EXPECT_EQ(sinkDestroyed, 1);
    EXPECT_EQ(foreignDestroyed, 1);
}

// The dispatch object keeps the portable object alive after its last shared_ptr is dropped, and
// the shared_ptr keeps it alive after the dispatch object is released.
TEST_F(ComBridge, ObjectLivesWhileEitherSideHoldsIt) {
    int destroyed = 0;
    auto probe = std::make_shared<Probe>(&destroyed);
    ComPtr<IDispatch> dispatch = dispatchFromObject(probe);
    probe.reset();
    EXPECT_EQ(destroyed, 0);
    // portableBehind reaches the object, which is still alive behind the dispatch object.
    EXPECT_EQ(portableBehind(dispatch.get())->idOfName("echo").value(), kEcho);
    dispatch.reset();
    EXPECT_EQ(destroyed, 1);

    probe = std::make_shared<Probe>(&destroyed);
    // Creating and releasing a dispatch object while the shared_ptr still holds the probe does not
    // destroy the probe.
    dispatchFromObject(probe).reset();
    EXPECT_EQ(destroyed, 1);
    // A dispatch object of ours comes back as the object it shows; a client object goes out as its IDispatch.
    dispatch = dispatchFromObject(probe);
    EXPECT_EQ(objectFromDispatch(dispatch.get()), probe);
    int foreignDestroyed = 0;
    ComPtr<IDispatch> outside = foreign(probe, &foreignDestroyed);
    // A foreign IDispatch cannot be unwrapped, so objectFromDispatch returns a new client object
    // instead of the probe.
    ObjectPtr client = objectFromDispatch(outside.get());
    EXPECT_NE(client, probe);
    // Converting that client back returns the very IDispatch it wraps.
    EXPECT_EQ(dispatchFromObject(client).get(), outside.get());
    outside.reset();
    dispatch.reset();
    probe.reset();
    EXPECT_EQ(destroyed, 1);
    // The client holds the wrapper, which holds the probe's dispatch object, so only the first
    // probe has been destroyed.
    EXPECT_EQ(foreignDestroyed, 0);
    EXPECT_EQ(invokeByName(*client, "Add", InvokeKind::Method, std::vector<Value>{1, 2}).value(), Value(3));
    client.reset();
    EXPECT_EQ(foreignDestroyed, 1);
    EXPECT_EQ(destroyed, 2);
}

TEST_F(ComBridge, CoCreateInstanceFindsARegisteredClassByProgId) {
    const Guid clsid = guidOf("{3D9A5F10-6B2E-4C71-9E84-0A7F2D6C1B53}");
    const std::string progId = "Nol.AutomationProbe";
    int made = 0;
    int destroyed = 0;
    {
        // made counts the factory's calls and destroyed counts the probes that have been released.
        auto registration = CClassRegistration::registerClass(clsid, progId, [&made, &destroyed]() -> ObjectPtr {
            ++made;
            return std::make_shared<Probe>(&destroyed);
        });
        ASSERT_TRUE(registration) << registration.error().text;

        // Through COM itself, with every class context, as a host's client does.
        CLSID found{};
        // CLSIDFromProgID resolves the ProgID through COM's own lookup.
        ASSERT_EQ(CLSIDFromProgID(CBstr(std::string_view(progId)).get(), &found), S_OK);
        EXPECT_EQ(fromGUID(found), clsid);
        ComPtr<IDispatch> dispatch;
        ASSERT_EQ(CoCreateInstance(found, nullptr, CLSCTX_ALL, IID_IDispatch, dispatch.putVoid()), S_OK);
        CComClientObject client(dispatch);
        EXPECT_EQ(invokeByName(client, "Add", InvokeKind::Method, std::vector<Value>{20, 22}).value(), Value(42));

        // createObject also goes by ProgID and returns the portable probe itself, checked with
        // dynamic_cast. made is 2 because both paths called the factory.
        const Result<ObjectPtr> object = createObject(progId);
        ASSERT_TRUE(object) << object.error().text;
        EXPECT_NE(dynamic_cast<Probe*>(object.value().get()), nullptr);
        EXPECT_EQ(made, 2);
        EXPECT_EQ(destroyed, 0);
    }
    // Leaving the scope releases the registration, the client and the object, so both probes are
    // gone.
    EXPECT_EQ(destroyed, 2);

    // Once revoked the class is no longer found; an unknown ProgID is an error too.
    EXPECT_FALSE(createObject(progId));
    EXPECT_FALSE(createObject(std::string("Nol.NoSuchClass")));
    // Registration with an empty ProgID is refused.
    EXPECT_FALSE(CClassRegistration::registerClass(clsid, "", [] { return ObjectPtr(); }));
}

} // namespace NOL::TEST::ComBridgeTest

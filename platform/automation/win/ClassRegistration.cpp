/*
 * Registers a class object that lives only while the running program holds it. registerClass
 * checks the ProgID, writes the ProgID and CLSID keys, and hands a class factory to
 * CoRegisterClassObject. It returns an owner whose destructor revokes the class object through the
 * cookie. The registry keys are written first, so a failing write leaves no class object
 * registered. CreateInstance builds a portable object with the stored factory and answers through
 * the dispatch object from dispatchFromObject.
 */
#include "platform/automation/win/ClassRegistration.h"
#include "platform/automation/win/Bstr.h"
#include "platform/automation/win/ComObject.h"
#include "platform/automation/win/Variant.h"

namespace Automation {

namespace {

class CClassFactory final : public CSingleInterfaceObject<IClassFactory> {
public:
    explicit CClassFactory(CClassRegistration::Factory factory)
        : CSingleInterfaceObject<IClassFactory>(IID_IClassFactory), m_factory(std::move(factory)) {}

    // Aggregation is refused, and a null product becomes E_OUTOFMEMORY; any exception from the
    // factory or the wrapping becomes E_UNEXPECTED, so none crosses the COM boundary.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        try {
            const ObjectPtr object = m_factory();
            if (!object)
                return E_OUTOFMEMORY;
            // The dispatch object's temporary reference ends with this statement, so on success
            // *out holds only the reference QueryInterface added.
            return dispatchFromObject(object)->QueryInterface(iid, out);
        } catch (...) {
            return E_UNEXPECTED;
        }
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    CClassRegistration::Factory m_factory;
};

// Sets the default value of a key below a class root.
HRESULT writeKey(HKEY root, const std::wstring& path, const std::wstring& value) {
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status == ERROR_SUCCESS) {
        // The byte count includes the terminating null: a 38-character value is written as 39 * 2
        // = 78 bytes.
        status = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    return HRESULT_FROM_WIN32(status);
}

bool classRootHas(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Writes the class's keys below the per-user classes. Where the class root does not show the per-user classes (as
// under Wine), CLSIDFromProgID would not find them, and the keys go to the class root itself as well.
HRESULT writeClassKeys(const std::wstring& progId, const std::wstring& clsid) {
    // ProgID\CLSID names the class id, and CLSID\{id}\ProgID names the ProgID back.
    const std::wstring keys[2][2] = {{progId + L"\\CLSID", clsid}, {L"CLSID\\" + clsid + L"\\ProgID", progId}};
    for (const auto& [path, value] : keys) {
        const HRESULT hr = writeKey(HKEY_CURRENT_USER, L"Software\\Classes\\" + path, value);
        if (FAILED(hr))
            return hr;
    }
    // The probe looks in the merged class root for the ProgID key just written; if it shows there,
    // the per-user write is enough.
    if (classRootHas(keys[0][0]))
        return S_OK;
    for (const auto& [path, value] : keys) {
        const HRESULT hr = writeKey(HKEY_CLASSES_ROOT, path, value);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

} // namespace

Result<std::unique_ptr<CClassRegistration>>
CClassRegistration::registerClass(const Guid& clsid, const std::string& progId, Factory factory) {
    // The ProgID becomes a key path, so a backslash in it would split it into nested keys.
    if (progId.empty() || progId.find('\\') != std::string::npos)
        return Error{Codes::kInvalidArgument, "Not a ProgID: \"" + progId + "\"", -1};
    const std::wstring wideProgId = wideFromAnsi(progId);
    const std::wstring wideClsid = wideFromAnsi(clsid.toString());
    HRESULT hr = writeClassKeys(wideProgId, wideClsid);
    if (FAILED(hr))
        return errorOf(hr, "cannot register " + progId);

    // The factory starts with the one reference this ComPtr owns. CoRegisterClassObject takes its
    // own reference, which keeps the factory alive after this pointer is released on return.
    const ComPtr<IClassFactory> classFactory = ComPtr<IClassFactory>::attach(new CClassFactory(std::move(factory)));
    DWORD cookie = 0;
    hr = CoRegisterClassObject(toGUID(clsid), classFactory.get(), CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                               REGCLS_MULTIPLEUSE, &cookie);
    if (FAILED(hr))
        return errorOf(hr, "cannot register the class object of " + progId);
    return std::unique_ptr<CClassRegistration>(new CClassRegistration(cookie));
}

CClassRegistration::~CClassRegistration() {
    CoRevokeClassObject(m_cookie);
}

} // namespace Automation

// The data store's error header before the window system's, whose SEVERITY_ERROR macro it would meet.
#include "datastore/NOLData.h"

#include "services/IDMDataCtrl.h"

#include "app/NOLApp.h"
#include "app/NOLOutput.h"
#include "app/NOLOutputFmt.h"
#include "app/NOLSchSym2QRY.h"
#include "controller/NOLController.h"
#include "controller/NOLControllerImpl.h"
#include "datastore/NOLDataConfig.h"
#include "history/NOLHistory.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLTypePredicates.h"
#include "platform/host/ProjectFileUtilities.h"
#include "platform/host/ReuseMerge.h"
#include "services/IDMDataProvImpl.h"

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace NOL::IDM_API {

using namespace NOLDATALAYER;
using NOLCTRL::CNOLController;

namespace {

// Data-busy codes of the edits.
constexpr int busyPlaceInstance = 34;
// Each edit passes its code to dataBusyRequest, and that request is always paired with
// dataBusyRelease.
constexpr int busyPlaceReuse = 35;
constexpr int busyAddNet = 36;
constexpr int busyPinNumbers = 37;
// This code is shared by the attribute edits, the editor change and the copy of attributes.
constexpr int busyAttributes = 38;

// A channel that keeps what is posted to it until it is taken, so that a refused edit can say why.
class CKeepingOutput : public NOLOUTPUT::CNOLOutput {
public:
    // The first line posted since the last call, without its fields; empty when nothing was posted.
    std::string takeFirst() {
        // The channel's queue is emptied before m_lines is read, so lines still queued are flushed
        // first.
        while (getQueuedCount() > 0)
            flush();
        std::string first = m_lines.empty() ? std::string() : m_lines.front();
        // Clearing here means each call sees only the lines posted since the previous call.
        m_lines.clear();
        // Only the text before the format's separator is kept. With no separator, find gives npos
        // and the whole line is kept; an empty line stays empty.
        return first.substr(0, first.find(NOLOUTPUT::CNOLOutputFmt::separator));
    }

protected:
    // The channel name is dropped; only the message is kept.
    void sink(const std::string&, const std::string& message) override { m_lines.push_back(message); }

private:
    std::vector<std::string> m_lines;
};

// The hand-over slot and the registry of shared interfaces by the controller they borrow.
struct SShared {
    // This mutex guards pending and interfaces for Init, the destructor, handOverController,
    // getHandedOverController, detachDataCtrls and hasDataCtrls.
    std::mutex lock;
    // This is the controller handed over and not yet taken. The next shared-mode Init takes it and
    // clears it, and a second hand-over before that replaces it.
    CNOLController* pending = nullptr;
    // These are the shared-mode interfaces borrowing each controller, so that detachDataCtrls can
    // mark them all once it goes.
    std::map<const CNOLController*, std::set<CIDMDataCtrl::CImpl*>> interfaces;
};

SShared& shared() {
    // A function-local static, built on first use; C++11 makes this initialisation thread-safe.
    static SShared instance;
    return instance;
}

// A project file open for the scope.
class CProjectFile {
public:
    explicit CProjectFile(const std::string& path) { m_file.openProjectFile(path); }
    // The file is closed whether or not opening succeeded; the caller checks isProjectFileOpened.
    ~CProjectFile() { m_file.closeProjectFile(); }
    CProjectFile(const CProjectFile&) = delete;
    CProjectFile& operator=(const CProjectFile&) = delete;
    NProjectTools::CProjectFileUtilitiesLight* operator->() { return &m_file; }

private:
    NProjectTools::CProjectFileUtilitiesLight m_file;
};

// It stores the failure and answers false, so that a caller can return its result directly.
bool fail(CLastResult& last, int code, const std::string& message) {
    last = CIDMResult(false, code, message);
    return false;
}

} // namespace

class CIDMDataCtrl::CImpl {
public:
    explicit CImpl(CIDMDataProv* provider) : m_provider(provider) {}
    ~CImpl() {
        // A shared-mode interface leaves the registry. When it was the last one for its
        // controller, the entry goes too, so hasDataCtrls then answers false.
        if (m_initialised && !m_ownsController) {
            const std::lock_guard<std::mutex> lock(shared().lock);
            auto found = shared().interfaces.find(m_controller);
            if (found != shared().interfaces.end()) {
                found->second.erase(this);
                if (found->second.empty())
                    shared().interfaces.erase(found);
            }
        }
        // A private-mode interface deletes the controller it made in Init(const CIDMSettings*).
        if (m_ownsController)
            delete m_controller;
    }
    CImpl(const CImpl&) = delete;
    CImpl& operator=(const CImpl&) = delete;

    // The data store the edits work on: the controller's.
    CNOLData* data() const { return m_controller->getImpl()->getData(); }

    // Checks that the interface can edit: false with code 1 before Init, code 2 once its controller or the
    // provider's data store is gone.
    bool usable() {
        if (!m_initialised)
            return fail(m_last, 1, "the data-access edit interface is not initialised");
        // A private-mode controller works on the provider's data store, so the provider's
        // detachment also makes that controller unusable.
        if (m_detached || (m_ownsController && m_provider->GetImpl().m_detached))
            return fail(m_last, 2, "the controller of this edit interface is gone");
        return true;
    }

    // Why the controller refused the operation: in the private mode what it posted first, in the shared mode a
    // pointer to the engine's output pane, where the controller wrote it.
    bool refused(const char* operation) {
        // The reason is the channel's first line in private mode. In shared mode there is no
        // channel, and the fallback text is used.
        std::string why = m_output ? m_output->takeFirst() : std::string();
        if (why.empty())
            why = std::string(operation) + " was refused; see the output pane";
        return fail(m_last, 8, why);
    }

    // The common frame of a locked edit: the lock, the body, the refresh, the release; the body's answer, false
    // with code 8 when the controller refused and code 6 when something threw.
    template <class Body>
    bool edit(int code, const char* operation, Body body) {
        // This first check runs before data() is called, so that a gone controller is never asked
        // for its store.
        if (!usable())
            return false;
        try {
            CNOLData* store = data();
            store->dataBusyRequest(code);
            // The release runs on every exit from the try block, including the early return below
            // and any throw.
            struct SRelease {
                CNOLData* data;
                ~SRelease() { data->dataBusyRelease(); }
            } release{store};
            // Detached meanwhile (under the lock, as the sheet goes under it).
            if (!usable())
                return false;
            // Lines left from earlier calls are dropped, so that a refusal reads only what this
            // edit posted.
            if (m_output)
                m_output->takeFirst();
            // m_last is set to success before the body runs. A body that fails through fail()
            // leaves its own code, so a refusal is reported only when the body answered false
            // without setting one.
            m_last = CIDMResult(true);
            bool answer = body();
            if (!answer && m_last.get().isSuccess())
                refused(operation);
            // The refresh runs after success and after refusal alike, while the busy lock is still
            // held.
            m_controller->RefreshData();
            // Lines posted during the refresh are dropped, so they do not become a later refusal's
            // reason.
            if (m_output)
                m_output->takeFirst();
            return answer;
        } catch (const std::exception& error) {
            return fail(m_last, 6, error.what());
        } catch (...) {
            return fail(m_last, 6, "the edit failed");
        }
    }

    // The given name, or a new name of the kind when it is empty; false when the database gave none (the
    // controller said why).
    bool nameOr(const std::string& name, const CNOLObjectType& kind, std::string& out) const {
        out = name;
        // An empty name asks the controller for a new one of the kind, which it writes into out.
        return !name.empty() || m_controller->getImpl()->newName(out, kind);
    }

    bool placeReuse(const std::string& name, unsigned block, unsigned definition, const std::string& projectFile,
                    const std::string& topBlockName, unsigned& instance);

    CIDMDataProv* m_provider;
    bool m_initialised = false;
    bool m_ownsController = false;
    std::atomic<bool> m_detached{false};
    CNOLController* m_controller = nullptr;
    // This path holds what SetContextPath was given, in its given order.
    std::vector<Quarry::Index> m_path;
    // The private mode's output channel and history; the controller goes before them.
    std::unique_ptr<CKeepingOutput> m_output;
    std::unique_ptr<NOLHISTORY::CNOLHistory> m_history;
    CLastResult m_last;
};

bool CIDMDataCtrl::CImpl::placeReuse(const std::string& name, unsigned block, unsigned definition,
                                     const std::string& projectFile, const std::string& topBlockName,
                                     unsigned& instance) {
    // The project file stays open until placeReuse returns.
    CProjectFile file(projectFile);
    if (!file->isProjectFileOpened())
        return fail(m_last, 10, "cannot open the project file " + projectFile);
    const std::string snapshot = file->getFrontEndSnapshot();
    const std::string database = file->getQuarryDir(true);
    CNOLData* store = data();
    CNOLObjectUID placed;
    // One operation of the controller: one undo group and one transaction, rolled back and undone whole when a step
    // is refused, the constraint copy included (it joins the transaction).
    NOLCTRL::CNOLController::Impl& controller = *m_controller->getImpl();
    const bool done = controller.publicCall([&] {
        return controller.runDirect(
            [&]() -> bool {
                Quarry::Index copied;
                // Copying the reused block from the project's database and snapshot is the first
                // step. When it fails, code 11 is given and nothing is placed.
                if (!m_controller->reuseBlock(database, snapshot, copied, CNOLObjectUID(definition)))
                    return fail(m_last, 11, "the block of " + projectFile + " could not be copied");
                if (!m_controller->putComponentOnBlock(name, CNOLObjectUID(block), CNOLObjectUID(definition), placed,
                                                       false, false))
                    return false;
                const CNOLDsgnObj* receiving = store->getObject(CNOLObjectUID(block));
                const CNOLDsgnObj* symbol = store->getObject(CNOLObjectUID(definition));
                const CNOLDsgnObj* placedObject = store->getObject(placed);
                const CNOLDsgnSrcObj* made = placedObject ? CNOLIsSourceObject(placedObject).getObject() : nullptr;
                // Code 4 is given when the receiving block, the definition or the placed source
                // object cannot be found in the store.
                if (!receiving || !symbol || !made)
                    return fail(m_last, 4, "no block has UID " + hexUID(block));
                CNOLDsgnObjIters reused;
                // Constraints are copied only when the definition is connected to a block.
                symbol->getConnect(reused, CNOLDsgnBlock::isType);
                if (reused.first != reused.last) {
                    const std::string reusedName = (*reused.first)->getName();
                    // The receiving block, then the top block when it is another one.
                    std::vector<std::string> targets{receiving->getName()};
                    // Example: a receiving block named TOP with topBlockName TOP gives one target;
                    // a receiving block SUB with topBlockName TOP gives SUB, then TOP.
                    if (topBlockName != targets.front())
                        targets.push_back(topBlockName);
                    // The overwrite setting is taken from the store's configuration before any
                    // copy.
                    ReuseBlock::SetReuseBlockCopyOverwriteConstraints(
                        store->getDataConfig().getCopyConstraintsOverwritesValues());
                    for (const std::string& target : targets)
                        if (!ReuseBlock::CopyReuseBlockConstraints(store->getSnapshot(), reusedName, target,
                                                                   made->getUIDSrc())) {
                            // Said in the output pane too, where the controller's refusals go: the placement
                            // is taken back whole and the pane says why once.
                            CNOLDataLayerError why(324, MSG_CANNOT_REUSE_BLOCK, LBL_BLOCK + reusedName, SrcUIDPath(),
                                                   SEVERITY_ERROR, false);
                            controller.reportError(why);
                            return fail(m_last, 11,
                                        "the block of " + projectFile +
                                            " could not be copied: " + ReuseBlock::GetLastMergeError());
                        }
                }
                // The answer of this copy is not checked; the placement counts as done regardless.
                m_controller->copyAttrsDefBlk2InstPaths(placed, topBlockName);
                return true;
            },
            true);
    });
    // instance is written only when the whole operation succeeded.
    if (done)
        instance = placed.getKey();
    return done;
}

CIDMDataCtrl::CIDMDataCtrl(CIDMDataProv* provider) : m_impl(new CImpl(provider)) {}

CIDMDataCtrl::~CIDMDataCtrl() {
    delete m_impl;
}

bool CIDMDataCtrl::Init() {
    CImpl& impl = *m_impl;
    // A repeated Init in shared mode succeeds again. After a private-mode Init, it is refused with
    // code 7.
    if (impl.m_initialised) {
        if (impl.m_ownsController)
            return fail(impl.m_last, 7, "the edit interface was initialised in private mode");
        impl.m_last = CIDMResult(true);
        return true;
    }
    const std::lock_guard<std::mutex> lock(shared().lock);
    if (!shared().pending)
        return fail(impl.m_last, 1, "no controller was handed over to the data-access edit interface");
    impl.m_controller = shared().pending;
    // Clearing pending makes one hand-over serve one interface.
    shared().pending = nullptr;
    shared().interfaces[impl.m_controller].insert(&impl);
    impl.m_initialised = true;
    // Initialising forgets any earlier path. The controller's location path is not set here.
    impl.m_path.clear();
    impl.m_last = CIDMResult(true);
    return true;
}

bool CIDMDataCtrl::Init(const CIDMSettings*) {
    CImpl& impl = *m_impl;
    if (impl.m_initialised) {
        if (!impl.m_ownsController)
            return fail(impl.m_last, 7, "the edit interface was initialised in shared mode");
        impl.m_last = CIDMResult(true);
        return true;
    }
    try {
        const CIDMDataProv::CImpl* provider = impl.m_provider ? &impl.m_provider->GetImpl() : nullptr;
        if (!provider || !provider->m_initialised || provider->m_detached || !provider->m_data)
            return fail(impl.m_last, 1, "the data-access provider of the edit interface has no data store");
        // The output and the history are made before the controller, which gets them as raw
        // pointers. They move into impl only once the controller exists, so a throw frees them
        // through their unique_ptrs.
        auto output = std::make_unique<CKeepingOutput>();
        auto history = std::make_unique<NOLHISTORY::CNOLHistory>(output.get());
        impl.m_controller = new CNOLController(provider->m_data, nullptr, output.get(), history.get());
        impl.m_output = std::move(output);
        impl.m_history = std::move(history);
    } catch (const std::exception& error) {
        return fail(impl.m_last, 6, error.what());
    }
    impl.m_initialised = true;
    impl.m_ownsController = true;
    impl.m_path.clear();
    impl.m_last = CIDMResult(true);
    return true;
}

bool CIDMDataCtrl::SetContextPath(const std::vector<Quarry::Index>& path) {
    CImpl& impl = *m_impl;
    // The path is stored even when the interface is unusable, so GetContextPath always returns the
    // last one given.
    impl.m_path = path;
    if (!impl.usable())
        return false;
    SrcUIDPath location;
    // AddHead puts each index in front, so the order is reversed. Example: the path {a, b, c}
    // becomes the list c, b, a.
    for (const Quarry::Index& index : path)
        location.first.AddHead(index);
    impl.m_controller->setLocationPath(location);
    impl.m_last = CIDMResult(true);
    return true;
}

bool CIDMDataCtrl::GetContextPath(std::vector<Quarry::Index>& path) const {
    // This always succeeds, and it returns an empty path before any SetContextPath or after Init.
    path = m_impl->m_path;
    return true;
}

bool CIDMDataCtrl::GetDataProvider(CIDMDataProv*& provider) {
    if (!m_impl->m_provider)
        return fail(m_impl->m_last, 1, "the edit interface has no data-access provider");
    provider = m_impl->m_provider;
    return true;
}

bool CIDMDataCtrl::ImportSymbolFromCL(const std::string& library, const std::string& symbol, const std::string& third,
                                      unsigned int& uid) {
    CImpl& impl = *m_impl;
    if (!impl.usable())
        return false;
    const std::string text = library + ":" + symbol;
    try {
        bool brought = false;
        try {
            // The host is asked to bring "library:symbol" into the design first, and any throw
            // from it counts as a refusal.
            brought = NOLAPP::CNOLApp::exists() && NOLAPP::requestHostSymbol(NOLAPP::CNOLApp::instance(), text);
        } catch (...) {
            brought = false;
        }
        if (!brought) {
            // Even after the host's refusal, the controller's data is refreshed before code 9 is
            // given.
            impl.m_controller->RefreshData();
            return fail(impl.m_last, 9, "the host did not bring " + text + " into the design");
        }
        if (impl.m_output)
            impl.m_output->takeFirst();
        CNOLObjectUID definition;
        // The import runs without the busy lock that edit takes for the other operations.
        const bool imported = impl.m_controller->importComponent(library, symbol, third, definition);
        // uid is written even when the import is refused, with whatever key definition then holds.
        uid = definition.getKey();
        if (!imported) {
            impl.refused("ImportSymbolFromCL");
            impl.m_controller->RefreshData();
            return false;
        }
        impl.m_last = CIDMResult(true);
        return true;
    } catch (const std::exception& error) {
        return fail(impl.m_last, 6, error.what());
    }
}

bool CIDMDataCtrl::PlaceInstanceOnBlock(const std::string& name, const unsigned int& block,
                                        const unsigned int& definition, unsigned int& instance) {
    CImpl& impl = *m_impl;
    // UID 0 gives code 3 only on a usable interface. Otherwise the usable check below reports code
    // 1 or 2.
    if (impl.usable() && (block == 0 || definition == 0))
        return fail(impl.m_last, 3, "UID 0 names no object");
    if (!impl.usable())
        return false;
    std::string placed;
    // The name is settled before the busy lock is taken; a refusal here gives code 8.
    if (!impl.nameOr(name, CNOLDsgnSymbol::isType, placed))
        return impl.refused("PlaceInstanceOnBlock");
    return impl.edit(busyPlaceInstance, "PlaceInstanceOnBlock", [&] {
        CNOLObjectUID made;
        if (!impl.m_controller->putComponentOnBlock(placed, CNOLObjectUID(block), CNOLObjectUID(definition), made,
                                                    false, false))
            return false;
        // instance is written only when the controller placed the component.
        instance = made.getKey();
        return true;
    });
}

bool CIDMDataCtrl::PlaceReuseOnBlock(const std::string& name, const unsigned int& block, const unsigned int& definition,
                                     const std::string& projectFile, const std::string& topBlockName,
                                     unsigned int& instance) {
    CImpl& impl = *m_impl;
    if (impl.usable() && (block == 0 || definition == 0))
        return fail(impl.m_last, 3, "UID 0 names no object");
    if (!impl.usable())
        return false;
    std::string placed;
    if (!impl.nameOr(name, CNOLDsgnSymbol::isType, placed))
        return impl.refused("PlaceReuseOnBlock");
    return impl.edit(busyPlaceReuse, "PlaceReuseOnBlock",
                     [&] { return impl.placeReuse(placed, block, definition, projectFile, topBlockName, instance); });
}

bool CIDMDataCtrl::AddNetOnBlock(const unsigned int& block, const std::string& name, unsigned int& net) {
    CImpl& impl = *m_impl;
    if (impl.usable() && block == 0)
        return fail(impl.m_last, 3, "UID 0 names no object");
    if (!impl.usable())
        return false;
    std::string netName;
    if (!impl.nameOr(name, CNOLDsgnNet::isType, netName))
        return impl.refused("AddNetOnBlock");
    return impl.edit(busyAddNet, "AddNetOnBlock", [&] {
        CNOLObjectUID made;
        const bool created = impl.m_controller->createNet(CNOLObjectUID(block), netName, made);
        // net is written with the made key even when createNet refused.
        net = made.getKey();
        return created;
    });
}

bool CIDMDataCtrl::SetPinsNumberFromSlot(const unsigned int& object, int slot,
                                         const std::map<std::string, int>& numbers) {
    CImpl& impl = *m_impl;
    if (impl.usable() && object == 0)
        return fail(impl.m_last, 3, "UID 0 names no object");
    std::map<std::string, std::string> texts;
    // Pin numbers become text before the lock. Example: {"A1": 3} becomes {"A1": "3"}.
    for (const auto& [pin, number] : numbers)
        texts.emplace(pin, std::to_string(number));
    // Unlike the placements, this goes straight to edit, whose own usable check reports an
    // unusable interface.
    return impl.edit(busyPinNumbers, "SetPinsNumberFromSlot",
                     [&] { return impl.m_controller->setPinsNumberFromSlot(CNOLObjectUID(object), slot, texts); });
}

bool CIDMDataCtrl::SetAttrForObject(const unsigned int& object, const std::string& name, const std::string& value,
                                    bool onPath, bool force) {
    CImpl& impl = *m_impl;
    if (impl.usable() && object == 0)
        return fail(impl.m_last, 3, "UID 0 names no object");
    return impl.edit(busyAttributes, "SetAttrForObject", [&] {
        const CNOLObjectUID uid(object);
        // onPath chooses between the path form and the block form of the attribute call; force is
        // passed through unchanged.
        return onPath ? impl.m_controller->setObjectAttributeOnPath(uid, name, value, force)
                      : impl.m_controller->setObjectAttributeOnBlock(uid, name, value, force);
    });
}

bool CIDMDataCtrl::RemoveObjectAttribute(const unsigned int& object, const std::string& name, bool onPath) {
    CImpl& impl = *m_impl;
    if (impl.usable() && object == 0)
        return fail(impl.m_last, 3, "UID 0 names no object");
    return impl.edit(busyAttributes, "RemoveObjectAttribute", [&] {
        const CNOLObjectUID uid(object);
        return onPath ? impl.m_controller->removeAttributeOnPath(uid, name)
                      : impl.m_controller->removeAttributeOnBlock(uid, name);
    });
}

bool CIDMDataCtrl::ConvertSchToZEL(const unsigned int& block) {
    CImpl& impl = *m_impl;
    if (impl.usable() && block == 0)
        return fail(impl.m_last, 3, "UID 0 names no object");
    // Switching the block's editor to EDITOR_TABLE uses the attributes' busy code.
    return impl.edit(busyAttributes, "ConvertSchToZEL",
                     [&] { return impl.m_controller->setEditor(CNOLObjectUID(block), CNOLDsgnObj::EDITOR_TABLE); });
}

bool CIDMDataCtrl::CopyAttrsDefBlk2InstPaths(const unsigned int& object, const std::string& name) {
    CImpl& impl = *m_impl;
    if (impl.usable() && (object == 0 || name.empty()))
        return fail(impl.m_last, 3, object == 0 ? "UID 0 names no object" : "an empty name names no property");
    return impl.edit(busyAttributes, "CopyAttrsDefBlk2InstPaths",
                     [&] { return impl.m_controller->copyAttrsDefBlk2InstPaths(CNOLObjectUID(object), name); });
}

bool CIDMDataCtrl::GetLastResult(CIDMResult& result) const {
    // The last result is copied out every time, and a successful call leaves a successful result.
    result = m_impl->m_last.get();
    return true;
}

void handOverController(CNOLController* controller) {
    const std::lock_guard<std::mutex> lock(shared().lock);
    // A hand-over replaces any controller still pending.
    shared().pending = controller;
}

CNOLController* getHandedOverController() {
    const std::lock_guard<std::mutex> lock(shared().lock);
    return shared().pending;
}

void detachDataCtrls(CNOLController* controller) {
    if (!controller)
        return;
    const std::lock_guard<std::mutex> lock(shared().lock);
    // A controller going away is no longer handed to a later Init.
    if (shared().pending == controller)
        shared().pending = nullptr;
    auto found = shared().interfaces.find(controller);
    if (found == shared().interfaces.end())
        return;
    // Each borrowing interface is only flagged; its next usable check then answers code 2. Erasing
    // the entry means their destructors later find nothing to remove.
    for (CIDMDataCtrl::CImpl* interface : found->second)
        interface->m_detached = true;
    shared().interfaces.erase(found);
}

bool hasDataCtrls(const CNOLController* controller) {
    const std::lock_guard<std::mutex> lock(shared().lock);
    // This is true while at least one shared-mode interface is still registered for the
    // controller.
    return shared().interfaces.count(controller) != 0;
}

} // namespace NOL::IDM_API

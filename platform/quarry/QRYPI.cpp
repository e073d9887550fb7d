/*
 * Serves the client-facing calls on a design: creating or opening its file, closing it, attaching
 * and detaching sub-clients, managing snapshots and relaying broadcasts. Nearly every call first
 * passes Faults::Check, then a ClientCall that locks the design's recursive mutex and checks that
 * the design is open and the session is attached. A process-wide Registry, under its own mutex,
 * maps names to non-standalone designs; only opener clients add and remove entries. A snapshot
 * change is written to the file in one storage transaction (begin, write, commit, rollback on a
 * failed write), and memory is changed only after the commit succeeds. Waiting on the event thread
 * always happens with the design unlocked.
 */
#include "platform/quarry/QRYPI.h"

#include "platform/quarry/DesignAccess.h"
#include "platform/quarry/DesignEvents.h"
#include "platform/quarry/QuarryErrors.h"
#include "platform/quarry/QuarryFaults.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace Quarry {

namespace detail {

// One client of a design: the session it works in, and whether it opened the design (then it closes it).
class Client {
public:
    // Shared by the QRYPI that holds this client; null in a fresh client, and the whole client is
    // dropped when it closes or detaches.
    std::shared_ptr<Design> design;
    std::uint32_t session = 0;
    // True only for clients made by CreateQRY or OpenQRY; the QRYPI destructor uses it to choose
    // CloseQRY over DetachSubClient.
    bool opener = false;
};

namespace {

// Always 32 hex digits: two random 32-bit words, then the high and low halves of the clock count,
// each zero-padded to 8 digits by %08x, so the 40-byte buffer holds them with the NUL.
std::string newGlobalIndex() {
    std::random_device rd;
    const auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x%08x%08x%08x", static_cast<unsigned>(rd()), static_cast<unsigned>(rd()),
                  static_cast<unsigned>(now >> 32), static_cast<unsigned>(now & 0xFFFFFFFFu));
    return buf;
}

// weakly_canonical resolves the part of the path that exists and keeps the rest as written; on any
// error the text comes back unchanged, so comparisons then fall back to the raw spelling.
std::string canonical(const std::string& path) {
    std::error_code ec;
    const auto p = std::filesystem::weakly_canonical(detail::pathFromUtf8(path), ec);
    return ec ? path : utf8Of(p);
}

// The design file at a location: the file itself, or the one "*.qdb" file of a folder.
Result designFileAt(const std::string& location, std::string& file) {
    // Errors from is_directory make it return false, so an unreadable or missing location is taken
    // as a file path and left for Store::open to report.
    std::error_code ec;
    const auto p = detail::pathFromUtf8(location);
    if (!std::filesystem::is_directory(p, ec)) {
        file = location;
        return {};
    }
    // A failing directory_iterator yields no entries, which ends in FileMissing below.
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(p, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".qdb")
            found.push_back(utf8Of(entry.path()));
    // No match gives FileMissing and two or more give BadValue; only regular files whose extension
    // is exactly ".qdb" count.
    if (found.size() != 1)
        return fail(
            found.empty() ? ErrorCode::FileMissing : ErrorCode::BadValue,
            "The folder " + location +
                (found.empty() ? " holds no design file (*.qdb)" : " holds several design files (*.qdb); name one"));
    file = found.front();
    return {};
}

// Rejects empty texts as well as texts with an embedded NUL.
bool checkText(const std::string& text) {
    return !text.empty() && text.find('\0') == std::string::npos;
}

Result notAttached() {
    return fail(ErrorCode::NotAttached, "This client is not attached to a design");
}

} // namespace

} // namespace detail

using detail::Design;
using detail::fail;
using detail::Registry;

namespace {

// The design and session of a client, locked for one call.
class ClientCall {
public:
    // The checks run in a fixed order: fault injection, then attachment, then the design lock, and
    // only under that lock the closed flag and the session. The lock lives as long as this object,
    // which is the rest of the calling method.
    ClientCall(const std::shared_ptr<detail::Client>& client, const char* call) : m_client(client) {
        m_result = Faults::Check(call);
        if (!m_result)
            return;
        if (!client || !client->design) {
            m_result = detail::notAttached();
            return;
        }
        m_lock = std::unique_lock<std::recursive_mutex>(client->design->mutex);
        if (client->design->closed)
            m_result = fail(ErrorCode::DesignClosed, "The design " + client->design->name + " is closed");
        else if (!client->design->session(client->session))
            m_result = detail::notAttached();
    }
    bool ok() const { return static_cast<bool>(m_result); }
    const Result& result() const { return m_result; }
    // Dereferences without checking: call it only after ok().
    Design& design() { return *m_client->design; }
    std::uint32_t session() const { return m_client->session; }

private:
    // A reference to the caller's pointer, so a ClientCall must not outlive the QRYPI it was made
    // from.
    const std::shared_ptr<detail::Client>& m_client;
    std::unique_lock<std::recursive_mutex> m_lock;
    Result m_result;
};

// Busy means an open transaction, or any lock entry whose count is above zero; entries left at
// zero do not count.
bool snapshotBusy(const detail::Snap& s) {
    if (!s.txns.empty())
        return true;
    for (const auto& [idx, e] : s.locks)
        if (e.count > 0)
            return true;
    return false;
}

} // namespace

QRYPI::QRYPI() = default;

// The result of CloseQRY or DetachSubClient is dropped here.
QRYPI::~QRYPI() {
    if (!m_client || !m_client->design)
        return;
    if (m_client->opener)
        CloseQRY();
    else
        DetachSubClient();
}

QRYPI::QRYPI(QRYPI&& other) noexcept = default;

QRYPI& QRYPI::operator=(QRYPI&& other) noexcept {
    if (this != &other) {
        // The current client moves into a temporary whose destructor closes or detaches it before
        // the other client is taken; self-assignment is skipped so a client never closes itself.
        QRYPI gone(std::move(*this));
        m_client = std::move(other.m_client);
    }
    return *this;
}

// Fault check, attachment, then the name, all before anything is made; the registry lock below is
// held across Store::create and registration, so two creates of one name in this process cannot
// both pass the check.
Result QRYPI::CreateQRY(const ProjectData& data) {
    if (Result r = Faults::Check("QRYPI::CreateQRY"); !r)
        return r;
    if (m_client)
        return fail(ErrorCode::AlreadyAttached, "This client works on a design already");
    if (!detail::checkText(data.databaseName))
        return fail(ErrorCode::BadName, "A new design needs a name without NUL characters");
    auto design = std::make_shared<Design>();
    design->name = data.databaseName;
    design->globalIndex = detail::newGlobalIndex();
    design->standalone = data.standalone;
    // An empty location makes an in-memory store, and then the design has an empty canonical path.
    design->canonicalPath = data.location.empty() ? std::string() : detail::canonical(data.location);
    Registry& reg = Registry::instance();
    std::lock_guard<std::mutex> regLock(reg.mutex);
    // Standalone designs are neither checked against nor entered in the registry, so IsOpenQRY and
    // AttachSubClient never find them.
    if (!data.standalone && reg.find(design->name))
        return fail(ErrorCode::DesignOpen, "A design named " + design->name + " is open in this process already");
    detail::StoredMeta meta;
    meta.name = design->name;
    meta.globalIndex = design->globalIndex;
    meta.nextSession = 1;
    // Store::create fails when the file exists.
    if (Result r = detail::Store::create(data.location, meta, design->store); !r)
        return r;
    std::uint32_t session = 0;
    // A client without an application name is attached as "host".
    if (Result r = design->attach(data.application.empty() ? "host" : data.application, session); !r)
        return r;
    if (!data.standalone)
        reg.byName[design->name] = design;
    m_client = std::make_shared<detail::Client>();
    m_client->design = std::move(design);
    m_client->session = session;
    m_client->opener = true;
    return {};
}

// With data.create set this is CreateQRY; otherwise the location must name an existing file or a
// folder holding exactly one.
Result QRYPI::OpenQRY(const ProjectData& data) {
    if (Result r = Faults::Check("QRYPI::OpenQRY"); !r)
        return r;
    if (m_client)
        return fail(ErrorCode::AlreadyAttached, "This client works on a design already");
    if (data.create)
        return CreateQRY(data);
    if (data.location.empty())
        return fail(ErrorCode::FileMissing, "Opening a design needs the location of its file");
    std::string file;
    if (Result r = detail::designFileAt(data.location, file); !r)
        return r;
    const std::string canon = detail::canonical(file);
    Registry& reg = Registry::instance();
    std::lock_guard<std::mutex> regLock(reg.mutex);
    // Compared by canonical path, so two spellings of one file are caught as the same open design.
    if (reg.pathOpen(canon))
        return fail(ErrorCode::DesignOpen,
                    "The design file " + file + " is open in this process already; attach to it as a sub-client");
    // Reading a log makes its shared-memory index when there is none; a refused open removes the one it made, once
    // its connection is closed (this guard outlives the design below).
    struct IndexLeftBehind {
        std::string file;
        bool armed;
        ~IndexLeftBehind() {
            if (armed)
                detail::Store::removeIndexNobodyUses(file);
        }
    } indexGuard{file, [&] {
                     std::error_code ec;
                     return !std::filesystem::exists(detail::pathFromUtf8(detail::Store::indexPath(file)), ec);
                 }()};
    auto design = std::make_shared<Design>();
    detail::StoredMeta meta;
    if (Result r = detail::Store::open(file, data.readOnly, design->store, meta); !r)
        return r;
    // The name is stored in the file, so this check can only run after Store::open has read the
    // meta table.
    if (!data.standalone && reg.find(meta.name))
        return fail(ErrorCode::DesignOpen, "A design named " + meta.name + " is open in this process already");
    design->name = meta.name;
    design->globalIndex = meta.globalIndex;
    design->nextSession = meta.nextSession;
    design->readOnly = data.readOnly;
    design->standalone = data.standalone;
    design->canonicalPath = canon;
    if (Result r = design->store->beginRead(); !r)
        return r;
    // endRead runs whether the load succeeded or not; a failed load leaves through the guard,
    // which removes the index after the design's connection is gone.
    Result loaded = detail::loadDesign(*design, *design->store);
    design->store->endRead();
    if (!loaded)
        return loaded;
    // Must follow the load: it refuses when another writer committed since beginRead, and for a
    // read-only open it does nothing.
    if (Result r = design->store->startWriting(); !r)
        return r;
    std::uint32_t session = 0;
    if (Result r = design->attach(data.application.empty() ? "host" : data.application, session); !r)
        return r;
    if (!data.standalone)
        reg.byName[design->name] = design;
    m_client = std::make_shared<detail::Client>();
    m_client->design = std::move(design);
    m_client->session = session;
    m_client->opener = true;
    indexGuard.armed = false;
    return {};
}

// Unlike most calls, CloseQRY makes no fault check, so the destructor's close cannot be refused by
// fault injection.
Result QRYPI::CloseQRY() {
    if (!m_client || !m_client->design)
        return detail::notAttached();
    if (!m_client->opener)
        return fail(ErrorCode::NotAttached, "Only the client that opened the design closes it; detach instead");
    std::shared_ptr<Design> design = m_client->design;
    {
        Registry& reg = Registry::instance();
        std::lock_guard<std::mutex> regLock(reg.mutex);
        auto it = reg.byName.find(design->name);
        // The entry is erased only when it points to this very design: a standalone design is
        // never registered, and an entry of the same name may belong to another design.
        if (it != reg.byName.end() && it->second.lock() == design)
            reg.byName.erase(it);
    }
    std::shared_ptr<detail::Notifier> notifier;
    {
        std::lock_guard<std::recursive_mutex> g(design->mutex);
        // Closing happens under the design lock, so any ClientCall that takes the lock afterwards
        // sees closed and fails with DesignClosed.
        design->close();
        notifier = design->notifier;
    }
    // The event thread may be in a callback that waits for the design: it is joined with the design unlocked.
    if (notifier)
        notifier->join();
    // Only after the event thread has finished is the client dropped.
    m_client.reset();
    return {};
}

// Success means open; a registered design whose closed flag is set counts as not open.
Result QRYPI::IsOpenQRY(const String& databaseName) const {
    if (Result r = Faults::Check("QRYPI::IsOpenQRY"); !r)
        return r;
    Registry& reg = Registry::instance();
    std::lock_guard<std::mutex> regLock(reg.mutex);
    std::shared_ptr<Design> d = reg.find(databaseName.str());
    if (!d || d->closed)
        return fail(ErrorCode::NoSuchDesign, "No design named " + databaseName.str() + " is open in this process");
    return {};
}

Result QRYPI::AttachSubClient(const String& databaseName, const String& clientName) {
    if (Result r = Faults::Check("QRYPI::AttachSubClient"); !r)
        return r;
    if (m_client)
        return fail(ErrorCode::AlreadyAttached, "This client is attached to a design already");
    if (!detail::checkText(clientName.str()))
        return fail(ErrorCode::BadName, "A sub-client needs a name without NUL characters");
    std::shared_ptr<Design> design;
    {
        Registry& reg = Registry::instance();
        std::lock_guard<std::mutex> regLock(reg.mutex);
        // The registry lock is released before the design lock is taken, so this call never holds
        // both.
        design = reg.find(databaseName.str());
    }
    if (!design)
        return fail(ErrorCode::NoSuchDesign, "No design named " + databaseName.str() + " is open in this process");
    std::lock_guard<std::recursive_mutex> g(design->mutex);
    // Checked again under the design lock, since the design may have closed after the registry
    // lookup.
    if (design->closed)
        return fail(ErrorCode::DesignClosed, "The design " + databaseName.str() + " is closed");
    std::uint32_t session = 0;
    if (Result r = design->attach(clientName.str(), session); !r)
        return r;
    // opener stays false, so this client detaches rather than closes.
    m_client = std::make_shared<detail::Client>();
    m_client->design = std::move(design);
    m_client->session = session;
    return {};
}

Result QRYPI::DetachSubClient() {
    if (Result r = Faults::Check("QRYPI::DetachSubClient"); !r)
        return r;
    if (!m_client || !m_client->design)
        return detail::notAttached();
    if (m_client->opener)
        return fail(ErrorCode::NotAttached, "The client that opened the design closes it with CloseQRY");
    std::shared_ptr<Design> design = m_client->design;
    std::shared_ptr<detail::Notifier> notifier;
    {
        std::lock_guard<std::recursive_mutex> g(design->mutex);
        // A design already closed has no session to detach, yet the client is still released.
        if (!design->closed)
            design->detach(m_client->session);
        notifier = design->notifier;
    }
    // Waits outside the design lock, as the event thread may need that lock to finish removing
    // this client's observers.
    if (notifier)
        notifier->waitForRemoved();
    m_client.reset();
    return {};
}

// Makes no fault check and reports a missing client as false rather than as an error.
bool QRYPI::IsAttached() const {
    if (!m_client || !m_client->design)
        return false;
    std::lock_guard<std::recursive_mutex> g(m_client->design->mutex);
    return !m_client->design->closed && m_client->design->session(m_client->session);
}

Result QRYPI::GetInfoQRY(ProjectData& out) const {
    ClientCall c(m_client, "QRYPI::GetInfoQRY");
    if (!c.ok())
        return c.result();
    out.globalIndex = GIndex(c.design().globalIndex);
    out.sessionId = c.session();
    out.databaseName = c.design().name;
    // The canonical path, empty for a design made in memory without a location.
    out.location = c.design().canonicalPath;
    out.readOnly = c.design().readOnly;
    out.standalone = c.design().standalone;
    // ClientCall has already found the session, so the pointer is not null here.
    out.application = c.design().session(c.session())->client;
    return {};
}

Result QRYPI::GetSubClientInfo(SubClientInfo& out) const {
    ClientCall c(m_client, "QRYPI::GetSubClientInfo");
    if (!c.ok())
        return c.result();
    const detail::Session* s = c.design().session(c.session());
    out.text1 = String(s->client);
    out.text2 = String(s->text);
    return {};
}

Result QRYPI::SetAPIMode(int mode) {
    ClientCall c(m_client, "QRYPI::SetAPIMode");
    if (!c.ok())
        return c.result();
    // Any int is stored; no range is checked.
    c.design().session(c.session())->apiMode = mode;
    return {};
}

Result QRYPI::GetAPIMode(int& mode) const {
    ClientCall c(m_client, "QRYPI::GetAPIMode");
    if (!c.ok())
        return c.result();
    mode = c.design().session(c.session())->apiMode;
    return {};
}

Result QRYPI::CreateSnapshot(const String& name) {
    ClientCall c(m_client, "QRYPI::CreateSnapshot");
    if (!c.ok())
        return c.result();
    Design& d = c.design();
    if (!detail::checkText(name.str()))
        return fail(ErrorCode::BadName, "A snapshot needs a name without NUL characters");
    if (d.readOnly)
        return fail(ErrorCode::ReadOnly, "The design " + d.name + " was opened read-only");
    if (d.findSnap(name.str()))
        return fail(ErrorCode::DuplicateName, "A snapshot named " + name.str() + " exists already");
    std::uint64_t idx = 0;
    // A new index is taken before the file is touched; the snapshot enters memory only after the
    // commit succeeds, so a failed write or commit leaves the snapshot list as it was.
    if (Result r = d.newIndex(c.session(), eObjectSnapshot, idx); !r)
        return r;
    std::int64_t id = 0;
    if (Result r = d.store->begin(); !r)
        return r;
    if (Result r = d.store->insertSnapshot(name.str(), idx, id); !r) {
        d.store->rollback();
        return r;
    }
    if (Result r = d.store->commit(); !r)
        return r;
    d.snaps.push_back(std::make_shared<detail::Snap>(&d, id, name.str(), idx));
    return {};
}

Result QRYPI::GetSnapshotByName(ContainerT<const ISnapshot>& out, const String& name) const {
    // Released before any check, so on failure out is always empty.
    out.Release();
    ClientCall c(m_client, "QRYPI::GetSnapshotByName");
    if (!c.ok())
        return c.result();
    Design& d = c.design();
    for (const auto& s : d.snaps)
        if (!s->removed && s->name == name.str()) {
            // The reference keeps the design alive through its shared pointer, whatever the client
            // does later.
            out = detail::containerOf<ISnapshot>(detail::Ref{m_client->design, s, s->selfIdx, c.session()});
            return {};
        }
    return fail(ErrorCode::NoSuchSnapshot, "The design " + d.name + " has no snapshot named " + name.str());
}

Result QRYPI::GetListSnapshots(ListT<SnapshotInfo>& out) const {
    ClientCall c(m_client, "QRYPI::GetListSnapshots");
    if (!c.ok())
        return c.result();
    // Emptied only after the checks pass, so a failed call leaves out as it was.
    out.RemoveAll();
    for (const auto& s : c.design().snaps)
        if (!s->removed)
            out.Add(SnapshotInfo{String(s->name), Index::FromValue(s->selfIdx)});
    return {};
}

// The copy is built in memory first from the source's committed view; the file then deletes the
// replaced target, inserts the new snapshot and fills its rows, all in one transaction. Memory is
// changed only after the commit.
Result QRYPI::CopySnapshot(const String& source, const String& target, bool replace) {
    ClientCall c(m_client, "QRYPI::CopySnapshot");
    if (!c.ok())
        return c.result();
    Design& d = c.design();
    if (d.readOnly)
        return fail(ErrorCode::ReadOnly, "The design " + d.name + " was opened read-only");
    if (!detail::checkText(target.str()))
        return fail(ErrorCode::BadName, "A snapshot needs a name without NUL characters");
    detail::Snap* src = d.findSnap(source.str());
    if (!src)
        return fail(ErrorCode::NoSuchSnapshot, "The design " + d.name + " has no snapshot named " + source.str());
    if (source.str() == target.str())
        return fail(ErrorCode::BadValue, "A snapshot cannot be copied onto itself");
    detail::Snap* old = d.findSnap(target.str());
    if (old && !replace)
        return fail(ErrorCode::DuplicateName, "A snapshot named " + target.str() + " exists already");
    // Busy snapshots are refused only as a target to replace; a busy source may still be copied
    // from its committed view.
    if (old && snapshotBusy(*old))
        return fail(ErrorCode::SnapshotBusy, "The snapshot " + target.str() + " is in use: it cannot be replaced");

    std::uint64_t idx = 0;
    if (Result r = d.newIndex(c.session(), eObjectSnapshot, idx); !r)
        return r;
    // Its id stays zero until the file assigns one by insertSnapshot.
    auto copy = std::make_shared<detail::Snap>(&d, 0, target.str(), idx);
    const std::vector<const detail::Rec*> view = src->committedView();
    copy->recs.reserve(view.size());
    for (const detail::Rec* r : view)
        copy->recs.emplace(r->idx, *r);

    detail::Store& st = *d.store;
    if (Result r = st.begin(); !r)
        return r;
    Result r;
    if (old)
        r = st.deleteSnapshot(old->id);
    std::int64_t id = 0;
    if (r)
        r = st.insertSnapshot(target.str(), idx, id);
    // With no open transaction the file rows equal the committed state, so they are copied inside
    // the file; otherwise each committed record, and its attributes when it has any, is written
    // from memory.
    if (r && src->txns.empty())
        r = st.copySnapshotRows(src->id, id);
    else if (r) {
        // The file lags behind memory while a transaction is open: write the committed images themselves.
        for (const detail::Rec* rec : view) {
            r = st.insertRecord(id, *rec);
            if (r && !rec->attrs.empty())
                r = st.replaceAttributes(id, *rec, false);
            if (!r)
                break;
        }
    }
    // Any failed write rolls back the whole transaction, so the replaced target keeps its rows in
    // the file.
    if (!r) {
        st.rollback();
        return r;
    }
    if (Result cr = st.commit(); !cr)
        return cr;
    copy->id = id;
    // Run after id and records are set, as the indexes are rebuilt from the copied records.
    copy->rebuildIndexes();
    if (old) {
        // Marked removed before it leaves the list, so anyone still holding the snapshot sees it
        // as removed.
        old->removed = true;
        d.snaps.erase(std::find_if(d.snaps.begin(), d.snaps.end(), [&](const auto& s) { return s.get() == old; }));
    }
    d.snaps.push_back(std::move(copy));
    return {};
}

Result QRYPI::RenameSnapshot(const String& from, const String& to) {
    ClientCall c(m_client, "QRYPI::RenameSnapshot");
    if (!c.ok())
        return c.result();
    Design& d = c.design();
    if (d.readOnly)
        return fail(ErrorCode::ReadOnly, "The design " + d.name + " was opened read-only");
    if (!detail::checkText(to.str()))
        return fail(ErrorCode::BadName, "A snapshot needs a name without NUL characters");
    detail::Snap* s = d.findSnap(from.str());
    if (!s)
        return fail(ErrorCode::NoSuchSnapshot, "The design " + d.name + " has no snapshot named " + from.str());
    // Renaming to the same name succeeds without touching the file, even when the snapshot is
    // busy.
    if (from.str() == to.str())
        return {};
    if (d.findSnap(to.str()))
        return fail(ErrorCode::DuplicateName, "A snapshot named " + to.str() + " exists already");
    if (snapshotBusy(*s))
        return fail(ErrorCode::SnapshotBusy, "The snapshot " + from.str() + " is in use: it cannot be renamed");
    if (Result r = d.store->begin(); !r)
        return r;
    if (Result r = d.store->renameSnapshot(s->id, to.str()); !r) {
        d.store->rollback();
        return r;
    }
    if (Result r = d.store->commit(); !r)
        return r;
    // Memory takes the new name only after the commit succeeded.
    s->name = to.str();
    return {};
}

Result QRYPI::RemoveSnapshot(const String& name) {
    ClientCall c(m_client, "QRYPI::RemoveSnapshot");
    if (!c.ok())
        return c.result();
    Design& d = c.design();
    if (d.readOnly)
        return fail(ErrorCode::ReadOnly, "The design " + d.name + " was opened read-only");
    detail::Snap* s = d.findSnap(name.str());
    if (!s)
        return fail(ErrorCode::NoSuchSnapshot, "The design " + d.name + " has no snapshot named " + name.str());
    if (snapshotBusy(*s))
        return fail(ErrorCode::SnapshotBusy, "The snapshot " + name.str() + " is in use: it cannot be removed");
    if (Result r = d.store->begin(); !r)
        return r;
    if (Result r = d.store->deleteSnapshot(s->id); !r) {
        d.store->rollback();
        return r;
    }
    if (Result r = d.store->commit(); !r)
        return r;
    // Besides being marked removed, the snapshot's contents are cleared, so any holder left with
    // it finds it empty.
    s->removed = true;
    s->recs.clear();
    s->children.clear();
    s->backRefs.clear();
    s->occurrences.clear();
    s->unstored.clear();
    d.snaps.erase(std::find_if(d.snaps.begin(), d.snaps.end(), [&](const auto& p) { return p.get() == s; }));
    return {};
}

// --- broadcasts ---

Result QRYPI::AddBroadcastObserver(BroadcastObserver* observer, int source) {
    ClientCall c(m_client, "QRYPI::AddBroadcastObserver");
    if (!c.ok())
        return c.result();
    // A null observer is refused before anything is registered.
    if (!observer)
        return fail(ErrorCode::BadValue, "A broadcast observer cannot be null");
    return c.design().events().addBroadcastObserver(observer, source, c.session());
}

Result QRYPI::RemoveBroadcastObserver(BroadcastObserver* observer, int source) {
    std::shared_ptr<detail::Notifier> notifier;
    {
        // ClientCall sits in its own scope so the design lock is released before waitForRemoved
        // below.
        ClientCall c(m_client, "QRYPI::RemoveBroadcastObserver");
        if (!c.ok())
            return c.result();
        notifier = c.design().notifier;
        // A design without a notifier has never had an observer, so there is nothing to remove.
        if (!notifier)
            return fail(ErrorCode::ObserverNotRegistered, "No observer was ever registered on the design");
        if (Result r = notifier->removeBroadcastObserver(observer, source, c.session()); !r)
            return r;
    }
    notifier->waitForRemoved();
    return {};
}

Result QRYPI::SendBroadcast(int source, const String& text) {
    ClientCall c(m_client, "QRYPI::SendBroadcast");
    if (!c.ok())
        return c.result();
    // Without a notifier nobody listens, and the broadcast is dropped while the call still
    // succeeds.
    if (c.design().notifier)
        c.design().notifier->broadcast(source, c.session(), text);
    return {};
}

Result QRYPI::SendBroadcast(int source, int value1, int value2, const String& text) {
    ClientCall c(m_client, "QRYPI::SendBroadcast");
    if (!c.ok())
        return c.result();
    // Like the text-only broadcast: with no notifier this succeeds and nothing is sent.
    if (c.design().notifier)
        c.design().notifier->broadcast(source, c.session(), value1, value2, text);
    return {};
}

} // namespace Quarry

#pragma once

// The client entry of the design database. A design lives in one file (or, for tests, in memory); the host
// creates or opens it with CreateQRY / OpenQRY, which also gives the host a session. Other clients of the same
// process attach to the open design by its name as sub-clients (AttachSubClient), each with a session of its
// own: sessions share the records and see each other's locks. Detaching rolls back the session's open
// transactions and releases its locks; closing the design does so for every session.
//
// A design file is written by one design at a time, in one process: opening it for writing while another
// process (or a standalone design of this one) writes it fails with ErrorCode::FileInUse. Other processes may
// open it read-only meanwhile; they read what was committed when they opened it and hear no events of this one.

#include "platform/quarry/QuarryContainers.h"
#include "platform/quarry/QuarryExport.h"
#include "platform/quarry/QuarryRecords.h"
#include "platform/quarry/QuarryValues.h"

#include <memory>

namespace Quarry {

class BroadcastObserver;

namespace detail {
class Client;
}

class NOL_QUARRY_API QRYPI {
public:
    QRYPI();
    ~QRYPI();
    QRYPI(const QRYPI&) = delete;
    QRYPI& operator=(const QRYPI&) = delete;
    QRYPI(QRYPI&& other) noexcept;
    QRYPI& operator=(QRYPI&& other) noexcept;

    // Makes a new design (data.create is implied): at data.location, which must not exist, or in memory when
    // the location is empty. data.databaseName names it.
    Result CreateQRY(const ProjectData& data);
    // Opens the design file at data.location (or the one design file in that folder). A file that is not a
    // design database, is damaged or was written by a newer format version is refused and left untouched.
    Result OpenQRY(const ProjectData& data);
    // Closes the design this client created or opened.
    Result CloseQRY();
    // Succeeds when a design of that name is open in this process.
    Result IsOpenQRY(const String& databaseName) const;

    Result AttachSubClient(const String& databaseName, const String& clientName);
    Result DetachSubClient();
    bool IsAttached() const;

    // The design's global index and this session's id.
    Result GetInfoQRY(ProjectData& out) const;
    Result GetSubClientInfo(SubClientInfo& out) const;
    // Kept per session; it changes nothing else.
    Result SetAPIMode(int mode);
    Result GetAPIMode(int& mode) const;

    Result CreateSnapshot(const String& name);
    Result GetSnapshotByName(ContainerT<const ISnapshot>& out, const String& name) const;
    // Every snapshot, in the order they were made.
    Result GetListSnapshots(ListT<SnapshotInfo>& out) const;
    // Copies what is committed in the source; with replace set an existing target is replaced, otherwise an
    // existing target fails the call. Records keep their indices in the copy.
    Result CopySnapshot(const String& source, const String& target, bool replace);
    // Both fail while a transaction or a lock is open on the snapshot.
    Result RenameSnapshot(const String& from, const String& to);
    Result RemoveSnapshot(const String& name);

    // Broadcasts (QuarryEvents.h): the observer hears what any client of this design sends on `source`, on the
    // design's event thread, until it is removed or this client detaches. It stays owned by the caller.
    // Registering it twice for one source fails with ErrorCode::ObserverRegistered.
    Result AddBroadcastObserver(BroadcastObserver* observer, int source);
    // Waits for a callback in progress on the observer to return; afterwards it is not called again for that
    // source. Fails with ErrorCode::ObserverNotRegistered when this client has not registered it for `source`.
    Result RemoveBroadcastObserver(BroadcastObserver* observer, int source);
    // Sends to every broadcast observer of `source` on this design, this client's own included.
    Result SendBroadcast(int source, const String& text);
    Result SendBroadcast(int source, int value1, int value2, const String& text);

private:
    std::shared_ptr<detail::Client> m_client;
};

} // namespace Quarry

#pragma once

// The client entry of the design database. A design lives in one file (or, for tests, in memory); the host
// creates or opens it with CreateQRY / OpenQRY, which also gives the host a session. Other clients of the same
// process attach to the open design by its name as sub-clients (AttachSubClient), each with a session of its
// own: sessions share the records and see each other's locks. Detaching rolls back the session's open
// transactions and releases its locks; closing the design does so for every session.

#include "platform/quarry/QuarryContainers.h"
#include "platform/quarry/QuarryRecords.h"
#include "platform/quarry/QuarryValues.h"

#include <memory>

namespace Quarry {

namespace detail {
class Client;
}

class QRYPI {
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

private:
    std::shared_ptr<detail::Client> m_client;
};

} // namespace Quarry

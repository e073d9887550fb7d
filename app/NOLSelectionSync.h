#pragma once

// The project's selection cross-probing channel: the grids put the design objects they select into it, under the
// hierarchy path they are seen by, and broadcast them on the database toolkit's selection bus with their source tag
// ("NOL" the editor's grids, "NOLVIEWER" the viewer's, "NOLPUSH" the engine's own changes; the host's is "SkR").
// Its listener on the same bus hands the selections of other tools to the viewer document. One per open project.
//
// The toolkit delivers synchronously, to this channel's own listener too: a receiver recognises its own echo by
// isLastSource while the broadcast is under way.

#include "app/NOLExport.h"
#include "platform/quarry/QRYPI.h"
#include "platform/quarry/QuarryContainers.h"
#include "platform/quarry/QuarryValues.h"

#include <map>
#include <set>
#include <string>

namespace QuarrieToolkit {
class SelectionListener;
}

namespace NOL::NOLAPP {

class CNOLApp;

class NOL_ENGINE_API CNOLSelectionSync {
public:
    using IndexList = Quarry::ListT<Quarry::Index>;
    // Paths in element order, a path that is the prefix of another first.
    using Selection = std::map<IndexList, std::set<Quarry::Index>>;

    // Broadcaster and listener are built on the client's bus; the snapshot resolves the host's indexes.
    CNOLSelectionSync(const Quarry::QRYPI& client, const Quarry::ContainerT<const Quarry::ISnapshot>& snapshot,
                      CNOLApp* application);
    ~CNOLSelectionSync();
    CNOLSelectionSync(const CNOLSelectionSync&) = delete;
    CNOLSelectionSync& operator=(const CNOLSelectionSync&) = delete;

    // Kind 0 empties the selection; 1 adds the objects under the path; 2 removes them (false when the path has no
    // entry). Other kinds do nothing. True otherwise.
    bool changeSelection(int kind, const IndexList& path, const IndexList& objects);
    // Sends the selection with the tag; false while cross-probing is off. A path whose object set is empty sends
    // nothing. A broadcast made while one is being delivered is not sent again.
    bool broadcast(const std::string& tag);
    // Publishes the one object under the path with "NOLPUSH", the grids' executors deaf meanwhile; false for the
    // empty index.
    bool broadcastPush(const IndexList& path, const Quarry::Index& index);
    // Publishes the empty object with "NOLPUSH" (a document went away).
    bool broadcastClear();

    void setActive(bool active);
    bool isActive() const;
    void setCrossProbing(bool on);
    bool isCrossProbing() const;
    bool isBroadcasting() const;
    // A broadcast with that tag is under way: a receiver hears its own echo.
    bool isLastSource(const std::string& tag) const;

    // The host's indexes as the engine knows them, appended to out: a sheet group stands for its owner, a host net
    // for its database net, anything else for itself. Throws NOLDATALAYER::CNOLLoadException (316) when the
    // snapshot, a group or its owner cannot be read.
    void resolveIndexes(const IndexList& hostIndexes, IndexList& out) const;

    const Selection& getSelection() const;

private:
    class Impl;
    Impl* m_impl;
};

} // namespace NOL::NOLAPP

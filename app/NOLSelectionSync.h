#pragma once

// The project's selection cross-probing channel: the grids put the design objects they select into it, under the
// hierarchy path they are seen by, and broadcast them with their source tag ("NOL" the editor's grids, "NOLVIEWER"
// the viewer's, "NOLPUSH" the engine's own changes). One per open project.
//
// This is the channel's grid side only: it keeps the selection to publish and every call it was given, in order,
// and marks a broadcast as under way while it is delivered; the toolkit's broadcaster and listener join it later.

#include "app/NOLExport.h"
#include "platform/quarry/QuarryValues.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace NOL::NOLAPP {

class CNOLApp;

class NOL_ENGINE_API CNOLSelectionSync {
public:
    using IndexList = Quarry::ListT<Quarry::Index>;
    // Paths in element order, a path that is the prefix of another first.
    using Selection = std::map<IndexList, std::set<Quarry::Index>>;

    // One call of changeSelection or broadcast, as it was given.
    struct SCall {
        enum enumKind { CHANGE = 0, BROADCAST = 1 };
        enumKind call = CHANGE;
        int kind = 0;
        IndexList path;
        IndexList objects;
        std::string tag;
    };

    // What a broadcast reaches while it is delivered: the channel's own listener and its sinks.
    using Receiver = std::function<void(const Selection& selection, const std::string& tag)>;

    explicit CNOLSelectionSync(CNOLApp* application);
    ~CNOLSelectionSync();
    CNOLSelectionSync(const CNOLSelectionSync&) = delete;
    CNOLSelectionSync& operator=(const CNOLSelectionSync&) = delete;

    // Kind 0 empties the selection; 1 adds the objects under the path; 2 removes them (false when the path has no
    // entry). Other kinds do nothing. True otherwise.
    bool changeSelection(int kind, const IndexList& path, const IndexList& objects);
    // Delivers the selection with the tag; false while cross-probing is off. A broadcast made while one is being
    // delivered is recorded but not delivered again.
    bool broadcast(const std::string& tag);
    // Publishes an empty selection with "NOLPUSH" (a document went away).
    bool broadcastClear();

    void setActive(bool active);
    bool isActive() const;
    void setCrossProbing(bool on);
    bool isCrossProbing() const;
    bool isBroadcasting() const;
    // A broadcast with that tag is under way: a receiver hears its own echo.
    bool isLastSource(const std::string& tag) const;

    const Selection& getSelection() const;
    // Every changeSelection and broadcast call, in order.
    const std::vector<SCall>& getCalls() const;
    void clearCalls();
    void setReceiver(Receiver receiver);

private:
    class Impl;
    Impl* m_impl;
};

} // namespace NOL::NOLAPP

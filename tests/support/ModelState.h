#pragma once

#include "datastore/NOLData.h"

#include <map>
#include <string>

namespace NOL::TEST {

// The model as a provider holds it: every object not deleted, keyed by identity, with its name, parent, editor,
// lock, connections, kind-dependent state and block-level attributes. Edit states are left out: undo marks what it
// touches modified.
using ModelState = std::map<std::string, std::string>;
ModelState modelOf(const NOLDATALAYER::CNOLData& data);
// The entries of two states that differ, one line each ("key: actual | expected"); empty when they are equal.
std::string differences(const ModelState& actual, const ModelState& expected);
// The differences of a client's state from a fresh load of TOP, as another client sees it, without what the two read
// apart by design: the definitions the client imported or kept that no instance on TOP uses (a fresh load reads
// none), with their pins and the links to them, and the bus records (they come from the project's description).
std::string differencesFromFreshLoad(ModelState client, const ModelState& fresh);

} // namespace NOL::TEST

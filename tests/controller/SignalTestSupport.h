#pragma once

#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnObj.h"
#include "tests/support/ControllerFixture.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace NOL::TEST {

// The output lines without their path fields: the indices of new objects are not known beforehand.
inline std::vector<std::string> textsOf(const std::vector<std::string>& lines) {
    std::vector<std::string> texts;
    for (const std::string& line : lines)
        texts.push_back(line.substr(0, line.find("<!#!>")));
    return texts;
}

// The block's connected object of that kind and name, or null.
inline NOLDATALAYER::CNOLDsgnObj* connectedNamed(LoadFixture& fixture, const std::string& name,
                                                 const NOLDATALAYER::CNOLObjectType& kind,
                                                 const std::string& block = "TOP") {
    return NOLCTRL::CNOLController::Impl::findConnectedByName(&fixture.data, fixture.loaded(block), name, kind);
}

// The names of the nets connected to the bus, sorted.
inline std::vector<std::string> memberNetsOf(const NOLDATALAYER::CNOLDsgnObj* bus) {
    std::vector<std::string> names;
    NOLDATALAYER::CNOLDsgnObjIters range;
    bus->getConnect(range, NOLDATALAYER::CNOLDsgnNet::isType);
    for (auto it = range.first; it != range.last; ++it)
        names.push_back((*it)->getName());
    std::sort(names.begin(), names.end());
    return names;
}

// The names of the live objects of that kind connected to the object (none for null), sorted.
inline std::vector<std::string> liveNamesOf(const NOLDATALAYER::CNOLDsgnObj* object,
                                            const NOLDATALAYER::CNOLObjectType& kind) {
    std::vector<std::string> names;
    NOLDATALAYER::CNOLDsgnObjIters range;
    if (object)
        object->getConnect(range, kind);
    for (auto it = range.first; it != range.last; ++it)
        if ((*it)->getStateEdit() != NOLDATALAYER::CNOLDsgnObj::EDIT_DELETED)
            names.push_back((*it)->getName());
    std::sort(names.begin(), names.end());
    return names;
}

// The test project's bus contents with more entries.
inline std::map<std::string, std::string> contentsWith(const std::map<std::string, std::string>& more) {
    std::map<std::string, std::string> contents = TestProject::busContents();
    contents.insert(more.begin(), more.end());
    return contents;
}

} // namespace NOL::TEST

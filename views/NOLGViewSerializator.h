#pragma once

// The layout writer and reader of a grid view. The view walks its heads and hands each one to a writer: first the
// database indexes of the head's component path (one empty index when it has none), then one begin operation that
// names the head's object, then the head itself. A reader takes the same calls from whoever reads a stored layout
// back, with the head's stored state in place of the head. The file format belongs to the writer and the caller.

#include "platform/quarry/QuarryValues.h"
#include "views/NOLViewBase.h"

#include <cstdint>
#include <string>

namespace NOL::NOLVIEWS {

class CNOLGViewCell;

class CNOLGViewSerializator : public CNOLViewSerializator {
public:
    virtual ~CNOLGViewSerializator() = default;

    virtual void addPathIndex(const Quarry::Index& index) = 0;
    virtual void beginObjectElement(const Quarry::Index& index) = 0;
    virtual void setElement(const CNOLGViewCell& head) = 0;
    // Head type 1 is the signal axis, 2 the instance axis.
    virtual void beginAttributeElement(const std::string& name, int headType) = 0;
    virtual void beginGlobalNetElement(const std::string& name) = 0;
    virtual void beginDiffPairElement(const std::string& name) = 0;
};

// The stored state of one head as read back.
struct SNOLGViewElement {
    bool hidden = false;
    bool expanded = false;
    std::int32_t order = 0;
    std::int32_t expandChildType = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// A reader takes the stored state through applyElement; the head a writer is given has no meaning to it.
class CNOLGViewDeserializator : public CNOLGViewSerializator {
public:
    CNOLGViewDeserializator() = default;
    CNOLGViewDeserializator(const CNOLGViewDeserializator&) = default;
    CNOLGViewDeserializator& operator=(const CNOLGViewDeserializator&) = default;

    virtual void applyElement(const SNOLGViewElement& element) = 0;

private:
    void setElement(const CNOLGViewCell&) override {}
};

} // namespace NOL::NOLVIEWS

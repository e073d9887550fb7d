#pragma once

#include "platform/quarry/QuarryValues.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewSerializator.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace NOL::TEST {

// One head as a layout writer got it: its path indexes, the begin operation's key, its state.
struct StoredHead {
    enum Kind { OBJECT, ATTRIBUTE, GLOBAL_NET, DIFF_PAIR };
    std::vector<Quarry::Index> path;
    Kind kind = OBJECT;
    Quarry::Index index;
    std::string name;
    int headType = 0;
    NOLVIEWS::SNOLGViewElement state;
};

inline NOLVIEWS::SNOLGViewElement stateOf(const NOLVIEWS::CNOLGViewCell& head) {
    NOLVIEWS::SNOLGGraphCell graph;
    head.getGraphAttr(graph);
    return NOLVIEWS::SNOLGViewElement{head.isHide(), head.isExpanded(), head.getOrder(), head.getExpandChildType(),
                                      graph.m_width, graph.m_height};
}

// A layout writer that keeps every head it is given; it asks to stop after the given number of heads (0: never).
class LayoutRecorder : public NOLVIEWS::CNOLGViewSerializator {
public:
    explicit LayoutRecorder(std::size_t stopAfter = 0) : m_stopAfter(stopAfter) {}

    void addPathIndex(const Quarry::Index& index) override { m_next.path.push_back(index); }
    void beginObjectElement(const Quarry::Index& index) override {
        m_next.kind = StoredHead::OBJECT;
        m_next.index = index;
    }
    void beginAttributeElement(const std::string& name, int headType) override {
        m_next.kind = StoredHead::ATTRIBUTE;
        m_next.name = name;
        m_next.headType = headType;
    }
    void beginGlobalNetElement(const std::string& name) override {
        m_next.kind = StoredHead::GLOBAL_NET;
        m_next.name = name;
    }
    void beginDiffPairElement(const std::string& name) override {
        m_next.kind = StoredHead::DIFF_PAIR;
        m_next.name = name;
    }
    void setElement(const NOLVIEWS::CNOLGViewCell& head) override {
        m_next.state = stateOf(head);
        stored.push_back(m_next);
        m_next = StoredHead();
        if (stored.size() == m_stopAfter)
            m_abort = true;
    }

    std::vector<StoredHead> stored;

private:
    std::size_t m_stopAfter;
    StoredHead m_next;
};

// What a stored layout gives back to a reader: each head's path indexes, its begin operation, then its state.
inline void replayLayout(const std::vector<StoredHead>& heads, NOLVIEWS::CNOLGViewDeserializator& reader) {
    for (const StoredHead& head : heads) {
        for (const Quarry::Index& index : head.path)
            reader.addPathIndex(index);
        switch (head.kind) {
        case StoredHead::OBJECT:
            reader.beginObjectElement(head.index);
            break;
        case StoredHead::ATTRIBUTE:
            reader.beginAttributeElement(head.name, head.headType);
            break;
        case StoredHead::GLOBAL_NET:
            reader.beginGlobalNetElement(head.name);
            break;
        case StoredHead::DIFF_PAIR:
            reader.beginDiffPairElement(head.name);
            break;
        }
        reader.applyElement(head.state);
    }
}

using IndexNamer = std::function<std::string(const Quarry::Index&)>;

// "X1/M1 object U7 | hidden 0 expanded 1 ...": the path's names joined by '/', then the key and the state.
inline std::string describe(const StoredHead& head, const IndexNamer& nameOf) {
    std::ostringstream out;
    for (std::size_t i = 0; i < head.path.size(); ++i)
        out << (i ? "/" : "") << nameOf(head.path[i]);
    static const char* const kinds[] = {"object ", "attribute ", "global ", "pair "};
    out << " " << kinds[head.kind] << (head.kind == StoredHead::OBJECT ? nameOf(head.index) : head.name);
    if (head.kind == StoredHead::ATTRIBUTE)
        out << " (" << head.headType << ")";
    const NOLVIEWS::SNOLGViewElement& s = head.state;
    out << " | hidden " << s.hidden << " expanded " << s.expanded << " order " << s.order << " child type "
        << s.expandChildType << " width " << s.width << " height " << s.height;
    return out.str();
}

// Every head described, sorted.
inline std::vector<std::string> describeAll(const std::vector<StoredHead>& heads, const IndexNamer& nameOf) {
    std::vector<std::string> out;
    for (const StoredHead& head : heads)
        out.push_back(describe(head, nameOf));
    std::sort(out.begin(), out.end());
    return out;
}

// Gives every head of the view a state of its own, in ascending ID order: an order, width, height and expand child
// type each; every third hidden, every second expanded where it can be. A fresh view of the same design reaches the
// same states by the same steps, as a layout reader hides and expands but never shows or collapses. The seed tells
// two arrangements apart.
inline void arrangeHeads(NOLVIEWS::CNOLGView& view, int seed) {
    int i = 0;
    for (const auto& [id, item] : view.getItems()) {
        auto* head = static_cast<NOLVIEWS::CNOLGViewCell*>(item);
        if ((i + seed) % 3 == 0)
            head->Hide();
        if ((i + seed) % 2 == 0)
            head->Expand(false);
        head->setOrder(500 * (seed + 1) - i);
        head->setExpandChildType((i + seed) % 6);
        NOLVIEWS::SNOLGGraphCell graph;
        head->getGraphAttr(graph);
        graph.m_width = 30 + i + seed;
        graph.m_height = 18 + (i + seed) % 7;
        head->setGraphAttr(graph);
        ++i;
    }
}

} // namespace NOL::TEST

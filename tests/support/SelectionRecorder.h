#pragma once

// Another tool on a design's selection bus: keeps every selection it hears, with its tag, and may act while it is
// told (the toolkit delivers synchronously, within the sender's Select).

#include "platform/host/SelectionToolkit.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace NOL::TEST {

class SelectionRecorder : public QuarrieToolkit::SelectionListener::sink_i {
public:
    struct SHeard {
        std::string tag;
        QuarrieToolkit::SelectionT selection;
    };

    explicit SelectionRecorder(const Quarry::QRYPI& client) : m_listener(client) { m_listener.AddSink(this); }

    void OnSelect(const QuarrieToolkit::SelectionT& selection, const std::string& tag) override {
        heard.push_back(SHeard{tag, selection});
        if (onSelect)
            onSelect(selection, tag);
    }

    std::vector<std::string> tags() const {
        std::vector<std::string> out;
        for (const SHeard& one : heard)
            out.push_back(one.tag);
        return out;
    }

    std::vector<SHeard> heard;
    std::function<void(const QuarrieToolkit::SelectionT&, const std::string&)> onSelect;

private:
    QuarrieToolkit::SelectionListener m_listener;
};

} // namespace NOL::TEST

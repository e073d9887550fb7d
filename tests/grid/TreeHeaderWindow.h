#pragma once

// A plain table whose columns form a two-level tree, with the column header row in place of its sorting header, in a
// top-level window of the system (headless natively, Win32 under Wine): columns 1 > 11, 12 and 2, coloured in the
// header row, column 1 expanded; a source logs the columns it is asked to fit.

#include "TableWindow.h"

#include "grid/MulticolorHorizontalHeader.h"
#include "gui/NativeWindow.h"
#include "platform/ngrid/core/Controller.h"

#include <vector>

namespace NOLGridTest {

constexpr COLORREF kParentColour = 0x2080C0;
constexpr COLORREF kChildColour = 0x40A060;

class CColumnTree : public NGrid::IPropertySource {
public:
    std::vector<int> fitted;

    bool getProperty(NGrid::KController&, int code, const NGrid::TVariant& argument, NGrid::TVariant& result) override {
        if (code == 19) {
            const int parent = argument.get<int>();
            result = parent == NGrid::kHeaderHandle || parent == 1 ? 2u : 0u;
            return true;
        }
        if (code == 20) {
            const NGrid::SChildRef& child = argument.get<NGrid::SChildRef>();
            if (child.index > 1)
                return false;
            result = child.parent == 1 ? 11 + static_cast<int>(child.index) : 1 + static_cast<int>(child.index);
            return true;
        }
        if (code == 13) {
            result = argument.get<int>() == 1;
            return true;
        }
        if (code == 79) {
            const NGrid::SCellId& cell = argument.get<NGrid::SCellId>();
            if (cell.row != NGrid::kHeaderHandle || cell.col == NGrid::kHeaderHandle)
                return false;
            result = NGrid::TBrush(NGrid::TRgbColor::fromBgr(cell.col == 1 ? kParentColour : kChildColour));
            return true;
        }
        return false;
    }
    bool setProperty(NGrid::KController&, int code, const NGrid::TVariant&, const NGrid::TVariant& value) override {
        if (code == 133)
            fitted.push_back(value.get<int>());
        return false;
    }
    bool provides(NGrid::KController&, int code) override {
        return code == 13 || code == 19 || code == 20 || code == 79 || code == 133;
    }
};

// The plain table with the column header row in place of its sorting header, painting over the standard cells.
class CTreeColumnTable : public CRecordingTable {
public:
    explicit CTreeColumnTable(HWND parent) : CRecordingTable(parent), header(&getEngine(), this) {
        NGrid::KController& e = getEngine();
        e.unregisterSource(static_cast<NGrid::KHeaderProvider*>(this));
        e.registerSource(&tree);
        e.registerSource(&header);
        header.setHeaderHandle(NGrid::kHeaderHandle);
        header.expand(1, false);
        e.moveSourceToFront(128, &header);
        e.moveSourceToFront(140, &header);
        e.moveSourceToFront(140, static_cast<NGrid::KStandardRenderers*>(this));
        e.moveSourceToFront(79, &tree);
    }

    CColumnTree tree;
    NOL::NOLNGrid::KMulticolorHorizontalHeader header;
};

// The table shown; mouse messages posted to its column header strip.
class CTreeHeaderWindow {
public:
    CTreeHeaderWindow() { w.showAndPump(); }

    void post(UINT message, WPARAM keys, int x, int y) {
        lt::gui::native::postMessage(w.viewport(NGrid::NViewport::columnHeader), message, keys, pointParam(x, y));
    }
    unsigned width(int column) { return w.engine().property(26, column).get<unsigned>(); }

    CTableWindow<CTreeColumnTable> w;
};

} // namespace NOLGridTest

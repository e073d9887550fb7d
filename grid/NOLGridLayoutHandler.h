#pragma once

// The property source that tells the grid engine what the connectivity grid looks like: the tree of row and column
// heads (children, expansion, the pin check box, hidden heads) and every cell's text, tooltip, font, colours,
// alignment and picture, all read through the grid adapter and its one-cell cache. It changes nothing in the model;
// it also paints the picture of a matrix cell whose text is "+".
//
// Engine handles are the view's head IDs, unique over rows and columns, so rows and columns are answered alike.
// Without an adapter the child counts are 0 and no cell code is answered; a missing head or cell is not answered,
// so the engine falls back to the next source or its default.
//
// The orders read the head trees directly (AxisTree.h) from the head pointers the walk reaches, with the answers the
// property codes give. A row walk begins with the header's row count, which validates every top-level row
// (checkRowsForFilterRow); the rows it then reads are not validated a second time until the walk ends.

#include "platform/ngrid/core/AxisTree.h"
#include "platform/ngrid/core/PropertySource.h"

#include <vector>

namespace NOL::NOLVIEWS {
class CNOLGView;
class CNOLGViewCell;
} // namespace NOL::NOLVIEWS

namespace NOL::GRIDCTRL {

class CNOLGridAdapter;

class CNOLGridLayoutHandler : public NGrid::IPropertySource, public NGrid::IAxisTree {
public:
    explicit CNOLGridLayoutHandler(CNOLGridAdapter* adapter = nullptr);
    CNOLGridLayoutHandler(const CNOLGridLayoutHandler&) = delete;
    CNOLGridLayoutHandler& operator=(const CNOLGridLayoutHandler&) = delete;

    bool getProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     NGrid::TVariant& result) override;
    // Paints "+" cells on 140; always false, so that the other sources hear the code too.
    bool setProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     const NGrid::TVariant& value) override;
    bool provides(NGrid::KController& engine, int code) override;
    ~CNOLGridLayoutHandler() override;

    bool axisChildCount(bool rows, int handle, unsigned& count) override;
    bool axisChild(bool rows, int parent, unsigned index, NGrid::IAxisTree::SNode& node) override;
    bool axisChildren(bool rows, int parent, unsigned count, std::vector<NGrid::IAxisTree::SNode>& nodes) override;
    void axisWalkEnded(bool rows) override;

    // Binds the adapter (not owned) and its view; null unbinds both.
    void setAdapter(CNOLGridAdapter* adapter);
    CNOLGridAdapter* getAdapter() const { return m_adapter; }

private:
    bool headProperty(int code, const NGrid::TVariant& argument, NGrid::TVariant& result) const;
    bool childCount(bool rows, const NGrid::TVariant& argument, NGrid::TVariant& result) const;
    bool childHandle(bool rows, const NGrid::TVariant& argument, NGrid::TVariant& result) const;
    bool cellProperty(NGrid::KController& engine, int code, const NGrid::SCellId& cell, NGrid::TVariant& result);
    bool tooltip(NGrid::KController& engine, const NGrid::SCellId& cell, NGrid::TVariant& result);
    void paintPlus(NGrid::KController& engine, const NGrid::SRenderData& render);

    CNOLGridAdapter* m_adapter = nullptr;
    NOLVIEWS::CNOLGView* m_view = nullptr;
    // The top-level rows of the row walk under way, validated by its header count; null between walks.
    const std::vector<NOLVIEWS::CNOLGViewCell*>* m_checkedRows = nullptr;
    // The children of a parent being read ahead.
    std::vector<const NOLVIEWS::CNOLGViewCell*> m_heads;
};

} // namespace NOL::GRIDCTRL

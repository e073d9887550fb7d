#pragma once

// A headless grid with trees of rows and columns and one tree header under test: a source that answers the tree, the
// style and the content codes per item or cell from tables the test fills, a selection of columns and rows, and a log
// of the sets the header makes through the engine, written as "code(argument,value)".

#include "grid/MulticolorHorizontalHeader.h"
#include "grid/TreeVerticalHeader.h"
#include "platform/ngrid/core/Geometry.h"
#include "platform/ngrid/core/HeadlessGrid.h"
#include "platform/ngrid/core/Order.h"
#include "platform/ngrid/core/Sizes.h"
#include "platform/ngrid/core/StandardLayers.h"
#include "tests/platform/ngrid/core/GridFixture.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace NOLGridTest {

// Children per parent (-2: the top level) for rows and columns; every other answer from a table of (code, argument).
class CTreeSource : public NGrid::IPropertySource {
public:
    std::map<int, std::vector<int>> rowChildren;
    std::map<int, std::vector<int>> columnChildren;
    struct SAnswer {
        int code;
        NGrid::TVariant argument;
        NGrid::TVariant answer;
    };
    std::vector<SAnswer> answers;
    NGridTest::CRecordingSelection selection;

    void set(int code, const NGrid::TVariant& argument, const NGrid::TVariant& answer) {
        for (SAnswer& a : answers)
            if (a.code == code && a.argument == argument) {
                a.answer = answer;
                return;
            }
        answers.push_back({code, argument, answer});
    }

    bool getProperty(NGrid::KController&, int code, const NGrid::TVariant& argument, NGrid::TVariant& result) override {
        const bool rows = code == 3 || code == 9 || code == 10;
        const std::map<int, std::vector<int>>& tree = rows ? rowChildren : columnChildren;
        const auto childrenOf = [&](int parent) {
            const auto it = tree.find(parent);
            return it == tree.end() ? std::vector<int>() : it->second;
        };
        for (const SAnswer& a : answers)
            if (a.code == code && a.argument == argument) {
                result = a.answer;
                return true;
            }
        switch (code) {
        case 3:
        case 13:
            result = !childrenOf(argument.get<int>()).empty();
            return true;
        case 9:
        case 19:
            result = static_cast<unsigned>(childrenOf(argument.get<int>()).size());
            return true;
        case 10:
        case 20: {
            const NGrid::SChildRef& child = argument.get<NGrid::SChildRef>();
            const std::vector<int> children = childrenOf(child.parent);
            if (child.index >= children.size())
                return false;
            result = children[child.index];
            return true;
        }
        case 61:
            result = static_cast<NGrid::ISelection*>(&selection);
            return true;
        default:
            return false;
        }
    }
    bool provides(NGrid::KController&, int code) override {
        return code != 1 && code != 11 && code != 128 && code != 131 && code != 140 && code != 99;
    }
};

// Logs the sets of the codes a header makes through the engine, consuming none. Registered last, it hears them first.
class CHeaderLog : public NGrid::IPropertySource {
public:
    std::vector<std::string> sets;

    bool setProperty(NGrid::KController&, int code, const NGrid::TVariant& argument,
                     const NGrid::TVariant& value) override {
        sets.push_back(std::to_string(code) + "(" + text(argument) + "," + text(value) + ")");
        return false;
    }
    bool provides(NGrid::KController&, int code) override { return logged().count(code) != 0; }
    std::string all() const {
        std::string out;
        for (const std::string& set : sets)
            out += (out.empty() ? "" : " ") + set;
        return out;
    }

    static const std::set<int>& logged() {
        static const std::set<int> codes{25,  26,  32,  75,  108, 117, 118, 119, 120, 121,
                                         122, 126, 133, 134, 138, 141, 142, 143, 144};
        return codes;
    }

private:
    static std::string text(const NGrid::TVariant& v) {
        if (v.isEmpty())
            return "-";
        if (const bool* b = v.getIf<bool>())
            return *b ? "true" : "false";
        if (const int* i = v.getIf<int>())
            return std::to_string(*i);
        if (const unsigned* u = v.getIf<unsigned>())
            return std::to_string(*u);
        if (const NGrid::SCellId* cell = v.getIf<NGrid::SCellId>())
            return "(" + std::to_string(cell->row) + ";" + std::to_string(cell->col) + ")";
        if (NGrid::IPropertySource* const* source = v.getIf<NGrid::IPropertySource*>())
            return *source ? "header" : "none";
        if (const NGrid::TCellsPtr* cells = v.getIf<NGrid::TCellsPtr>())
            return *cells ? "some" : "all";
        return "?";
    }
};

// The grid: the header row 60 high and the header column 80 wide, rows 20 high and columns 40 wide unless a test
// sizes them, in a 400 x 300 client (the column header strip 320 wide, the row header strip 240 high).
class CTreeHeaderGrid {
public:
    static constexpr int kHeaderRowHeight = 60;
    static constexpr int kHeaderColumnWidth = 80;

    explicit CTreeHeaderGrid(bool columns) : grid(lt::gui::CSize(400, 300)) {
        NGrid::KController& e = grid.engine();
        if (columns)
            header = std::make_unique<NOL::NOLNGrid::KMulticolorHorizontalHeader>(&e, nullptr);
        else
            header = std::make_unique<NOL::NOLNGrid::KTreeVerticalHeader>(&e, nullptr);
        for (NGrid::IPropertySource* source : std::initializer_list<NGrid::IPropertySource*>{
                 &layers, &rowOrder, &colOrder, &sizes, header.get(), &tree, &log})
            e.registerSource(source);
        sizes.setRowHeight(NGrid::kHeaderHandle, kHeaderRowHeight);
        sizes.setColWidth(NGrid::kHeaderHandle, kHeaderColumnWidth);
        sizes.setDefaultRowHeight(20);
        sizes.setDefaultColWidth(40);
    }

    void recalc() {
        rowOrder.recalcRowOrder();
        colOrder.recalcColOrder();
        grid.core().contentsChanged();
        log.sets.clear();
    }
    NGrid::KController& engine() { return grid.engine(); }

    NGrid::KHeadlessGrid grid;
    NGrid::KStandardLayers layers;
    NGrid::KRowOrder rowOrder{&grid.engine()};
    NGrid::KColOrder colOrder{&grid.engine()};
    NGrid::KSizes sizes;
    std::unique_ptr<NOL::NOLNGrid::CTreeHeaderSource> header;
    CTreeSource tree;
    CHeaderLog log;
};

} // namespace NOLGridTest

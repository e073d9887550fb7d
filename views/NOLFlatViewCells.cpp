/*
 * Builds the flat view's cells through two visitor dispatches: the first object is tried as an
 * attribute collection, and for one the builder then dispatches on the second object. A net or bus
 * cell reads the attribute on its own block. An instance cell reads it on the cell's hierarchy
 * path, then on the instance, then on its definition, and marks where the value came from. Both
 * kinds fill one read-only value through fillValue; a pair that matches no case leaves the cell as
 * it was.
 */
#include "views/NOLFlatViewCells.h"

#include "datastore/NOLData.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnSymbol.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewColorsProvider.h"
#include "views/NOLGViewSettings.h"

#include <map>
#include <string>

namespace NOL::NOLVIEWS {

using namespace NOLDATALAYER;

namespace {

using AttrMap = std::map<std::string, std::string>;

// The cell's one value: the attribute's, or none when the map lacks it; read-only and valid.
void fillValue(CNOLGViewCell& cell, const AttrMap& found, const std::string& name) {
    cell.clearValues();
    const auto value = found.find(name);
    if (value != found.end())
        cell.addValue(value->second);
    cell.setCurrValue(0);
    cell.Init();
}

// The dispatch on the second object of one call.
class CAttrsCall : public CNOLDsgnObjVoyagerConst {
public:
    // Holds the call's arguments and colours by reference, since the visitor lives only for one
    // dispatch.
    CAttrsCall(CNOLGridCellFor<CNOLDsgnAttrs>::Args& args, const CNOLGViewColorsProvider& colors)
        : m_args(args), m_colors(colors) {}

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnNet* net) override { signalCell(net); }
    void acceptObject(const CNOLDsgnBus* bus) override { signalCell(bus); }
    void acceptObject(const CNOLDsgnFub* fub) override { instanceCell(fub); }
    void acceptObject(const CNOLDsgnSymbol* symbol) override { instanceCell(symbol); }
    void acceptObject(const CNOLDsgnFPGA* fpga) override { instanceCell(fpga); }
    void acceptObject(const CNOLDsgnComp* comp) override { instanceCell(comp); }

private:
    const CNOLData* data() const { return m_args.view.getDataProvider(); }

    // Takes the text colour from the colour provider but keeps the cell's current font; the value
    // is the attribute named by the first object.
    void signalCell(const CNOLDsgnObj* signal) {
        SNOLGGraphCell graph;
        m_args.cell.getGraphAttr(graph);
        graph.m_cellKind = SNOLGGraphCell::CELL_ATTRIBUTE;
        graph.m_backColor = m_colors.getPropCellColor();
        graph.m_font.m_color = m_colors.getPropCellTextColor();
        m_args.cell.setGraphAttr(graph);
        const std::string name = m_args.first->getName();
        AttrMap found;
        data()->getAttrsOnBlock(signal->getUID(), name, found, false);
        fillValue(m_args.cell, found, name);
        m_args.cell.setReadOnly(true);
    }

    void instanceCell(const CNOLDsgnSymbol* instance) {
        SNOLGGraphCell graph;
        m_args.cell.getGraphAttr(graph);
        graph.m_cellKind = SNOLGGraphCell::CELL_ATTRIBUTE;
        graph.m_backColor = m_colors.getPropCellColor();
        // Unlike signal cells, instance cells take their font from the view's settings.
        const_cast<CNOLGView&>(m_args.view).getSettings().getFont(graph.m_font);
        graph.m_font.m_color = m_colors.getPropCellTextColor();

        const std::string name = m_args.first->getName();
        Quarry::ListT<Quarry::Index> path;
        // The cell's UID path is converted to source indexes for the path lookup.
        data()->convertUIDsToIndexes(m_args.path, path);
        int status = 0;
        AttrMap found;
        data()->getAttrsOnPath(instance->getUID(), name, path, found, false);
        // The status marks a value found on the path; it stays 0 for a value from the instance or
        // its definition.
        if (!found.empty())
            status = CNOLGViewCell::STATUS_FOUND_ON_PATH;
        if (found.empty())
            data()->getAttrsOnBlock(instance->getUID(), name, found, false);
        if (found.empty()) {
            CNOLDsgnSymbol* definition = nullptr;
            instance->getDefinition(definition);
            if (definition)
                data()->getAttrsOnBlock(definition->getUID(), name, found, false);
            // Only the definition holds it: shown as inherited.
            if (!found.empty()) {
                graph.m_font.m_italic = true;
                graph.m_font.m_color = m_colors.getPropCellItalicTextColor();
            }
        }
        // Set after the lookups, so that it carries the italic choice for an inherited value.
        m_args.cell.setGraphAttr(graph);
        fillValue(m_args.cell, found, name);
        m_args.cell.setSpecialStatus(status);
        m_args.cell.setReadOnly(true);
    }

    CNOLGridCellFor<CNOLDsgnAttrs>::Args& m_args;
    const CNOLGViewColorsProvider& m_colors;
};

class CFlatFirstCall : public CNOLDsgnObjVoyagerConst {
public:
    // Forwards only attribute collections; any other first object falls to the default visits and
    // leaves the cell untouched.
    CFlatFirstCall(const CNOLFlatViewCellForAttrs& forAttrs, CNOLGridCellFor<CNOLDsgnObj>::Args& args)
        : m_forAttrs(forAttrs), m_args(args) {}

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnAttrs* attrs) override {
        m_forAttrs.build(attrs, m_args.second, m_args.view, m_args.cell, m_args.path);
    }

private:
    const CNOLFlatViewCellForAttrs& m_forAttrs;
    CNOLGridCellFor<CNOLDsgnObj>::Args& m_args;
};

} // namespace

void CNOLFlatViewCellForAttrs::dispatch(Args& args) const {
    // Without a colour provider no cell is built.
    if (!m_colors)
        return;
    CAttrsCall call(args, *m_colors);
    // The second object chooses the kind of cell through its visit.
    args.second->acceptVoyager(&call);
}

void CNOLFlatViewCellFor::visitFirst(Args& args) const {
    CFlatFirstCall call(m_forAttrs, args);
    args.first->acceptVoyager(&call);
}

} // namespace NOL::NOLVIEWS

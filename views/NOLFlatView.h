#pragma once

#include "views/NOLGView.h"

#include <string>
#include <vector>

namespace NOL::NOLVIEWS {

// The flat attribute table of a block: a head per attribute collection on the instance axis, a head per shown object
// on the signal axis, and in each cell the value of that attribute on that object. Kind 0 shows the component
// instances, one head for each occurrence of an instance in the hierarchy below the top block (the paths of the
// configuration named at construction); kind 1 shows the nets and buses. The whole grid machinery of the matrix
// works on it; only what depends on the kind of object is its own.
//
// Each occurrence head is registered under its hierarchy path (the instances above it, outermost first), so that a
// renamed or deleted instance reaches the heads below it through its own paths and nothing else.
class CNOLFlatView : public CNOLGView {
public:
    enum enumAttrs { ATTRS_INSTANCES = 0, ATTRS_SIGNALS = 1 };

    // configuration: the name of the block whose configuration lists the hierarchy paths.
    CNOLFlatView(const NOLDATALAYER::CNOLData* data, NOLSettings::CNOLSettingsProvider* settings,
                 const NOLDATALAYER::CNOLObjectUID& topBlock, enumAttrs kind, const std::string& configuration,
                 const Quarry::ListT<Quarry::Index>& topPath);
    CNOLFlatView(const CNOLFlatView&) = delete;
    CNOLFlatView& operator=(const CNOLFlatView&) = delete;
    ~CNOLFlatView() override;

    enumAttrs getAttrsType() const;

    void getTypeHead(const NOLDATALAYER::CNOLObjectUID& uid, enumHeadType& type) const override;
    // The registered hierarchy path of the head; out is left as it was for a head without one.
    void getUIDsPathForComponent(const CNOLGViewCell* head,
                                 std::vector<NOLDATALAYER::CNOLObjectUID>& out) const override;
    // Shows the attribute heads whose names the settings do not hide, hides the others.
    void onApplySettings() override;

protected:
    void AfterRefresh(const UIDSet& changed, bool first) override;
    NOLDATALAYER::CNOLDsgnObj::enumEditState analyzeObjectState(const NOLDATALAYER::CNOLDsgnObj* object) override;
    CNOLViewItem* createItem(const NOLDATALAYER::CNOLDsgnObj* object) override;
    void modifyItem(const NOLDATALAYER::CNOLDsgnObj* object) override;
    void deleteItem(const NOLDATALAYER::CNOLDsgnObj* object) override;
    bool isViewElement(const NOLDATALAYER::CNOLDsgnObj* object) override;
    bool setParent(const NOLDATALAYER::CNOLDsgnObj* object, bool recursive) override;
    void getParents(ObjectSet& out, const NOLDATALAYER::CNOLDsgnObj* object) override;
    CConstructHeadName* getHeadNameConstructor() override;
    bool validVisibilitySignal(const CNOLGViewCell* head) const override;
    bool validVisibilityInstance(const CNOLGViewCell* head) const override;
    void getPathForCell(const CNOLGViewCell* first, const CNOLGViewCell* second,
                        std::vector<NOLDATALAYER::CNOLObjectUID>& path) const override;
    const CNOLGridCellForObject& getCellConstructor() const override;

public:
    class Impl;

private:
    Impl* m_flat;
};

} // namespace NOL::NOLVIEWS

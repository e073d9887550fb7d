#pragma once

// The read-only visitors by which the connectivity matrix decides what a design object is to it: which axis its
// heads stand on, under whose heads they hang, and how a head built for it is set up.

#include "model/NOLDsgnObjVoyager.h"
#include "model/NOLObjectUID.h"

#include <set>

namespace NOL::NOLDATALAYER {
class CNOLDsgnObj;
}

namespace NOL::NOLVIEWS {

class CNOLGViewCell;
class CNOLGViewSettings;

// Whether an object gets a signal head (1), an instance head (2) or none (0). Visits at construction.
class CNOLGridHeadType : public NOLDATALAYER::CNOLDsgnObjVoyagerConst {
public:
    enum enumHeadType { HEAD_NONE = 0, HEAD_SIGNAL = 1, HEAD_INSTANCE = 2 };

    // A null object has no head.
    explicit CNOLGridHeadType(const NOLDATALAYER::CNOLDsgnObj* object);
    int getHeadType() const { return m_result; }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const NOLDATALAYER::CNOLDsgnDiffPair* pair) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnPort*) override { m_result = HEAD_INSTANCE; }
    void acceptObject(const NOLDATALAYER::CNOLDsgnPin* pin) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnNets*) override { m_result = HEAD_SIGNAL; }
    void acceptObject(const NOLDATALAYER::CNOLDsgnNet*) override { m_result = HEAD_SIGNAL; }
    void acceptObject(const NOLDATALAYER::CNOLDsgnGroup* group) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnFub*) override { m_result = HEAD_INSTANCE; }
    void acceptObject(const NOLDATALAYER::CNOLDsgnSymbol* symbol) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnFPGA*) override { m_result = HEAD_INSTANCE; }
    void acceptObject(const NOLDATALAYER::CNOLDsgnComp*) override { m_result = HEAD_INSTANCE; }
    void acceptObject(const NOLDATALAYER::CNOLDsgnBus*) override { m_result = HEAD_SIGNAL; }
    void acceptObject(const NOLDATALAYER::CNOLDsgnBlock*) override { m_result = HEAD_INSTANCE; }

private:
    // The head type of the object's parent; fallback without a parent.
    void takeParentsType(const NOLDATALAYER::CNOLDsgnObj* object, int fallback);

    int m_result = HEAD_NONE;
};

// The design objects under whose heads an object's heads hang.
class CNOLGridParentForObject : public NOLDATALAYER::CNOLDsgnObjVoyagerConst {
public:
    using ObjectSet = std::set<const NOLDATALAYER::CNOLDsgnObj*>;

    explicit CNOLGridParentForObject(const NOLDATALAYER::CNOLObjectUID& topBlock) : m_topBlock(topBlock) {}
    CNOLGridParentForObject(const CNOLGridParentForObject&) = delete;
    CNOLGridParentForObject& operator=(const CNOLGridParentForObject&) = delete;

    void setTopBlock(const NOLDATALAYER::CNOLObjectUID& topBlock) { m_topBlock = topBlock; }
    // Adds the object's parents to out; out is not cleared. Not re-entrant: one call at a time.
    void collect(ObjectSet& out, const NOLDATALAYER::CNOLDsgnObj* object);

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const NOLDATALAYER::CNOLDsgnDiffPair* pair) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnPort* port) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnPin* pin) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnNet* net) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnGroup* group) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnFub* fub) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnSymbol* symbol) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnFPGA* fpga) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnComp* comp) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnBus* bus) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnBlock* block) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnAttrs*) override;

private:
    // Inserts the first connected group; whether there was one.
    bool groupRule(const NOLDATALAYER::CNOLDsgnObj* object);
    void groupOrParent(const NOLDATALAYER::CNOLDsgnObj* object);

    NOLDATALAYER::CNOLObjectUID m_topBlock;
    ObjectSet* m_out = nullptr;
};

// Sets up a head built (or rebuilt) for an object: expansion, status bits, values and visibility by its kind.
class CNOLGridObject2ItemProps : public NOLDATALAYER::CNOLDsgnObjVoyagerConst {
public:
    // The settings decide whether an attribute collection's head is shown; null shows it.
    explicit CNOLGridObject2ItemProps(const CNOLGViewSettings* settings = nullptr) : m_settings(settings) {}
    CNOLGridObject2ItemProps(const CNOLGridObject2ItemProps&) = delete;
    CNOLGridObject2ItemProps& operator=(const CNOLGridObject2ItemProps&) = delete;

    // Not re-entrant: one call at a time.
    void apply(CNOLGViewCell& head, const NOLDATALAYER::CNOLDsgnObj* object);

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const NOLDATALAYER::CNOLDsgnPort* port) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnPin* pin) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnNets* nets) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnFub* fub) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnSymbol* symbol) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnFPGA* fpga) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnComp* comp) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnBlock* block) override;
    void acceptObject(const NOLDATALAYER::CNOLDsgnAttrs*) override;

private:
    void instanceRule(const NOLDATALAYER::CNOLDsgnSymbol* instance);
    void pinRule(const NOLDATALAYER::CNOLDsgnObj* object);
    void slotRule(const NOLDATALAYER::CNOLDsgnObj* slot);

    const CNOLGViewSettings* m_settings;
    CNOLGViewCell* m_head = nullptr;
};

} // namespace NOL::NOLVIEWS

#pragma once

#include "model/NOLDsgnObj.h"
#include "model/NOLIsType.h"

#include <memory>

namespace NOL::NOLDATALAYER {

// A differential pair of one block: ties two nets (or two buses) together as the halves of one signal. It has no
// record of its own; the database knows the pair through its nets, which write their partner when they connect to
// the pair and dissolve it when they leave. So the pair only keeps its members, in memory.
//
// Storing a pair: connect the pair to both nets first, then each net to the pair; each net then finds the pair
// holding exactly two nets and writes the other as its partner.
class CNOLDsgnDiffPair : public CNOLDsgnObj {
public:
    static CNOLIsType<CNOLDsgnDiffPair> isType;

    explicit CNOLDsgnDiffPair(CNOLData* data);
    // A copy holds the source's members, groups and attributes.
    CNOLDsgnDiffPair(const CNOLDsgnDiffPair& other);
    CNOLDsgnDiffPair& operator=(const CNOLDsgnDiffPair& other);
    ~CNOLDsgnDiffPair() override;

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
    // A block or null; anything else is refused with 102.
    void setParent(CNOLDsgnObj* parent) override;
    // Nets, buses, groups and attributes; a net or bus also counts its block as connected. Any other kind is
    // ignored: nothing changes and nothing is raised. The number of members is not limited here.
    void connectObj(CNOLDsgnObj* object) override;
    void disconnectObj(CNOLDsgnObj* object) override;
    // Memory only.
    void setName(const std::string& name) override;
    // Asks the members: its nets, else its buses. The first member's answer, and when that is true and there is
    // a second member, the second's; false for a pair with no members.
    bool isFromOthersClients() const override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::NOLDATALAYER

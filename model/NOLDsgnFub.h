#pragma once

#include "model/NOLDsgnComp.h"
#include "model/NOLIsType.h"

#include <string>

namespace NOL::NOLDATALAYER {

// A functional block instance: a component whose definition this engine edits itself. Naming, connecting and
// locking are the component's.
class CNOLDsgnFub : public CNOLDsgnComp {
public:
    static CNOLIsType<CNOLDsgnFub> isType;

    explicit CNOLDsgnFub(CNOLData* data, const CNOLObjectType& type = isType);
    // A copy has the state of every level of the source.
    CNOLDsgnFub(const CNOLDsgnFub& other);
    CNOLDsgnFub& operator=(const CNOLDsgnFub& other);
    ~CNOLDsgnFub() override;

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
    // The component's: the record's label is written first with write-through on.
    void setName(const std::string& name) override;
};

// The definition of functional blocks. It writes its own changes to its definition record while write-through
// is on: renaming renames the record, connecting a pin adds a pin of the pin's name and direction to the record
// (and binds the pin to it), disconnecting a pin removes it again (and unbinds the pin). A pin must have this
// definition as its parent before it is connected; with write-through on its name must be new on the definition.
// Every other object is connected as to a component.
class CNOLDsgnFubDef : public CNOLDsgnFub {
public:
    static CNOLIsType<CNOLDsgnFubDef> isType;

    explicit CNOLDsgnFubDef(CNOLData* data);
    ~CNOLDsgnFubDef() override;

    void acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const override;
    void acceptVoyager(CNOLDsgnObjVoyager* voyager) override;
    // The design or null; anything else is refused with 102.
    void setParent(CNOLDsgnObj* parent) override;
    // A pin of another parent (or none) is refused with 329, and with write-through on a second pin of one name
    // with 101, before anything changes; a pin whose database pin is refused is not connected.
    void connectObj(CNOLDsgnObj* object) override;
    void disconnectObj(CNOLDsgnObj* object) override;
    // Writes the definition record's name first with write-through on; a refused write keeps the old name.
    void setName(const std::string& name) override;

private:
    // The definition record; 202 with the step's texts when it cannot be read.
    Quarry::ContainerT<const Quarry::IComp> readDefinitionRecord(const std::string& message,
                                                                 const std::string& detail) const;
    // The definition record locked for this operation; 202 or 203 with the step's texts when it cannot be had.
    Quarry::MutableContainerT<Quarry::IComp> lockDefinitionRecord(const std::string& message,
                                                                  const std::string& detail) const;
    Quarry::MutableContainerT<Quarry::IComp> lockDefinitionRecord(const Quarry::ContainerT<const Quarry::IComp>& record,
                                                                  const std::string& message,
                                                                  const std::string& detail) const;
    void addDatabasePin(CNOLDsgnObj* pin);
    void removeDatabasePin(CNOLDsgnObj* pin);
    void dropDatabaseChildBlock(CNOLDsgnObj* block);

    void setDefinition(CNOLDsgnSymbol* definition) override;
    using CNOLDsgnSymbol::getDefinition;
};

} // namespace NOL::NOLDATALAYER

#pragma once

// A command target that can be an automation object: once automation is enabled, its dispatch map (DISPIDs bound
// to handlers on the automation runtime) answers calls made to it, and its interface map names the interface ids,
// an event interface above all, that it answers with its dispatch face. That is what an event sink needs: a source
// finds it by the event interface and calls it by DISPID.
//
// The target is owned by its creator. Its faces (the automation objects that stand for it) may outlive it in a
// source's hands; after the target is gone they refuse every call. A counted face holds one reference of the
// target's count while it lives, so a connection made with reference counting shows in the count until it ends.

#include "platform/automation/DispatchTable.h"
#include "platform/automation/Guid.h"
#include "platform/mfc/MfcExport.h"

#include <memory>
#include <vector>

// The interface ids every automation object answers.
inline const Automation::Guid kIidIUnknown = Automation::guidOf("{00000000-0000-0000-C000-000000000046}");
inline const Automation::Guid kIidIDispatch = Automation::guidOf("{00020400-0000-0000-C000-000000000046}");

class NOL_MFC_API CCmdTarget {
public:
    CCmdTarget();
    virtual ~CCmdTarget();
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Makes the target an automation object; its dispatch map and interface map are filled after this.
    void EnableAutomation();
    bool isAutomationEnabled() const { return m_face != nullptr; }

    // The dispatch face (the target's IDispatch): null until automation is enabled. Uncounted.
    Automation::ObjectPtr GetIDispatch() const { return m_face; }
    // A new face that holds one reference of the target's count while it lives; null without automation.
    Automation::ObjectPtr countedFace();
    // The interface map: the dispatch face for IUnknown, IDispatch and every mapped interface id; null for any
    // other id and without automation.
    Automation::ObjectPtr queryInterface(const Automation::Guid& iid) const;

    // The references held on the target beyond its creator's: counted faces and the like.
    long ExternalAddRef() { return ++m_refs; }
    long ExternalRelease() { return --m_refs; }
    long referenceCount() const { return m_refs; }

protected:
    // Filled by the subclass, usually in its constructor after EnableAutomation. Unknown DISPIDs are refused with
    // the runtime's "member not found".
    Automation::CDispatchTable& dispatchMap() { return m_dispatchMap; }
    // Adds an interface id to the interface map.
    void mapInterface(const Automation::Guid& iid);

private:
    class CFace;
    friend class CFace;

    Automation::CDispatchTable m_dispatchMap;
    std::vector<Automation::Guid> m_interfaces;
    // Shared with every face: cleared when the target goes, so that a face left behind refuses calls.
    std::shared_ptr<CCmdTarget*> m_link;
    Automation::ObjectPtr m_face;
    long m_refs = 0;
};

// Connects the sink to the source's event interface: the sink must answer the interface from its interface map.
// With `refCount` the connection holds a counted face, so the sink's count goes up until the connection ends;
// without it the connection holds an uncounted face. On a COM source the automation runtime advises through its
// real connection point. Answers false (and a cookie of 0) when the source has no such event interface or refuses.
NOL_MFC_API bool AfxConnectionAdvise(const Automation::ObjectPtr& source, const Automation::Guid& iid, CCmdTarget* sink,
                                     bool refCount, Automation::Cookie* cookie) noexcept;
// Ends the connection of the cookie; a connection made with reference counting gives its reference back.
NOL_MFC_API bool AfxConnectionUnadvise(const Automation::ObjectPtr& source, const Automation::Guid& iid,
                                       Automation::Cookie cookie) noexcept;

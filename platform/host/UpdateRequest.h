#pragma once

// The host's database-update requests. Tools of the host ask the editor that holds a design open to change it
// (properties, names, label inversion, differential pairs, port directions) through `SkR::IUpdateRequest`, which
// the engine implements; the request the host uses is the one made active in the process-wide
// `SkR::QUARRYUpdateRequestDelegate`. `SkR::IReplaceSelected` is the host's replace-symbol callback, also
// implemented by the engine.
//
// Slots are counted as the host counts them: `Interface` gives slot 0 (the name) and slot 1 (the destructor);
// `IUpdateRequest` adds slots 2 to 64 in declaration order. A slot's arguments follow the host's order; requests
// the engine does not carry out keep their place and are named after their slot. Argument kinds: `indices` the
// database indices of the objects, `path` a hierarchy path from a top block, `name` a property or object name,
// `value` a property value, `type` the host's property type.

#include "platform/host/HostExport.h"
#include "platform/quarry/QuarryValues.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace SkR {

using IndexVector = std::vector<Quarry::Index>;
using IndexPath = Quarry::ListT<Quarry::Index>;

class Interface {
public:
    // Slot 0.
    virtual std::string getInterfaceName() const = 0;
    // Slot 1.
    virtual ~Interface() = default;
};

class IUpdateRequest : public Interface {
public:
    virtual bool request02(const IndexVector& indices, const IndexPath& path, const std::string& name,
                           const std::string& value, int type) = 0;
    virtual bool request03(const IndexVector& indices, const std::string& name, const std::string& value, int type) = 0;
    virtual bool request04(const IndexVector& indices, const std::string& name, const std::string& value, int type) = 0;
    // Slot 5: a property of type 0 on each object.
    virtual bool setAttribute(const IndexVector& indices, const std::string& name, const std::string& value) = 0;
    // Slot 6: the two unnamed arguments are not read.
    virtual bool setTypedAttributeEx(const IndexVector& indices, const std::string& name, int unused,
                                     const std::string& value, int type, int unused2) = 0;
    // Slot 7: a typed property on each object's occurrence on the path.
    virtual bool setTypedAttributeOnPath(const IndexVector& indices, const IndexPath& path, const std::string& name,
                                         int unused, const std::string& value, int type) = 0;
    // Slot 8.
    virtual bool setTypedAttribute(const IndexVector& indices, const std::string& name, int unused,
                                   const std::string& value, int type) = 0;
    // Slot 9: a property of type 0 on each object's occurrence on the path.
    virtual bool setAttributeOnPath(const IndexVector& indices, const IndexPath& path, const std::string& name,
                                    int unused, const std::string& value) = 0;
    virtual bool request10(const IndexVector& indices, const std::string& name, const std::string& value, int type) = 0;
    virtual bool request11(const IndexVector& indices, const IndexPath& path, const std::string& name,
                           const std::string& value, int type) = 0;
    virtual bool request12(const IndexVector& indices, const std::string& name, const std::string& value) = 0;
    virtual bool request13(const IndexVector& indices, const std::string& name, const std::string& value, int type) = 0;
    virtual bool request14(const IndexVector& indices, const IndexPath& path, const std::string& name,
                           const std::string& value, int type) = 0;
    virtual bool request15(const IndexVector& indices, const std::string& name, const std::string& value) = 0;
    virtual bool request16(const IndexVector& indices, const std::string& name, const std::string& value, int type) = 0;
    virtual bool request17(const IndexVector& indices, const std::string& name, const std::string& value) = 0;
    virtual bool request18(const IndexVector& indices, const IndexPath& path, const std::string& name,
                           const std::string& value, int type) = 0;
    virtual bool request19(const IndexVector& indices, const std::string& name, const std::string& value, int type) = 0;
    virtual bool request20(const IndexVector& indices, const IndexPath& path, const std::string& name,
                           const std::string& value, int type) = 0;
    virtual bool request21(const IndexVector& indices, const std::string& name, const std::string& value) = 0;
    virtual bool request22(const IndexVector& indices, const std::string& name, const std::string& value, int type) = 0;
    virtual bool request23(const IndexVector& indices, const IndexPath& path, const std::string& name,
                           const std::string& value, int type) = 0;
    virtual bool request24(const IndexVector& indices, const std::string& name, const std::string& value) = 0;
    virtual bool request25(const IndexVector& indices, const std::string& name, const std::string& value, int type) = 0;
    // Slot 26: the name exactly as given.
    virtual bool removeAttribute(const IndexVector& indices, const std::string& name) = 0;
    // Slot 27.
    virtual bool removeAttributeEx(const IndexVector& indices, const std::string& name, int unused) = 0;
    // Slot 28: the name stored for that type.
    virtual bool removeTypedAttribute(const IndexVector& indices, const std::string& name, int unused, int type) = 0;
    // Slot 29.
    virtual bool removeAttributeOnPath(const IndexVector& indices, const IndexPath& path, const std::string& name,
                                       int unused) = 0;
    // Slot 30.
    virtual bool removeTypedAttributeOnPath(const IndexVector& indices, const IndexPath& path, const std::string& name,
                                            int unused, int type) = 0;
    // Slot 31.
    virtual bool renameObjects(const IndexVector& indices, const std::string& newName) = 0;
    virtual bool request32(const IndexVector& indices, const std::string& name) = 0;
    virtual bool request33(const IndexVector& indices, const std::string& name) = 0;
    virtual bool request34(const IndexVector& indices, const std::string& name) = 0;
    virtual bool request35(const IndexVector& indices, const std::string& name) = 0;
    virtual bool request36(const IndexVector& indices, const std::string& name) = 0;
    // Slot 37: sets or clears the label-inversion mark of each object's name.
    virtual bool setLabelInversion(const IndexVector& indices, bool inverted) = 0;
    virtual bool request38(const IndexVector& indices) = 0;
    // Slots 39, 41 and 43 rename as slot 31 does.
    virtual bool renameObjects39(const IndexVector& indices, const std::string& newName) = 0;
    virtual bool request40(const IndexVector& indices) = 0;
    virtual bool renameObjects41(const IndexVector& indices, const std::string& newName) = 0;
    virtual bool request42(const IndexVector& indices) = 0;
    virtual bool renameObjects43(const IndexVector& indices, const std::string& newName) = 0;
    virtual bool request44(const IndexVector& indices) = 0;
    virtual bool request45(const IndexVector& indices, const std::string& name) = 0;
    virtual bool request46(const IndexVector& indices, const std::string& name) = 0;
    virtual bool request47(const IndexVector& indices, const std::string& name) = 0;
    virtual bool request48(const IndexVector& indices, const std::string& name) = 0;
    virtual bool request49(const IndexVector& indices, const std::string& name) = 0;
    virtual bool request50(const IndexVector& indices, const std::string& name) = 0;
    virtual bool request51(const IndexVector& indices, const std::string& name) = 0;
    virtual bool request52(const IndexVector& indices, const std::string& name) = 0;
    virtual bool request53(const IndexVector& indices, const std::string& name) = 0;
    virtual bool request54(const IndexVector& indices) = 0;
    virtual bool request55(const IndexVector& indices) = 0;
    virtual bool request56(const IndexVector& indices) = 0;
    virtual bool request57(const IndexVector& indices) = 0;
    // Slot 58: pairs the net or bus with the one of that name in its block; an empty name dissolves its pair.
    virtual bool setDiffPairPartner(const Quarry::Index& index, const std::string& partnerName) = 0;
    virtual bool request59(const IndexVector& indices, const std::string& name) = 0;
    virtual Interface* request60() = 0;
    // Slot 61: a direction from 1 (input) to 13 (no connect) for each port.
    virtual bool setPortDirection(const IndexVector& indices, const int* direction) = 0;
    // Slot 62.
    virtual bool setForwardToPCB(const IndexVector& indices, int flag) = 0;
    virtual bool request63(const IndexVector& indices, int value) = 0;
    virtual Interface* request64() = 0;
};

// The host's replace-symbol callback: its dialog calls it with the chosen symbol, a second name and four flags;
// the unnamed words are not read. True when the replacement was handled.
class IReplaceSelected {
public:
    virtual ~IReplaceSelected() = default;
    virtual bool replaceSelected(const char* symbolName, std::uint32_t unused, const char* secondName,
                                 std::uint32_t unused2, unsigned char flag1, unsigned char flag2, unsigned char flag3,
                                 int flag4) = 0;
};

// The process-wide holder of the active update request: one per process, in the host library, which is a DLL of
// its own on Windows. It does not own the request: whoever installs one takes it out (release, or reset with
// none) before destroying it. Thread-safe.
class NOL_HOST_API QUARRYUpdateRequestDelegate {
public:
    static QUARRYUpdateRequestDelegate& instance();

    // Makes the request the active one; null leaves none.
    void reset(IUpdateRequest* request = nullptr);
    // Takes the request out when it is the active one, so that a request going away never stays reachable;
    // true when it was.
    bool release(const IUpdateRequest* request);
    // The active request; null when there is none.
    IUpdateRequest* getActiveHandler() const;

    QUARRYUpdateRequestDelegate(const QUARRYUpdateRequestDelegate&) = delete;
    QUARRYUpdateRequestDelegate& operator=(const QUARRYUpdateRequestDelegate&) = delete;

private:
    QUARRYUpdateRequestDelegate() = default;

    mutable std::mutex m_mutex;
    IUpdateRequest* m_active = nullptr;
};

} // namespace SkR

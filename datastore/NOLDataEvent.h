#pragma once

// Data events: self-contained copies of the design database's change callbacks. The database observer builds them
// on the database's thread, the notification queue carries them, and the data provider applies them on the
// notification thread. An event never changes after construction, so it needs no lock of its own. Which code
// reacts to an event is chosen by CNOLDataEventVoyager, never by testing the event's class.

#include "platform/quarry/QuarryValues.h"

#include <cstdint>
#include <string>

namespace NOL::NOLDATALAYER {

class CNOLDataEventVoyager;

// Root of every data event: the name of its family.
class CNOLDataEvent {
public:
    virtual ~CNOLDataEvent() = default;
    // Calls the voyager's operation for this event's own concrete class.
    virtual void acceptVoyager(CNOLDataEventVoyager& voyager) = 0;

    std::string getName() const { return name; }

protected:
    explicit CNOLDataEvent(const char* familyName) : name(familyName) {}
    CNOLDataEvent(const CNOLDataEvent&) = default;
    CNOLDataEvent& operator=(const CNOLDataEvent&) = default;

    std::string name;
};

// A record added: index is the new record (or the group member), parentIndex its owner (empty when none).
class CNOLDataEventAdd : public CNOLDataEvent {
public:
    Quarry::Index getIndex() const { return index; }
    Quarry::Index getParentIndex() const { return parentIndex; }
    std::int32_t getObjectType() const { return objectType; }
    bool getFlag() const { return flag; }

protected:
    CNOLDataEventAdd(const Quarry::Index& index, const Quarry::Index& parentIndex, std::int32_t objectType, bool flag)
        : CNOLDataEvent("CNOLDataEventAdd"), index(index), parentIndex(parentIndex), objectType(objectType),
          flag(flag) {}

    Quarry::Index index;
    Quarry::Index parentIndex;
    std::int32_t objectType;
    bool flag;
};

class CNOLDataEventAfterAdd : public CNOLDataEventAdd {
public:
    CNOLDataEventAfterAdd(const Quarry::Index& index, const Quarry::Index& parentIndex, std::int32_t objectType,
                          bool flag)
        : CNOLDataEventAdd(index, parentIndex, objectType, flag) {}
    void acceptVoyager(CNOLDataEventVoyager& voyager) override;
};

class CNOLDataEventBeforeAdd : public CNOLDataEventAdd {
public:
    CNOLDataEventBeforeAdd(const Quarry::Index& index, const Quarry::Index& parentIndex, std::int32_t objectType,
                           bool flag)
        : CNOLDataEventAdd(index, parentIndex, objectType, flag) {}
    void acceptVoyager(CNOLDataEventVoyager& voyager) override;
};

// A record removed: index is the removed record (or group member; empty for attributes), parentIndex its owner.
class CNOLDataEventDelete : public CNOLDataEvent {
public:
    Quarry::Index getIndex() const { return index; }
    Quarry::Index getParentIndex() const { return parentIndex; }
    std::int32_t getObjectType() const { return objectType; }
    bool getFlag() const { return flag; }

protected:
    CNOLDataEventDelete(const Quarry::Index& index, const Quarry::Index& parentIndex, std::int32_t objectType,
                        bool flag)
        : CNOLDataEvent("CNOLDataEventDelete"), index(index), parentIndex(parentIndex), objectType(objectType),
          flag(flag) {}

    Quarry::Index index;
    Quarry::Index parentIndex;
    std::int32_t objectType;
    bool flag;
};

class CNOLDataEventAfterDelete : public CNOLDataEventDelete {
public:
    CNOLDataEventAfterDelete(const Quarry::Index& index, const Quarry::Index& parentIndex, std::int32_t objectType,
                             bool flag)
        : CNOLDataEventDelete(index, parentIndex, objectType, flag) {}
    void acceptVoyager(CNOLDataEventVoyager& voyager) override;
};

class CNOLDataEventBeforeDelete : public CNOLDataEventDelete {
public:
    CNOLDataEventBeforeDelete(const Quarry::Index& index, const Quarry::Index& parentIndex, std::int32_t objectType,
                              bool flag)
        : CNOLDataEventDelete(index, parentIndex, objectType, flag) {}
    void acceptVoyager(CNOLDataEventVoyager& voyager) override;
};

// A property of a record changed; kind is the database's change-kind code.
class CNOLDataEventChange : public CNOLDataEvent {
public:
    Quarry::Index getIndex() const { return index; }
    std::int32_t getKind() const { return kind; }
    bool getFlag() const { return flag; }

protected:
    CNOLDataEventChange(const Quarry::Index& index, std::int32_t kind, bool flag)
        : CNOLDataEvent("CNOLDataEventChange"), index(index), kind(kind), flag(flag) {}

    Quarry::Index index;
    std::int32_t kind;
    bool flag;
};

class CNOLDataEventAfterChange : public CNOLDataEventChange {
public:
    CNOLDataEventAfterChange(const Quarry::Index& index, std::int32_t kind, bool flag)
        : CNOLDataEventChange(index, kind, flag) {}
    void acceptVoyager(CNOLDataEventVoyager& voyager) override;
};

class CNOLDataEventBeforeChange : public CNOLDataEventChange {
public:
    CNOLDataEventBeforeChange(const Quarry::Index& index, std::int32_t kind, bool flag)
        : CNOLDataEventChange(index, kind, flag) {}
    void acceptVoyager(CNOLDataEventVoyager& voyager) override;
};

// A pin or port (index) was connected to or disconnected from a net or bus (otherIndex).
class CNOLDataEventConnectivityChange : public CNOLDataEvent {
public:
    Quarry::Index getIndex() const { return index; }
    Quarry::Index getOtherIndex() const { return otherIndex; }
    std::int32_t getKind() const { return kind; }
    bool getFlag() const { return flag; }

protected:
    CNOLDataEventConnectivityChange(const Quarry::Index& index, const Quarry::Index& otherIndex, std::int32_t kind,
                                    bool flag)
        : CNOLDataEvent("CNOLDataEventConnectivityChange"), index(index), otherIndex(otherIndex), kind(kind),
          flag(flag) {}

    Quarry::Index index;
    Quarry::Index otherIndex;
    std::int32_t kind;
    bool flag;
};

class CNOLDataEventAfterConnectivityChange : public CNOLDataEventConnectivityChange {
public:
    CNOLDataEventAfterConnectivityChange(const Quarry::Index& index, const Quarry::Index& otherIndex, std::int32_t kind,
                                         bool flag)
        : CNOLDataEventConnectivityChange(index, otherIndex, kind, flag) {}
    void acceptVoyager(CNOLDataEventVoyager& voyager) override;
};

class CNOLDataEventBeforeConnectivityChange : public CNOLDataEventConnectivityChange {
public:
    CNOLDataEventBeforeConnectivityChange(const Quarry::Index& index, const Quarry::Index& otherIndex,
                                          std::int32_t kind, bool flag)
        : CNOLDataEventConnectivityChange(index, otherIndex, kind, flag) {}
    void acceptVoyager(CNOLDataEventVoyager& voyager) override;
};

// A definition was imported; kind is the database's import kind.
class CNOLDataEventImport : public CNOLDataEvent {
public:
    Quarry::Index getIndex() const { return index; }
    std::int32_t getKind() const { return kind; }

protected:
    CNOLDataEventImport(const Quarry::Index& index, std::int32_t kind)
        : CNOLDataEvent("CNOLDataEventImport"), index(index), kind(kind) {}

    Quarry::Index index;
    std::int32_t kind;
};

class CNOLDataEventAfterImport : public CNOLDataEventImport {
public:
    CNOLDataEventAfterImport(const Quarry::Index& index, std::int32_t kind) : CNOLDataEventImport(index, kind) {}
    void acceptVoyager(CNOLDataEventVoyager& voyager) override;
};

class CNOLDataEventBeforeImport : public CNOLDataEventImport {
public:
    CNOLDataEventBeforeImport(const Quarry::Index& index, std::int32_t kind) : CNOLDataEventImport(index, kind) {}
    void acceptVoyager(CNOLDataEventVoyager& voyager) override;
};

// A client took its first lock on a record; the texts are the holder's, in the database's order.
class CNOLDataEventLock : public CNOLDataEvent {
public:
    CNOLDataEventLock(const Quarry::Index& index, const std::string& text1, const std::string& text2)
        : CNOLDataEvent("CNOLDataEventLock"), index(index), text1(text1), text2(text2) {}
    void acceptVoyager(CNOLDataEventVoyager& voyager) override;

    Quarry::Index getIndex() const { return index; }
    std::string getText1() const { return text1; }
    std::string getText2() const { return text2; }

private:
    Quarry::Index index;
    std::string text1;
    std::string text2;
};

// A client released its last lock on a record. The family's name is spelled "CNOLDataEventUnlock".
class CNOLDataEventUnLock : public CNOLDataEvent {
public:
    CNOLDataEventUnLock(const Quarry::Index& index, const std::string& text1, const std::string& text2)
        : CNOLDataEvent("CNOLDataEventUnlock"), index(index), text1(text1), text2(text2) {}
    void acceptVoyager(CNOLDataEventVoyager& voyager) override;

    Quarry::Index getIndex() const { return index; }
    std::string getText1() const { return text1; }
    std::string getText2() const { return text2; }

private:
    Quarry::Index index;
    std::string text1;
    std::string text2;
};

// A broadcast of two values and a text.
class CNOLDataEventBroadcastMsg : public CNOLDataEvent {
public:
    CNOLDataEventBroadcastMsg(std::int32_t value1, std::int32_t value2, const std::string& text)
        : CNOLDataEvent("CNOLDataEventBroadcastMsg"), text(text), value1(value1), value2(value2) {}
    void acceptVoyager(CNOLDataEventVoyager& voyager) override;

    std::string getText() const { return text; }
    std::int32_t getValue1() const { return value1; }
    std::int32_t getValue2() const { return value2; }

private:
    std::string text;
    std::int32_t value1;
    std::int32_t value2;
};

// Opens the bracket of one stored change (a transaction); value and flag as the database passes them.
class CNOLDataEventBeforeTransaction : public CNOLDataEvent {
public:
    CNOLDataEventBeforeTransaction(std::int32_t value, bool flag)
        : CNOLDataEvent("CNOLDataEventBeforeTransaction"), value(value), flag(flag) {}
    void acceptVoyager(CNOLDataEventVoyager& voyager) override;

    std::int32_t getValue() const { return value; }
    bool getFlag() const { return flag; }

private:
    std::int32_t value;
    bool flag;
};

// Closes the bracket that CNOLDataEventBeforeTransaction opened.
class CNOLDataEventAfterTransaction : public CNOLDataEvent {
public:
    CNOLDataEventAfterTransaction() : CNOLDataEvent("CNOLDataEventAfterTransaction") {}
    void acceptVoyager(CNOLDataEventVoyager& voyager) override;
};

// The visitor over the fifteen concrete event kinds; every operation does nothing unless overridden.
class CNOLDataEventVoyager {
public:
    virtual void acceptEvent(CNOLDataEventAfterTransaction*) {}
    virtual void acceptEvent(CNOLDataEventBeforeTransaction*) {}
    virtual void acceptEvent(CNOLDataEventBroadcastMsg*) {}
    virtual void acceptEvent(CNOLDataEventBeforeConnectivityChange*) {}
    virtual void acceptEvent(CNOLDataEventAfterConnectivityChange*) {}
    virtual void acceptEvent(CNOLDataEventUnLock*) {}
    virtual void acceptEvent(CNOLDataEventLock*) {}
    virtual void acceptEvent(CNOLDataEventBeforeImport*) {}
    virtual void acceptEvent(CNOLDataEventAfterImport*) {}
    virtual void acceptEvent(CNOLDataEventBeforeChange*) {}
    virtual void acceptEvent(CNOLDataEventAfterChange*) {}
    virtual void acceptEvent(CNOLDataEventBeforeDelete*) {}
    virtual void acceptEvent(CNOLDataEventAfterDelete*) {}
    virtual void acceptEvent(CNOLDataEventBeforeAdd*) {}
    virtual void acceptEvent(CNOLDataEventAfterAdd*) {}

protected:
    // Voyagers live on the stack or inside their owners and are never deleted through this base.
    ~CNOLDataEventVoyager() = default;
};

} // namespace NOL::NOLDATALAYER

#pragma once

// Value types of the design database: indices, lists, texts, results, enumeration sets and the small records
// that the database hands out. All of them are plain values: cheap to copy, safe to keep after the design closes.

#include "platform/quarry/QuarryExport.h"

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace Quarry {

// Object type of a record, as the third byte of its index tells it. Values 5, 8, 55, 69 and 128 are fixed by the
// callers; the others are this database's own.
enum EObjectType : std::int32_t {
    eObjectNone = 0,
    eObjectSnapshot = 1,
    eObjectBlock = 5,
    eObjectCompDefinition = 7,
    eObjectComp = 8, // a placed instance; its index is the one the engine binds the instance to
    eObjectPin = 10,
    eObjectPort = 11,
    eObjectNet = 12,
    eObjectBus = 13,
    eObjectConfig = 20,
    eObjectCompOccurrence = 21, // an instance as it occurs on one hierarchy path
    eObjectPinOccurrence = 22,  // a pin as it occurs on one hierarchy path
    eObjectNetSkR = 55,         // a net as the host's schematic shows it (IUIDManager::CreateSkRNet)
    eObjectGroup = 69,
    eObjectUID = 128, // a bare identifier made by IUIDManager::CreateUID, with no record behind it
};

// Component type values. A component record carries a set of them; 0 is used only as the filter "all".
enum ECompType : std::int32_t {
    eCompAll = 0,
    eCompSymbol = 1,
    eCompHierarchical = 2, // may have a child block
    eCompGlobalSignal = 3, // may carry a global signal name
    eCompAnnotation = 4,
    eCompSpecial = 5,
    eCompReserved6 = 6,
    eCompReserved7 = 7,
    eCompReserved8 = 8,
    eCompProgrammable = 9,
    eCompPhysical = 10,
    eCompPlaceable = 11,
    eCompReserved12 = 12,
    eCompReserved13 = 13,
    eCompPort = 14, // stands for a port of the block it is placed on (same name)
};

// Block type values: every block has eBlockLogical; eBlockDrawn marks a block drawn in a schematic editor.
enum EBlockType : std::int32_t {
    eBlockLogical = 1,
    eBlockDrawn = 8,
};

// Net type values; new nets are made with both.
enum ENetType : std::int32_t {
    eNetSignal = 1,
    eNetConnectivity = 3,
};

// Pin and port directions 1 to 13.
enum EPinType : std::int32_t {
    ePinNone = 0, // no direction; never stored
    ePinInput = 1,
    ePinOutput = 2,
    ePinBidirectional = 3,
    ePinTristate = 4,
    ePinOpenCollector = 5,
    ePinOpenEmitter = 6,
    ePinPower = 7,
    ePinGround = 8,
    ePinAnalog = 9,
    ePinBehavioral = 10,
    ePinAny = 11,
    ePinDigital = 12,
    ePinNoConnect = 13,
};

enum EGroupType : std::int32_t {
    eGroupGeneral = 1,
    eGroupSheet = 2, // a sheet of a drawn block, owned by the block
    eGroupUser = 3,  // the groups the connectivity editor makes
};

// Kind of an attribute: where it lives. eAttrAny is accepted by reads only.
enum EAttributeType : std::int32_t {
    eAttrAny = 0,
    eAttrDefinition = 1, // on a component definition
    eAttrObject = 2,     // on an object in its block
    eAttrOccurrence = 3, // on one occurrence of an instance or pin on a hierarchy path
};

// Forward-to-PCB flag of an instance; stored and returned as given.
enum EForwardPCBFlag : std::int32_t {
    eForwardDefault = 0,
    eForwardYes = 1,
    eForwardNo = 2,
};

// Search options of the Find calls; the empty set means an exact, case-sensitive name match.
enum ESearchParams : std::int32_t {
    eSearchIgnoreCase = 1,
};

// Error categories of Result. Category 1 codes are listed in QuarryErrors.h; category 2 codes are SQLite's.
enum EErrorCategory : std::int32_t {
    eErrorNone = 0,
    eErrorDesign = 1,
    eErrorStorage = 2,
};

// Index of a record: three 32-bit words. The first is the session id of the client that created the record;
// the second is the object type << 24 | a serial (unique per session and type); the third is reserved (0).
// Its 64-bit form puts the second word above the first.
class Index {
public:
    constexpr Index() = default;
    constexpr Index(std::uint32_t first, std::uint32_t second, std::uint32_t third = 0)
        : m_first(first), m_second(second), m_third(third) {}
    static constexpr Index Make(std::uint32_t session, EObjectType type, std::uint32_t serial) {
        return Index(session, (static_cast<std::uint32_t>(type) << 24) | (serial & 0xFFFFFFu));
    }
    static constexpr Index FromValue(std::uint64_t value) {
        return Index(static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32));
    }

    constexpr bool IsEmpty() const { return m_first == 0 && m_second == 0 && m_third == 0; }
    constexpr void Clear() { *this = Index(); }
    constexpr EObjectType GetType() const { return static_cast<EObjectType>(m_second >> 24); }
    constexpr std::uint64_t GetValue() const { return (static_cast<std::uint64_t>(m_second) << 32) | m_first; }
    constexpr explicit operator std::uint64_t() const { return GetValue(); }
    constexpr std::uint32_t GetFirstWord() const { return m_first; }
    constexpr std::uint32_t GetSecondWord() const { return m_second; }
    constexpr std::uint32_t GetThirdWord() const { return m_third; }
    constexpr std::uint32_t GetSessionId() const { return m_first; }
    constexpr std::uint32_t GetSerial() const { return m_second & 0xFFFFFFu; }
    // "0x" and the upper-case hexadecimal digits of the 64-bit form; "0x0" for the empty index.
    NOL_QUARRY_API std::string ToString() const;

    friend constexpr bool operator==(const Index&, const Index&) = default;
    friend constexpr std::strong_ordering operator<=>(const Index& a, const Index& b) {
        if (auto c = a.GetValue() <=> b.GetValue(); c != 0)
            return c;
        return a.m_third <=> b.m_third;
    }

private:
    std::uint32_t m_first = 0;
    std::uint32_t m_second = 0;
    std::uint32_t m_third = 0;
};

// Global index of a design: a text made when the design is created, the same for every session.
class GIndex {
public:
    GIndex() = default;
    explicit GIndex(std::string text) : m_text(std::move(text)) {}
    const std::string& GetString() const { return m_text; }
    bool IsEmpty() const { return m_text.empty(); }
    friend bool operator==(const GIndex&, const GIndex&) = default;

private:
    std::string m_text;
};

// A text of the database: names, labels and attribute values, as bytes (UTF-8 by convention).
class String {
public:
    String() = default;
    String(const char* text) : m_text(text ? text : "") {} // NOLINT: texts convert freely
    String(std::string text) : m_text(std::move(text)) {}  // NOLINT
    const std::string& str() const { return m_text; }
    const char* c_str() const { return m_text.c_str(); }
    std::size_t size() const { return m_text.size(); }
    bool IsEmpty() const { return m_text.empty(); }
    operator const std::string&() const { return m_text; } // NOLINT
    friend bool operator==(const String&, const String&) = default;
    friend auto operator<=>(const String& a, const String& b) { return a.m_text <=> b.m_text; }

private:
    std::string m_text;
};

// Result of every call: success, or a failure with an error category, a code and a message that says what went
// wrong and with which record.
class Result {
public:
    Result() = default;
    static Result Failure(EErrorCategory category, std::int32_t code, std::string message) {
        Result r;
        r.m_category = category == eErrorNone ? eErrorDesign : category;
        r.m_code = code;
        r.m_message = std::move(message);
        return r;
    }
    explicit operator bool() const { return m_category == eErrorNone; }
    bool IsOk() const { return m_category == eErrorNone; }
    EErrorCategory GetCategory() const { return m_category; }
    std::int32_t GetCode() const { return m_code; }
    void GetStatus(std::int32_t& category, std::int32_t& code) const {
        category = m_category;
        code = m_code;
    }
    const std::string& GetMessage() const { return m_message; }
    bool Is(EErrorCategory category, std::int32_t code) const { return m_category == category && m_code == code; }

private:
    EErrorCategory m_category = eErrorNone;
    std::int32_t m_code = 0;
    std::string m_message;
};

// An ordered list. A ListT<Index> is a hierarchy path: instance indices from a top block downwards.
template <class T>
class ListT {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = typename std::vector<T>::iterator;

    ListT() = default;
    ListT(std::initializer_list<T> items) : m_items(items) {}
    explicit ListT(std::vector<T> items) : m_items(std::move(items)) {}

    void Add(const T& item) { m_items.push_back(item); }
    void Add(T&& item) { m_items.push_back(std::move(item)); }
    void AddHead(const T& item) { m_items.insert(m_items.begin(), item); }
    void RemoveAll() { m_items.clear(); }
    bool IsEmpty() const { return m_items.empty(); }
    std::size_t GetCount() const { return m_items.size(); }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    const T& GetAt(std::size_t i) const { return m_items.at(i); }
    const T& operator[](std::size_t i) const { return m_items[i]; }
    T& operator[](std::size_t i) { return m_items[i]; }
    const T& GetHead() const { return m_items.front(); }
    const T& GetTail() const { return m_items.back(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const std::vector<T>& items() const { return m_items; }
    std::vector<T>& items() { return m_items; }

    friend bool operator==(const ListT&, const ListT&) = default;
    friend auto operator<=>(const ListT& a, const ListT& b) { return a.m_items <=> b.m_items; }

private:
    std::vector<T> m_items;
};

// A set of enumeration values 0 to 255.
template <class E>
class BitContainerT {
public:
    BitContainerT() = default;
    BitContainerT(E value) { Set(value); } // NOLINT: a value is a one-element set
    BitContainerT(std::initializer_list<E> values) {
        for (E v : values)
            Set(v);
    }
    static BitContainerT FromMask(std::uint64_t low) {
        BitContainerT s;
        s.m_words[0] = low;
        return s;
    }

    void Set(E value) {
        const auto v = static_cast<unsigned>(value);
        if (v < 256)
            m_words[v / 64] |= std::uint64_t{1} << (v % 64);
    }
    void Reset(E value) {
        const auto v = static_cast<unsigned>(value);
        if (v < 256)
            m_words[v / 64] &= ~(std::uint64_t{1} << (v % 64));
    }
    bool Contains(E value) const {
        const auto v = static_cast<unsigned>(value);
        return v < 256 && ((m_words[v / 64] >> (v % 64)) & 1u) != 0;
    }
    bool IsSet(E value) const { return Contains(value); }
    bool IsEmpty() const { return (m_words[0] | m_words[1] | m_words[2] | m_words[3]) == 0; }
    bool Intersects(const BitContainerT& other) const {
        for (std::size_t i = 0; i < 4; ++i)
            if (m_words[i] & other.m_words[i])
                return true;
        return false;
    }
    // The values 0 to 63 as a mask (bit v for value v).
    std::uint64_t GetLowMask() const { return m_words[0]; }
    const std::array<std::uint64_t, 4>& GetWords() const { return m_words; }
    static BitContainerT FromWords(const std::array<std::uint64_t, 4>& words) {
        BitContainerT s;
        s.m_words = words;
        return s;
    }
    // The values in ascending order.
    ListT<E> GetList() const {
        ListT<E> out;
        for (unsigned v = 0; v < 256; ++v)
            if ((m_words[v / 64] >> (v % 64)) & 1u)
                out.Add(static_cast<E>(v));
        return out;
    }
    BitContainerT& operator|=(const BitContainerT& other) {
        for (std::size_t i = 0; i < 4; ++i)
            m_words[i] |= other.m_words[i];
        return *this;
    }
    friend BitContainerT operator|(BitContainerT a, const BitContainerT& b) { return a |= b; }
    friend bool operator==(const BitContainerT&, const BitContainerT&) = default;

private:
    std::array<std::uint64_t, 4> m_words{};
};

// One attribute of a record: name (stored as given, so callers pass mangled names), value and kind.
struct Attribute {
    String name;
    String value;
    EAttributeType type = eAttrObject;

    Attribute() = default;
    Attribute(String n, String v, EAttributeType t) : name(std::move(n)), value(std::move(v)), type(t) {}
    const String& GetName() const { return name; }
    const String& GetValue() const { return value; }
    EAttributeType GetType() const { return type; }
    friend bool operator==(const Attribute&, const Attribute&) = default;
};
using ListAttribute = ListT<Attribute>;

// A lock held on a record: the record, the holding session and that session's two identity texts.
struct LockInfo {
    Index index;
    String text1; // client name of the holder
    String text2; // the holder's session text
    std::uint32_t sessionId = 0;
    const Index& GetIndex() const { return index; }
    std::uint32_t GetSessionId() const { return sessionId; }
};

// The two identity texts of a session, as they appear in LockInfo.
struct SubClientInfo {
    String text1; // client name
    String text2; // session text, unique among the sessions of the process
};

// What a client says when it opens a design, and what GetInfoQRY tells it back.
struct ProjectData {
    std::string application;  // who opens the design, e.g. "SkR"
    std::string location;     // the design file, or a folder holding exactly one design file ("*.qdb"); empty with
                              // `create` set makes a design that lives in memory only
    std::string databaseName; // the design's name, when creating one
    bool readOnly = false;    // refuse every change
    bool standalone = false;  // keep the opened design to this client: not in the table of open designs
    bool create = false;      // make a new design (the file must not exist)

    // Filled by GetInfoQRY.
    GIndex globalIndex;
    std::uint32_t sessionId = 0;

    const GIndex& GetGIndex() const { return globalIndex; }
    const std::uint32_t& GetSessionID() const { return sessionId; }
};

struct SnapshotInfo {
    String name;
    Index index;
    const String& GetName() const { return name; }
};

struct BlockInfo {
    Index index;
    String name;
    const Index& GetIndex() const { return index; }
    const String& GetName() const { return name; }
};

struct BusInfo {
    Index index;
    String label;
    const Index& GetIndex() const { return index; }
};

struct NetInfo {
    Index index;
    String label;
    const Index& GetIndex() const { return index; }
};

struct PortInfo {
    Index index;
    String name;
    const Index& GetIndex() const { return index; }
};

// One view of a component definition; a definition made by AddCompDefinition has one, named after it.
struct ViewInfo {
    Index index;
    String name;
    const Index& GetIndex() const { return index; }
};

struct CompInfo {
    String partition;
    String name;
    ListT<ViewInfo> views;
    const ListT<ViewInfo>& GetViews() const { return views; }
};

} // namespace Quarry

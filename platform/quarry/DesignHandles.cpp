// The record handles: one class per record interface, each call an Access on the design.

#include "platform/quarry/DesignAccess.h"
#include "platform/quarry/DesignEvents.h"
#include "platform/quarry/DesignRules.h"
#include "platform/quarry/QuarryFaults.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Quarry::detail {

namespace {

// Call names for failure injection and messages: "INet::SetLabel".
template <class I>
struct Names;
// Specializes Names<I> so that Names<I>::name is the interface's own spelling; for example,
// Names<INet>::name is "INet". The CALL macro joins that prefix to a method name, so a call's name
// always follows the interface the handle serves, not the class that implements it.
#define QUARRY_NAMES(I)                                                                                                \
    template <>                                                                                                        \
    struct Names<I> {                                                                                                  \
        static constexpr const char* name = #I;                                                                        \
    }
QUARRY_NAMES(IBlock);
QUARRY_NAMES(IComp);
QUARRY_NAMES(INet);
QUARRY_NAMES(IBus);
QUARRY_NAMES(IPin);
QUARRY_NAMES(IPort);
QUARRY_NAMES(IGroup);
QUARRY_NAMES(IConfig);
QUARRY_NAMES(ISnapshot);
#undef QUARRY_NAMES

// The record types each interface serves.
template <class I>
std::initializer_list<EObjectType> typesOf();
// Each specialization keeps its list in a function-local static. The array behind a
// std::initializer_list lives only as long as the list object it was made for, so the copy
// returned here views an array that lasts for the whole process. Access::read and Access::write
// take these lists to decide whether the record behind a handle is of a type the interface serves.
template <>
std::initializer_list<EObjectType> typesOf<IBlock>() {
    static const std::initializer_list<EObjectType> t{eObjectBlock};
    return t;
}
template <>
std::initializer_list<EObjectType> typesOf<IComp>() {
    // One interface serves three record types. That is why CompImpl's calls first ask baseOf,
    // instanceOf or definitionOf which kind of record they hold before reading a field.
    static const std::initializer_list<EObjectType> t{eObjectCompDefinition, eObjectComp, eObjectCompOccurrence};
    return t;
}
template <>
std::initializer_list<EObjectType> typesOf<INet>() {
    static const std::initializer_list<EObjectType> t{eObjectNet};
    return t;
}
template <>
std::initializer_list<EObjectType> typesOf<IBus>() {
    static const std::initializer_list<EObjectType> t{eObjectBus};
    return t;
}
template <>
std::initializer_list<EObjectType> typesOf<IPin>() {
    // Pins on definitions, pins copied onto instances and pin occurrences all answer through IPin.
    // SlotImpl reads direction, width and links from baseOf, so an occurrence answers with the
    // values of the pin it stands for.
    static const std::initializer_list<EObjectType> t{eObjectPin, eObjectPinOccurrence};
    return t;
}
template <>
std::initializer_list<EObjectType> typesOf<IPort>() {
    static const std::initializer_list<EObjectType> t{eObjectPort};
    return t;
}
template <>
std::initializer_list<EObjectType> typesOf<IGroup>() {
    static const std::initializer_list<EObjectType> t{eObjectGroup};
    return t;
}
template <>
std::initializer_list<EObjectType> typesOf<IConfig>() {
    static const std::initializer_list<EObjectType> t{eObjectConfig};
    return t;
}
template <>
std::initializer_list<EObjectType> typesOf<ISnapshot>() {
    static const std::initializer_list<EObjectType> t{eObjectSnapshot};
    return t;
}

// Call names, made once per call site: "IBlock" + "::GetAttribute" (kept to the end of the process, for calls
// made while it exits). Helpers that serve several calls take the name their caller made.
#define CALL(method)                                                                                                   \
    ([]() -> const char* {                                                                                             \
        static const std::string* name = new std::string(std::string(Names<Iface>::name) + "::" + method);             \
        return name->c_str();                                                                                          \
    }())

// Occurrence records stand for another record at one place in the hierarchy. occurrenceOf stores
// the stood-for record in owner and the path of instances in links, so code that wants the real
// fields follows owner, as baseOf does.
bool isOccurrence(EObjectType t) {
    return t == eObjectCompOccurrence || t == eObjectPinOccurrence;
}

// Compares for exact equality unless the caller asked for eSearchIgnoreCase. In that case the
// lengths must agree and each byte is compared through std::tolower, so "Vcc" matches "VCC" but
// not "VCC ". The cast to unsigned char keeps bytes above 127 out of the negative range, for which
// std::tolower is undefined.
bool namesMatch(const std::string& a, const std::string& b, const BitContainerT<ESearchParams>& params) {
    if (!params.Contains(eSearchIgnoreCase))
        return a == b;
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A copy the caller may keep while it changes the owner's records.
std::vector<std::uint64_t> childrenOfType(const Snap& s, std::uint64_t owner, EObjectType t) {
    return *s.childrenOfType(owner, t);
}

// Referrers of the target may come in any order. The result keeps one record type, is sorted by
// index and has repeats removed, so each referrer is listed once and in a stable order. Example:
// referrers {c7, n3, c2, c7} with t the instance type give {c2, c7}.
std::vector<std::uint64_t> referrersOfType(const Snap& s, std::uint64_t target, EObjectType t) {
    std::vector<std::uint64_t> out;
    for (std::uint64_t q : s.referrersOf(target))
        if (typeOf(q) == t)
            out.push_back(q);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// An empty filter, or one holding eCompAll, lets every record through. Otherwise a record passes
// when it shares at least one bit with the filter's low word. Example: a filter holding only
// eCompPort passes every record whose types include the eCompPort bit, whatever other bits it has.
bool typeSetFits(const BitContainerT<ECompType>& filter, std::uint64_t types) {
    if (filter.IsEmpty() || filter.Contains(eCompAll))
        return true;
    return (filter.GetLowMask() & types) != 0;
}

// The instance or definition an occurrence stands for; the record itself otherwise.
const Rec* baseOf(const Snap& s, const Rec& r) {
    // For an occurrence, owner names the record it stands for. The result is null when that record
    // is not found, and every caller checks for null before reading through it.
    return isOccurrence(r.type()) ? s.find(r.owner) : &r;
}

// Frame shared by plain reading calls. The access opens under the caller's name, and the handle's
// record must be one of the interface's types. body runs only after the read succeeded and reports
// problems through the access, so its failures come back through a.result() like the read's own.
template <class I, class F>
Result readOut(const Ref& ref, const char* call, F body) {
    Access a(ref, call);
    if (!a.read(typesOf<I>()))
        return a.result();
    body(a);
    return a.result();
}

// --- attributes ---

bool kindFits(EObjectType t, int kind) {
    // Decides which attribute kinds a record of type t may take when written. Occurrences take
    // only the occurrence kind, every other record takes the object kind, and definitions may also
    // take the definition kind; any other kind is refused. Example: a net given eAttrDefinition
    // fails, while a definition given it passes.
    if (isOccurrence(t))
        return kind == eAttrOccurrence;
    if (kind == eAttrObject)
        return true;
    return kind == eAttrDefinition && t == eObjectCompDefinition;
}

// Kind used when SetAttribute is called without one. A plain write on an occurrence therefore
// lands among the occurrence's own attributes, where kindFits would refuse eAttrObject.
int defaultKind(EObjectType t) {
    return isOccurrence(t) ? eAttrOccurrence : eAttrObject;
}

// Scans the whole list. With a given kind only that kind counts; with eAttrAny the entry of the
// highest kind value wins when several kinds share the name. The pointer refers into r.attrs and
// is usable only until that vector changes. Null means no entry of that name and kind.
const Attr* findAttr(const Rec& r, const std::string& name, int kind) {
    const Attr* best = nullptr;
    for (const Attr& at : r.attrs) {
        if (at.name != name)
            continue;
        if (kind != eAttrAny && at.kind != kind)
            continue;
        if (!best || at.kind > best->kind) // any kind: the occurrence's before the object's before the definition's
            best = &at;
    }
    return best;
}

// Outcome of one insertAttr call; set() keeps the last outcome to choose the event it reports for
// a single-attribute write.
enum class AttrWrite { Unchanged, Added, Changed };

// Keeps attrs sorted by kind, then by name, and finds the slot by binary search; the key holds a
// pointer to name so no string is copied. Example: with (k,"a") and (k,"c") stored, inserting
// (k,"b") lands between them. Inserting (k,"c") with its stored value gives Unchanged, and with a
// new value gives Changed. Every writer must keep this order, or the search misses entries.
AttrWrite insertAttr(std::vector<Attr>& attrs, const std::string& name, const std::string& value, int kind) {
    auto it = std::lower_bound(attrs.begin(), attrs.end(), std::make_pair(kind, &name),
                               [](const Attr& at, const std::pair<int, const std::string*>& key) {
                                   return at.kind != key.first ? at.kind < key.first : at.name < *key.second;
                               });
    if (it != attrs.end() && it->kind == kind && it->name == name) {
        if (it->value == value)
            return AttrWrite::Unchanged;
        it->value = value;
        return AttrWrite::Changed;
    }
    attrs.insert(it, Attr{name, value, kind});
    return AttrWrite::Added;
}

template <class Iface>
class AttributeCalls {
public:
    // Looks the name up on the record first. An occurrence without its own entry falls back to the
    // record it stands for, unless occurrence attributes alone were asked for. Example: an
    // occurrence without "VALUE", whose instance holds one, answers the instance's value for
    // eAttrAny or eAttrObject.
    static Result get(const Ref& ref, const std::string& name, int kind, String& value) {
        Access a(ref, CALL("GetAttribute"));
        if (!a.read(typesOf<Iface>()))
            return a.result();
        // The kind is checked only after the read succeeded, so a stale handle reports the access
        // failure rather than a bad kind. Valid kinds run from eAttrAny to eAttrOccurrence
        // inclusive.
        if (kind < eAttrAny || kind > eAttrOccurrence)
            return fail(ErrorCode::BadValue, "There is no attribute kind " + std::to_string(kind));
        const Rec& r = a.rec();
        const Attr* at = findAttr(r, name, kind);
        if (!at && isOccurrence(r.type()) && kind != eAttrOccurrence)
            if (const Rec* base = a.snap().find(r.owner))
                at = findAttr(*base, name, kind);
        if (!at)
            return fail(ErrorCode::NoSuchAttribute, "The " + describe(r.idx) + " has no attribute \"" + name + "\"" +
                                                        (kind ? " of kind " + std::to_string(kind) : std::string()));
        value = String(at->value);
        return {};
    }

    // For an occurrence, the stood-for record's attributes come first, then the occurrence's own,
    // with no merging; a name set on both appears twice. out is emptied only after the read
    // succeeded, so a failed read leaves it as the caller passed it.
    static Result list(const Ref& ref, ListAttribute& out) {
        Access a(ref, CALL("GetAttributes"));
        if (!a.read(typesOf<Iface>()))
            return a.result();
        out.RemoveAll();
        const Rec& r = a.rec();
        if (isOccurrence(r.type()))
            if (const Rec* base = a.snap().find(r.owner))
                for (const Attr& at : base->attrs)
                    out.Add(Attribute(at.name, at.value, static_cast<EAttributeType>(at.kind)));
        for (const Attr& at : r.attrs)
            out.Add(Attribute(at.name, at.value, static_cast<EAttributeType>(at.kind)));
        return {};
    }

    // Runs both checks a single entry must pass before anything is written: the name through
    // checkName and the kind through kindFits. On failure the access already holds the reason, and
    // the caller returns a.result().
    static bool checkOne(Access& a, const std::string& name, int kind) {
        if (!checkName(a, name, "attribute"))
            return false;
        if (!kindFits(a.rec().type(), kind))
            return a.failWith(ErrorCode::BadValue, "A " + describe(a.rec().idx) + " cannot carry attributes of kind " +
                                                       std::to_string(kind));
        return true;
    }

    // Works in two passes. Every entry is checked first, so one bad entry refuses the whole list
    // and no record changes. The entries are then merged into a copy, and the record is touched
    // and the copy swapped in only when something was added or changed, so writing back identical
    // values reports nothing. useOwnKind makes every entry take defaultKind instead of its own
    // type.
    static Result set(const Ref& ref, const ListAttribute& list, bool useOwnKind, const char* call) {
        Access a(ref, call);
        if (!a.write(typesOf<Iface>()))
            return a.result();
        Rec& r = a.rec();
        for (const Attribute& at : list) {
            const int kind = useOwnKind ? defaultKind(r.type()) : at.type;
            if (!checkOne(a, at.name.str(), kind))
                return a.result();
        }
        std::vector<Attr> updated = r.attrs;
        AttrWrite last = AttrWrite::Unchanged;
        bool changed = false;
        for (const Attribute& at : list) {
            // A later entry of the same name and kind overwrites an earlier one, so the last value
            // given in the list wins.
            last = insertAttr(updated, at.name.str(), at.value.str(), useOwnKind ? defaultKind(r.type()) : at.type);
            changed |= last != AttrWrite::Unchanged;
        }
        if (changed) {
            // As in every write in this file, touch is called on the record before the field
            // itself changes.
            a.touch(r, AspectAttrs);
            r.attrs = std::move(updated);
            // One attribute says how it changed; a list is reported as one write.
            const std::int32_t kind = list.size() != 1           ? ChangeKind::Attributes
                                      : last == AttrWrite::Added ? ChangeKind::AttributeAdded
                                                                 : ChangeKind::AttributeValue;
            a.reportChange(kind, r.idx);
        }
        return a.finish();
    }

    // `name` null: every attribute of the kind.
    static Result remove(const Ref& ref, const std::string* name, int kind, const char* call) {
        // A null name removes every attribute of the kind, and eAttrAny matches every kind, so
        // RemoveAttributes() without a kind clears the record.
        Access a(ref, call);
        if (!a.write(typesOf<Iface>()))
            return a.result();
        if (kind < eAttrAny || kind > eAttrOccurrence)
            return fail(ErrorCode::BadValue, "There is no attribute kind " + std::to_string(kind));
        Rec& r = a.rec();
        const auto doomed = [&](const Attr& at) {
            return (!name || at.name == *name) && (kind == eAttrAny || at.kind == kind);
        };
        // When nothing matches, the record is neither touched nor reported, and the call still
        // finishes with success.
        if (std::any_of(r.attrs.begin(), r.attrs.end(), doomed)) {
            a.touch(r, AspectAttrs);
            r.attrs.erase(std::remove_if(r.attrs.begin(), r.attrs.end(), doomed), r.attrs.end());
            // Removal by name reports DeleteKind::Attribute even when several kinds of that name
            // went at once; removal without a name reports DeleteKind::Attributes.
            a.report(EventFamily::Delete, name ? DeleteKind::Attribute : DeleteKind::Attributes, 0, r.idx);
        }
        return a.finish();
    }
};

} // namespace

// --- handle bases ---

// Calls common to every record: index, validity, name, lock state.
template <class I>
class ObjectImpl : public I, public Handle {
public:
    using Iface = I;
    // A handle holds only its Ref, and every call opens a fresh Access over it. No record field is
    // cached, so each change is seen as soon as it is made.
    explicit ObjectImpl(Ref ref) : Handle(std::move(ref)) {}

    // The answer comes from the handle's own Ref, not from the record. It is given only after a
    // read succeeded, so a handle whose record is gone fails instead of returning an index.
    Result GetIndex(Index& out) const override {
        Access a(m_ref, CALL("GetIndex"));
        if (!a.read(typesOf<I>()))
            return a.result();
        out = Index::FromValue(m_ref.idx);
        return {};
    }

    // Answers false rather than failing. The checks run from the design down: a closed design, an
    // ended session, a missing or removed snapshot, or a missing record each make the handle
    // invalid. The snapshot's own index is valid without a record of its own.
    bool IsValid() const override {
        // The design's lock alone: a whole access (its change bookkeeping) is not needed to look the record up.
        std::unique_lock<std::recursive_mutex> guard;
        if (m_ref.design)
            guard = std::unique_lock<std::recursive_mutex>(m_ref.design->mutex);
        if (!m_ref.design || m_ref.design->closed || !m_ref.design->session(m_ref.session) || !m_ref.snap ||
            m_ref.snap->removed)
            return false;
        if (m_ref.idx == m_ref.snap->selfIdx)
            return true;
        const Rec* r = m_ref.snap->find(m_ref.idx);
        if (!r)
            return false;
        // Only occurrences go through a full read, so whatever Access::read refuses for an
        // occurrence also makes its handle invalid.
        if (isOccurrence(r->type())) {
            Access check(m_ref, "IObject::IsValid");
            return check.read(typesOf<I>());
        }
        return true;
    }

    // Names come from the base record, so an occurrence answers with the name of what it stands
    // for. An instance answers with its definition's name, and a configuration with its block's
    // name. When that other record cannot be found, out is left untouched and the call still
    // succeeds.
    Result GetName(String& out) const override {
        Access a(m_ref, CALL("GetName"));
        if (!a.read(typesOf<I>()))
            return a.result();
        Snap& s = a.snap();
        if (m_ref.idx == s.selfIdx) {
            out = String(s.name);
            return {};
        }
        const Rec& r = a.rec();
        const Rec* base = baseOf(s, r);
        if (!base)
            return fail(ErrorCode::RecordGone, "The " + describe(r.idx) + " stands for nothing");
        switch (base->type()) {
        case eObjectComp: // an instance's name is its definition's
            if (const Rec* def = s.find(base->ref))
                out = String(def->name);
            break;
        case eObjectConfig:
            if (const Rec* block = s.find(base->owner))
                out = String(block->name);
            break;
        default:
            out = String(base->name);
        }
        return {};
    }

    // An unlocked record is reported as the NotLocked failure with locked set to false, so callers
    // must read locked, not only the result. holder is the locking session's number. Client and
    // text are filled in only while the design still knows that session.
    Result IsLocked(bool& locked, LockInfo& info) const override {
        Access a(m_ref, CALL("IsLocked"));
        if (!a.read(typesOf<I>()))
            return a.result();
        const std::uint32_t holder = a.snap().holder(m_ref.idx);
        if (!holder) {
            locked = false;
            return fail(ErrorCode::NotLocked, "The " + describe(m_ref.idx) + " is not locked");
        }
        locked = true;
        info.index = Index::FromValue(m_ref.idx);
        info.sessionId = holder;
        if (const Session* s = a.design().session(holder)) {
            info.text1 = String(s->client);
            info.text2 = String(s->text);
        }
        return {};
    }

private:
    // Lets handleOf get from any IObject to this handle and its Ref without a cast.
    const Handle* recordHandle() const noexcept override { return this; }
};

// Attribute calls on top.
template <class I>
class RecordImpl : public ObjectImpl<I> {
public:
    using Iface = I;
    using ObjectImpl<I>::ObjectImpl;
    using Calls = AttributeCalls<I>;

    // Without a kind the lookup uses eAttrAny, so the highest-kind entry of that name answers.
    Result GetAttribute(const String& name, String& value) const override {
        return Calls::get(this->m_ref, name.str(), eAttrAny, value);
    }
    Result GetAttribute(const String& name, String& value, int kind) const override {
        return Calls::get(this->m_ref, name.str(), kind, value);
    }
    // Same lookup as the overload above; only the order of the arguments differs.
    Result GetAttribute(const String& name, int kind, String& value) const override {
        return Calls::get(this->m_ref, name.str(), kind, value);
    }
    Result GetAttributes(ListAttribute& out) const override { return Calls::list(this->m_ref, out); }
    // The eAttrObject placed in the Attribute is never used: useOwnKind makes set() take
    // defaultKind, so on an occurrence this writes an occurrence attribute.
    Result SetAttribute(const String& name, const String& value) override {
        return Calls::set(this->m_ref, ListAttribute{Attribute(name, value, eAttrObject)}, true, CALL("SetAttribute"));
    }
    // The given kind is kept and checked by kindFits, so an occurrence refuses every kind but its
    // own.
    Result SetAttribute(const String& name, const String& value, int kind) override {
        return Calls::set(this->m_ref, ListAttribute{Attribute(name, value, static_cast<EAttributeType>(kind))}, false,
                          CALL("SetAttribute"));
    }
    // Each entry keeps its own kind; one entry that fails its checks refuses the whole list.
    Result SetAttributes(const ListAttribute& list) override {
        return Calls::set(this->m_ref, list, false, CALL("SetAttributes"));
    }
    Result RemoveAttribute(const String& name) override {
        // The name's text is passed by address for the duration of the call; a non-null name
        // limits removal to that name.
        return Calls::remove(this->m_ref, &name.str(), eAttrAny, CALL("RemoveAttribute"));
    }
    Result RemoveAttribute(const String& name, int kind) override {
        return Calls::remove(this->m_ref, &name.str(), kind, CALL("RemoveAttribute"));
    }
    Result RemoveAttributes() override {
        // A null name removes every attribute: of every kind here, and of one kind in the overload
        // below.
        return Calls::remove(this->m_ref, nullptr, eAttrAny, CALL("RemoveAttributes"));
    }
    Result RemoveAttributes(int kind) override {
        return Calls::remove(this->m_ref, nullptr, kind, CALL("RemoveAttributes"));
    }
};

namespace {

// Writes a record made by this call into an out container holding this session's lock.
template <class I>
void giveOut(Access& a, std::uint64_t idx, MutableContainerT<I>& out) {
    // Every Add method here calls this only after finish succeeded, so a failed creation hands out
    // no lock and leaves out as it was. This session takes the lock on the new record, and the
    // lock travels in the container with the handle, so the caller may change the record at once.
    std::shared_ptr<LockToken> token = a.lock(idx);
    out = MutableContainerT<I>(std::static_pointer_cast<I>(makeHandle(a.ref().with(idx))), std::move(token));
}

// Directions run from ePinInput to ePinNoConnect inclusive. The failure is stored in the access,
// and false tells the caller to return a.result().
bool checkPinType(Access& a, int type) {
    if (type < ePinInput || type > ePinNoConnect)
        return a.failWith(ErrorCode::BadValue, "There is no pin direction " + std::to_string(type) + " (1 to 13)");
    return true;
}

// Counts the nets in a slot's list. connectSlot keeps nets before buses, so this is also the
// position where buses begin. Example: links [n1, n2, b1] give 2. The snapshot parameter is not
// used.
std::size_t netCount(const Snap& s, const Rec& slot) {
    (void)s;
    return static_cast<std::size_t>(
        std::count_if(slot.links.begin(), slot.links.end(), [](std::uint64_t t) { return typeOf(t) == eObjectNet; }));
}

// The nets or buses (by type) a pin or port is connected to, in the order of its list. A port drawn as port
// instances (type eCompPort, on its block, labelled with its name) is also connected to what their pins are
// connected to, after its own links: those links belong to the pins, so the port only reads them.
void linksOfSlot(const Snap& s, const Rec& slot, EObjectType type, std::vector<std::uint64_t>& out) {
    // The slot's own links come first, in list order, filtered to the requested type.
    for (std::uint64_t t : slot.links)
        if (typeOf(t) == type)
            out.push_back(t);
    if (slot.type() != eObjectPort)
        return;
    // For a port, every instance on its block with the eCompPort bit and the port's exact name
    // counts as a drawing of the port. Signals of those instances' pins are appended, each only
    // once. Example: port "CLK" linked to n1, with an instance "CLK" whose pin links n1 and n4,
    // yields [n1, n4].
    for (std::uint64_t c : *s.childrenOfType(slot.owner, eObjectComp)) {
        const Rec* inst = s.find(c);
        if (!(inst->types & (std::uint64_t{1} << eCompPort)) || inst->name != slot.name)
            continue;
        for (std::uint64_t p : *s.childrenOfType(c, eObjectPin))
            for (std::uint64_t t : s.find(p)->links)
                if (typeOf(t) == type && std::find(out.begin(), out.end(), t) == out.end())
                    out.push_back(t);
    }
}

// An own link answers at once. Otherwise a port may still be connected through its port instances,
// so both nets and buses are gathered from them.
bool slotConnected(const Snap& s, const Rec& slot) {
    if (!slot.links.empty())
        return true;
    std::vector<std::uint64_t> links;
    linksOfSlot(s, slot, eObjectNet, links);
    linksOfSlot(s, slot, eObjectBus, links);
    return !links.empty();
}

// Connects a pin or port to a net or bus. Nets come first in a slot's list, in bit order; buses follow.
Result connectSlot(Access& a, Rec& slot, const Rec& signal, int bit) {
    // bit is a position among the slot's nets, or -2 to append after the last net; -1 and other
    // negatives are refused. A bit past the end is clamped to the net count, and a bus always goes
    // at the very end. Example with links [n1, n2, b1]: bit 0 puts a net first, bit 5 or -2 puts
    // it at position 2 before b1, and a bus goes to position 3.
    Snap& s = a.snap();
    if (bit != -2 && bit < 0) {
        a.failWith(ErrorCode::BadValue, "A connection bit is a position from 0, or -2 to append");
        return a.result();
    }
    // A pin of a definition lies in no block, so blockOfSlot gives 0 and the pin cannot be
    // connected.
    const std::uint64_t block = blockOfSlot(s, slot);
    if (block == 0) {
        a.failWith(ErrorCode::WrongKind,
                   "The " + describe(slot.idx) + " belongs to a definition and connects to nothing");
        return a.result();
    }
    if (!mayConnect(s, slot, signal)) {
        a.failWith(ErrorCode::OtherBlock,
                   "The " + describe(slot.idx) + " and the " + describe(signal.idx) + " lie in different blocks");
        return a.result();
    }
    // A pair that is already linked finishes with no event, so a second Connect from either side
    // changes nothing.
    if (std::find(slot.links.begin(), slot.links.end(), signal.idx) != slot.links.end())
        return a.finish(); // written from the other side already
    // This call does not lock the signal record, so it is checked against changes by other
    // sessions before the link is written.
    if (!a.notChangedByOther(signal.idx))
        return a.result();
    const std::size_t nets = netCount(s, slot);
    std::size_t pos = slot.links.size();
    if (signal.type() == eObjectNet)
        pos = bit == -2 ? nets : std::min(static_cast<std::size_t>(bit), nets);
    a.insertLink(slot, pos, signal.idx);
    a.report(EventFamily::Connectivity,
             slot.type() == eObjectPin ? ConnectivityKind::PinConnected : ConnectivityKind::PortConnected, slot.idx,
             signal.idx);
    return a.finish();
}

// eraseLink tells whether the link existed, and only then is a disconnection event sent. A pair
// that was never linked still finishes with success.
Result disconnectSlot(Access& a, Rec& slot, std::uint64_t signalIdx) {
    if (a.eraseLink(slot, signalIdx))
        a.report(EventFamily::Connectivity,
                 slot.type() == eObjectPin ? ConnectivityKind::PinDisconnected : ConnectivityKind::PortDisconnected,
                 slot.idx, signalIdx);
    return a.finish();
}

} // namespace

// --- IBlock ---

class BlockImpl final : public RecordImpl<IBlock> {
public:
    using IBlock::GetPort;
    using RecordImpl::RecordImpl;

    // The name must not belong to any other block. nameHolder excludes this block's own index, so
    // renaming a block to its current name passes and changes nothing.
    Result SetName(const String& name) override {
        Access a(m_ref, CALL("SetName"));
        if (!a.write({eObjectBlock}) || !checkName(a, name.str(), "block"))
            return a.result();
        if (nameHolder(a.snap(), eObjectBlock, uniqueNameKey(eObjectBlock, {}, name.str()), m_ref.idx))
            return fail(ErrorCode::DuplicateName, "A block named " + name.str() + " exists already");
        if (a.rec().name != name.str()) {
            a.touch(a.rec(), AspectRow);
            a.rec().name = name.str();
            a.reportChange(ChangeKind::Name, a.rec().idx);
        }
        return a.finish();
    }
    Result GetType(BitContainerT<EBlockType>& out) const override {
        return readOut<IBlock>(m_ref, CALL("GetType"),
                               [&](Access& a) { out = BitContainerT<EBlockType>::FromMask(a.rec().types); });
    }
    // Only eBlockLogical and eBlockDrawn may be set. Any other bit in the low word, or any bit in
    // the three higher words, refuses the whole set. Writing the stored set again reports nothing.
    Result SetType(const BitContainerT<EBlockType>& types) override {
        Access a(m_ref, CALL("SetType"));
        if (!a.write({eObjectBlock}))
            return a.result();
        const std::uint64_t allowed = (1u << eBlockLogical) | (1u << eBlockDrawn);
        // & and | bind before ||, so this reads as: a disallowed low bit, or any bit set in words
        // 1 to 3.
        if (types.GetLowMask() & ~allowed || types.GetWords()[1] | types.GetWords()[2] | types.GetWords()[3])
            return fail(ErrorCode::BadValue, "A block type set holds only the values 1 and 8");
        if (a.rec().types != types.GetLowMask()) {
            a.touch(a.rec(), AspectRow);
            a.rec().types = types.GetLowMask();
            a.reportChange(ChangeKind::Type, a.rec().idx);
        }
        return a.finish();
    }
    Result IsTopLevel(bool& out) const override {
        return readOut<IBlock>(m_ref, CALL("IsTopLevel"), [&](Access& a) { out = a.rec().flags & FlagTopLevel; });
    }
    Result SetAsTopLevel(bool topLevel) override {
        Access a(m_ref, CALL("SetAsTopLevel"));
        if (!a.write({eObjectBlock}))
            return a.result();
        // Sets or clears only the top-level bit and leaves the record's other flags alone; the
        // record changes only when that bit actually flips.
        const std::uint8_t flags = topLevel ? (a.rec().flags | FlagTopLevel) : (a.rec().flags & ~FlagTopLevel);
        if (flags != a.rec().flags) {
            a.touch(a.rec(), AspectRow);
            a.rec().flags = flags;
            a.reportChange(ChangeKind::TopLevel, a.rec().idx);
        }
        return a.finish();
    }

    // These three listings pass the snapshot's shared child list straight to the iterator without
    // copying it.
    Result GetIterNets(IteratorT<const INet>& out) const override {
        return listChildren(out, eObjectNet, CALL("GetIterNets"));
    }
    Result GetIterBuses(IteratorT<const IBus>& out) const override {
        return listChildren(out, eObjectBus, CALL("GetIterBuses"));
    }
    Result GetIterPorts(IteratorT<const IPort>& out) const override {
        return listChildren(out, eObjectPort, CALL("GetIterPorts"));
    }
    // Instances are taken in the block's child order and kept when their type bits pass the
    // filter; an empty filter returns every instance.
    Result GetIterComps(IteratorT<const IComp>& out, const BitContainerT<ECompType>& filter) const override {
        return readOut<IBlock>(m_ref, CALL("GetIterComps"), [&](Access& a) {
            std::vector<std::uint64_t> ids;
            for (std::uint64_t c : childrenOfType(a.snap(), m_ref.idx, eObjectComp))
                if (typeSetFits(filter, a.snap().find(c)->types))
                    ids.push_back(c);
            out = iteratorOf<IComp>(m_ref, std::move(ids));
        });
    }

    // The order matters. The name and types are checked before newIndex reserves an index, so a
    // refused call uses none. The index is copied out before r is moved into create, and the
    // handle is handed out only after finish succeeded.
    Result AddNet(MutableContainerT<INet>& out, const String& label, const BitContainerT<ENetType>& types) override {
        Access a(m_ref, CALL("AddNet"));
        if (!a.write({eObjectBlock}) || !checkName(a, label.str(), "net"))
            return a.result();
        // Net types live in the low word; any value of 64 or more sets a bit in words 1 to 3 and
        // is refused.
        if (types.GetWords()[1] | types.GetWords()[2] | types.GetWords()[3])
            return fail(ErrorCode::BadValue, "A net type is a value below 64");
        Rec r;
        if (Result res = a.design().newIndex(m_ref.session, eObjectNet, r.idx); !res)
            return res;
        const std::uint64_t idx = r.idx;
        r.owner = m_ref.idx;
        r.name = label.str();
        r.types = types.GetLowMask();
        a.reportAdded(a.create(std::move(r)));
        Result res = a.finish();
        if (res)
            giveOut(a, idx, out);
        return res;
    }
    Result AddBus(MutableContainerT<IBus>& out, const String& label) override {
        Access a(m_ref, CALL("AddBus"));
        if (!a.write({eObjectBlock}) || !checkName(a, label.str(), "bus"))
            return a.result();
        Rec r;
        if (Result res = a.design().newIndex(m_ref.session, eObjectBus, r.idx); !res)
            return res;
        r.owner = m_ref.idx;
        r.name = label.str();
        const std::uint64_t idx = r.idx;
        a.reportAdded(a.create(std::move(r)));
        Result res = a.finish();
        if (res)
            giveOut(a, idx, out);
        return res;
    }
    // num holds the direction, and widthOfName derives the width from the name, so a new port's
    // width follows its name.
    Result AddPort(MutableContainerT<IPort>& out, const String& name, EPinType type) override {
        Access a(m_ref, CALL("AddPort"));
        if (!a.write({eObjectBlock}) || !checkName(a, name.str(), "port") || !checkPinType(a, type))
            return a.result();
        Rec r;
        if (Result res = a.design().newIndex(m_ref.session, eObjectPort, r.idx); !res)
            return res;
        r.owner = m_ref.idx;
        r.name = name.str();
        r.num = type;
        r.width = widthOfName(r.name);
        const std::uint64_t idx = r.idx;
        a.reportAdded(a.create(std::move(r)));
        Result res = a.finish();
        if (res)
            giveOut(a, idx, out);
        return res;
    }
    // The definition may come from an empty container. A null pointer then reaches addComp, and
    // Access::argument decides the outcome.
    Result AddComp(MutableContainerT<IComp>& out, const ContainerT<const IComp>& definition,
                   const String& label) override {
        return addComp(out, definition.GetShared().get(), label);
    }
    Result AddComp(MutableContainerT<IComp>& out, const IComp& definition, const String& label) override {
        return addComp(out, &definition, label);
    }

    // Each removal checks that the index names a record of that type owned by this block, then
    // removes it with everything it holds.
    Result RemoveNet(const Index& net) override { return removeChild(net, eObjectNet, CALL("RemoveNet")); }
    Result RemoveBus(const Index& bus) override { return removeChild(bus, eObjectBus, CALL("RemoveBus")); }
    Result RemovePort(const Index& port) override { return removeChild(port, eObjectPort, CALL("RemovePort")); }
    Result RemoveComp(const Index& comp) override { return removeChild(comp, eObjectComp, CALL("RemoveComp")); }

    // Without search parameters the match is exact and case-sensitive.
    Result FindNet(const String& label, ListT<NetInfo>& out) const override { return FindNet(label, {}, out); }
    Result FindNet(const String& label, const BitContainerT<ESearchParams>& params,
                   ListT<NetInfo>& out) const override {
        return readOut<IBlock>(m_ref, CALL("FindNet"), [&](Access& a) {
            out.RemoveAll();
            for (std::uint64_t n : childrenOfType(a.snap(), m_ref.idx, eObjectNet)) {
                const Rec* r = a.snap().find(n);
                if (namesMatch(r->name, label.str(), params))
                    out.Add(NetInfo{Index::FromValue(n), String(r->name)});
            }
        });
    }
    Result FindPort(const String& name, ListT<PortInfo>& out) const override { return FindPort(name, {}, out); }
    Result FindPort(const String& name, const BitContainerT<ESearchParams>& params,
                    ListT<PortInfo>& out) const override {
        return readOut<IBlock>(m_ref, CALL("FindPort"), [&](Access& a) {
            out.RemoveAll();
            for (std::uint64_t p : childrenOfType(a.snap(), m_ref.idx, eObjectPort)) {
                const Rec* r = a.snap().find(p);
                if (namesMatch(r->name, name.str(), params))
                    out.Add(PortInfo{Index::FromValue(p), String(r->name)});
            }
        });
    }
    // out is released before anything else, so every failure leaves it empty. The port must belong
    // to this block, and an index with a nonzero third word is never accepted.
    Result GetPort(ContainerT<const IPort>& out, const Index& port) const override {
        out.Release();
        Access a(m_ref, CALL("GetPort"));
        if (!a.read({eObjectBlock}))
            return a.result();
        const Rec* r = a.snap().find(port.GetValue());
        if (!r || r->type() != eObjectPort || r->owner != m_ref.idx || port.GetThirdWord())
            return fail(ErrorCode::NoSuchRecord, "The block " + a.rec().name + " has no port " + port.ToString());
        out = containerOf<IPort>(m_ref.with(r->idx));
        return {};
    }
    // A group may refer to the block as its owner or by holding it as a member. Only groups whose
    // ref is the block, the ones it owns, and whose type equals the requested one are listed, in
    // index order.
    Result GetListOwnedGroups(EGroupType type, ListT<Index>& out) const override {
        return readOut<IBlock>(m_ref, CALL("GetListOwnedGroups"), [&](Access& a) {
            out.RemoveAll();
            for (std::uint64_t g : referrersOfType(a.snap(), m_ref.idx, eObjectGroup)) {
                const Rec* r = a.snap().find(g);
                if (r->ref == m_ref.idx && r->num == type)
                    out.Add(Index::FromValue(g));
            }
        });
    }
    // out is cleared first, so a block that no definition uses returns an empty index with
    // success. When several definitions use the block as child block, the one with the lowest
    // index is given.
    Result GetParentCompIndex(Index& out) const override {
        return readOut<IBlock>(m_ref, CALL("GetParentCompIndex"), [&](Access& a) {
            out.Clear();
            for (std::uint64_t d : referrersOfType(a.snap(), m_ref.idx, eObjectCompDefinition))
                if (a.snap().find(d)->ref == m_ref.idx) {
                    out = Index::FromValue(d);
                    break;
                }
        });
    }

private:
    template <class I>
    Result listChildren(IteratorT<const I>& out, EObjectType type, const char* call) const {
        return readOut<IBlock>(
            m_ref, call, [&](Access& a) { out = iteratorOf<I>(m_ref, a.snap().childrenOfType(m_ref.idx, type)); });
    }

    // Checks run in this order before anything changes: the block is writable, the label passes
    // checkName, the argument is a definition, and no other session is changing it. A definition
    // whose child block reaches this block is refused, because the block would then contain
    // itself. Example: definition D with child block A, placed on A, fails; so does D placed on a
    // block lying below A.
    Result addComp(MutableContainerT<IComp>& out, const IObject* definition, const String& label) {
        Access a(m_ref, CALL("AddComp"));
        std::uint64_t defIdx = 0;
        if (!a.write({eObjectBlock}) || !checkName(a, label.str(), "instance") ||
            !a.argument(definition, {eObjectCompDefinition}, "definition", defIdx) || !a.notChangedByOther(defIdx))
            return a.result();
        Snap& s = a.snap();
        const Rec& def = *s.find(defIdx);
        if (def.ref && s.reaches(def.ref, m_ref.idx, 0, 0))
            return fail(ErrorCode::Cycle, "Placing the " + describe(defIdx) + " on the block " + a.rec().name +
                                              " would make the block contain itself");
        Rec r;
        if (Result res = a.design().newIndex(m_ref.session, eObjectComp, r.idx); !res)
            return res;
        const std::uint64_t idx = r.idx;
        r.owner = m_ref.idx;
        r.ref = defIdx;
        r.name = label.str();
        // The instance copies the definition's type bits when placed, and GetType on the instance
        // answers these copied bits.
        r.types = def.types;
        a.reportAdded(a.create(std::move(r)));
        // Each pin of the definition gets a pin on the new instance, copying name, direction and
        // width, with ref pointing back at the definition's pin. The loop walks a copy of the pin
        // list because create changes the snapshot's listings.
        for (std::uint64_t p : childrenOfType(s, defIdx, eObjectPin)) {
            const Rec& dp = *s.find(p);
            Rec pin;
            if (Result res = a.design().newIndex(m_ref.session, eObjectPin, pin.idx); !res)
                return res;
            pin.owner = idx;
            pin.ref = p;
            pin.name = dp.name;
            pin.num = dp.num;
            pin.width = dp.width;
            a.reportAdded(a.create(std::move(pin)));
        }
        Result res = a.finish();
        if (res)
            giveOut(a, idx, out);
        return res;
    }

    // The failure message rebuilds the index with the requested type, so it names the kind the
    // caller asked for even when the index belongs to another type.
    Result removeChild(const Index& index, EObjectType type, const char* call) {
        Access a(m_ref, call);
        if (!a.write({eObjectBlock}))
            return a.result();
        const Rec* r = a.snap().find(index.GetValue());
        if (!r || index.GetThirdWord() || r->type() != type || r->owner != m_ref.idx)
            return fail(ErrorCode::NoSuchRecord,
                        "The block " + a.rec().name + " holds no " +
                            describe(Index::Make(index.GetSessionId(), type, index.GetSerial()).GetValue()));
        if (Result res = removeWithContents(a, r->idx); !res)
            return res;
        return a.finish();
    }
};

// --- IComp ---

class CompImpl final : public RecordImpl<IComp> {
public:
    using IComp::GetPin;
    using RecordImpl::RecordImpl;

    // The label is the base record's name: an instance's own label, a definition's name, or for an
    // occurrence the name of what it stands for.
    Result GetLabel(String& out) const override {
        return readOut<IComp>(m_ref, CALL("GetLabel"), [&](Access& a) {
            if (const Rec* b = baseOf(a.snap(), a.rec()))
                out = String(b->name);
        });
    }
    // For a definition, the fault check under IComp::SetLabel runs before delegating, because
    // SetName opens its own access under IComp::SetName. Failure injection aimed at SetLabel
    // therefore still reaches definitions.
    Result SetLabel(const String& label) override {
        // A definition's label is its name: labelling a definition renames it, with the name's rules.
        if (Index::FromValue(m_ref.idx).GetType() == eObjectCompDefinition) {
            if (Result r = Faults::Check("IComp::SetLabel"); !r)
                return r;
            return SetName(label);
        }
        Access a(m_ref, CALL("SetLabel"));
        if (!a.write({eObjectComp}) || !checkName(a, label.str(), "instance"))
            return a.result();
        if (a.rec().name != label.str()) {
            a.touch(a.rec(), AspectRow);
            a.rec().name = label.str();
            a.reportChange(ChangeKind::Label, a.rec().idx);
        }
        return a.finish();
    }
    // Only definitions have names of their own here. Uniqueness is checked within the definition's
    // partition, excluding the definition itself.
    Result SetName(const String& name) override {
        Access a(m_ref, CALL("SetName"));
        if (!a.write({eObjectCompDefinition}) || !checkName(a, name.str(), "definition"))
            return a.result();
        const std::string& partition = partitionOf(a.rec());
        if (nameHolder(a.snap(), eObjectCompDefinition, uniqueNameKey(eObjectCompDefinition, partition, name.str()),
                       m_ref.idx))
            return fail(ErrorCode::DuplicateName,
                        "A definition " + name.str() + " exists already in the partition " + partition);
        if (a.rec().name != name.str()) {
            a.touch(a.rec(), AspectRow);
            a.rec().name = name.str();
            a.reportChange(ChangeKind::Name, a.rec().idx);
        }
        return a.finish();
    }
    Result GetType(BitContainerT<ECompType>& out) const override {
        return readOut<IComp>(m_ref, CALL("GetType"), [&](Access& a) {
            if (const Rec* b = baseOf(a.snap(), a.rec()))
                out = BitContainerT<ECompType>::FromMask(b->types);
        });
    }
    Result GetPartitionName(String& out) const override {
        return readOut<IComp>(m_ref, CALL("GetPartitionName"), [&](Access& a) {
            if (const Rec* d = definitionOf(a))
                out = String(partitionOf(*d));
        });
    }
    // Works only on a placed instance or an occurrence of one; instanceOf fails the access for a
    // definition. The flag is kept in num.
    Result GetInstanceForwardPCBFlag(EForwardPCBFlag& out) const override {
        Access a(m_ref, CALL("GetInstanceForwardPCBFlag"));
        const Rec* inst = instanceOf(a);
        if (!inst)
            return a.result();
        out = static_cast<EForwardPCBFlag>(inst->num);
        return {};
    }
    // write accepts only instance records, so neither a definition nor an occurrence can change
    // the flag.
    Result SetInstanceForwardPCBFlag(EForwardPCBFlag flag) override {
        Access a(m_ref, CALL("SetInstanceForwardPCBFlag"));
        if (!a.write({eObjectComp}))
            return a.result();
        if (a.rec().num != flag) {
            a.touch(a.rec(), AspectRow);
            a.rec().num = flag;
            a.reportChange(ChangeKind::ForwardPCB, a.rec().idx);
        }
        return a.finish();
    }
    // An instance without extra data has no array names, and out comes back empty.
    Result GetArray(ListT<String>& out) const override {
        Access a(m_ref, CALL("GetArray"));
        const Rec* inst = instanceOf(a);
        if (!inst)
            return a.result();
        out.RemoveAll();
        if (const RecExtra* e = inst->extOrNull())
            for (const std::string& t : e->texts)
                out.Add(String(t));
        return {};
    }
    // Every name is checked before the record is touched, so a refused name leaves the array as it
    // was. A record without extra data always takes the write, even for an empty list, which
    // creates the extra data.
    Result SetArray(const ListT<String>& names) override {
        Access a(m_ref, CALL("SetArray"));
        if (!a.write({eObjectComp}))
            return a.result();
        std::vector<std::string> texts;
        for (const String& n : names) {
            if (!checkName(a, n.str(), "array member"))
                return a.result();
            texts.push_back(n.str());
        }
        const RecExtra* e = a.rec().extOrNull();
        if (!e || e->texts != texts) {
            a.touch(a.rec(), AspectRow);
            a.rec().ext().texts = std::move(texts);
            a.reportChange(ChangeKind::Array, a.rec().idx);
        }
        return a.finish();
    }
    // For each name in the instance's array, in array order, the first sibling instance on the
    // same block with that exact name is listed; names without such a sibling are skipped. On an
    // occurrence, each sibling is mapped to its occurrence on the same path, made on demand.
    // Example: array ["U1","U3"] on a block holding U1 and U2 lists only U1.
    Result GetListArrayedComps(ListT<Index>& out) const override {
        Access a(m_ref, CALL("GetListArrayedComps"));
        const Rec* inst = instanceOf(a);
        if (!inst)
            return a.result();
        out.RemoveAll();
        Snap& s = a.snap();
        const RecExtra* e = inst->extOrNull();
        if (!e)
            return {};
        const std::vector<std::uint64_t> siblings = childrenOfType(s, inst->owner, eObjectComp);
        // Copied before the loop, because occurrenceOf may add records to the snapshot while the
        // loop runs.
        const std::vector<std::uint64_t> path = a.rec().links; // an occurrence's path; empty otherwise
        const bool occurrence = a.rec().type() == eObjectCompOccurrence;
        for (const std::string& name : e->texts) {
            for (std::uint64_t c : siblings) {
                if (s.find(c)->name != name)
                    continue;
                std::uint64_t idx = c;
                if (occurrence) {
                    if (Result r = occurrenceOf(a, eObjectCompOccurrence, c, path, idx); !r)
                        return r;
                }
                out.Add(Index::FromValue(idx));
                break;
            }
        }
        return {};
    }

    // Pins are those of the base record, so an occurrence lists the pins of what it stands for,
    // not pin occurrences.
    Result GetIterPins(IteratorT<const IPin>& out) const override {
        return readOut<IComp>(m_ref, CALL("GetIterPins"), [&](Access& a) {
            const Rec* b = baseOf(a.snap(), a.rec());
            out = b ? iteratorOf<IPin>(m_ref, a.snap().childrenOfType(b->idx, eObjectPin))
                    : iteratorOf<IPin>(m_ref, std::vector<std::uint64_t>{});
        });
    }
    // The pin must be owned by the base record, so an occurrence accepts the pins of the instance
    // or definition it stands for.
    Result GetPin(ContainerT<const IPin>& out, const Index& pin) const override {
        out.Release();
        Access a(m_ref, CALL("GetPin"));
        if (!a.read(typesOf<IComp>()))
            return a.result();
        const Rec* b = baseOf(a.snap(), a.rec());
        const Rec* p = a.snap().find(pin.GetValue());
        if (!b || !p || pin.GetThirdWord() || p->type() != eObjectPin || p->owner != b->idx)
            return fail(ErrorCode::NoSuchRecord, "The " + describe(m_ref.idx) + " has no pin " + pin.ToString());
        out = containerOf<IPin>(m_ref.with(p->idx));
        return {};
    }
    // A pin added to a definition is copied at once onto every existing instance of it, with the
    // same name, direction and width and ref pointing at the new pin. This matches what addComp
    // gives instances placed later.
    Result AddPin(MutableContainerT<IPin>& out, const String& name, EPinType type) override {
        Access a(m_ref, CALL("AddPin"));
        if (!a.write({eObjectCompDefinition}) || !checkName(a, name.str(), "pin") || !checkPinType(a, type))
            return a.result();
        Rec r;
        if (Result res = a.design().newIndex(m_ref.session, eObjectPin, r.idx); !res)
            return res;
        const std::uint64_t idx = r.idx;
        r.owner = m_ref.idx;
        r.name = name.str();
        r.num = type;
        r.width = widthOfName(r.name);
        const std::int32_t width = r.width;
        a.reportAdded(a.create(std::move(r)));
        for (std::uint64_t inst : referrersOfType(a.snap(), m_ref.idx, eObjectComp)) {
            Rec pin;
            if (Result res = a.design().newIndex(m_ref.session, eObjectPin, pin.idx); !res)
                return res;
            pin.owner = inst;
            pin.ref = idx;
            pin.name = name.str();
            pin.num = type;
            pin.width = width;
            a.reportAdded(a.create(std::move(pin)));
        }
        Result res = a.finish();
        if (res)
            giveOut(a, idx, out);
        return res;
    }
    // The pin must belong to this definition. It is removed together with what it holds.
    Result RemovePin(const Index& pin) override {
        Access a(m_ref, CALL("RemovePin"));
        if (!a.write({eObjectCompDefinition}))
            return a.result();
        const Rec* p = a.snap().find(pin.GetValue());
        if (!p || pin.GetThirdWord() || p->type() != eObjectPin || p->owner != m_ref.idx)
            return fail(ErrorCode::NoSuchRecord, "The definition " + a.rec().name + " has no pin " + pin.ToString());
        if (Result res = removeWithContents(a, p->idx); !res)
            return res;
        return a.finish();
    }

    // An instance answers its ref, and an occurrence of an instance answers that instance's ref.
    // An occurrence of a definition answers the definition. A definition itself is refused with
    // WrongKind.
    Result GetDefinitionIndex(Index& out) const override {
        Access a(m_ref, CALL("GetDefinitionIndex"));
        if (!a.read(typesOf<IComp>()))
            return a.result();
        const Rec* b = baseOf(a.snap(), a.rec());
        if (!b)
            return fail(ErrorCode::RecordGone, "The " + describe(m_ref.idx) + " stands for nothing");
        if (b->type() == eObjectCompDefinition) {
            if (a.rec().type() != eObjectCompOccurrence)
                return fail(ErrorCode::WrongKind, "The " + describe(m_ref.idx) + " is a definition itself");
            out = Index::FromValue(b->idx);
        } else
            out = Index::FromValue(b->ref);
        return {};
    }
    // Fails for definitions and for occurrences of definitions; for an occurrence of an instance
    // it answers that instance.
    Result GetInstanceIndex(Index& out) const override {
        Access a(m_ref, CALL("GetInstanceIndex"));
        const Rec* inst = instanceOf(a);
        if (!inst)
            return a.result();
        out = Index::FromValue(inst->idx);
        return {};
    }
    // Only for definitions: the instances whose ref is this definition, listed in index order.
    Result GetListInstances(ListT<Index>& out) const override {
        Access a(m_ref, CALL("GetListInstances"));
        if (!a.read({eObjectCompDefinition}))
            return a.result();
        out.RemoveAll();
        for (std::uint64_t i : referrersOfType(a.snap(), m_ref.idx, eObjectComp))
            out.Add(Index::FromValue(i));
        return {};
    }
    // The block that holds the instance; definitions fail through instanceOf.
    Result GetParentBlock(ContainerT<const IBlock>& out) const override {
        out.Release();
        Access a(m_ref, CALL("GetParentBlock"));
        const Rec* inst = instanceOf(a);
        if (!inst)
            return a.result();
        out = containerOf<IBlock>(m_ref.with(inst->owner));
        return {};
    }
    // The child block is the definition's ref, reached from an instance through its definition; 0
    // means there is none and fails with NoChildBlock.
    Result GetChildBlock(ContainerT<const IBlock>& out) const override {
        out.Release();
        Access a(m_ref, CALL("GetChildBlock"));
        if (!a.read(typesOf<IComp>()))
            return a.result();
        const Rec* d = definitionOf(a);
        if (!d || d->ref == 0)
            return fail(ErrorCode::NoChildBlock, "The " + describe(m_ref.idx) + " has no child block");
        out = containerOf<IBlock>(m_ref.with(d->ref));
        return {};
    }
    // An empty container clears the child block instead of failing.
    Result SetChildBlock(const ContainerT<const IBlock>& block) override {
        return setChildBlock(block.GetShared().get(), block.IsEmpty());
    }
    Result SetChildBlock(const IBlock& block) override { return setChildBlock(&block, false); }
    // The port is looked up by exact name among the ports of the instance's block, and the first
    // match wins.
    Result GetAssociatedPort(ContainerT<const IPort>& out) const override {
        out.Release();
        Access a(m_ref, CALL("GetAssociatedPort"));
        const Rec* inst = instanceOf(a);
        if (!inst)
            return a.result();
        if (!(inst->types & (std::uint64_t{1} << eCompPort)))
            return fail(ErrorCode::WrongKind, "The " + describe(inst->idx) + " is not a port instance");
        for (std::uint64_t p : childrenOfType(a.snap(), inst->owner, eObjectPort))
            if (a.snap().find(p)->name == inst->name) {
                out = containerOf<IPort>(m_ref.with(p));
                return {};
            }
        return fail(ErrorCode::NoSuchRecord,
                    "The block of the port instance " + inst->name + " has no port of that name");
    }
    // A definition that cannot be found answers false with success.
    Result HasDrawnView(bool& out) const override {
        Access a(m_ref, CALL("HasDrawnView"));
        if (!a.read(typesOf<IComp>()))
            return a.result();
        const Rec* d = definitionOf(a);
        out = d && (d->flags & FlagDrawnView);
        return {};
    }
    // Only definitions carry the drawn-view flag.
    Result SetDrawnView(bool drawn) override {
        Access a(m_ref, CALL("SetDrawnView"));
        if (!a.write({eObjectCompDefinition}))
            return a.result();
        const std::uint8_t flags = drawn ? (a.rec().flags | FlagDrawnView) : (a.rec().flags & ~FlagDrawnView);
        if (flags != a.rec().flags) {
            a.touch(a.rec(), AspectRow);
            a.rec().flags = flags;
            a.reportChange(ChangeKind::DrawnView, a.rec().idx);
        }
        return a.finish();
    }

    // An occurrence of a record on a path: found, or made now (occurrences without attributes are not stored).
    static Result occurrenceOf(Access& a, EObjectType type, std::uint64_t object,
                               const std::vector<std::uint64_t>& path, std::uint64_t& out) {
        // An existing occurrence is returned. Otherwise one is made and placed straight into the
        // snapshot's records, marked in unstored and indexed, without touch, create or any event.
        // Read-only callers such as PathImpl and GetListArrayedComps can therefore hand out
        // occurrences while holding only a read access. A newIndex failure adds nothing.
        Snap& s = a.snap();
        if (const std::uint64_t found = s.occurrenceOf(object, path)) {
            out = found;
            return {};
        }
        Rec r;
        if (Result res = a.design().newIndex(a.session(), type, r.idx); !res)
            return res;
        // owner names the record the occurrence stands for and links holds the path, which is the
        // layout baseOf and GetListArrayedComps rely on.
        r.owner = object;
        r.links = path;
        out = r.idx;
        s.unstored.insert(r.idx);
        auto [rit, ok] = s.recs.emplace(r.idx, std::move(r));
        s.index(rit->second);
        return {};
    }

private:
    static const std::string& partitionOf(const Rec& def) {
        // A function-local empty string gives definitions without extra data a reference that
        // outlives the call.
        static const std::string none;
        return def.extOrNull() ? def.extOrNull()->partition : none;
    }

    // The placed instance this record is or stands for; fails the access otherwise.
    const Rec* instanceOf(Access& a) const {
        // Does the read itself, so callers construct the access and call this first. Null means
        // the access already holds the failure, either from the read or as WrongKind.
        if (!a.read(typesOf<IComp>()))
            return nullptr;
        const Rec* b = baseOf(a.snap(), a.rec());
        if (!b || b->type() != eObjectComp) {
            a.failWith(ErrorCode::WrongKind, "The " + describe(m_ref.idx) + " is not a placed instance");
            return nullptr;
        }
        return b;
    }
    // The definition this record is, or is an instance of.
    const Rec* definitionOf(Access& a) const {
        // Expects the caller to have read already. Answers the definition itself, or, for an
        // instance or an occurrence of one, the record its ref names, which may be null.
        const Rec* b = baseOf(a.snap(), a.rec());
        if (!b)
            return nullptr;
        return b->type() == eObjectCompDefinition ? b : a.snap().find(b->ref);
    }

    // With clear, blockIdx stays 0, which writes "no child block". Otherwise the block is refused
    // if it holds an instance of this definition at any depth, since the definition would then
    // contain itself.
    Result setChildBlock(const IObject* block, bool clear) {
        Access a(m_ref, CALL("SetChildBlock"));
        if (!a.write({eObjectCompDefinition}))
            return a.result();
        std::uint64_t blockIdx = 0;
        if (!clear) {
            if (!a.argument(block, {eObjectBlock}, "block", blockIdx) || !a.notChangedByOther(blockIdx))
                return a.result();
            // Example: block B holds an instance of definition E, and E's child block holds an
            // instance of this definition D; making B the child block of D is refused.
            if (a.snap().holdsInstanceOfBelow(blockIdx, m_ref.idx, blockIdx))
                return fail(ErrorCode::Cycle, "The block " + a.snap().find(blockIdx)->name +
                                                  " holds an instance of the definition " + a.rec().name +
                                                  " (perhaps deep down): it cannot be its child block");
        }
        // As everywhere in this file, a ref changes through setRef rather than plain assignment,
        // and only when it differs.
        if (a.rec().ref != blockIdx) {
            a.setRef(a.rec(), blockIdx);
            a.reportChange(ChangeKind::ChildBlock, a.rec().idx);
        }
        return a.finish();
    }
};

// --- INet ---

class NetImpl final : public RecordImpl<INet> {
public:
    using RecordImpl::RecordImpl;

    // A net keeps its label in name.
    Result GetLabel(String& out) const override {
        return readOut<INet>(m_ref, CALL("GetLabel"), [&](Access& a) { out = String(a.rec().name); });
    }
    Result SetLabel(const String& label) override {
        Access a(m_ref, CALL("SetLabel"));
        if (!a.write({eObjectNet}) || !checkName(a, label.str(), "net"))
            return a.result();
        if (a.rec().name != label.str()) {
            a.touch(a.rec(), AspectRow);
            a.rec().name = label.str();
            a.reportChange(ChangeKind::Label, a.rec().idx);
        }
        return a.finish();
    }
    Result IsGlobal(bool& out) const override {
        return readOut<INet>(m_ref, CALL("IsGlobal"), [&](Access& a) { out = a.rec().flags & FlagGlobal; });
    }
    Result SetGlobal(bool global) override {
        Access a(m_ref, CALL("SetGlobal"));
        if (!a.write({eObjectNet}))
            return a.result();
        const std::uint8_t flags = global ? (a.rec().flags | FlagGlobal) : (a.rec().flags & ~FlagGlobal);
        if (flags != a.rec().flags) {
            a.touch(a.rec(), AspectRow);
            a.rec().flags = flags;
            a.reportChange(ChangeKind::Global, a.rec().idx);
        }
        return a.finish();
    }
    Result GetType(BitContainerT<ENetType>& out) const override {
        return readOut<INet>(m_ref, CALL("GetType"),
                             [&](Access& a) { out = BitContainerT<ENetType>::FromMask(a.rec().types); });
    }

    // The net side calls connectSlot with the pin or port as the slot and this net as the signal,
    // the same roles SlotImpl uses, so either side gives the same list positions and events. The
    // pin or port must pass lockedArgument, and the net must pass write.
    Result Connect(IPin& pin, int bit) override { return connect(&pin, {eObjectPin}, bit, CALL("Connect")); }
    Result Connect(IPort& port, int bit) override { return connect(&port, {eObjectPort}, bit, CALL("Connect")); }
    Result Disconnect(IPin& pin) override { return disconnect(&pin, {eObjectPin}); }
    Result Disconnect(IPort& port) override { return disconnect(&port, {eObjectPort}); }
    // Lists only pins and ports whose own links name this net, sorted by index. A port reached
    // only through its port instances' pins is not listed here, unlike in the slot's own listings.
    Result GetListConnected(ListT<Index>& out) const override {
        return readOut<INet>(m_ref, CALL("GetListConnected"), [&](Access& a) {
            out.RemoveAll();
            std::vector<std::uint64_t> slots;
            for (std::uint64_t q : a.snap().referrersOf(m_ref.idx))
                if (typeOf(q) == eObjectPin || typeOf(q) == eObjectPort)
                    slots.push_back(q);
            std::sort(slots.begin(), slots.end());
            for (std::uint64_t q : slots)
                out.Add(Index::FromValue(q));
        });
    }

    // Partners point at each other through ref. Every former partner of either net must first be
    // free of other sessions. Only then are former partners that still point back released, and
    // the two nets joined. Example: A paired with B, C with D; A.SetDiffPairNet(C) releases B and
    // D, then sets A to C and C to A.
    Result SetDiffPairNet(INet& partner) override {
        Access a(m_ref, CALL("SetDiffPairNet"));
        std::uint64_t other = 0;
        if (!a.write({eObjectNet}) || !a.lockedArgument(&partner, {eObjectNet}, "partner net", other))
            return a.result();
        Snap& s = a.snap();
        Rec& self = a.rec();
        Rec& mate = *s.find(other);
        if (other == m_ref.idx)
            return fail(ErrorCode::BadValue, "A net cannot be its own differential-pair partner");
        if (!inOneBlock(mate, self))
            return fail(ErrorCode::OtherBlock,
                        "The nets " + self.name + " and " + mate.name + " lie in different blocks");
        // Already paired with each other: nothing changes and no event is reported.
        if (self.ref == other && mate.ref == m_ref.idx)
            return a.finish();
        // Former partners lose their partner: they must be free to change.
        for (std::uint64_t former : {self.ref, mate.ref})
            if (former && former != other && former != m_ref.idx && !a.notHeldByOther(former))
                return a.result();
        for (std::uint64_t former : {self.ref, mate.ref})
            if (former && former != other && former != m_ref.idx) {
                Rec& f = *s.find(former);
                // A former partner whose ref no longer names either net is left as it is.
                if (f.ref == m_ref.idx || f.ref == other) {
                    a.setRef(f, 0);
                    a.reportChange(ChangeKind::DiffPairLeft, former);
                }
            }
        const auto join = [&](Rec& net, std::uint64_t partner) {
            if (net.ref == partner)
                return;
            a.setRef(net, partner);
            a.reportChange(ChangeKind::DiffPairJoined, net.idx);
        };
        join(self, other);
        join(mate, m_ref.idx);
        return a.finish();
    }
    Result GetDiffPairNet(ContainerT<const INet>& out) const override {
        out.Release();
        Access a(m_ref, CALL("GetDiffPairNet"));
        if (!a.read({eObjectNet}))
            return a.result();
        if (!a.rec().ref)
            return fail(ErrorCode::NoDiffPairPartner, "The net " + a.rec().name + " has no differential-pair partner");
        out = containerOf<INet>(m_ref.with(a.rec().ref));
        return {};
    }
    // A net without a partner finishes with success. The partner is released only if it points
    // back at this net, and it is checked against other sessions first, so a refusal changes
    // nothing.
    Result UnDiffPair() override {
        Access a(m_ref, CALL("UnDiffPair"));
        if (!a.write({eObjectNet}))
            return a.result();
        Rec& self = a.rec();
        if (!self.ref)
            return a.finish();
        Rec* mate = a.snap().find(self.ref);
        if (mate && mate->ref == m_ref.idx && !a.notHeldByOther(mate->idx))
            return a.result();
        a.setRef(self, 0);
        a.reportChange(ChangeKind::DiffPairLeft, self.idx);
        if (mate && mate->ref == m_ref.idx) {
            a.setRef(*mate, 0);
            a.reportChange(ChangeKind::DiffPairLeft, mate->idx);
        }
        return a.finish();
    }
    Result GetParentBlock(ContainerT<const IBlock>& out) const override {
        out.Release();
        return readOut<INet>(m_ref, CALL("GetParentBlock"),
                             [&](Access& a) { out = containerOf<IBlock>(m_ref.with(a.rec().owner)); });
    }

private:
    // The slot argument must pass lockedArgument; argumentRecord then gives the record it resolved
    // to.
    Result connect(IObject* slot, std::initializer_list<EObjectType> types, int bit, const char* call) {
        Access a(m_ref, call);
        std::uint64_t slotIdx = 0;
        if (!a.write({eObjectNet}) || !a.lockedArgument(slot, types, "pin or port", slotIdx))
            return a.result();
        return connectSlot(a, *a.argumentRecord(), a.rec(), bit);
    }
    // argumentRecord gives the record behind the argument, and disconnectSlot removes this net
    // from that record's list.
    Result disconnect(IObject* slot, std::initializer_list<EObjectType> types) {
        Access a(m_ref, CALL("Disconnect"));
        std::uint64_t slotIdx = 0;
        if (!a.write({eObjectNet}) || !a.lockedArgument(slot, types, "pin or port", slotIdx))
            return a.result();
        return disconnectSlot(a, *a.argumentRecord(), m_ref.idx);
    }
};

// --- IBus ---

class BusImpl final : public RecordImpl<IBus> {
public:
    using RecordImpl::RecordImpl;

    Result GetLabel(String& out) const override {
        return readOut<IBus>(m_ref, CALL("GetLabel"), [&](Access& a) { out = String(a.rec().name); });
    }
    Result SetLabel(const String& label) override {
        Access a(m_ref, CALL("SetLabel"));
        if (!a.write({eObjectBus}) || !checkName(a, label.str(), "bus"))
            return a.result();
        if (a.rec().name != label.str()) {
            a.touch(a.rec(), AspectRow);
            a.rec().name = label.str();
            a.reportChange(ChangeKind::Label, a.rec().idx);
        }
        return a.finish();
    }
    // Nets are listed in the bus's own order. Each is looked up by index, so its current label is
    // given.
    Result GetListNets(ListT<NetInfo>& out) const override {
        return readOut<IBus>(m_ref, CALL("GetListNets"), [&](Access& a) {
            out.RemoveAll();
            for (std::uint64_t n : a.rec().links)
                out.Add(NetInfo{Index::FromValue(n), String(a.snap().find(n)->name)});
        });
    }
    Result GetIterNetsConnected(IteratorT<const INet>& out) const override {
        return readOut<IBus>(m_ref, CALL("GetIterNetsConnected"),
                             [&](Access& a) { out = iteratorOf<INet>(m_ref, a.rec().links); });
    }
    // The whole list is checked before the bus changes. Each entry must be a net in the bus's
    // block, free of other sessions' changes, and listed once. An empty list clears the bus, and
    // the same list as before changes nothing.
    Result ReplaceNets(const ListT<ContainerT<const INet>>& nets) override {
        Access a(m_ref, CALL("ReplaceNets"));
        if (!a.write({eObjectBus}))
            return a.result();
        std::vector<std::uint64_t> links;
        for (const ContainerT<const INet>& n : nets) {
            std::uint64_t idx = 0;
            if (!a.argument(n.GetShared().get(), {eObjectNet}, "net", idx) || !a.notChangedByOther(idx))
                return a.result();
            if (!inOneBlock(*a.snap().find(idx), a.rec()))
                return fail(ErrorCode::OtherBlock,
                            "The " + describe(idx) + " lies in another block than the bus " + a.rec().name);
            if (std::find(links.begin(), links.end(), idx) != links.end())
                return fail(ErrorCode::BadValue,
                            "The " + describe(idx) + " is listed twice for the bus " + a.rec().name);
            links.push_back(idx);
        }
        if (links != a.rec().links) {
            a.setLinks(a.rec(), std::move(links));
            a.reportChange(ChangeKind::BusNets, a.rec().idx);
        }
        return a.finish();
    }
    // Only buses whose ref names this bus are listed, in index order.
    Result GetListSubBuses(ListT<BusInfo>& out) const override {
        return readOut<IBus>(m_ref, CALL("GetListSubBuses"), [&](Access& a) {
            out.RemoveAll();
            for (std::uint64_t b : referrersOfType(a.snap(), m_ref.idx, eObjectBus))
                if (a.snap().find(b)->ref == m_ref.idx)
                    out.Add(BusInfo{Index::FromValue(b), String(a.snap().find(b)->name)});
        });
    }
    // Walks the ref chain upward from the new parent; meeting this bus means the change would
    // close a loop. Example: if B's parent is A, A.SetParentBus(B) walks to B, then to A, and is
    // refused. A bus given itself is refused at the first step.
    Result SetParentBus(IBus& owner) override {
        Access a(m_ref, CALL("SetParentBus"));
        std::uint64_t ownerIdx = 0;
        if (!a.write({eObjectBus}) || !a.lockedArgument(&owner, {eObjectBus}, "owner bus", ownerIdx))
            return a.result();
        Snap& s = a.snap();
        if (!inOneBlock(*s.find(ownerIdx), a.rec()))
            return fail(ErrorCode::OtherBlock, "A bus and its parent bus lie in one block");
        for (std::uint64_t up = ownerIdx; up; up = s.find(up)->ref)
            if (up == m_ref.idx)
                return fail(ErrorCode::Cycle, "The bus " + a.rec().name + " cannot be a sub-bus of itself");
        // (Chains end: a loop is refused here and a file holding one is refused when it opens.)
        if (a.rec().ref != ownerIdx) {
            a.setRef(a.rec(), ownerIdx);
            a.reportChange(ChangeKind::ParentBus, a.rec().idx);
        }
        return a.finish();
    }
    // Clearing a parent that is not set changes nothing.
    Result DetachParentBus() override {
        Access a(m_ref, CALL("DetachParentBus"));
        if (!a.write({eObjectBus}))
            return a.result();
        if (a.rec().ref) {
            a.setRef(a.rec(), 0);
            a.reportChange(ChangeKind::ParentBus, a.rec().idx);
        }
        return a.finish();
    }
    Result GetParentBus(Index& out) const override {
        return readOut<IBus>(m_ref, CALL("GetParentBus"), [&](Access& a) { out = Index::FromValue(a.rec().ref); });
    }
    Result GetParentBlock(ContainerT<const IBlock>& out) const override {
        out.Release();
        return readOut<IBus>(m_ref, CALL("GetParentBlock"),
                             [&](Access& a) { out = containerOf<IBlock>(m_ref.with(a.rec().owner)); });
    }
};

// --- IPin and IPort share the slot calls ---

template <class I>
class SlotImpl : public RecordImpl<I> {
public:
    using Iface = I;
    using RecordImpl<I>::RecordImpl;

    Result SetName(const String& name) override {
        Access a(this->m_ref, CALL("SetName"));
        // write({own()}) accepts only pins, or only ports, so a pin occurrence cannot be renamed.
        if (!a.write({own()}) || !checkName(a, name.str(), own() == eObjectPin ? "pin" : "port"))
            return a.result();
        if (a.rec().name != name.str()) {
            // A name with a range states the width; a plain name states none, so the width stays (a width given
            // by SetWidth outlives a rename and its undo).
            const std::int32_t width = widthOfRange(name.str());
            // Example: renaming "D" to "D[7:0]" takes the width widthOfRange gives for that range,
            // while renaming it to "DATA" keeps the old width.
            const bool widthChanges = width != 0 && width != a.rec().width;
            a.touch(a.rec(), AspectRow);
            a.rec().name = name.str();
            a.reportChange(ChangeKind::Name, a.rec().idx);
            if (widthChanges) {
                a.rec().width = width;
                a.reportChange(ChangeKind::Width, a.rec().idx);
            }
        }
        return a.finish();
    }
    // Direction and width are read from the base record, so a pin occurrence answers with its
    // pin's values. If the base is gone, out is left untouched.
    Result GetType(EPinType& out) const override {
        return readOut<I>(this->m_ref, CALL("GetType"), [&](Access& a) {
            if (const Rec* b = baseOf(a.snap(), a.rec()))
                out = static_cast<EPinType>(b->num);
        });
    }
    Result SetType(EPinType type) override {
        Access a(this->m_ref, CALL("SetType"));
        if (!a.write({own()}) || !checkPinType(a, type))
            return a.result();
        if (a.rec().num != type) {
            a.touch(a.rec(), AspectRow);
            a.rec().num = type;
            a.reportChange(ChangeKind::Type, a.rec().idx);
        }
        return a.finish();
    }
    Result GetWidth(int& out) const override {
        return readOut<I>(this->m_ref, CALL("GetWidth"), [&](Access& a) {
            if (const Rec* b = baseOf(a.snap(), a.rec()))
                out = b->width;
        });
    }
    // Widths start at 1. The range check comes after the write check, so a stale handle reports
    // the access failure first.
    Result SetWidth(int width) override {
        Access a(this->m_ref, CALL("SetWidth"));
        if (!a.write({own()}))
            return a.result();
        if (width < 1)
            return fail(ErrorCode::BadValue, "A width is 1 or more");
        if (a.rec().width != width) {
            a.touch(a.rec(), AspectRow);
            a.rec().width = width;
            a.reportChange(ChangeKind::Width, a.rec().idx);
        }
        return a.finish();
    }

    // A bus always goes after the nets, so Connect(IBus) passes -2.
    Result Connect(INet& net, int bit) override { return connect(&net, eObjectNet, bit); }
    Result Connect(IBus& bus) override { return connect(&bus, eObjectBus, -2); }
    Result Disconnect(INet& net) override { return disconnect(&net, eObjectNet); }
    Result Disconnect(IBus& bus) override { return disconnect(&bus, eObjectBus); }

    // Includes signals reached through a port's port instances, in the order linksOfSlot builds.
    Result GetListNetsConnected(ListT<Index>& out) const override {
        return readOut<I>(this->m_ref, CALL("GetListNetsConnected"), [&](Access& a) {
            out.RemoveAll();
            std::vector<std::uint64_t> nets;
            if (const Rec* b = baseOf(a.snap(), a.rec()))
                linksOfSlot(a.snap(), *b, eObjectNet, nets);
            for (std::uint64_t t : nets)
                out.Add(Index::FromValue(t));
        });
    }
    Result IsConnected(bool& out) const override {
        return readOut<I>(this->m_ref, CALL("IsConnected"), [&](Access& a) {
            const Rec* b = baseOf(a.snap(), a.rec());
            out = b && slotConnected(a.snap(), *b);
        });
    }
    Result GetIterNetsConnected(IteratorT<const INet>& out) const override {
        return signals(out, eObjectNet, CALL("GetIterNetsConnected"));
    }
    Result GetIterBusesConnected(IteratorT<const IBus>& out) const override {
        return signals(out, eObjectBus, CALL("GetIterBusesConnected"));
    }

protected:
    // Chosen at compile time, so each SlotImpl's checks and messages name its own record type.
    static constexpr EObjectType own() { return std::is_same_v<I, IPin> ? eObjectPin : eObjectPort; }

private:
    // Shares linksOfSlot with GetListNetsConnected, so the iterator and the list agree in content
    // and order.
    template <class S>
    Result signals(IteratorT<const S>& out, EObjectType type, const char* call) const {
        return readOut<I>(this->m_ref, call, [&](Access& a) {
            std::vector<std::uint64_t> ids;
            if (const Rec* b = baseOf(a.snap(), a.rec()))
                linksOfSlot(a.snap(), *b, type, ids);
            out = iteratorOf<S>(this->m_ref, std::move(ids));
        });
    }
    // Mirrors NetImpl::connect with the same roles in connectSlot: this record is the slot, and
    // the argument is the signal, which must pass lockedArgument.
    Result connect(IObject* signal, EObjectType type, int bit) {
        Access a(this->m_ref, CALL("Connect"));
        std::uint64_t signalIdx = 0;
        if (!a.write({own()}) || !a.lockedArgument(signal, {type}, type == eObjectNet ? "net" : "bus", signalIdx))
            return a.result();
        return connectSlot(a, a.rec(), *a.argumentRecord(), bit);
    }
    Result disconnect(IObject* signal, EObjectType type) {
        Access a(this->m_ref, CALL("Disconnect"));
        std::uint64_t signalIdx = 0;
        if (!a.write({own()}) || !a.lockedArgument(signal, {type}, type == eObjectNet ? "net" : "bus", signalIdx))
            return a.result();
        return disconnectSlot(a, a.rec(), signalIdx);
    }
};

class PinImpl final : public SlotImpl<IPin> {
public:
    using SlotImpl::SlotImpl;
    using Iface = IPin;

    // Answers the base pin's ref. For a pin made on an instance, this is the definition's pin it
    // was copied from, as addComp and AddPin set it. A missing base answers index 0 with success.
    Result GetDefinitionIndex(Index& out) const override {
        return readOut<IPin>(m_ref, CALL("GetDefinitionIndex"), [&](Access& a) {
            const Rec* b = baseOf(a.snap(), a.rec());
            out = Index::FromValue(b ? b->ref : 0);
        });
    }
    // The base pin's owner, an instance or a definition; for a pin occurrence, the component of
    // the pin it stands for.
    Result GetParentComp(ContainerT<const IComp>& out) const override {
        out.Release();
        return readOut<IPin>(m_ref, CALL("GetParentComp"), [&](Access& a) {
            if (const Rec* b = baseOf(a.snap(), a.rec()))
                out = containerOf<IComp>(m_ref.with(b->owner));
        });
    }
};

class PortImpl final : public SlotImpl<IPort> {
public:
    using SlotImpl::SlotImpl;
    using Iface = IPort;

    // Mirror of CompImpl::GetAssociatedPort: the first instance on the port's block with the
    // eCompPort bit and the port's exact name.
    Result GetAssociatedComp(ContainerT<const IComp>& out) const override {
        out.Release();
        Access a(m_ref, CALL("GetAssociatedComp"));
        if (!a.read({eObjectPort}))
            return a.result();
        for (std::uint64_t c : childrenOfType(a.snap(), a.rec().owner, eObjectComp)) {
            const Rec* r = a.snap().find(c);
            if ((r->types & (std::uint64_t{1} << eCompPort)) && r->name == a.rec().name) {
                out = containerOf<IComp>(m_ref.with(c));
                return {};
            }
        }
        return fail(ErrorCode::NoSuchRecord, "No port instance stands for the port " + a.rec().name);
    }
    Result GetParentBlock(ContainerT<const IBlock>& out) const override {
        out.Release();
        return readOut<IPort>(m_ref, CALL("GetParentBlock"),
                              [&](Access& a) { out = containerOf<IBlock>(m_ref.with(a.rec().owner)); });
    }
};

// --- IGroup ---

class GroupImpl final : public RecordImpl<IGroup> {
public:
    using RecordImpl::RecordImpl;

    // Group names pass only checkName; no uniqueness is asked of nameHolder.
    Result SetName(const String& name) override {
        Access a(m_ref, CALL("SetName"));
        if (!a.write({eObjectGroup}) || !checkName(a, name.str(), "group"))
            return a.result();
        if (a.rec().name != name.str()) {
            a.touch(a.rec(), AspectRow);
            a.rec().name = name.str();
            a.reportChange(ChangeKind::Name, a.rec().idx);
        }
        return a.finish();
    }
    Result GetType(EGroupType& out) const override {
        return readOut<IGroup>(m_ref, CALL("GetType"), [&](Access& a) { out = static_cast<EGroupType>(a.rec().num); });
    }
    Result GetOwner(Index& out) const override {
        return readOut<IGroup>(m_ref, CALL("GetOwner"), [&](Access& a) { out = Index::FromValue(a.rec().ref); });
    }
    // Owner 0 detaches the group. Otherwise the owner must exist, be a block, group or bus, and
    // not be this group or lie below it; the walk follows ref only while it stays among groups.
    // Example: G owns H; H.SetOwner(G) passes, but G.SetOwner(H) walks to H, then to G, and is
    // refused.
    Result SetOwner(const Index& owner) override {
        Access a(m_ref, CALL("SetOwner"));
        if (!a.write({eObjectGroup}))
            return a.result();
        Snap& s = a.snap();
        const std::uint64_t o = owner.GetValue();
        if (o) {
            const Rec* r = s.find(o);
            if (!r || owner.GetThirdWord())
                return fail(ErrorCode::NoSuchRecord, "There is no record " + owner.ToString() + " to own the group");
            if (r->type() != eObjectBlock && r->type() != eObjectGroup && r->type() != eObjectBus)
                return fail(ErrorCode::WrongKind,
                            "A group is owned by a block, a group or a bus, not by a " + describe(o));
            for (std::uint64_t up = o; up && typeOf(up) == eObjectGroup; up = s.find(up)->ref)
                if (up == m_ref.idx)
                    return fail(ErrorCode::Cycle, "The group " + a.rec().name + " cannot own itself");
            if (!a.notChangedByOther(o))
                return a.result();
        }
        if (a.rec().ref != o) {
            a.setRef(a.rec(), o);
            a.reportChange(ChangeKind::GroupOwner, a.rec().idx);
        }
        return a.finish();
    }
    Result GetListObjects(ListT<Index>& out) const override {
        return readOut<IGroup>(m_ref, CALL("GetListObjects"), [&](Access& a) {
            out.RemoveAll();
            for (std::uint64_t m : a.rec().links)
                out.Add(Index::FromValue(m));
        });
    }
    // Members are appended at the end of links; adding one twice finishes with no change and no
    // event. The member is checked against other sessions' changes only when it will actually be
    // added.
    Result AddObject(const Index& member) override {
        Access a(m_ref, CALL("AddObject"));
        if (!a.write({eObjectGroup}))
            return a.result();
        const std::uint64_t m = member.GetValue();
        const Rec* r = a.snap().find(m);
        if (!r || member.GetThirdWord())
            return fail(ErrorCode::NoSuchRecord, "There is no record " + member.ToString() + " to add to a group");
        if (!mayBeGroupMember(a.rec(), *r))
            return fail(ErrorCode::WrongKind, "A " + describe(m) + " cannot be a member of the group " + a.rec().name);
        if (std::find(a.rec().links.begin(), a.rec().links.end(), m) != a.rec().links.end())
            return a.finish();
        if (!a.notChangedByOther(m))
            return a.result();
        a.insertLink(a.rec(), a.rec().links.size(), m);
        a.report(EventFamily::Add, AddKind::GroupMember, m, a.rec().idx);
        return a.finish();
    }
    // Nothing checks the member: an index that is not in the group finishes with success and no
    // event.
    Result RemoveObject(const Index& member) override {
        Access a(m_ref, CALL("RemoveObject"));
        if (!a.write({eObjectGroup}))
            return a.result();
        if (a.eraseLink(a.rec(), member.GetValue()))
            a.report(EventFamily::Delete, DeleteKind::GroupMember, member.GetValue(), a.rec().idx);
        return a.finish();
    }
    Result GetContentsType(BitContainerT<EObjectType>& out) const override {
        return readOut<IGroup>(m_ref, CALL("GetContentsType"), [&](Access& a) {
            const RecExtra* e = a.rec().extOrNull();
            // A group without extra data answers an empty type set.
            out = e ? BitContainerT<EObjectType>::FromWords(e->contents) : BitContainerT<EObjectType>();
        });
    }
    Result SetContentsType(const BitContainerT<EObjectType>& types) override {
        Access a(m_ref, CALL("SetContentsType"));
        if (!a.write({eObjectGroup}))
            return a.result();
        const RecExtra* e = a.rec().extOrNull();
        if (!e || e->contents != types.GetWords()) {
            a.touch(a.rec(), AspectRow);
            a.rec().ext().contents = types.GetWords();
            a.reportChange(ChangeKind::GroupContents, a.rec().idx);
        }
        return a.finish();
    }
};

// --- IConfig and IPath ---

class PathImpl final : public IPath {
public:
    // A path is not a record. It holds the top block and the instance indexes leading down from
    // it, and resolves them again on each call, so a path broken by a later change fails with
    // PathUnresolved instead of answering.
    PathImpl(Ref base, std::uint64_t top, std::vector<std::uint64_t> path)
        : m_ref(std::move(base)), m_top(top), m_path(std::move(path)) {}

    // A path has no index, so this always fails.
    Result GetIndex(Index&) const override {
        return fail(ErrorCode::WrongKind, "A hierarchy path has no index of its own");
    }
    // Answers false instead of failing when the design cannot be opened or the path no longer
    // resolves.
    bool IsValid() const override {
        Access a(m_ref, "IPath::IsValid");
        return a.open() && a.snap().resolvePath(m_top, m_path) != 0;
    }
    Result GetName(String& out) const override { return GetHierarchicalName(out, "\\"); }
    // A path reports as an unlocked record does: NotLocked, with locked set to false.
    Result IsLocked(bool& locked, LockInfo&) const override {
        locked = false;
        return fail(ErrorCode::NotLocked, "A hierarchy path is never locked");
    }

    // A component lies on the path when it is an instance in the block the path ends in, or a
    // definition whose child block is that block. The answer is its occurrence on this path, found
    // or made by occurrenceOf.
    Result GetCompInPath(ContainerT<const IComp>& out, const Index& comp) const override {
        out.Release();
        Access a(m_ref, "IPath::GetCompInPath");
        std::uint64_t end = 0;
        if (!resolve(a, end))
            return a.result();
        const Rec* c = a.snap().find(comp.GetValue());
        const bool onPath =
            c && !comp.GetThirdWord() &&
            ((c->type() == eObjectComp && c->owner == end) || (c->type() == eObjectCompDefinition && c->ref == end));
        if (!onPath)
            return fail(ErrorCode::NotOnPath, "The component " + comp.ToString() + " does not lie on the path");
        std::uint64_t occ = 0;
        if (Result r = CompImpl::occurrenceOf(a, eObjectCompOccurrence, c->idx, m_path, occ); !r)
            return r;
        out = containerOf<IComp>(m_ref.with(occ));
        return {};
    }
    // Only pins of instances placed in the end block lie on the path; pins of definitions do not.
    Result GetPinInPath(ContainerT<const IPin>& out, const Index& pin) const override {
        out.Release();
        Access a(m_ref, "IPath::GetPinInPath");
        std::uint64_t end = 0;
        if (!resolve(a, end))
            return a.result();
        const Rec* p = a.snap().find(pin.GetValue());
        const Rec* owner = p && p->type() == eObjectPin ? a.snap().find(p->owner) : nullptr;
        if (!owner || pin.GetThirdWord() || owner->type() != eObjectComp || owner->owner != end)
            return fail(ErrorCode::NotOnPath, "The pin " + pin.ToString() + " does not lie on the path");
        std::uint64_t occ = 0;
        if (Result r = CompImpl::occurrenceOf(a, eObjectPinOccurrence, p->idx, m_path, occ); !r)
            return r;
        out = containerOf<IPin>(m_ref.with(occ));
        return {};
    }
    Result GetListHierarchyIndexes(ListT<Index>& out) const override {
        Access a(m_ref, "IPath::GetListHierarchyIndexes");
        std::uint64_t end = 0;
        if (!resolve(a, end))
            return a.result();
        out.RemoveAll();
        for (std::uint64_t i : m_path)
            out.Add(Index::FromValue(i));
        return {};
    }
    // Example: top block "TOP" and instances "U1" and "U2" with separator "\" give "TOP\U1\U2". An
    // empty path gives the top block's name alone.
    Result GetHierarchicalName(String& out, const String& separator) const override {
        Access a(m_ref, "IPath::GetHierarchicalName");
        std::uint64_t end = 0;
        if (!resolve(a, end))
            return a.result();
        std::string text = a.snap().find(m_top)->name;
        for (std::uint64_t i : m_path)
            text += separator.str() + a.snap().find(i)->name;
        out = String(std::move(text));
        return {};
    }
    Result GetBlock(ContainerT<const IBlock>& out) const override {
        out.Release();
        Access a(m_ref, "IPath::GetBlock");
        std::uint64_t end = 0;
        if (!resolve(a, end))
            return a.result();
        out = containerOf<IBlock>(m_ref.with(end));
        return {};
    }

private:
    // Resolves the path to the block it ends in. 0 means some step no longer leads on, and the
    // access is failed.
    bool resolve(Access& a, std::uint64_t& end) const {
        if (!a.open())
            return false;
        end = a.snap().resolvePath(m_top, m_path);
        if (!end)
            return a.failWith(ErrorCode::PathUnresolved, "The hierarchy path no longer leads to a block");
        return true;
    }

    Ref m_ref; // idx unused
    std::uint64_t m_top;
    std::vector<std::uint64_t> m_path;
};

// Holds every path found and makes a PathImpl for one only when it is asked for.
class PathCursor final : public Cursor {
public:
    PathCursor(Ref base, std::uint64_t top, std::vector<std::vector<std::uint64_t>> paths)
        : m_base(std::move(base)), m_top(top), m_paths(std::move(paths)) {}
    std::size_t count() const override { return m_paths.size(); }
    std::shared_ptr<const IObject> at(std::size_t i) const override {
        return std::make_shared<PathImpl>(m_base, m_top, m_paths[i]);
    }

private:
    Ref m_base;
    std::uint64_t m_top;
    std::vector<std::vector<std::uint64_t>> m_paths;
};

class ConfigImpl final : public ObjectImpl<IConfig> {
public:
    using ObjectImpl::ObjectImpl;

    // A configuration's owner is the block it belongs to.
    Result GetBlockIndex(Index& out) const override {
        Access a(m_ref, CALL("GetBlockIndex"));
        if (!a.read({eObjectConfig}))
            return a.result();
        out = Index::FromValue(a.rec().owner);
        return {};
    }
    // The paths are gathered once, when the iterator is made; the path handles resolve again each
    // time they are used.
    Result GetIterPaths(IteratorT<const IPath>& out) const override {
        Access a(m_ref, CALL("GetIterPaths"));
        if (!a.read({eObjectConfig}))
            return a.result();
        const std::uint64_t top = a.rec().owner;
        std::vector<std::vector<std::uint64_t>> paths;
        std::vector<std::uint64_t> current;
        collect(a.snap(), top, current, paths);
        out = IteratorT<const IPath>(std::make_shared<PathCursor>(m_ref.with(0), top, std::move(paths)));
        return {};
    }
    // Every index must have a zero third word, and the list as a whole must resolve from the
    // configuration's block.
    Result GetPathByHierarchyIndexes(ContainerT<const IPath>& out, const ListT<Index>& indexes) const override {
        out.Release();
        Access a(m_ref, CALL("GetPathByHierarchyIndexes"));
        if (!a.read({eObjectConfig}))
            return a.result();
        std::vector<std::uint64_t> path;
        for (const Index& i : indexes) {
            if (i.GetThirdWord())
                return fail(ErrorCode::PathUnresolved, "The index " + i.ToString() + " is not an instance");
            path.push_back(i.GetValue());
        }
        if (!a.snap().resolvePath(a.rec().owner, path))
            return fail(ErrorCode::PathUnresolved, "The indexes do not form a hierarchy path under the block " +
                                                       a.snap().find(a.rec().owner)->name);
        out = ContainerT<const IPath>(std::make_shared<PathImpl>(m_ref.with(0), a.rec().owner, std::move(path)));
        return {};
    }

private:
    // Depth first, instances in index order; the hierarchy has no cycles (refused when made, checked on load).
    static void collect(const Snap& s, std::uint64_t block, std::vector<std::uint64_t>& current,
                        std::vector<std::vector<std::uint64_t>>& out) {
        // Each path is recorded before those below it, the empty path first, standing for the top
        // block. No paths deeper than 256 instances are collected.
        out.push_back(current);
        if (current.size() >= 256)
            return;
        for (std::uint64_t c : s.childrenOf(block)) {
            if (typeOf(c) != eObjectComp)
                continue;
            // An instance whose definition has no child block ends its branch and adds no path.
            // Example: top T holds u1 of D, and D's child block B holds u2 of leaf definition L;
            // the result is [] and [u1].
            const Rec* def = s.find(s.find(c)->ref);
            if (!def || !def->ref)
                continue;
            current.push_back(c);
            collect(s, def->ref, current, out);
            current.pop_back();
        }
    }
};

// --- ISnapshot ---

class SnapshotImpl final : public ObjectImpl<ISnapshot> {
public:
    using ISnapshot::GetBlock;
    using ISnapshot::GetCompDefinition;
    using ISnapshot::GetGroup;
    using ISnapshot::GetIterBlocks;
    using ObjectImpl::ObjectImpl;

    // The manager shares this handle's Ref with index 0, so it looks records up in the same
    // snapshot and session.
    Result GetUIDManager(IUIDManager& out) const override {
        Access a(m_ref, CALL("GetUIDManager"));
        if (!a.read({eObjectSnapshot}))
            return a.result();
        out = IUIDManager(std::make_shared<UIDSource>(m_ref.with(0)));
        return {};
    }
    Result GetCompDefinition(ContainerT<const IComp>& out, const Index& definition) const override {
        return byIndex(out, definition, eObjectCompDefinition, CALL("GetCompDefinition"));
    }
    Result GetBlock(ContainerT<const IBlock>& out, const Index& block) const override {
        return byIndex(out, block, eObjectBlock, CALL("GetBlock"));
    }
    Result GetGroup(ContainerT<const IGroup>& out, const Index& group) const override {
        return byIndex(out, group, eObjectGroup, CALL("GetGroup"));
    }
    // The name must match. Partition and view filter only when given, and the view is compared
    // with the definition's name. Each result describes one definition, with itself as its only
    // view.
    Result FindCompDefinition(ListT<CompInfo>& out, const String& partition, const String& name, const String& view,
                              const BitContainerT<ESearchParams>& params) const override {
        Access a(m_ref, CALL("FindCompDefinition"));
        if (!a.read({eObjectSnapshot}))
            return a.result();
        out.RemoveAll();
        // Top-level records are the children of owner 0.
        for (std::uint64_t d : childrenOfType(a.snap(), 0, eObjectCompDefinition)) {
            const Rec* r = a.snap().find(d);
            const std::string part = r->extOrNull() ? r->extOrNull()->partition : std::string();
            if (!namesMatch(r->name, name.str(), params))
                continue;
            if (!partition.IsEmpty() && !namesMatch(part, partition.str(), params))
                continue;
            if (!view.IsEmpty() && !namesMatch(r->name, view.str(), params))
                continue;
            CompInfo info;
            info.partition = String(part);
            info.name = String(r->name);
            info.views.Add(ViewInfo{Index::FromValue(d), String(r->name)});
            out.Add(std::move(info));
        }
        return {};
    }
    Result FindBlock(const String& name, const BitContainerT<ESearchParams>& params,
                     ListT<BlockInfo>& out) const override {
        return blocks(out, CALL("FindBlock"), [&](const Rec& r) { return namesMatch(r.name, name.str(), params); });
    }
    Result GetListBlocks(ListT<BlockInfo>& out) const override {
        return blocks(out, CALL("GetListBlocks"), [](const Rec&) { return true; });
    }
    Result GetListTopLevelBlocks(ListT<BlockInfo>& out) const override {
        return blocks(out, CALL("GetListTopLevelBlocks"), [](const Rec& r) { return (r.flags & FlagTopLevel) != 0; });
    }
    Result GetIterBlocks(IteratorT<const IBlock>& out) const override {
        Access a(m_ref, CALL("GetIterBlocks"));
        if (!a.read({eObjectSnapshot}))
            return a.result();
        out = iteratorOf<IBlock>(m_ref, childrenOfType(a.snap(), 0, eObjectBlock));
        return {};
    }
    Result GetIterComps(IteratorT<const IComp>& out, const BitContainerT<ECompType>& filter) const override {
        Access a(m_ref, CALL("GetIterComps"));
        if (!a.read({eObjectSnapshot}))
            return a.result();
        std::vector<std::uint64_t> ids;
        for (std::uint64_t d : childrenOfType(a.snap(), 0, eObjectCompDefinition))
            if (typeSetFits(filter, a.snap().find(d)->types))
                ids.push_back(d);
        out = iteratorOf<IComp>(m_ref, std::move(ids));
        return {};
    }
    Result GetIterGroups(IteratorT<const IGroup>& out) const override {
        Access a(m_ref, CALL("GetIterGroups"));
        if (!a.read({eObjectSnapshot}))
            return a.result();
        out = iteratorOf<IGroup>(m_ref, childrenOfType(a.snap(), 0, eObjectGroup));
        return {};
    }
    // The first block of that exact name wins, and the first configuration in its listing counts
    // as the default.
    Result GetDefaultConfig(ContainerT<const IConfig>& out, const String& blockName) const override {
        out.Release();
        Access a(m_ref, CALL("GetDefaultConfig"));
        if (!a.read({eObjectSnapshot}))
            return a.result();
        // The shared listings: nothing changes them during this read, and the engine asks once per pin it reads.
        for (std::uint64_t b : *a.snap().childrenOfType(0, eObjectBlock)) {
            if (a.snap().find(b)->name != blockName.str())
                continue;
            const std::shared_ptr<const Children::List> configs = a.snap().childrenOfType(b, eObjectConfig);
            if (configs->empty())
                return fail(ErrorCode::NoSuchRecord, "The block " + blockName.str() + " has no default configuration");
            out = containerOf<IConfig>(m_ref.with(configs->front()));
            return {};
        }
        return fail(ErrorCode::NoSuchRecord, "There is no block named " + blockName.str());
    }
    // Holders come from two sources: explicit locks with a positive count, and records entered in
    // a session's open transaction. std::map::emplace keeps the first entry for an index, so an
    // explicit lock's session is given over a transaction's. The list comes out in index order,
    // without records that no longer exist.
    Result GetListLocks(ListT<LockInfo>& out) const override {
        Access a(m_ref, CALL("GetListLocks"));
        if (!a.read({eObjectSnapshot}))
            return a.result();
        out.RemoveAll();
        std::map<std::uint64_t, std::uint32_t> held;
        for (const auto& [idx, e] : a.snap().locks)
            if (e.count > 0 && a.snap().exists(idx))
                held.emplace(idx, e.session);
        for (const auto& [s, txn] : a.snap().txns)
            for (const auto& [idx, aspects] : txn->entries)
                if (a.snap().exists(idx))
                    held.emplace(idx, s);
        for (const auto& [idx, s] : held) {
            LockInfo info;
            info.index = Index::FromValue(idx);
            info.sessionId = s;
            if (const Session* sess = a.design().session(s)) {
                info.text1 = String(sess->client);
                info.text2 = String(sess->text);
            }
            out.Add(std::move(info));
        }
        return {};
    }

    // Transactions are kept per session within the snapshot, so another session's transaction does
    // not count.
    Result IsTransactionActive(bool& active) const override {
        Access a(m_ref, CALL("IsTransactionActive"));
        if (!a.read({eObjectSnapshot}))
            return a.result();
        active = a.snap().txns.count(m_ref.session) != 0;
        return {};
    }
    // A const call that still changes state: it registers an empty transaction for this session. A
    // read-only design, or a second transaction for the same session, is refused.
    Result BeginTransaction() const override {
        Access a(m_ref, CALL("BeginTransaction"));
        if (!a.read({eObjectSnapshot}))
            return a.result();
        if (a.design().readOnly)
            return fail(ErrorCode::ReadOnly, "The design " + a.design().name + " was opened read-only");
        if (a.snap().txns.count(m_ref.session))
            return fail(ErrorCode::TransactionOpen,
                        "This session has a transaction open on the snapshot " + a.snap().name + " already");
        auto txn = std::make_unique<Txn>();
        txn->session = m_ref.session;
        a.snap().txns.emplace(m_ref.session, std::move(txn));
        return {};
    }
    Result CommitTransaction() const override {
        Access a(m_ref, CALL("CommitTransaction"));
        if (!a.read({eObjectSnapshot}))
            return a.result();
        auto it = a.snap().txns.find(m_ref.session);
        if (it == a.snap().txns.end())
            return fail(ErrorCode::NoTransaction,
                        "This session has no transaction open on the snapshot " + a.snap().name);
        // The change is stored first; the transaction leaves the map only after storing succeeded.
        if (Result r = a.design().storeChange(a.snap(), *it->second); !r)
            return r; // the transaction stays open, unchanged, for a rollback
        // The transaction is moved out before its map entry is erased, so reportCommitted still
        // gets its contents.
        std::unique_ptr<Txn> txn = std::move(it->second);
        a.snap().txns.erase(it);
        a.design().reportCommitted(a.snap(), m_ref.session, *txn);
        return {};
    }
    Result RollbackTransaction() const override {
        Access a(m_ref, CALL("RollbackTransaction"));
        if (!a.read({eObjectSnapshot}))
            return a.result();
        auto it = a.snap().txns.find(m_ref.session);
        if (it == a.snap().txns.end())
            return fail(ErrorCode::NoTransaction,
                        "This session has no transaction open on the snapshot " + a.snap().name);
        // The transaction leaves the map before restore runs, and restore gets the contents that
        // were taken out.
        std::unique_ptr<Txn> txn = std::move(it->second);
        a.snap().txns.erase(it);
        a.design().restore(a.snap(), *txn);
        return {};
    }

    // Block names are unique across the snapshot. A new block is a logical block, and top-level
    // only when asked.
    Result AddBlock(MutableContainerT<IBlock>& out, const String& name, bool topLevel) override {
        Access a(m_ref, CALL("AddBlock"));
        if (!a.write({eObjectSnapshot}) || !checkName(a, name.str(), "block"))
            return a.result();
        if (nameHolder(a.snap(), eObjectBlock, uniqueNameKey(eObjectBlock, {}, name.str()), 0))
            return fail(ErrorCode::DuplicateName, "A block named " + name.str() + " exists already");
        Rec r;
        if (Result res = a.design().newIndex(m_ref.session, eObjectBlock, r.idx); !res)
            return res;
        const std::uint64_t idx = r.idx;
        r.name = name.str();
        r.types = std::uint64_t{1} << eBlockLogical;
        r.flags = topLevel ? FlagTopLevel : 0;
        a.reportAdded(a.create(std::move(r)));
        Result res = a.finish();
        if (res)
            giveOut(a, idx, out);
        return res;
    }
    Result RemoveBlock(const Index& block) override { return removeTop(block, eObjectBlock, CALL("RemoveBlock")); }
    Result AddCompDefinition(MutableContainerT<IComp>& out, const String& partition, const String& name,
                             const BitContainerT<ECompType>& types) override {
        Access a(m_ref, CALL("AddCompDefinition"));
        if (!a.write({eObjectSnapshot}) || !checkName(a, name.str(), "definition"))
            return a.result();
        // A partition name may not hold a NUL byte; any other text is taken as given.
        if (partition.str().find('\0') != std::string::npos)
            return fail(ErrorCode::BadName, "A partition name cannot hold a NUL character");
        // eCompAll is refused as a type of a definition, and values of 64 and up are refused too.
        if (types.Contains(eCompAll) || types.GetWords()[1] | types.GetWords()[2] | types.GetWords()[3])
            return fail(ErrorCode::BadValue, "A component type set holds values 1 to 63");
        if (nameHolder(a.snap(), eObjectCompDefinition,
                       uniqueNameKey(eObjectCompDefinition, partition.str(), name.str()), 0))
            return fail(ErrorCode::DuplicateName,
                        "A definition " + name.str() + " exists already in the partition " + partition.str());
        Rec r;
        if (Result res = a.design().newIndex(m_ref.session, eObjectCompDefinition, r.idx); !res)
            return res;
        const std::uint64_t idx = r.idx;
        r.name = name.str();
        r.types = types.GetLowMask();
        // Extra data is made only for a nonempty partition, so partitionOf answers the empty
        // string for definitions without one.
        if (!partition.IsEmpty())
            r.ext().partition = partition.str();
        a.reportAdded(a.create(std::move(r)));
        Result res = a.finish();
        if (res)
            giveOut(a, idx, out);
        return res;
    }
    Result RemoveCompDefinition(const Index& definition) override {
        return removeTop(definition, eObjectCompDefinition, CALL("RemoveCompDefinition"));
    }
    Result AddGroup(MutableContainerT<IGroup>& out, const String& name, EGroupType type) override {
        Access a(m_ref, CALL("AddGroup"));
        if (!a.write({eObjectSnapshot}) || !checkName(a, name.str(), "group"))
            return a.result();
        // Group types run from 1 to 255.
        if (type < 1 || type > 255)
            return fail(ErrorCode::BadValue, "A group type is 1 to 255");
        Rec r;
        if (Result res = a.design().newIndex(m_ref.session, eObjectGroup, r.idx); !res)
            return res;
        const std::uint64_t idx = r.idx;
        r.name = name.str();
        r.num = type;
        a.reportAdded(a.create(std::move(r)));
        Result res = a.finish();
        if (res)
            giveOut(a, idx, out);
        return res;
    }
    Result RemoveGroup(const Index& group) override { return removeTop(group, eObjectGroup, CALL("RemoveGroup")); }
    // The block is found by exact name, and a block that already has a configuration is refused.
    // The block is checked against other sessions' changes before the configuration is made under
    // it.
    Result AddDefaultConfig(MutableContainerT<IConfig>& out, const String& blockName) override {
        Access a(m_ref, CALL("AddDefaultConfig"));
        if (!a.write({eObjectSnapshot}))
            return a.result();
        std::uint64_t block = 0;
        for (std::uint64_t b : childrenOfType(a.snap(), 0, eObjectBlock))
            if (a.snap().find(b)->name == blockName.str()) {
                block = b;
                break;
            }
        if (!block)
            return fail(ErrorCode::NoSuchRecord, "There is no block named " + blockName.str());
        if (!childrenOfType(a.snap(), block, eObjectConfig).empty())
            return fail(ErrorCode::DuplicateName,
                        "The block " + blockName.str() + " has a default configuration already");
        if (!a.notChangedByOther(block))
            return a.result();
        Rec r;
        if (Result res = a.design().newIndex(m_ref.session, eObjectConfig, r.idx); !res)
            return res;
        const std::uint64_t idx = r.idx;
        r.owner = block;
        // The configuration stores its block's name, though GetName answers from the block itself.
        r.name = blockName.str();
        a.reportAdded(a.create(std::move(r)));
        Result res = a.finish();
        if (res)
            giveOut(a, idx, out);
        return res;
    }
    Result ImportCompDefinition(MutableContainerT<IComp>& out, const ContainerT<const IComp>& source) override {
        return importDefinition(m_ref, out, source.GetShared().get(), CALL("ImportCompDefinition"));
    }

    Result AddEventObserver(EventObserver* observer) const override {
        Access a(m_ref, CALL("AddEventObserver"));
        if (!a.read({eObjectSnapshot}))
            return a.result();
        if (!observer)
            return fail(ErrorCode::BadValue, "An event observer cannot be null");
        // Observers are registered against this snapshot's serial and this session.
        return a.design().events().addEventObserver(observer, a.snap().serial, m_ref.session);
    }
    // A shared_ptr keeps the notifier alive, and the wait comes after the access's scope has
    // ended, so the design is not held while waiting. A design without a notifier never had an
    // observer registered.
    Result RemoveEventObserver(EventObserver* observer) const override {
        std::shared_ptr<Notifier> notifier;
        {
            // A removed snapshot still lets its observers go; a closed design or an ended session has let
            // them go already.
            Access a(m_ref, CALL("RemoveEventObserver"));
            if (!a.attached())
                return a.result();
            notifier = a.design().notifier;
            if (!notifier)
                return fail(ErrorCode::ObserverNotRegistered, "No event observer was ever registered on the design");
            if (Result r = notifier->removeEventObserver(observer, a.snap().serial, m_ref.session); !r)
                return r;
        }
        notifier->waitForRemoved();
        return {};
    }
    // The state is made while the access is held and bound only after it has ended, as the note
    // below explains.
    Result GetMultiLocker(IMultiLocker& out) const override {
        std::shared_ptr<MultiLockState> state;
        {
            Access a(m_ref, CALL("GetMultiLocker"));
            if (!a.read({eObjectSnapshot}))
                return a.result();
            state = std::make_shared<MultiLockState>(m_ref);
        }
        // What the locker held goes now, with this design unlocked (it may belong to another design).
        MultiLockState::bind(out, std::move(state));
        return {};
    }

private:
    // A record of another type fails with WrongKind and a missing one with NoSuchRecord; out is
    // empty in both cases.
    template <class I>
    Result byIndex(ContainerT<const I>& out, const Index& index, EObjectType type, const char* call) const {
        out.Release();
        Access a(m_ref, call);
        if (!a.read({eObjectSnapshot}))
            return a.result();
        const Rec* r = a.snap().find(index.GetValue());
        if (!r || index.GetThirdWord() || r->type() != type)
            return fail(r ? ErrorCode::WrongKind : ErrorCode::NoSuchRecord,
                        std::string("There is no ") +
                            (type == eObjectBlock   ? "block"
                             : type == eObjectGroup ? "group"
                                                    : "definition") +
                            " " + index.ToString() + " in the snapshot " + a.snap().name);
        out = containerOf<I>(m_ref.with(r->idx));
        return {};
    }
    // Every block of the snapshot, in listing order, is offered to pred.
    template <class Pred>
    Result blocks(ListT<BlockInfo>& out, const char* call, Pred pred) const {
        Access a(m_ref, call);
        if (!a.read({eObjectSnapshot}))
            return a.result();
        out.RemoveAll();
        for (std::uint64_t b : childrenOfType(a.snap(), 0, eObjectBlock)) {
            const Rec* r = a.snap().find(b);
            if (pred(*r))
                out.Add(BlockInfo{Index::FromValue(b), String(r->name)});
        }
        return {};
    }
    // Same checks as BlockImpl::removeChild, with the snapshot as owner: the index must name a
    // record of the requested type, which is removed with everything it holds.
    Result removeTop(const Index& index, EObjectType type, const char* call) {
        Access a(m_ref, call);
        if (!a.write({eObjectSnapshot}))
            return a.result();
        const Rec* r = a.snap().find(index.GetValue());
        if (!r || index.GetThirdWord() || r->type() != type)
            return fail(ErrorCode::NoSuchRecord,
                        "There is no " +
                            describe(Index::Make(index.GetSessionId(), type, index.GetSerial()).GetValue()) +
                            " in the snapshot " + a.snap().name);
        if (Result res = removeWithContents(a, r->idx); !res)
            return res;
        return a.finish();
    }
};

// --- factory, cursors, lock entry point ---

namespace {

// Shares its index list, so several iterators over one listing need no copies; each handle is made
// only when asked for.
class RecordCursor final : public Cursor {
public:
    RecordCursor(Ref base, std::shared_ptr<const std::vector<std::uint64_t>> ids)
        : m_base(std::move(base)), m_ids(std::move(ids)) {}
    std::size_t count() const override { return m_ids->size(); }
    std::shared_ptr<const IObject> at(std::size_t i) const override { return makeHandle(m_base.with((*m_ids)[i])); }

private:
    Ref m_base;
    std::shared_ptr<const std::vector<std::uint64_t>> m_ids;
};

} // namespace

// The record type is read from the index itself, so no lookup is needed. Occurrences get the class
// of what they stand for, and any other type gives null.
std::shared_ptr<IObject> makeHandle(const Ref& ref) {
    switch (typeOf(ref.idx)) {
    case eObjectBlock:
        return std::make_shared<BlockImpl>(ref);
    case eObjectCompDefinition:
    case eObjectComp:
    case eObjectCompOccurrence:
        return std::make_shared<CompImpl>(ref);
    case eObjectNet:
        return std::make_shared<NetImpl>(ref);
    case eObjectBus:
        return std::make_shared<BusImpl>(ref);
    case eObjectPin:
    case eObjectPinOccurrence:
        return std::make_shared<PinImpl>(ref);
    case eObjectPort:
        return std::make_shared<PortImpl>(ref);
    case eObjectGroup:
        return std::make_shared<GroupImpl>(ref);
    case eObjectConfig:
        return std::make_shared<ConfigImpl>(ref);
    case eObjectSnapshot:
        return std::make_shared<SnapshotImpl>(ref);
    default:
        return nullptr;
    }
}

// Wraps a newly built list so it can be shared in the same way as the snapshot's own listings.
std::shared_ptr<const Cursor> makeCursor(const Ref& base, std::vector<std::uint64_t> ids) {
    return makeCursor(base, std::make_shared<const std::vector<std::uint64_t>>(std::move(ids)));
}

std::shared_ptr<const Cursor> makeCursor(const Ref& base, std::shared_ptr<const std::vector<std::uint64_t>> ids) {
    return std::make_shared<RecordCursor>(base, std::move(ids));
}

std::size_t cursorCount(const Cursor& cursor) {
    return cursor.count();
}
std::shared_ptr<const IObject> cursorAt(const Cursor& cursor, std::size_t i) {
    return cursor.at(i);
}

// A null object gives null; otherwise the object's own recordHandle answers.
const Handle* handleOf(const IObject* object) {
    return object ? object->recordHandle() : nullptr;
}

// An empty container, or an object that is not a record handle, fails with EmptyContainer after
// the fault check under LockerT::Lock. Otherwise the record must be readable and not held by
// another session. This session takes the lock, and the token is handed out.
Result lockRecord(const std::shared_ptr<const IObject>& in, std::shared_ptr<IObject>& out,
                  std::shared_ptr<LockToken>& token) {
    const Handle* h = handleOf(in.get());
    if (!h || !h->ref().design) {
        if (Result r = Faults::Check("LockerT::Lock"); !r)
            return r;
        return fail(ErrorCode::EmptyContainer, "LockerT::Lock: the container is empty or is not a record");
    }
    Access a(h->ref(), "LockerT::Lock");
    if (!a.read({eObjectSnapshot, eObjectBlock, eObjectCompDefinition, eObjectComp, eObjectCompOccurrence, eObjectNet,
                 eObjectBus, eObjectPin, eObjectPinOccurrence, eObjectPort, eObjectGroup, eObjectConfig}))
        return a.result();
    std::shared_ptr<LockToken> taken = a.lockUnlessHeldByOther(h->ref().idx);
    if (!taken)
        return a.result();
    token = std::move(taken);
    // Handles hold nothing but the record they point at: the write container shares the read container's.
    out = std::const_pointer_cast<IObject>(in);
    return {};
}

// --- the host's nets ---

// Stands for its net: every answer is the net's, so an empty one fails as an empty net does.
class NetSkRImpl final : public INetSkR {
public:
    // m_index keeps the host's index as given; m_net is the net it was derived from.
    NetSkRImpl(const Index& index, ContainerT<const INet> net) : m_index(index), m_net(std::move(net)) {}

    Result GetIndex(Index& out) const override {
        if (m_net.IsEmpty())
            return m_net->GetIndex(out);
        out = m_index;
        return {};
    }
    bool IsValid() const override { return m_net.IsValid(); }
    Result GetName(String& out) const override { return m_net->GetName(out); }
    Result IsLocked(bool& locked, LockInfo& info) const override { return m_net->IsLocked(locked, info); }
    // An empty or invalid net releases out and answers with the net's own GetIndex failure.
    Result GetNet(ContainerT<const INet>& out) const override {
        if (m_net.IsEmpty() || !m_net.IsValid()) {
            Index ignored;
            out.Release();
            return m_net->GetIndex(ignored);
        }
        out = m_net;
        return {};
    }

private:
    Index m_index;
    ContainerT<const INet> m_net;
};

// --- empty stand-ins ---

namespace {
// One static handle per class, with an empty Ref. Its IsValid answers false because it has no
// design, and every call on it runs over that empty Ref.
template <class Impl>
Impl* emptyInstance() {
    static Impl instance{Ref{}};
    return &instance;
}
} // namespace

// The unused pointer argument only selects the overload, one per interface.
IBlock* emptyRecord(IBlock*) {
    return emptyInstance<BlockImpl>();
}
IComp* emptyRecord(IComp*) {
    return emptyInstance<CompImpl>();
}
INet* emptyRecord(INet*) {
    return emptyInstance<NetImpl>();
}
IBus* emptyRecord(IBus*) {
    return emptyInstance<BusImpl>();
}
IPin* emptyRecord(IPin*) {
    return emptyInstance<PinImpl>();
}
IPort* emptyRecord(IPort*) {
    return emptyInstance<PortImpl>();
}
IGroup* emptyRecord(IGroup*) {
    return emptyInstance<GroupImpl>();
}
IConfig* emptyRecord(IConfig*) {
    return emptyInstance<ConfigImpl>();
}
ISnapshot* emptyRecord(ISnapshot*) {
    return emptyInstance<SnapshotImpl>();
}
INetSkR* emptyRecord(INetSkR*) {
    // Built over an empty net container, so each call answers with the empty net's failure.
    static NetSkRImpl instance{Index(), ContainerT<const INet>()};
    return &instance;
}
IPath* emptyRecord(IPath*) {
    // A path over an empty Ref, with top 0 and no instances.
    static PathImpl instance{Ref{}, 0, {}};
    return &instance;
}

} // namespace Quarry::detail

namespace Quarry {

using detail::Access;
using detail::containerOf;
using detail::Ref;

// --- non-virtual conveniences ---

ContainerT<const IPort> IBlock::GetPort(const Index& port) const {
    // The Result is dropped. GetPort releases out before any check, so a failure gives an empty
    // container.
    ContainerT<const IPort> out;
    GetPort(out, port);
    return out;
}
// Same shape as GetPort: GetPin releases out first, so a failure gives an empty container.
ContainerT<const IPin> IComp::GetPin(const Index& pin) const {
    ContainerT<const IPin> out;
    GetPin(out, pin);
    return out;
}
// byIndex releases out first, so here and in the next two calls a failure gives an empty
// container.
ContainerT<const IComp> ISnapshot::GetCompDefinition(const Index& definition) const {
    ContainerT<const IComp> out;
    GetCompDefinition(out, definition);
    return out;
}
ContainerT<const IBlock> ISnapshot::GetBlock(const Index& block) const {
    ContainerT<const IBlock> out;
    GetBlock(out, block);
    return out;
}
ContainerT<const IGroup> ISnapshot::GetGroup(const Index& group) const {
    ContainerT<const IGroup> out;
    GetGroup(out, group);
    return out;
}
// The Result is dropped, as in the calls above.
IteratorT<const IBlock> ISnapshot::GetIterBlocks() const {
    IteratorT<const IBlock> out;
    GetIterBlocks(out);
    return out;
}

// --- IUIDManager ---

namespace {
// Only opens the access, since the UID manager has no record of its own to check. A missing record
// fails with NoSuchRecord, and one of another type with WrongKind.
template <class I>
Result uidGet(const std::shared_ptr<const detail::UIDSource>& source, ContainerT<const I>& out, const Index& index,
              std::initializer_list<EObjectType> types, const char* call, const char* what) {
    out.Release();
    if (!source)
        return detail::fail(ErrorCode::EmptyContainer, std::string(call) + ": the UID manager is empty");
    Access a(source->base, call);
    if (!a.open())
        return a.result();
    const detail::Rec* r = a.snap().find(index.GetValue());
    if (!r || index.GetThirdWord())
        return detail::fail(ErrorCode::NoSuchRecord, std::string("There is no ") + what + " " + index.ToString() +
                                                         " in the snapshot " + a.snap().name);
    if (std::find(types.begin(), types.end(), r->type()) == types.end())
        return detail::fail(ErrorCode::WrongKind,
                            "The index " + index.ToString() + " is a " + detail::describe(r->idx) + ", not a " + what);
    out = containerOf<I>(source->base.with(r->idx));
    return {};
}
} // namespace

bool IUIDManager::IsValid() const {
    // Repeats the design-level checks of ObjectImpl::IsValid; there is no record to check.
    if (!m_source)
        return false;
    Access a(m_source->base, nullptr);
    const Ref& ref = m_source->base;
    return ref.design && !ref.design->closed && ref.design->session(ref.session) && ref.snap && !ref.snap->removed;
}

Result IUIDManager::GetBlock(ContainerT<const IBlock>& out, const Index& index) const {
    return uidGet(m_source, out, index, {eObjectBlock}, "IUIDManager::GetBlock", "block");
}
Result IUIDManager::GetComp(ContainerT<const IComp>& out, const Index& index) const {
    return uidGet(m_source, out, index, {eObjectCompDefinition, eObjectComp, eObjectCompOccurrence},
                  "IUIDManager::GetComp", "component");
}
Result IUIDManager::GetNet(ContainerT<const INet>& out, const Index& index) const {
    return uidGet(m_source, out, index, {eObjectNet}, "IUIDManager::GetNet", "net");
}
Result IUIDManager::GetBus(ContainerT<const IBus>& out, const Index& index) const {
    return uidGet(m_source, out, index, {eObjectBus}, "IUIDManager::GetBus", "bus");
}
Result IUIDManager::GetPin(ContainerT<const IPin>& out, const Index& index) const {
    return uidGet(m_source, out, index, {eObjectPin, eObjectPinOccurrence}, "IUIDManager::GetPin", "pin");
}
Result IUIDManager::GetPort(ContainerT<const IPort>& out, const Index& index) const {
    return uidGet(m_source, out, index, {eObjectPort}, "IUIDManager::GetPort", "port");
}
Result IUIDManager::GetGroup(ContainerT<const IGroup>& out, const Index& index) const {
    return uidGet(m_source, out, index, {eObjectGroup}, "IUIDManager::GetGroup", "group");
}
Result IUIDManager::GetConfig(ContainerT<const IConfig>& out, const Index& index) const {
    return uidGet(m_source, out, index, {eObjectConfig}, "IUIDManager::GetConfig", "configuration");
}
// The host's index of a net is the net's with the type byte 55: one per net, nothing to store.
Result IUIDManager::GetSkRNet(ContainerT<const INetSkR>& out, const Index& index) const {
    // Accepts only indexes of type eObjectNetSkR. The net's index is rebuilt by putting eObjectNet
    // in the top byte of the second word and keeping its low 24 bits and the other words. Example:
    // second word (eObjectNetSkR << 24) | 0x000012 becomes (eObjectNet << 24) | 0x000012.
    out.Release();
    if (index.GetType() != eObjectNetSkR)
        return detail::fail(ErrorCode::WrongKind, "The index " + index.ToString() + " is not a net of the host");
    const Index netIndex(index.GetFirstWord(),
                         (static_cast<std::uint32_t>(eObjectNet) << 24) | (index.GetSecondWord() & 0xFFFFFFu),
                         index.GetThirdWord());
    ContainerT<const INet> net;
    if (Result r = GetNet(net, netIndex); !r)
        return r;
    out = ContainerT<const INetSkR>(std::make_shared<detail::NetSkRImpl>(index, net));
    return {};
}
Result IUIDManager::CreateSkRNet(const Index& net, Index& out) const {
    // The net must exist. The host index keeps the first word and the low 24 bits of the second,
    // puts eObjectNetSkR in the top byte, and carries no third word.
    ContainerT<const INet> record;
    if (Result r = GetNet(record, net); !r)
        return r;
    out = Index(net.GetFirstWord(),
                (static_cast<std::uint32_t>(eObjectNetSkR) << 24) | (net.GetSecondWord() & 0xFFFFFFu));
    return {};
}
Result IUIDManager::CreateUID(int type, Index& out) const {
    // Only reserves an index of the given type from the design; no record is made. Types run from
    // 1 to 255.
    if (!m_source)
        return detail::fail(ErrorCode::EmptyContainer, "IUIDManager::CreateUID: the UID manager is empty");
    Access a(m_source->base, "IUIDManager::CreateUID");
    if (!a.open())
        return a.result();
    if (type < 1 || type > 255)
        return detail::fail(ErrorCode::BadValue, "An object type is 1 to 255");
    std::uint64_t idx = 0;
    if (Result r = a.design().newIndex(a.session(), static_cast<EObjectType>(type), idx); !r)
        return r;
    out = Index::FromValue(idx);
    return {};
}

// --- views ---

Result IBlockViewSkR::Init(const ContainerT<const IBlock>& block, const ContainerT<const IGroup>& sheet) {
    // Both members are released before the checks, so a failed Init leaves the view empty. The
    // group must be owned by this block and be of type eGroupSheet.
    if (Result r = Faults::Check("IBlockViewSkR::Init"); !r)
        return r;
    m_block.Release();
    m_sheet.Release();
    if (!block.IsValid() || !sheet.IsValid())
        return detail::fail(ErrorCode::RecordGone, "A sheet view needs an existing block and sheet");
    Index blockIndex, owner;
    EGroupType type = eGroupGeneral;
    if (Result r = block->GetIndex(blockIndex); !r)
        return r;
    if (Result r = sheet->GetOwner(owner); !r)
        return r;
    if (Result r = sheet->GetType(type); !r)
        return r;
    if (owner != blockIndex || type != eGroupSheet)
        return detail::fail(ErrorCode::WrongKind, "The group is not a sheet of the block");
    m_block = block;
    m_sheet = sheet;
    return {};
}

bool IBlockViewSkR::IsValid() const {
    // Valid only while both the block and the sheet are valid.
    return m_block.IsValid() && m_sheet.IsValid();
}

Result IBlockViewSkR::IsLocked(bool& locked, LockInfo& info) const {
    if (Result r = Faults::Check("IBlockViewSkR::IsLocked"); !r)
        return r;
    // Answers with the sheet's lock state; the block's is not consulted.
    if (m_sheet.IsEmpty()) {
        locked = false;
        return detail::fail(ErrorCode::EmptyContainer, "The sheet view was not initialised");
    }
    return m_sheet->IsLocked(locked, info);
}

Result ICompViewSkR::Init(const ContainerT<const IComp>& definition) {
    // Accepts only a definition flagged as having a drawn view. The member is released first, so a
    // failure leaves the view empty.
    if (Result r = Faults::Check("ICompViewSkR::Init"); !r)
        return r;
    m_definition.Release();
    bool drawn = false;
    if (Result r = definition->HasDrawnView(drawn); !r)
        return r;
    if (!drawn)
        return detail::fail(ErrorCode::NoSuchRecord, "The definition has no drawn view");
    m_definition = definition;
    return {};
}

bool ICompViewSkR::IsValid() const {
    return m_definition.IsValid();
}

} // namespace Quarry

// Importing a component definition from another snapshot (of this design or another open one).

#include "platform/quarry/DesignAccess.h"
#include "platform/quarry/QuarryEvents.h"

#include <algorithm>
#include <map>

namespace Quarry::detail {

namespace {

// A detached copy of one source pin, filled by readSource and applied by addPin or matchPin;
// direction is read from and written back to the pin's num field.
struct PinImage {
    std::string name;
    std::int32_t direction = ePinBidirectional;
    std::int32_t width = 1;
    std::vector<Attr> attrs;
};

// name and partition together pick the target definition in importDefinition, with partition empty
// when the source has no extension record; drawn carries only the FlagDrawnView bit, not the other
// flags.
struct DefinitionImage {
    std::string name;
    std::string partition;
    std::uint64_t types = 0;
    bool drawn = false;
    std::vector<Attr> attrs;
    std::vector<PinImage> pins; // in index order
};

// Keeps the pin children of owner in the order childrenOf yields them, which is the order
// DefinitionImage::pins records and the order name pairing in importDefinition follows.
std::vector<std::uint64_t> pinsOf(const Snap& s, std::uint64_t owner) {
    std::vector<std::uint64_t> out;
    for (std::uint64_t c : s.childrenOf(owner))
        if (typeOf(c) == eObjectPin)
            out.push_back(c);
    return out;
}

// The source is read under its own design's lock alone, so that two designs importing from each other cannot
// wait for one another.
Result readSource(const IObject* source, DefinitionImage& out, const char* call) {
    // A null handle and a handle without a design both count as an empty container, and the kind
    // is checked before any Access is opened.
    const Handle* h = handleOf(source);
    if (!h || !h->ref().design)
        return fail(ErrorCode::EmptyContainer, std::string(call) + ": the source definition is an empty container");
    if (typeOf(h->ref().idx) != eObjectCompDefinition)
        return fail(ErrorCode::WrongKind,
                    std::string(call) + ": the source is a " + describe(h->ref().idx) + ", not a definition");
    Access a(h->ref(), call);
    if (!a.read({eObjectCompDefinition}))
        return a.result();
    const Rec& def = a.rec();
    out.name = def.name;
    out.partition = def.extOrNull() ? def.extOrNull()->partition : std::string();
    out.types = def.types;
    out.drawn = (def.flags & FlagDrawnView) != 0;
    out.attrs = def.attrs;
    for (std::uint64_t p : pinsOf(a.snap(), def.idx)) {
        // Pins are copied in pinsOf order; only name, num, width and attrs are taken.
        const Rec& pin = *a.snap().find(p);
        out.pins.push_back(PinImage{pin.name, pin.num, pin.width, pin.attrs});
    }
    return {};
}

// A new pin of the definition, and its stand-in on every instance.
Result addPin(Access& a, std::uint64_t def, const PinImage& image) {
    Rec pin;
    if (Result r = a.design().newIndex(a.session(), eObjectPin, pin.idx); !r)
        return r;
    const std::uint64_t pinIdx = pin.idx;
    pin.owner = def;
    pin.name = image.name;
    pin.num = image.direction;
    pin.width = image.width;
    pin.attrs = image.attrs;
    a.reportAdded(a.create(std::move(pin)));
    std::vector<std::uint64_t> instances;
    for (std::uint64_t q : a.snap().referrersOf(def))
        if (typeOf(q) == eObjectComp)
            instances.push_back(q);
    std::sort(instances.begin(), instances.end());
    instances.erase(std::unique(instances.begin(), instances.end()), instances.end());
    for (std::uint64_t inst : instances) {
        Rec copy;
        if (Result r = a.design().newIndex(a.session(), eObjectPin, copy.idx); !r)
            return r;
        copy.owner = inst;
        copy.ref = pinIdx;
        copy.name = image.name;
        copy.num = image.direction;
        copy.width = image.width;
        a.reportAdded(a.create(std::move(copy)));
    }
    return {};
}

// Gives a definition pin, and the pins standing for it on the instances, the source's direction and width.
bool matchPin(Access& a, Rec& pin, const PinImage& image) {
    std::vector<Rec*> copies{&pin};
    for (std::uint64_t q : a.snap().referrersOf(pin.idx))
        if (Rec* c = a.snap().find(q); c && c->type() == eObjectPin && c->ref == pin.idx)
            copies.push_back(c);
    // Every copy that needs a change is checked before any is changed, so a refusal leaves all of
    // them as they were; copies already matching are not checked at all.
    for (Rec* c : copies) {
        if ((c->num != image.direction || c->width != image.width) && !a.notHeldByOther(c->idx))
            return false;
    }
    for (Rec* c : copies) {
        if (c->num != image.direction) {
            // Each field is touched before it is written, so a pin whose direction and width both
            // differ is touched twice with AspectRow.
            a.touch(*c, AspectRow);
            c->num = image.direction;
            a.reportChange(ChangeKind::Type, c->idx);
        }
        if (c->width != image.width) {
            a.touch(*c, AspectRow);
            c->width = image.width;
            a.reportChange(ChangeKind::Width, c->idx);
        }
    }
    if (pin.attrs != image.attrs) {
        a.touch(pin, AspectAttrs);
        pin.attrs = image.attrs;
        a.reportChange(ChangeKind::Attributes, pin.idx);
    }
    return true;
}

} // namespace

// The source is read completely, under its own Access, before the target is opened for writing, so
// the two designs are never accessed together here.
Result importDefinition(const Ref& ref, MutableContainerT<IComp>& out, const IObject* source, const char* call) {
    DefinitionImage image;
    if (Result r = readSource(source, image, call); !r)
        return r;

    Access a(ref, call);
    if (!a.write({eObjectSnapshot}))
        return a.result();
    Snap& s = a.snap();
    std::uint64_t defIdx = 0;
    // Looks among top-level children for a definition with the same name and partition; the first
    // match wins, and defIdx stays 0 when none matches.
    for (std::uint64_t d : s.childrenOf(0)) {
        if (typeOf(d) != eObjectCompDefinition)
            continue;
        const Rec* r = s.find(d);
        const std::string partition = r->extOrNull() ? r->extOrNull()->partition : std::string();
        if (r->name == image.name && partition == image.partition) {
            defIdx = d;
            break;
        }
    }

    if (!defIdx) {
        Rec def;
        if (Result r = a.design().newIndex(a.session(), eObjectCompDefinition, def.idx); !r)
            return r;
        defIdx = def.idx;
        def.name = image.name;
        def.types = image.types;
        def.flags = image.drawn ? FlagDrawnView : 0;
        def.attrs = image.attrs;
        // An extension is created only for a non-empty partition, matching readSource, which reads
        // a missing extension as an empty partition.
        if (!image.partition.empty())
            def.ext().partition = image.partition;
        a.reportAdded(a.create(std::move(def)));
        // The new definition has no instances yet, so each addPin creates only the definition pin.
        for (const PinImage& pin : image.pins)
            if (Result r = addPin(a, defIdx, pin); !r)
                return r;
        a.report(EventFamily::Import, ImportKind::NewDefinition, defIdx);
    } else {
        // An existing definition held by another session is left untouched, and a.result() carries
        // the reason.
        if (!a.notHeldByOther(defIdx))
            return a.result();
        Rec& def = *s.find(defIdx);
        if (def.types != image.types) {
            a.touch(def, AspectRow);
            def.types = image.types;
            a.reportChange(ChangeKind::Type, defIdx);
        }
        // Only the FlagDrawnView bit is set or cleared; every other flag bit of the target is
        // kept.
        const std::uint8_t flags = image.drawn ? (def.flags | FlagDrawnView) : (def.flags & ~FlagDrawnView);
        if (flags != def.flags) {
            a.touch(def, AspectRow);
            def.flags = flags;
            a.reportChange(ChangeKind::DrawnView, defIdx);
        }
        if (def.attrs != image.attrs) {
            a.touch(def, AspectAttrs);
            def.attrs = image.attrs;
            a.reportChange(ChangeKind::Attributes, defIdx);
        }
        // Pins pair up by name, the n-th of a name with the n-th: a definition may hold a name twice.
        std::map<std::string, std::vector<std::uint64_t>> byName;
        for (std::uint64_t p : pinsOf(s, defIdx))
            byName[s.find(p)->name].push_back(p);
        std::map<std::string, std::size_t> used;
        // Existing pins A, B, A and source pins A, A, C: the two A's match the first and second
        // existing A in turn, C is added, and B, with used count 0, is removed below.
        for (const PinImage& pin : image.pins) {
            std::vector<std::uint64_t>& same = byName[pin.name];
            std::size_t& n = used[pin.name];
            if (n < same.size()) {
                if (!matchPin(a, *s.find(same[n]), pin))
                    return a.result();
            } else if (Result r = addPin(a, defIdx, pin); !r)
                return r;
            ++n;
        }
        // Names seen only in the source have empty lists here, and names missing from the source
        // get a used count of 0, so all their pins are removed.
        for (const auto& [name, pins] : byName) {
            for (std::size_t i = used[name]; i < pins.size(); ++i)
                if (Result r = removeWithContents(a, pins[i]); !r)
                    return r;
        }
        a.report(EventFamily::Import, ImportKind::UpdatedDefinition, defIdx);
    }
    // The handle and lock are produced only when finish succeeds; the lock on the definition is
    // taken after finish.
    Result res = a.finish();
    if (res) {
        std::shared_ptr<LockToken> token = a.lock(defIdx);
        out = MutableContainerT<IComp>(std::static_pointer_cast<IComp>(makeHandle(ref.with(defIdx))), std::move(token));
    }
    return res;
}

} // namespace Quarry::detail

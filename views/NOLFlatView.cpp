/*
 * Turns the matrix view into a flat attribute table. This file decides which objects become heads,
 * their head types, names, parents and visibility, and it takes its cells from the flat cell
 * builder. Occurrence heads of component instances are kept in two registries that move together:
 * head ID to its hierarchy path and shown object, and path to the IDs registered on it.
 * AfterRefresh asks the data provider once for the configuration paths of the new instances and
 * places one head per path, descending into definitions after the first build. modifyItem and
 * deleteItem walk the registries breadth first from the changed instance's own paths to rename or
 * remove the heads below it. The Impl's current path carries a path's text to the name builder, so
 * it must be set just before each naming.
 */
#include "views/NOLFlatView.h"

#include "datastore/NOLData.h"
#include "datastore/NOLLoadException.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLTypePredicates.h"
#include "views/NOLFlatViewCells.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewSettings.h"

#include <map>
#include <memory>
#include <set>

namespace NOL::NOLVIEWS {

using namespace NOLDATALAYER;

namespace {

using UIDPath = std::vector<CNOLObjectUID>;

// Returns a copy of the path with one more step at its end; the registries key the heads below an
// instance by the instance's path with its UID appended.
UIDPath appended(const UIDPath& path, const CNOLObjectUID& uid) {
    UIDPath out = path;
    out.push_back(uid);
    return out;
}

} // namespace

// Holds what the flat view adds to the matrix: the name builder, the two head registries, the path
// being worked on and the cell builder; the view owns it through m_flat.
class CNOLFlatView::Impl {
public:
    // The display names of the flat view: a signal's full path; an instance's label, then " \ " and the text of the
    // path being worked on; an attribute's readable name.
    class CFlatHeadName : public CConstructHeadName {
    public:
        CFlatHeadName(const CNOLGViewSettings* settings, Impl& impl) : CConstructHeadName(settings), m_impl(impl) {
            setUsePath(true);
            setUsePathFixed(true);
        }

        using CNOLDsgnObjVoyagerConst::acceptObject;
        void acceptObject(const CNOLDsgnNet* net) override { net->getFullPath(m_name); }
        void acceptObject(const CNOLDsgnBus* bus) override { bus->getFullPath(m_name); }
        // Every instance kind goes through the same path-dependent naming, so two occurrences of
        // one instance differ only by their path text.
        void acceptObject(const CNOLDsgnFub* fub) override { buildInstanceName(fub); }
        void acceptObject(const CNOLDsgnSymbol* symbol) override { buildInstanceName(symbol); }
        void acceptObject(const CNOLDsgnFPGA* fpga) override { buildInstanceName(fpga); }
        void acceptObject(const CNOLDsgnComp* comp) override { buildInstanceName(comp); }
        // An attribute collection is named by what the data provider unmangles from it, not by its
        // stored name.
        void acceptObject(const CNOLDsgnAttrs* attrs) override {
            m_impl.m_view->getDataProvider()->getAttrsUnmangledName(attrs, m_name);
        }

    private:
        // Formats the label on one line with an empty index path, then appends the current path's
        // text; a head named while the current path is empty gets the label and the separator
        // only.
        void buildInstanceName(const CNOLDsgnSymbol* instance) {
            m_settings->formatSymbolLabel(m_name, instance, false, Quarry::ListT<Quarry::Index>(), false);
            m_name += " \\ " + m_impl.m_current.text;
        }

        // Read at each naming for the current path and the data provider; the Impl owns this
        // builder, so it outlives it.
        Impl& m_impl;
    };

    // A head's place in the hierarchy: its path and the object it shows (kept apart from the head, which another
    // part of the view may have dropped meanwhile).
    struct SHeadPath {
        // The UIDs of the instances above the head, outermost first, with the text the data
        // provider made for them when the head was placed or last renamed.
        UIDs2StrPaths path;
        CNOLObjectUID object;
    };

    // The cell builder takes the view's colour provider by address and reads it at each call.
    Impl(CNOLFlatView* view, enumAttrs kind, const std::string& configuration)
        : m_view(view), m_headName(std::make_unique<CFlatHeadName>(&view->getSettings(), *this)), m_kind(kind),
          m_cells(&view->getColorsProvider()), m_configuration(configuration) {}

    const CNOLData* data() const { return m_view->getDataProvider(); }
    // Null for an ID whose head is gone: the registries learn of heads the matrix drops only when they meet them.
    CNOLGViewCell* headOf(int id) const { return static_cast<CNOLGViewCell*>(m_view->getItemByID(id)); }
    // An attribute collection is always an element; otherwise kind 0 takes instances and kind 1
    // nets and buses, so one view shows either instances or signals beside its attribute
    // collections.
    bool isKindElement(const CNOLDsgnObj* object) const {
        if (CNOLDsgnAttrs::isType(object))
            return true;
        if (m_kind == ATTRS_INSTANCES)
            return CNOLIsInstance(object).getResult();
        return CNOLDsgnNet::isType(object) || CNOLDsgnBus::isType(object);
    }
    // Asks the view's item map, so it also sees heads that no registry holds.
    bool hasHead(const CNOLObjectUID& uid) const {
        int id = 0;
        return m_view->findItemForObject(uid, id);
    }
    // The IDs of all the object's heads in the view's item map, registered or not; an object
    // without heads gives an empty list.
    std::vector<int> headIDs(const CNOLObjectUID& uid) const {
        std::vector<int> ids;
        ItemIters items;
        if (m_view->findItemsForObject(uid, items))
            for (; items.current != items.last; ++items.current)
                ids.push_back(items.current->first);
        return ids;
    }
    // Fills the path's text from its UIDs through the data provider.
    void refreshText(UIDs2StrPaths& path) const { data()->getNamesForPath(path); }

    void registerHead(int id, const UIDs2StrPaths& path, const CNOLObjectUID& object) {
        m_headPaths.emplace(id, SHeadPath{path, object});
        m_headsByPath[path.uids].insert(id);
    }
    // Takes the head out of both registries; a path left with no heads loses its entry, so every
    // path in m_headsByPath holds one ID at least.
    void unregisterHead(int id) {
        const auto found = m_headPaths.find(id);
        if (found == m_headPaths.end())
            return;
        const auto byPath = m_headsByPath.find(found->second.path.uids);
        if (byPath != m_headsByPath.end()) {
            byPath->second.erase(id);
            if (byPath->second.empty())
                m_headsByPath.erase(byPath);
        }
        m_headPaths.erase(found);
    }
    // The paths just below the object's registered heads.
    std::vector<UIDPath> pathsBelow(const CNOLDsgnObj* object, bool unregister) {
        std::vector<UIDPath> below;
        // Each registered head of the object yields its own path with the object appended, where
        // the heads below it are filed; heads with no registered path yield nothing. With
        // unregister, the object's heads leave the registries as they are read.
        for (const int id : headIDs(object->getUID())) {
            const auto found = m_headPaths.find(id);
            if (found == m_headPaths.end())
                continue;
            below.push_back(appended(found->second.path.uids, object->getUID()));
            if (unregister)
                unregisterHead(id);
        }
        return below;
    }

    void renameBelow(std::vector<UIDPath> paths);
    void removeBelow(std::vector<UIDPath> paths, int headType);
    void placeOccurrences(const CNOLDsgnObj* object, std::vector<UIDs2StrPaths>& paths, bool descend);
    void descend(const CNOLDsgnObj* instance);

    CNOLFlatView* m_view;
    std::unique_ptr<CFlatHeadName> m_headName;
    // Head ID to its registered place; only heads placed on configuration paths and heads made
    // while descending are here.
    std::map<int, SHeadPath> m_headPaths;
    // Path UIDs to the IDs registered on that path; a head on path P showing object O has the
    // heads below it filed under P with O appended.
    std::map<UIDPath, std::set<int>> m_headsByPath;
    // The path being worked on: descending into definitions, naming heads. Naming reads it from const operations.
    mutable UIDs2StrPaths m_current;
    enumAttrs m_kind;
    CNOLFlatViewCellFor m_cells;
    std::string m_configuration;
    // While heads are made for the contents of an instance's definition.
    bool m_descending = false;
};

// Breadth first down the paths: each registered head below takes the path's new text and its new name.
void CNOLFlatView::Impl::renameBelow(std::vector<UIDPath> paths) {
    // This view's builder is the Impl's CFlatHeadName, which reads m_current when it names an
    // instance.
    CConstructHeadName* builder = m_view->getHeadNameConstructor();
    while (!paths.empty()) {
        std::vector<UIDPath> next;
        for (const UIDPath& uids : paths) {
            // A path with no registered heads ends that branch of the walk.
            const auto found = m_headsByPath.find(uids);
            if (found == m_headsByPath.end())
                continue;
            UIDs2StrPaths path;
            path.uids = uids;
            refreshText(path);
            for (const int id : std::set<int>(found->second)) {
                // The stored text is updated and the path below is queued before the checks, so a
                // head whose cell or object is gone still passes the walk on to the heads below
                // it.
                SHeadPath& place = m_headPaths[id];
                place.path = path;
                next.push_back(appended(uids, place.object));
                CNOLGViewCell* head = headOf(id);
                const CNOLDsgnObj* object = data()->getObject(place.object);
                if (!head || !object)
                    continue;
                // Naming reads the current path, so it is set just before the builder runs; after
                // the walk it still holds the last path named.
                m_current = path;
                object->acceptVoyager(builder);
                head->setName(builder->getBuiltName());
            }
        }
        paths.swap(next);
    }
}

// Breadth first down the paths: every head registered below goes, at every depth.
void CNOLFlatView::Impl::removeBelow(std::vector<UIDPath> paths, int headType) {
    // Entries leave both registries as they are read, so a path queued twice is done once: its
    // entry is gone the second time.
    while (!paths.empty()) {
        std::vector<UIDPath> next;
        for (const UIDPath& uids : paths) {
            const auto found = m_headsByPath.find(uids);
            if (found == m_headsByPath.end())
                continue;
            // Copied before the entry is erased, as the loop below still uses the IDs.
            const std::set<int> ids = found->second;
            m_headsByPath.erase(found);
            for (const int id : ids) {
                const auto place = m_headPaths.find(id);
                if (place != m_headPaths.end()) {
                    // The path below is queued only for heads that still had a registered place.
                    next.push_back(appended(uids, place->second.object));
                    m_headPaths.erase(place);
                }
                CNOLGViewCell* head = headOf(id);
                if (!head)
                    continue;
                // Children are detached, not deleted; the walk reaches the registered heads below
                // through their paths.
                for (unsigned i = 0; i < head->getNumChilds(); ++i)
                    head->getChild(i)->setParent(nullptr);
                if (CNOLGViewCell* parent = head->getParent()) {
                    parent->removeChild(head);
                    head->setParent(nullptr);
                }
                // Every removed head leaves the matrix maps under the one head type the caller
                // passes.
                m_view->updateMapOfHeads(head, UPDATE_REMOVE, headType);
                delete head;
            }
        }
        paths.swap(next);
    }
}

// One head of the instance on each of its paths: heads already there stay, heads not placed yet take the first
// paths, and the rest get new heads. After the first build the contents of each new occurrence get heads too.
void CNOLFlatView::Impl::placeOccurrences(const CNOLDsgnObj* object, std::vector<UIDs2StrPaths>& paths,
                                          bool descendNew) {
    // The paths already held by a head of this object, and the object's heads missing from
    // m_headPaths, which take new paths before any head is made.
    std::set<UIDPath> placed;
    std::vector<int> unplaced;
    for (const int id : headIDs(object->getUID())) {
        const auto found = m_headPaths.find(id);
        if (found == m_headPaths.end())
            unplaced.push_back(id);
        else
            placed.insert(found->second.path.uids);
    }
    // Index of the next unregistered head to reuse.
    std::size_t nextFree = 0;
    for (UIDs2StrPaths& path : paths) {
        // A path already held, or repeated in the list, is skipped, so each path gets one head.
        // Example: head 5 on [A], head 7 unregistered, paths [A], [B], [C]: [A] is skipped, 7
        // takes [B], and a new head takes [C].
        if (!placed.insert(path.uids).second)
            continue;
        // One text for every path of the view, whether from the configuration or made here.
        refreshText(path);
        // Set before a head is reused or made, so that naming carries this path's text.
        m_current = path;
        int id = 0;
        if (nextFree < unplaced.size()) {
            id = unplaced[nextFree++];
        } else {
            // The matrix's createItem is called directly, so no descent happens here; the head
            // type it reads is set first from this view's typing.
            enumHeadType type = HEAD_NONE;
            m_view->getTypeHead(object->getUID(), type);
            m_view->setLastHeadType(type);
            id = m_view->CNOLGView::createItem(object)->getID();
        }
        registerHead(id, path, object->getUID());
        // With descendNew, the contents of the instance's definition get heads filed under this
        // path with the instance appended.
        if (descendNew)
            descend(object);
    }
    // Leaves the current path empty for whatever names heads next.
    m_current = UIDs2StrPaths();
}

// Heads for the elements placed on the blocks of the instance's definition, registered under the current path
// with the instance appended; nested instances descend further. The current path is as it was afterwards.
void CNOLFlatView::Impl::descend(const CNOLDsgnObj* instance) {
    // Only a symbol with a definition has contents; anything else returns with nothing changed.
    const auto* symbol = dynamic_cast<const CNOLDsgnSymbol*>(instance);
    CNOLDsgnSymbol* definition = nullptr;
    if (symbol)
        symbol->getDefinition(definition);
    if (!definition)
        return;
    // Saved and restored rather than cleared, because nested descents through createItem run
    // inside this one.
    const bool wasDescending = m_descending;
    m_descending = true;
    const UIDs2StrPaths outer = m_current;
    // The contents sit one level down: the instance's UID is appended and the text is made again
    // for the longer path.
    m_current.uids.push_back(instance->getUID());
    refreshText(m_current);
    const UIDs2StrPaths inner = m_current;
    CNOLDsgnObjIters blocks;
    // Walks each block of the definition and every object connected to it.
    definition->getConnect(blocks, CNOLDsgnBlock::isType);
    for (; blocks.current != blocks.last; ++blocks.current) {
        CNOLDsgnObjIters contents;
        (*blocks.current)->getConnect(contents, noneObjectType);
        for (; contents.current != contents.last; ++contents.current) {
            const CNOLDsgnObj* object = *contents.current;
            // Attribute collections have one head whatever the occurrences.
            if (!CNOLIsInstance(object).getResult() || !m_view->isViewElement(object) ||
                m_view->analyzeObjectState(object) == CNOLDsgnObj::EDIT_DELETED)
                continue;
            // Reset for each object: naming in createItem reads it, and a nested descent changes
            // it while it runs.
            m_current = inner;
            // The virtual createItem descends into a nested instance before this head is
            // registered; the head type it uses comes from the isViewElement call just made, so
            // that call must come first.
            CNOLViewItem* head = m_view->createItem(object);
            if (head)
                registerHead(head->getID(), inner, object->getUID());
        }
    }
    m_current = outer;
    m_descending = wasDescending;
}

// The matrix base gets recheck false; the kind and the configuration name go to the Impl.
CNOLFlatView::CNOLFlatView(const CNOLData* data, NOLSettings::CNOLSettingsProvider* settings,
                           const CNOLObjectUID& topBlock, enumAttrs kind, const std::string& configuration,
                           const Quarry::ListT<Quarry::Index>& topPath)
    : CNOLGView(data, settings, topBlock, topPath, false), m_flat(new Impl(this, kind, configuration)) {}

CNOLFlatView::~CNOLFlatView() {
    delete m_flat;
}

CNOLFlatView::enumAttrs CNOLFlatView::getAttrsType() const {
    return m_flat->m_kind;
}

bool CNOLFlatView::isViewElement(const CNOLDsgnObj* object) {
    if (object->isIgnoredByViews() && isReadOnly())
        return false;
    // Cleared first, so that every early return leaves HEAD_NONE as the last head type.
    setLastHeadType(HEAD_NONE);
    if (!m_flat->isKindElement(object))
        return false;
    // A deleted object passes only while it still has a head, so that head can be removed; one
    // never shown is ignored.
    if (analyzeObjectState(object) == CNOLDsgnObj::EDIT_DELETED) {
        if (!m_flat->hasHead(object->getUID()))
            return false;
    } else {
        // Otherwise the object must lie under the top block, and that block must still exist.
        const CNOLDsgnObj* top = getDataProvider()->getObject(getTopBlockUID());
        if (!top || !getDataProvider()->isUnderTopBlock(top, object, false, false))
            return false;
    }
    // An accepted object leaves its head type for the createItem, modifyItem or deleteItem that
    // follows.
    enumHeadType type = HEAD_NONE;
    getTypeHead(object->getUID(), type);
    setLastHeadType(type);
    return true;
}

CNOLDsgnObj::enumEditState CNOLFlatView::analyzeObjectState(const CNOLDsgnObj* object) {
    const CNOLDsgnObj::enumEditState state = object->getStateEdit();
    // Replaces the matrix's state analysis entirely. A modified attribute collection with no head
    // yet counts as created, so it gets a head instead of a modification with nothing to update.
    if (state == CNOLDsgnObj::EDIT_MODIFIED && CNOLDsgnAttrs::isType(object) && !m_flat->hasHead(object->getUID()))
        return CNOLDsgnObj::EDIT_CREATED;
    return state;
}

// Attribute collections go on the instance axis; everything else, instances included, goes on the
// signal axis.
void CNOLFlatView::getTypeHead(const CNOLObjectUID& uid, enumHeadType& type) const {
    type = CNOLDsgnAttrs::isType.isUIDOfType(uid) ? HEAD_INSTANCE : HEAD_SIGNAL;
}

// The heads of a new instance are placed on its paths (and its contents get theirs) after the refresh has made them,
// when the paths are known: see AfterRefresh.
CNOLViewItem* CNOLFlatView::createItem(const CNOLDsgnObj* object) {
    CNOLViewItem* head = CNOLGView::createItem(object);
    // Outside a descent this is the matrix's createItem alone.
    if (m_flat->m_descending && CNOLIsInstance(object).getResult())
        m_flat->descend(object);
    return head;
}

void CNOLFlatView::modifyItem(const CNOLDsgnObj* object) {
    // Renames the heads below every occurrence first, without unregistering, then lets the matrix
    // update the object's own heads.
    m_flat->renameBelow(m_flat->pathsBelow(object, false));
    CNOLGView::modifyItem(object);
}

void CNOLFlatView::deleteItem(const CNOLDsgnObj* object) {
    // Takes the object's heads out of the registries while collecting the paths below them,
    // removes every registered head below, then lets the matrix delete the object's own heads.
    m_flat->removeBelow(m_flat->pathsBelow(object, true), getLastHeadType());
    CNOLGView::deleteItem(object);
}

void CNOLFlatView::AfterRefresh(const UIDSet& changed, bool first) {
    const CNOLData* data = getDataProvider();
    // Without a live top block nothing is placed and the matrix's step does not run.
    const CNOLDsgnObj* top = data->getObject(getTopBlockUID());
    if (!top || top->getStateEdit() == CNOLDsgnObj::EDIT_DELETED)
        return;
    // Only new instances take paths: one walk of the configuration for all of them.
    std::vector<const CNOLDsgnSrcObj*> created;
    for (const CNOLObjectUID& uid : changed) {
        const CNOLDsgnObj* object = data->getObject(uid);
        if (!object || !CNOLIsInstance(object).getResult())
            continue;
        CNOLDsgnObj::enumEditState state = analyzeObjectState(object);
        // On the first build every instance counts as new, so each one gets its occurrences.
        if (first && state == CNOLDsgnObj::EDIT_NONE)
            state = CNOLDsgnObj::EDIT_CREATED;
        if (state == CNOLDsgnObj::EDIT_CREATED)
            created.push_back(static_cast<const CNOLDsgnSrcObj*>(static_cast<const CNOLDsgnSymbol*>(object)));
    }
    std::map<CNOLObjectUID, std::vector<UIDs2StrPaths>> paths;
    if (!created.empty()) {
        try {
            // One call maps each new instance's UID to the paths the named configuration lists
            // under the view's top path; an instance it does not map gets no placement.
            data->getPathsForObjects(created, m_flat->m_configuration, paths, getTopPath());
        } catch (const CNOLLoadException&) {
            // An unreadable configuration leaves the heads where they are, without paths.
            paths.clear();
        }
    }
    for (const CNOLDsgnSrcObj* object : created) {
        const auto found = paths.find(object->getUID());
        if (found != paths.end())
            m_flat->placeOccurrences(object, found->second, !first);
    }
    // The matrix's step runs after placement, when the placed heads are already registered.
    CNOLGView::AfterRefresh(changed, first);
}

void CNOLFlatView::getUIDsPathForComponent(const CNOLGViewCell* head, std::vector<CNOLObjectUID>& out) const {
    // Sets the current path as a side effect: first cleared, then set to the head's registered
    // path, so a naming that follows uses that head's path text.
    m_flat->m_current = UIDs2StrPaths();
    const auto found = m_flat->m_headPaths.find(head->getID());
    if (found == m_flat->m_headPaths.end())
        return;
    m_flat->m_current = found->second.path;
    out = found->second.path.uids;
}

void CNOLFlatView::getPathForCell(const CNOLGViewCell*, const CNOLGViewCell* second,
                                  std::vector<CNOLObjectUID>& path) const {
    // The cell's path is the registered path of its second head; the first head is not read.
    getUIDsPathForComponent(second, path);
}

void CNOLFlatView::onApplySettings() {
    const CNOLGViewSettings& settings = getSettings();
    HeadIters heads;
    // Both branches read the instance axis, which holds the attribute heads: as columns when
    // instances are in columns, as rows otherwise.
    if (getCurrView() == INSTANCES_IN_COLUMNS)
        getHeadsCol(heads);
    else
        getHeadsRow(heads);
    // Collects the IDs first and looks each head up again, skipping any the lookup no longer
    // finds.
    std::vector<int> ids;
    for (; heads.current != heads.last; ++heads.current)
        ids.push_back((*heads.current)->getID());
    for (const int id : ids) {
        CNOLGViewCell* head = m_flat->headOf(id);
        if (!head)
            continue;
        std::string name;
        head->getName(name);
        if (settings.isPropertyShown(name))
            head->Show();
        else
            head->Hide();
    }
    CNOLGView::onApplySettings();
}

bool CNOLFlatView::setParent(const CNOLDsgnObj* object, bool recursive) {
    // Only nets hang under other heads; any other object keeps its heads where they are and
    // reports that no parent was set.
    if (!CNOLDsgnNet::isType(object))
        return false;
    return CNOLGView::setParent(object, recursive);
}

void CNOLFlatView::getParents(ObjectSet& out, const CNOLDsgnObj* object) {
    if (!CNOLDsgnNet::isType(object))
        return;
    // A net's parents are the buses connected to it.
    CNOLDsgnObjIters buses;
    object->getConnect(buses, CNOLDsgnBus::isType);
    for (; buses.current != buses.last; ++buses.current)
        out.insert(*buses.current);
}

CConstructHeadName* CNOLFlatView::getHeadNameConstructor() {
    return m_flat->m_headName.get();
}

bool CNOLFlatView::validVisibilitySignal(const CNOLGViewCell* head) const {
    // Overrides the matrix's check entirely: the head is restored, then abandoned when its object
    // does not belong to this view's kind.
    auto* cell = const_cast<CNOLGViewCell*>(head);
    cell->Restore();
    if (!head->isVisible())
        return false;
    const CNOLObjectUID& uid = head->getDsgnObjUID();
    // Heads that show no object stay visible.
    if (uid == nullObjectUID)
        return true;
    bool shown = false;
    // Kind 0 needs a live instance; kind 1 reads the type from the UID alone, without looking the
    // object up.
    if (m_flat->m_kind == ATTRS_INSTANCES) {
        const CNOLDsgnObj* object = getDataProvider()->getObject(uid);
        shown = object && CNOLIsInstance(object).getResult();
    } else {
        shown = CNOLDsgnNet::isType.isUIDOfType(uid) || CNOLDsgnBus::isType.isUIDOfType(uid);
    }
    if (!shown)
        cell->Abandon();
    return shown;
}

bool CNOLFlatView::validVisibilityInstance(const CNOLGViewCell* head) const {
    auto* cell = const_cast<CNOLGViewCell*>(head);
    cell->Restore();
    const CNOLGViewSettings& settings = const_cast<CNOLFlatView*>(this)->getSettings();
    std::string name;
    head->getName(name);
    // With common-only set, an attribute head whose name is not common is abandoned here; every
    // other head goes on to the matrix's check.
    if (settings.isHideNotCommonProperties() && !settings.isCommonProperty(name)) {
        cell->Abandon();
        return false;
    }
    return CNOLGView::validVisibilityInstance(head);
}

const CNOLGridCellForObject& CNOLFlatView::getCellConstructor() const {
    return m_flat->m_cells;
}

} // namespace NOL::NOLVIEWS

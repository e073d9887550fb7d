#include "views/NOLGView.h"

#include "datastore/NOLData.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLTypePredicates.h"
#include "views/NOLCellSortType.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewCellCache.h"
#include "views/NOLGViewColorsProvider.h"
#include "views/NOLGViewFilter.h"
#include "views/NOLGViewSerializator.h"
#include "views/NOLGViewSettings.h"
#include "views/NOLGridVisitors.h"
#include "views/NOLObjType2IconType.h"

#include <algorithm>
#include <climits>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace NOL::NOLVIEWS {

using namespace NOLDATALAYER;

namespace {

constexpr int noActivityPlace = INT_MAX;
constexpr std::uint32_t cacheBudget = 100;
constexpr std::uint32_t copyCacheBudget = 5;
// The most heads a refresh is told to have touched; past it every head counts as touched.
constexpr std::size_t maxTouchedHeads = 4096;
// The registry's modify step: the head stays, its place on the top sequence follows its parent.
constexpr CNOLDataView::enumUpdateType UPDATE_MODIFY = static_cast<CNOLDataView::enumUpdateType>(1);

// An ordered sequence of heads with constant-time membership. Removal marks the sequence stale and the next read
// compacts it once, so that taking many heads out of a long axis costs one pass, not one pass per head. Removal
// keeps the order of the others; the heads appended since the last sort follow the sorted ones.
class CHeadSequence {
public:
    void append(CNOLGViewCell* head) {
        if (contains(head))
            return;
        // Compacts first: a head deleted after its removal may have left its address to this one.
        list();
        m_members.insert(head);
        m_list.push_back(head);
    }
    // A stable sort of the whole sequence, done as one of the appended heads merged behind the sorted ones (which
    // go first among equals, as they stood first): a long axis that gained a few heads costs a sort of those few,
    // and nothing more when they belong at the end. all: the sequence was never sorted.
    // Answers whether the sequence may have changed its order.
    template <class Less>
    bool sort(const Less& less, bool all) {
        CNOLGView::HeadList& heads = list();
        if (all)
            m_sorted = 0;
        if (m_sorted == heads.size())
            return false;
        const auto middle = heads.begin() + static_cast<std::ptrdiff_t>(m_sorted);
        std::stable_sort(middle, heads.end(), less);
        if (middle != heads.begin() && middle != heads.end() && less(*middle, *(middle - 1)))
            std::inplace_merge(heads.begin(), middle, heads.end(), less);
        m_sorted = heads.size();
        return true;
    }
    void erase(CNOLGViewCell* head) {
        if (m_members.erase(head) > 0)
            m_stale = true;
    }
    bool contains(CNOLGViewCell* head) const { return m_members.count(head) > 0; }
    std::size_t size() const { return m_members.size(); }
    void clear() {
        m_list.clear();
        m_members.clear();
        m_stale = false;
        m_sorted = 0;
    }
    CNOLGView::HeadList& list() const {
        if (m_stale) {
            std::size_t kept = 0;
            std::size_t keptSorted = 0;
            for (std::size_t i = 0; i < m_list.size(); ++i) {
                if (m_members.count(m_list[i]) == 0)
                    continue;
                keptSorted += i < m_sorted ? 1 : 0;
                m_list[kept++] = m_list[i];
            }
            m_list.resize(kept);
            m_sorted = keptSorted;
            m_stale = false;
        }
        return m_list;
    }

private:
    mutable CNOLGView::HeadList m_list;
    std::unordered_set<CNOLGViewCell*> m_members;
    mutable bool m_stale = false;
    // The leading heads that the last sort left in order.
    mutable std::size_t m_sorted = 0;
};

std::uint64_t sorterKey(std::uint8_t instanceType, std::uint8_t signalType) {
    return static_cast<std::uint64_t>(instanceType) | (static_cast<std::uint64_t>(signalType) << 32);
}

} // namespace

class CNOLGView::Impl {
public:
    // The display names of heads by the kind of their object and the orientation.
    class CGHeadName : public CConstructHeadName {
    public:
        using CConstructHeadName::CConstructHeadName;
        using CNOLDsgnObjVoyagerConst::acceptObject;
        void acceptObject(const CNOLDsgnDiffPair* pair) override { buildSignalName(pair); }
        void acceptObject(const CNOLDsgnPort* port) override { m_name = port->getName(); }
        void acceptObject(const CNOLDsgnPin* pin) override { m_name = pin->getName(); }
        void acceptObject(const CNOLDsgnNets* nets) override { m_name = nets->getName(); }
        void acceptObject(const CNOLDsgnNet* net) override { buildSignalName(net); }
        void acceptObject(const CNOLDsgnGroup* group) override { m_name = group->getName(); }
        void acceptObject(const CNOLDsgnFub* fub) override { buildInstanceLabel(fub); }
        void acceptObject(const CNOLDsgnSymbol* symbol) override { buildInstanceLabel(symbol); }
        void acceptObject(const CNOLDsgnFPGA* fpga) override { buildInstanceLabel(fpga); }
        void acceptObject(const CNOLDsgnComp* comp) override { buildInstanceLabel(comp); }
        void acceptObject(const CNOLDsgnBus* bus) override { buildSignalName(bus); }
        void acceptObject(const CNOLDsgnBlock* block) override { m_name = block->getName(); }
        void acceptObject(const CNOLDsgnAttrs* attrs) override { m_name = attrs->getName(); }

    private:
        void buildSignalName(const CNOLDsgnObj* signal) {
            if (m_viewType == INSTANCES_IN_COLUMNS) {
                signal->getFullPath(m_name);
                return;
            }
            const CNOLDsgnObj* block = signal->getParent();
            m_name = signal->getName() + "\n" + (block ? block->getName() : std::string());
        }
        void buildInstanceLabel(const CNOLDsgnSymbol* instance) {
            const bool multiLine = m_viewType == INSTANCES_IN_COLUMNS;
            m_settings->formatSymbolLabel(m_name, instance, multiLine, Quarry::ListT<Quarry::Index>(), false);
            if (m_usePath && m_settings->isSymbolLabelPathDependent())
                m_settings->formatSymbolLabel(m_name, instance, multiLine, m_path, true);
        }
    };

    // Brings heads that show something of a changed object up to date: names of a renamed block's signals and
    // ports, functional blocks of a changed definition, the wide-slot mark of a slot's owner.
    class CUpdateCoupledHeads : public CNOLDsgnObjVoyagerConst {
    public:
        explicit CUpdateCoupledHeads(Impl* impl) : m_impl(impl) {}
        using CNOLDsgnObjVoyagerConst::acceptObject;
        void acceptObject(const CNOLDsgnPort* port) override { markOwner(port, CNOLDsgnPort::isType); }
        void acceptObject(const CNOLDsgnPin* pin) override { markOwner(pin, CNOLDsgnPin::isType); }
        void acceptObject(const CNOLDsgnFubDef* definition) override;
        void acceptObject(const CNOLDsgnBlock* block) override;

    private:
        void markOwner(const CNOLDsgnObj* slot, const CNOLObjectType& kind);
        // The head properties again for the object's first head, keeping it collapsed when it was.
        void reapplyFirstHead(const CNOLDsgnObj* object);
        Impl* m_impl;
    };

    // Sorts the pins of newly placed instances by name.
    class CSortBelowAfterRefresh : public CNOLDsgnObjVoyagerConst {
    public:
        explicit CSortBelowAfterRefresh(Impl* impl) : m_impl(impl), m_byName(true) {}
        using CNOLDsgnObjVoyagerConst::acceptObject;
        void acceptObject(const CNOLDsgnFub* fub) override { sortBelow(fub); }
        void acceptObject(const CNOLDsgnSymbol* symbol) override { sortBelow(symbol); }
        void acceptObject(const CNOLDsgnFPGA* fpga) override { sortBelow(fpga); }
        void acceptObject(const CNOLDsgnComp* comp) override { sortBelow(comp); }

    private:
        void sortBelow(const CNOLDsgnObj* instance);
        Impl* m_impl;
        CCellSortByName m_byName;
    };

    // The view's reader of a stored layout: each stored head comes as its path indexes, one begin operation that
    // names its object, then its state. What finds no head (an object gone, a name or a path that matches none)
    // changes nothing and leaves the reader ready for the next head. It keeps the object's identity, not the
    // object, so that a refresh between two calls leaves nothing dangling.
    //
    // An object may have several heads on one path: a net in two buses has a head under each, and signals are
    // stored without a path. The writer gives them in ascending ID order, so within one reading the n-th stored
    // head of an object and path goes to its n-th head; otherwise every one of them would land on the first head
    // and the others would keep nothing. A reading starts when the reader is handed out.
    class CNOLGViewImplDeserializator : public CNOLGViewDeserializator {
    public:
        explicit CNOLGViewImplDeserializator(Impl* impl) : m_impl(impl) {}
        void restart() {
            m_path.RemoveAll();
            m_current = nullObjectUID;
            m_taken.clear();
        }
        void addPathIndex(const Quarry::Index& index) override;
        void beginObjectElement(const Quarry::Index& index) override;
        void beginAttributeElement(const std::string& name, int headType) override;
        void beginGlobalNetElement(const std::string& name) override;
        void beginDiffPairElement(const std::string& name) override;
        void applyElement(const SNOLGViewElement& element) override;

    private:
        // The object of the first head of the axis, in registration order, of that kind with that pure name.
        void beginNamed(int headType, const CNOLObjectType& kind, const std::string& name);

        Impl* m_impl;
        Quarry::ListT<Quarry::Index> m_path;
        CNOLObjectUID m_current;
        // The heads restored so far in this reading, by object and path.
        std::map<std::pair<CNOLObjectUID, std::vector<CNOLObjectUID>>, std::size_t> m_taken;
    };

    Impl(CNOLGView* view, NOLSettings::CNOLSettingsProvider* provider, const CNOLObjectUID& topBlock,
         const Quarry::ListT<Quarry::Index>& topPath, bool recheck, std::uint32_t budget)
        : m_topBlock(topBlock), m_view(view), m_provider(provider), m_colors(provider), m_settings(provider, view),
          m_caches(budget), m_data(view->getDataProvider()), m_icons(view), m_topPath(topPath), m_recheck(recheck),
          m_parents(topBlock), m_reader(this), m_coupled(this), m_sortBelow(this),
          m_headName(new CGHeadName(&m_settings)), m_props(&m_settings) {
        m_viewType = m_settings.isComponentsInColumns() ? INSTANCES_IN_COLUMNS : SIGNALS_IN_COLUMNS;
        m_headName->setViewType(m_viewType);
    }

    ~Impl() {
        for (auto& [key, sorter] : m_sorters)
            delete sorter;
        for (auto& [coords, filter] : m_headFilters)
            delete filter;
        delete m_headName;
    }

    CHeadSequence& topOf(int type) { return type == HEAD_SIGNAL ? m_topSignals : m_topInstances; }
    CHeadSequence& allOf(int type) { return type == HEAD_SIGNAL ? m_allSignals : m_allInstances; }
    const CHeadSequence& columns() const { return m_viewType == INSTANCES_IN_COLUMNS ? m_topInstances : m_topSignals; }
    const CHeadSequence& rows() const { return m_viewType == INSTANCES_IN_COLUMNS ? m_topSignals : m_topInstances; }
    bool columnsAreInstances() const { return m_viewType == INSTANCES_IN_COLUMNS; }

    const CNOLDsgnObj* topBlockObject() const { return m_data->getObject(m_topBlock); }
    bool isUnderTop(const CNOLDsgnObj* object, bool forget) const {
        const CNOLDsgnObj* top = topBlockObject();
        return top && m_data->isUnderTopBlock(top, object, forget, false);
    }
    const HeadMap* headsOf(const CNOLObjectUID& uid) const {
        const auto found = m_heads.find(uid);
        return found == m_heads.end() ? nullptr : &found->second;
    }
    // A copy: the caller may register or drop heads of the object meanwhile.
    HeadMap headsCopy(const CNOLObjectUID& uid) const {
        const HeadMap* heads = headsOf(uid);
        return heads ? *heads : HeadMap();
    }
    CNOLGViewCell* findHead(int id) const {
        return id == 0 ? nullptr : static_cast<CNOLGViewCell*>(const_cast<CNOLViewItem*>(m_view->getItemByID(id)));
    }
    int typeOf(const CNOLDsgnObj* object) const { return CNOLGridHeadType(object).getHeadType(); }

    void updateMapOfHeads(CNOLGViewCell* head, enumUpdateType update, int type);
    CNOLGViewCell* createHead(const CNOLDsgnObj* object, int type);
    void setHeadProperties(CNOLGViewCell* head, const CNOLDsgnObj* object);
    void renameHeadsOfObject(const CNOLDsgnObj* object);
    void refreshHeadNames();
    void clearCaches() { m_caches.clear(); }
    void evictCellsOf(const CNOLDsgnObj* object, int type);
    // Evicts every cell a changed object of the refresh under way may show in (see the definition).
    void evictAroundChanged();
    void releaseAndDelete(const CNOLDsgnObj* object, int type);
    void deleteHeadTree(CNOLGViewCell* head, int type);
    CNOLGViewCell* cloneHeadTree(CNOLGViewCell* head, int type);
    void removeHeadsOfGoneObjects(bool first);
    bool canHaveEscaped(bool first);
    // Whether a modified instance kept the definition and the block it had when last seen; remembers the new ones.
    bool keptItsPlace(const CNOLDsgnObj* instance);
    void collectSweep(int type, bool all, std::vector<CNOLGViewCell*>& out) const;
    bool setParent(const CNOLDsgnObj* object, bool recursive);
    void pruneTopLevelHeads(const CNOLDsgnObj* object, bool hasParents, int type);
    int adjustEditState(int type, int state, const CNOLObjectUID& uid) const;
    void collectConnectedClosure(const CNOLDsgnObj* object, std::set<CNOLObjectUID>& out) const;
    void addInstanceContents(UIDSet& changed);
    void addPairsOfChangedNets(UIDSet& changed);
    void sortAxes();
    void attach(CNOLGViewCell* parent, CNOLGViewCell* child);
    void markSubtreeUnsorted(CNOLGViewCell* head);
    void removeFilterHead();
    void setOrientation(enumViewType type) {
        removeFilterHead();
        if (type != m_viewType)
            m_view->touchLayout();
        m_viewType = type;
        clearCaches();
        m_headName->setViewType(type);
        refreshHeadNames();
    }
    void reapplyColors(CNOLGViewCell* head);
    // Checks again the visibility of the top-level heads whose answer the refresh's changed objects may have moved
    // (their own heads' top-level ancestors and those of the attribute sets connected to them), as a table's walk
    // over the top-level heads would: a head that turns moves the layout stamp, so that a table laid out before
    // the refresh knows its order is stale.
    void revalidateChanged();
    // The object's heads whose component path is the given one, in ascending ID order.
    void headsOnPath(const CNOLObjectUID& uid, const std::vector<CNOLObjectUID>& path,
                     std::vector<CNOLGViewCell*>& out) const;

    CNOLObjectUID m_topBlock;
    int m_emptyHead = 0;
    int m_filterHead = 0;
    int m_emptyHeadType = 0;
    CNOLGView* m_view;
    NOLSettings::CNOLSettingsProvider* m_provider;
    CHeadSequence m_topSignals;
    CHeadSequence m_topInstances;
    CHeadSequence m_allSignals;
    CHeadSequence m_allInstances;
    enumViewType m_viewType = SIGNALS_IN_COLUMNS;
    // Found by hash: every cell, refresh and validation looks heads up by their object. Identities are told apart by
    // their serial, as the ordered maps of identities tell them apart.
    struct SSerialHash {
        std::size_t operator()(const CNOLObjectUID& uid) const { return std::hash<std::uint32_t>()(uid.getSerial()); }
    };
    struct SSerialEqual {
        bool operator()(const CNOLObjectUID& a, const CNOLObjectUID& b) const { return a.getSerial() == b.getSerial(); }
    };
    std::unordered_map<CNOLObjectUID, HeadMap, SSerialHash, SSerialEqual> m_heads;
    std::map<CNOLObjectUID, int> m_headTypes;
    bool m_filtersOn = false;
    CNOLGViewColorsProvider m_colors;
    CNOLGViewSettings m_settings;
    CNOLGViewCellCache m_caches;
    const CNOLData* m_data;
    ObjType2IconType m_icons;
    std::map<std::int32_t, CNOLViewItem::enumEditor> m_editors{
        {CNOLDsgnObj::EDITOR_TABLE, CNOLViewItem::EDITOR_TABLE},
        {CNOLDsgnObj::EDITOR_DRAWN, CNOLViewItem::EDITOR_DRAWN},
        {CNOLDsgnObj::EDITOR_READ_ONLY, CNOLViewItem::EDITOR_READ_ONLY}};
    CNOLViewObserver* m_observer = nullptr;
    int m_lastHeadType = 0;
    int m_sortedByValueHead = 0;
    Quarry::ListT<Quarry::Index> m_topPath;
    int m_activityPlace = noActivityPlace;
    // Whether a head took the activity place since it was set. Only the refresh that gave it to a head lets go of
    // it: another client's changes come in several refreshes (its lock of the block, then its edit, an edit split
    // over two wake-ups of the notification thread), and one that made no head must not lose it for the next.
    bool m_activityPlaceGiven = false;
    std::set<int> m_recentlyCreated;
    mutable std::vector<int> m_recentlyCreatedList;
    std::set<CNOLObjectUID> m_instanceContents;
    // Unchanged pairs whose head type a changed net turned, with their nets: the refresh handles them as modified.
    std::set<CNOLObjectUID> m_pairContents;
    bool m_recheck;
    CNOLGridParentForObject m_parents;
    CNOLGViewImplDeserializator m_reader;
    CUpdateCoupledHeads m_coupled;
    CSortBelowAfterRefresh m_sortBelow;
    CGHeadName* m_headName;
    CNOLGridObject2ItemProps m_props;
    std::map<std::uint64_t, CSortValues*> m_sorters;
    FilterMap m_headFilters;
    // The provider's changed objects of the refresh under way, and its silent-refresh count at the last refresh.
    UIDSet m_changedNow;
    std::uint64_t m_silentSeen = 0;
    // The heads the refreshes since the last takeTouchedHeads may have changed, and whether that record still tells.
    std::unordered_set<int> m_touchedHeads;
    bool m_touchedKnown = true;
    void touchHead(int id) {
        if (!m_touchedKnown)
            return;
        if (m_touchedHeads.size() >= maxTouchedHeads) {
            m_touchedHeads.clear();
            m_touchedKnown = false;
            return;
        }
        m_touchedHeads.insert(id);
    }
    // The sort by order after a refresh touches only these: heads whose child lists gained a head or were renumbered
    // since the last sort (the top sequences keep their own sorted part), or every list while m_sortAll is set (before
    // the first refresh, whose sort is the first of the view). Every other list is still in the order that sort left:
    // removals keep an order, and nothing else moves heads or changes their orders. Whatever sorts heads by another
    // key sets m_sortAll, so that the next refresh puts every list back in order.
    std::unordered_set<CNOLGViewCell*> m_unsortedChildren;
    bool m_sortAll = true;
    // The definition and the parent of each instance that has heads, as last seen: a modified instance that keeps
    // both (a rename) moves nothing in or out of the top block's hierarchy.
    std::map<CNOLObjectUID, std::pair<const CNOLDsgnObj*, const CNOLDsgnObj*>> m_places;
    // The sorter of every refresh, made once: a sorter holds a name interpreter, costly to make on each refresh.
    CCellSortByOrder m_byOrder;
};

void CNOLGView::Impl::updateMapOfHeads(CNOLGViewCell* head, enumUpdateType update, int type) {
    const CNOLObjectUID uid = head->getDsgnObjUID();
    const bool axis = type == HEAD_SIGNAL || type == HEAD_INSTANCE;
    // A head that comes or goes changes the sequences the tables lay out; a modified one only when it joins or
    // leaves the top-level sequence.
    if (update != UPDATE_MODIFY)
        m_view->touchLayout();
    if (update == UPDATE_ADD) {
        m_headTypes.emplace(uid, type);
        m_heads[uid].emplace(head->getID(), head);
        if (axis && !head->getParent()) {
            const bool topInstance = (CNOLDsgnBlock::isType.isUIDOfType(uid) && uid == m_topBlock) ||
                                     CNOLDsgnAttrs::isType.isUIDOfType(uid) ||
                                     (head->getSpecialStatus() & CNOLGViewCell::STATUS_FILTER_HEAD) != 0;
            if (type == HEAD_SIGNAL || topInstance)
                topOf(type).append(head);
        }
        if (axis)
            allOf(type).append(head);
        m_recentlyCreated.insert(head->getID());
        m_view->updateMaps(head, UPDATE_ADD);
    } else if (update == UPDATE_MODIFY) {
        m_headTypes[uid] = type;
        if (axis) {
            CHeadSequence& top = topOf(type);
            if (head->getParent() ? top.contains(head) : !top.contains(head))
                m_view->touchLayout();
            if (head->getParent())
                top.erase(head);
            else
                top.append(head);
        }
    } else if (update == UPDATE_REMOVE) {
        m_recentlyCreated.erase(head->getID());
        m_unsortedChildren.erase(head);
        const auto found = m_heads.find(uid);
        if (found == m_heads.end() || found->second.size() < 2)
            m_headTypes.erase(uid);
        if (found != m_heads.end()) {
            found->second.erase(head->getID());
            if (found->second.empty())
                m_heads.erase(found);
        }
        if (axis) {
            if (!head->getParent())
                topOf(type).erase(head);
            allOf(type).erase(head);
        }
        m_view->updateMaps(head, UPDATE_REMOVE);
    }
}

CNOLGViewCell* CNOLGView::Impl::createHead(const CNOLDsgnObj* object, int type) {
    auto* head = new CNOLGViewCell(m_view, object->getUID(), true);
    if (CNOLIsInstance(object).getResult()) {
        CNOLDsgnSymbol* definition = nullptr;
        static_cast<const CNOLDsgnSymbol*>(object)->getDefinition(definition);
        m_places[object->getUID()] = {definition, object->getParent()};
    }
    head->Init();
    head->setOrder(m_activityPlace);
    m_activityPlaceGiven = m_activityPlaceGiven || m_activityPlace != noActivityPlace;
    head->setCreateOrder(m_data->getCreateOrder(object->getUID()));
    setHeadProperties(head, object);
    updateMapOfHeads(head, UPDATE_ADD, type);
    return head;
}

void CNOLGView::Impl::setHeadProperties(CNOLGViewCell* head, const CNOLDsgnObj* object) {
    // The properties are set from their defaults up: a head that ends as it was changes no layout.
    const CLayoutWatch watch(m_view);
    SNOLGGraphCell graph;
    head->getGraphAttr(graph);
    graph.m_iconType = m_icons.iconOf(object);
    graph.m_backColor = m_colors.getBackColor(graph.m_iconType);
    m_settings.getFont(graph.m_font);
    graph.m_font.m_color = m_colors.getTextColor(graph.m_iconType);
    head->setGraphAttr(graph);

    CConstructHeadName* builder = m_view->getHeadNameConstructor();
    builder->setUsePath(false);
    object->acceptVoyager(builder);
    head->setName(builder->getBuiltName());
    head->setPureName(object->getName());
    head->setCurrValue(0);
    head->setSpecialStatus(head->getSpecialStatus() & CNOLGViewCell::STATUS_HIDDEN);
    m_props.apply(*head, object);
    head->setReadOnly(m_view->isReadOnly());
    if (head->isLocked() != object->isLocked()) {
        if (object->isLocked() == CNOLDsgnObj::LOCK_NONE)
            head->Unlock();
        else
            head->Lock(object->isLocked());
    }
    const auto editor = m_editors.find(object->isAlterableBy());
    head->setEditor(editor == m_editors.end() ? CNOLViewItem::EDITOR_TABLE : editor->second);
}

void CNOLGView::Impl::renameHeadsOfObject(const CNOLDsgnObj* object) {
    CConstructHeadName* builder = m_view->getHeadNameConstructor();
    const bool withPath = builder->isUsePath() && CNOLIsInstance(object).getResult();
    for (const auto& [id, head] : headsCopy(object->getUID())) {
        if (withPath) {
            std::vector<CNOLObjectUID> uids;
            m_view->getUIDsPathForComponent(head, uids);
            Quarry::ListT<Quarry::Index> indexes;
            m_data->convertUIDsToIndexes(uids, indexes);
            Quarry::ListT<Quarry::Index> path = m_topPath;
            for (const Quarry::Index& index : indexes)
                path.Add(index);
            builder->setPath(path);
            object->acceptVoyager(builder);
        }
        head->setName(builder->getBuiltName());
    }
}

void CNOLGView::Impl::refreshHeadNames() {
    CConstructHeadName* builder = m_view->getHeadNameConstructor();
    builder->setUsePath(m_settings.isSymbolLabelPathDependent());
    std::vector<CNOLObjectUID> uids;
    m_view->getDsgnUIDsFromItems(uids);
    for (const CNOLObjectUID& uid : uids) {
        const CNOLDsgnObj* object = m_data->getObject(uid);
        if (!object)
            continue;
        if (!builder->isUsePath() || !CNOLIsInstance(object).getResult())
            object->acceptVoyager(builder);
        renameHeadsOfObject(object);
    }
    builder->setUsePath(false);
}

void CNOLGView::Impl::evictCellsOf(const CNOLDsgnObj* object, int type) {
    if (m_caches.isEmpty())
        return;
    const int state = object->getStateEdit();
    if (state != CNOLDsgnObj::EDIT_MODIFIED && state != CNOLDsgnObj::EDIT_DELETED)
        return;
    const HeadMap* heads = headsOf(object->getUID());
    if (!heads)
        return;
    // The cache keys a cell as (column head, row head).
    const bool headIsColumn = (type == HEAD_SIGNAL) != columnsAreInstances();
    for (const auto& [id, head] : *heads)
        m_caches.removeAllOf(id, !headIsColumn);
}

// A cell is built from its two heads' objects and what they connect: a bus's cell shows what its nets reach, an
// instance's cell the names and connections of its pins, a pin's cell its net. So the cells that may show a changed
// object are those of its own heads and of the heads above and below them, of the heads of the objects it connects
// and above them, and for a pin or a port those of its owner's heads; a refresh evicts those and keeps the rest of
// the cache. A block's heads stand over its whole contents, and what changed in a block is changed itself: a block
// counts with its own heads only. Head IDs are never reused, so a removed head's cells can only go stale in the
// cache, never be read again.
void CNOLGView::Impl::evictAroundChanged() {
    // The heads are noted as touched even when the cache holds nothing: their header cells show them.
    const bool cached = !m_caches.isEmpty();
    std::unordered_set<const CNOLGViewCell*> evicted;
    const auto evictHead = [&](const CNOLGViewCell* head) {
        if (!evicted.insert(head).second)
            return false;
        touchHead(head->getID());
        // A head's ID is a row or a column by its type and the orientation; each ID is one head's, so both go.
        if (cached) {
            m_caches.removeAllOf(head->getID(), false);
            m_caches.removeAllOf(head->getID(), true);
        }
        return true;
    };
    std::vector<const CNOLGViewCell*> below;
    const auto evictHeadsOf = [&](const CNOLDsgnObj* object, bool withBelow) {
        const HeadMap* heads = headsOf(object->getUID());
        if (!heads)
            return;
        const bool isBlock = CNOLDsgnBlock::isType(object);
        for (const auto& [id, head] : *heads) {
            if (!evictHead(head) && !withBelow)
                continue;
            if (isBlock)
                continue;
            for (const CNOLGViewCell* above = head->getParent(); above; above = above->getParent())
                evictHead(above);
            if (!withBelow)
                continue;
            below.clear();
            for (unsigned i = 0; i < head->getNumChilds(); ++i)
                below.push_back(head->getChild(i));
            while (!below.empty()) {
                const CNOLGViewCell* next = below.back();
                below.pop_back();
                if (!evictHead(next))
                    continue;
                for (unsigned i = 0; i < next->getNumChilds(); ++i)
                    below.push_back(next->getChild(i));
            }
        }
    };
    for (const CNOLObjectUID& uid : m_changedNow) {
        const CNOLDsgnObj* object = m_data->getObject(uid);
        if (!object)
            continue;
        evictHeadsOf(object, true);
        if (CNOLDsgnBlock::isType(object))
            continue;
        if ((CNOLDsgnPin::isType(object) || CNOLDsgnPort::isType(object)) && object->getParent())
            evictHeadsOf(object->getParent(), false);
        CNOLDsgnObjIters connected;
        object->getConnect(connected, noneObjectType);
        for (; connected.current != connected.last; ++connected.current)
            if (!CNOLDsgnBlock::isType(*connected.current))
                evictHeadsOf(*connected.current, false);
    }
}

void CNOLGView::Impl::revalidateChanged() {
    const CLayoutWatch watch(m_view);
    std::unordered_set<const CNOLGViewCell*> checked;
    const auto checkTopOf = [&](const CNOLObjectUID& uid) {
        const HeadMap* heads = headsOf(uid);
        if (!heads)
            return;
        for (const auto& [id, head] : *heads) {
            const CNOLGViewCell* top = head;
            while (top->getParent())
                top = top->getParent();
            if (!checked.insert(top).second)
                continue;
            auto* mutableTop = const_cast<CNOLGViewCell*>(top);
            if (m_topInstances.contains(mutableTop))
                m_view->validate(top, true);
            else if (m_topSignals.contains(mutableTop))
                m_view->validate(top, false);
        }
    };
    for (const CNOLObjectUID& uid : m_changedNow) {
        checkTopOf(uid);
        const CNOLDsgnObj* object = m_data->getObject(uid);
        if (!object)
            continue;
        CNOLDsgnObjIters attrs;
        object->getConnect(attrs, CNOLDsgnAttrs::isType);
        for (; attrs.current != attrs.last; ++attrs.current)
            checkTopOf((*attrs.current)->getUID());
    }
}

void CNOLGView::Impl::releaseAndDelete(const CNOLDsgnObj* object, int type) {
    for (const auto& [id, head] : headsCopy(object->getUID())) {
        if (type == HEAD_SIGNAL || type == HEAD_INSTANCE)
            for (unsigned i = 0; i < head->getNumChilds(); ++i)
                head->getChild(i)->setParent(nullptr);
        if (CNOLGViewCell* parent = head->getParent()) {
            parent->removeChild(head);
            head->setParent(nullptr);
        }
        updateMapOfHeads(head, UPDATE_REMOVE, type);
        if (id == m_emptyHead)
            m_emptyHead = m_emptyHeadType = 0;
        delete head;
    }
}

void CNOLGView::Impl::deleteHeadTree(CNOLGViewCell* head, int type) {
    while (head->getNumChilds() > 0) {
        CNOLGViewCell* child = head->getChild(head->getNumChilds() - 1);
        head->removeChild(child);
        deleteHeadTree(child, type);
    }
    if (CNOLGViewCell* parent = head->getParent()) {
        parent->removeChild(head);
        head->setParent(nullptr);
    }
    updateMapOfHeads(head, UPDATE_REMOVE, type);
    delete head;
}

CNOLGViewCell* CNOLGView::Impl::cloneHeadTree(CNOLGViewCell* head, int type) {
    auto* copy = new CNOLGViewCell(*head);
    std::vector<CNOLGViewCell*> children;
    for (unsigned i = 0; i < copy->getNumChilds(); ++i)
        children.push_back(copy->getChild(i));
    copy->removeChilds();
    for (CNOLGViewCell* child : children)
        attach(copy, cloneHeadTree(child, type));
    updateMapOfHeads(copy, UPDATE_ADD, type);
    return copy;
}

bool CNOLGView::Impl::canHaveEscaped(bool first) {
    if (first || m_data->getSilentRefreshCount() != m_silentSeen)
        return true;
    // A changed definition, a block that came or went, or an instance that went or took another definition or
    // block, may move whole contents in or out of the top block's hierarchy. A block that is only modified moves
    // nothing: what it gained or lost is changed itself; a new instance only brings its contents in, as created.
    for (const CNOLObjectUID& uid : m_changedNow) {
        const CNOLDsgnObj* object = m_data->getObject(uid);
        if (!object || (CNOLDsgnBlock::isType(object) && object->getStateEdit() != CNOLDsgnObj::EDIT_MODIFIED) ||
            CNOLIsDefinition(object).getResult())
            return true;
        if (!CNOLIsInstance(object).getResult() || object->getStateEdit() == CNOLDsgnObj::EDIT_CREATED)
            continue;
        if (object->getStateEdit() != CNOLDsgnObj::EDIT_MODIFIED || !keptItsPlace(object))
            return true;
    }
    return false;
}

bool CNOLGView::Impl::keptItsPlace(const CNOLDsgnObj* instance) {
    CNOLDsgnSymbol* definition = nullptr;
    static_cast<const CNOLDsgnSymbol*>(instance)->getDefinition(definition);
    const std::pair<const CNOLDsgnObj*, const CNOLDsgnObj*> now(definition, instance->getParent());
    const auto [found, added] = m_places.emplace(instance->getUID(), now);
    if (added)
        return false;
    const bool kept = found->second == now;
    found->second = now;
    return kept;
}

void CNOLGView::Impl::collectSweep(int type, bool all, std::vector<CNOLGViewCell*>& out) const {
    if (all) {
        const HeadList& heads = (type == HEAD_SIGNAL ? m_allSignals : m_allInstances).list();
        out.assign(heads.begin(), heads.end());
        return;
    }
    for (const CNOLObjectUID& uid : m_changedNow) {
        const auto found = m_headTypes.find(uid);
        if (found == m_headTypes.end() || found->second != type)
            continue;
        if (const HeadMap* heads = headsOf(uid))
            for (const auto& [id, head] : *heads)
                out.push_back(head);
    }
}

// Walks every head when something can have escaped the changed set; otherwise only the heads of changed objects,
// as nothing else can have gone or left the top block's hierarchy.
void CNOLGView::Impl::removeHeadsOfGoneObjects(bool first) {
    const bool all = canHaveEscaped(first);
    for (const int type : {HEAD_SIGNAL, HEAD_INSTANCE}) {
        std::vector<CNOLGViewCell*> sweep;
        collectSweep(type, all, sweep);
        std::vector<CNOLObjectUID> deleted;
        for (const CNOLGViewCell* head : sweep) {
            if (head->getID() == m_emptyHead)
                continue;
            const CNOLDsgnObj* object = m_data->getObject(head->getDsgnObjUID());
            if (object && object->getStateEdit() == CNOLDsgnObj::EDIT_DELETED)
                deleted.push_back(object->getUID());
        }
        for (const CNOLObjectUID& uid : deleted)
            if (const CNOLDsgnObj* object = m_data->getObject(uid))
                releaseAndDelete(object, type);
    }
    std::vector<int> gone;
    for (const int type : {HEAD_SIGNAL, HEAD_INSTANCE}) {
        std::vector<CNOLGViewCell*> sweep;
        collectSweep(type, all, sweep);
        for (const CNOLGViewCell* head : sweep) {
            if (head->getID() == m_emptyHead || head->getID() == m_filterHead || head->getDsgnObjUID() == nullObjectUID)
                continue;
            const CNOLDsgnObj* object = m_data->getObject(head->getDsgnObjUID());
            if (!object || (type == HEAD_SIGNAL && !isUnderTop(object, m_recheck)))
                gone.push_back(head->getID());
        }
    }
    for (const int id : gone)
        if (CNOLGViewCell* found = findHead(id)) {
            CNOLGViewCell* parent = found->getParent();
            if (parent) {
                parent->removeChild(found);
                found->setParent(nullptr);
            }
            deleteHeadTree(found, m_allSignals.contains(found) ? HEAD_SIGNAL : HEAD_INSTANCE);
        }
}

bool CNOLGView::Impl::setParent(const CNOLDsgnObj* object, bool recursive) {
    const CNOLObjectUID uid = object->getUID();
    if (!headsOf(uid))
        return false;
    ObjectSet parents;
    m_view->getParents(parents, object);
    enumHeadType type = HEAD_NONE;
    m_view->getTypeHead(uid, type);

    // Heads under a parent head that no longer shows a parent object leave it.
    std::set<int> holding;
    for (const auto& [id, head] : headsCopy(uid)) {
        CNOLGViewCell* parentHead = head->getParent();
        if (!parentHead)
            continue;
        const CNOLDsgnObj* shown = m_data->getObject(parentHead->getDsgnObjUID());
        if (shown && parents.count(shown) > 0) {
            holding.insert(parentHead->getID());
        } else {
            parentHead->removeChild(head);
            head->setParent(nullptr);
        }
    }

    for (const CNOLDsgnObj* parentObject : parents) {
        if ((recursive || parentObject->getStateEdit() != CNOLDsgnObj::EDIT_NONE) &&
            !setParent(parentObject, recursive))
            continue;
        std::vector<CNOLGViewCell*> candidates;
        for (const auto& [id, head] : headsCopy(parentObject->getUID()))
            if (holding.count(id) == 0)
                candidates.push_back(head);
        std::size_t next = 0;
        CNOLGViewCell* last = nullptr;
        bool attached = false;
        bool restart = true;
        while (restart) {
            restart = false;
            last = nullptr;
            for (const auto& [id, head] : headsCopy(uid)) {
                if (!findHead(id))
                    continue;
                last = head;
                if (head->getParent())
                    continue;
                if (next < candidates.size()) {
                    attach(candidates[next], head);
                    holding.insert(candidates[next]->getID());
                    ++next;
                    attached = true;
                } else {
                    deleteHeadTree(head, type);
                    restart = true;
                    break;
                }
            }
        }
        if (next < candidates.size() && last) {
            const std::size_t end = attached ? candidates.size() : next + 1;
            for (; next < end; ++next) {
                CNOLGViewCell* copy = cloneHeadTree(last, type);
                attach(candidates[next], copy);
                updateMapOfHeads(copy, UPDATE_MODIFY, type);
                holding.insert(candidates[next]->getID());
            }
        }
    }
    pruneTopLevelHeads(object, !parents.empty(), type);
    return true;
}

void CNOLGView::Impl::pruneTopLevelHeads(const CNOLDsgnObj* object, bool hasParents, int type) {
    bool restart = true;
    while (restart) {
        restart = false;
        int parentless = 0;
        for (const auto& [id, head] : headsCopy(object->getUID())) {
            if (head->getParent())
                continue;
            ++parentless;
            if (hasParents || parentless == 2) {
                deleteHeadTree(head, type);
                restart = true;
                break;
            }
        }
    }
}

int CNOLGView::Impl::adjustEditState(int type, int state, const CNOLObjectUID& uid) const {
    // Returns the state; the type is read again by the caller from the registry when it needs the old one.
    const auto found = m_headTypes.find(uid);
    const int registered = found == m_headTypes.end() ? HEAD_NONE : found->second;
    if (registered == type)
        return state;
    if (registered != HEAD_NONE)
        return CNOLDsgnObj::EDIT_DELETED;
    return state == CNOLDsgnObj::EDIT_DELETED ? state : CNOLDsgnObj::EDIT_CREATED;
}

void CNOLGView::Impl::collectConnectedClosure(const CNOLDsgnObj* object, std::set<CNOLObjectUID>& out) const {
    // Iterative: a block's contents may be deep and wide.
    std::vector<const CNOLDsgnObj*> pending{object};
    while (!pending.empty()) {
        const CNOLDsgnObj* current = pending.back();
        pending.pop_back();
        if (!current || !out.insert(current->getUID()).second)
            continue;
        CNOLDsgnObjIters connected;
        current->getConnect(connected, noneObjectType);
        for (; connected.current != connected.last; ++connected.current)
            pending.push_back(*connected.current);
        if (const auto* instance = dynamic_cast<const CNOLDsgnSymbol*>(current);
            instance && CNOLIsInstance(current).getResult()) {
            CNOLDsgnSymbol* definition = nullptr;
            instance->getDefinition(definition);
            if (definition) {
                CNOLDsgnObjIters blocks;
                definition->getConnect(blocks, CNOLDsgnBlock::isType);
                for (; blocks.current != blocks.last; ++blocks.current)
                    pending.push_back(*blocks.current);
            }
        }
    }
}

void CNOLGView::Impl::addInstanceContents(UIDSet& changed) {
    m_instanceContents.clear();
    std::set<CNOLObjectUID> blocks;
    for (const CNOLObjectUID& uid : changed) {
        const CNOLDsgnObj* object = m_data->getObject(uid);
        if (!object || object->getStateEdit() != CNOLDsgnObj::EDIT_CREATED || !CNOLIsInstance(object).getResult())
            continue;
        CNOLDsgnSymbol* definition = nullptr;
        static_cast<const CNOLDsgnSymbol*>(object)->getDefinition(definition);
        if (!definition)
            continue;
        CNOLDsgnObjIters connected;
        definition->getConnect(connected, CNOLDsgnBlock::isType);
        if (connected.current == connected.last)
            continue;
        const CNOLDsgnObj* block = *connected.current;
        if (block->getStateEdit() != CNOLDsgnObj::EDIT_MODIFIED)
            continue;
        collectConnectedClosure(block, m_instanceContents);
        blocks.insert(block->getUID());
    }
    if (m_instanceContents.empty())
        return;
    for (const CNOLObjectUID& uid : changed)
        if (blocks.count(uid) == 0)
            m_instanceContents.erase(uid);
    for (const CNOLObjectUID& uid : m_instanceContents)
        if (blocks.count(uid) == 0)
            changed.insert(uid);
}

// A pair's head type follows its nets' buses, yet a net joining or leaving a bus leaves its pair unchanged in the
// provider: the pair's heads would stay, or never come, and its other net would keep its place under them.
void CNOLGView::Impl::addPairsOfChangedNets(UIDSet& changed) {
    m_pairContents.clear();
    for (const CNOLObjectUID& uid : changed) {
        const CNOLDsgnObj* net = m_data->getObject(uid);
        if (!net || !CNOLDsgnNet::isType(net))
            continue;
        CNOLDsgnObjIters pairs;
        net->getConnect(pairs, CNOLDsgnDiffPair::isType);
        for (; pairs.current != pairs.last; ++pairs.current) {
            const CNOLDsgnObj* pair = *pairs.current;
            const auto found = m_headTypes.find(pair->getUID());
            if ((found == m_headTypes.end() ? HEAD_NONE : found->second) == typeOf(pair))
                continue;
            m_pairContents.insert(pair->getUID());
            CNOLDsgnObjIters nets;
            pair->getConnect(nets, CNOLDsgnNet::isType);
            for (; nets.current != nets.last; ++nets.current)
                m_pairContents.insert((*nets.current)->getUID());
        }
    }
    for (const CNOLObjectUID& uid : m_pairContents)
        changed.insert(uid);
}

// A stable sort leaves a sorted list as it is, so sorting only the lists that may be out of order gives what
// sorting every list would.
void CNOLGView::Impl::sortAxes() {
    CCellSortByOrder& byOrder = m_byOrder;
    byOrder.m_recursive = false;
    const CCompareTypeRef<const CNOLGViewCell*> less(&byOrder);
    for (CHeadSequence* axis : {&m_topInstances, &m_topSignals})
        if (axis->sort([&less](const CNOLGViewCell* a, const CNOLGViewCell* b) { return less(a, b); }, m_sortAll))
            m_view->touchLayout();
    if (m_sortAll) {
        for (CHeadSequence* heads : {&m_allInstances, &m_allSignals})
            for (CNOLGViewCell* head : heads->list())
                head->sortChilds(byOrder);
    } else {
        for (CNOLGViewCell* head : m_unsortedChildren)
            head->sortChilds(byOrder);
    }
    m_unsortedChildren.clear();
    m_sortAll = false;
    m_sortedByValueHead = 0;
}

void CNOLGView::Impl::attach(CNOLGViewCell* parent, CNOLGViewCell* child) {
    parent->addChild(child);
    child->setParent(parent);
    m_unsortedChildren.insert(parent);
}

// After its children were renumbered: every list of the subtree.
void CNOLGView::Impl::markSubtreeUnsorted(CNOLGViewCell* head) {
    std::vector<CNOLGViewCell*> pending{head};
    while (!pending.empty()) {
        CNOLGViewCell* current = pending.back();
        pending.pop_back();
        if (current->getNumChilds() == 0)
            continue;
        m_unsortedChildren.insert(current);
        for (unsigned i = 0; i < current->getNumChilds(); ++i)
            pending.push_back(current->getChild(i));
    }
}

void CNOLGView::Impl::removeFilterHead() {
    CNOLGViewCell* filter = findHead(m_filterHead);
    m_filterHead = 0;
    if (!filter)
        return;
    const int type = m_allSignals.contains(filter) ? HEAD_SIGNAL : HEAD_INSTANCE;
    deleteHeadTree(filter, type);
}

void CNOLGView::Impl::reapplyColors(CNOLGViewCell* head) {
    SNOLGGraphCell graph;
    head->getGraphAttr(graph);
    graph.m_backColor = m_colors.getBackColor(graph.m_iconType);
    m_settings.getFont(graph.m_font);
    graph.m_font.m_color = m_colors.getTextColor(graph.m_iconType);
    if (head->getDsgnObjUID() != nullObjectUID)
        graph.m_iconType = m_icons.iconOf(m_data->getObject(head->getDsgnObjUID()));
    head->setGraphAttr(graph);
}

void CNOLGView::Impl::CUpdateCoupledHeads::acceptObject(const CNOLDsgnBlock* block) {
    CNOLDsgnObjIters connected;
    block->getConnect(connected, noneObjectType);
    for (; connected.current != connected.last; ++connected.current) {
        const CNOLDsgnObj* object = *connected.current;
        if (!CNOLIsComponentObject(object).getResult())
            reapplyFirstHead(object);
    }
}

void CNOLGView::Impl::CUpdateCoupledHeads::acceptObject(const CNOLDsgnFubDef* definition) {
    CNOLDsgnObjIters fubs;
    m_impl->m_data->getObjectIter(CNOLDsgnFub::isType, fubs);
    for (; fubs.current != fubs.last; ++fubs.current) {
        const auto* fub = static_cast<const CNOLDsgnFub*>(*fubs.current);
        if (fub->getStateEdit() == CNOLDsgnObj::EDIT_DELETED)
            continue;
        CNOLDsgnSymbol* own = nullptr;
        fub->getDefinition(own);
        if (own != static_cast<const CNOLDsgnSymbol*>(definition))
            continue;
        reapplyFirstHead(fub);
    }
}

void CNOLGView::Impl::CUpdateCoupledHeads::reapplyFirstHead(const CNOLDsgnObj* object) {
    const HeadMap* heads = m_impl->headsOf(object->getUID());
    if (!heads || heads->empty())
        return;
    CNOLGViewCell* first = heads->begin()->second;
    const bool expanded = first->isExpanded();
    m_impl->setHeadProperties(first, object);
    if (!expanded)
        first->Collapse(false);
}

void CNOLGView::Impl::CUpdateCoupledHeads::markOwner(const CNOLDsgnObj* slot, const CNOLObjectType& kind) {
    const CNOLDsgnObj* owner = slot->getParent();
    if (!owner)
        return;
    const HeadMap* heads = m_impl->headsOf(owner->getUID());
    if (!heads)
        return;
    bool wide = false;
    CNOLDsgnObjIters slots;
    owner->getConnect(slots, kind);
    for (; slots.current != slots.last && !wide; ++slots.current)
        wide = static_cast<const CNOLDsgnSlot*>(*slots.current)->getCurrentWidth() > 0;
    for (const auto& [id, head] : *heads) {
        const int status = head->getSpecialStatus() & ~CNOLGViewCell::STATUS_WIDE_SLOT;
        head->setSpecialStatus(wide ? status | CNOLGViewCell::STATUS_WIDE_SLOT : status);
    }
}

void CNOLGView::Impl::CSortBelowAfterRefresh::sortBelow(const CNOLDsgnObj* instance) {
    if (instance->getStateEdit() != CNOLDsgnObj::EDIT_CREATED)
        return;
    const HeadMap* heads = m_impl->headsOf(instance->getUID());
    if (!heads || heads->empty())
        return;
    CNOLGViewCell* first = heads->begin()->second;
    m_byName.m_reverse = false;
    m_byName.m_recursive = false;
    first->sortChilds(m_byName);
    first->resetChildsOrder();
    first->resetChildsCreateOrder();
    m_impl->markSubtreeUnsorted(first);
}

CNOLGView::CNOLGView(const CNOLData* data, NOLSettings::CNOLSettingsProvider* settings, const CNOLObjectUID& topBlock,
                     const Quarry::ListT<Quarry::Index>& topPath, bool recheck)
    : CNOLViewBase(data), m_impl(new Impl(this, settings, topBlock, topPath, recheck, cacheBudget)) {
    for (const std::uint8_t instance : {CNOLDsgnSymbol::isType.getId(), CNOLDsgnComp::isType.getId(),
                                        CNOLDsgnFPGA::isType.getId(), CNOLDsgnBlock::isType.getId()})
        for (const std::uint8_t signal :
             {CNOLDsgnNet::isType.getId(), CNOLDsgnBus::isType.getId(), CNOLDsgnNets::isType.getId()})
            setSortCellType(instance, signal, new CSortValuesBySlotsNames);
}

CNOLGView::CNOLGView(const CNOLGView& other)
    : CNOLViewBase(other), m_impl(new Impl(this, other.m_impl->m_provider, other.m_impl->m_topBlock,
                                           Quarry::ListT<Quarry::Index>(), other.m_impl->m_recheck, copyCacheBudget)) {
    m_impl->m_viewType = other.m_impl->m_viewType;
    m_impl->m_headName->setViewType(m_impl->m_viewType);
    m_impl->m_filtersOn = other.m_impl->m_filtersOn;
    if (!isCreated())
        return;
    std::vector<CNOLObjectUID> uids;
    other.getDsgnUIDsFromItems(uids);
    UIDSet shown;
    for (const CNOLObjectUID& uid : uids) {
        const CNOLDsgnObj* object = m_impl->m_data->getObject(uid);
        if (!object)
            continue;
        enumHeadType type = HEAD_NONE;
        getTypeHead(uid, type);
        const auto* net = CNOLDsgnNet::isType.cast(object);
        if (type == HEAD_NONE || (net && net->isGlobal()) || !m_impl->isUnderTop(object, m_impl->m_recheck))
            continue;
        m_impl->createHead(object, type);
        shown.insert(uid);
    }
    AfterRefresh(shown, true);
    m_impl->m_silentSeen = getDataProvider()->getSilentRefreshCount();
}

CNOLGView::~CNOLGView() {
    // Walks a copy of the item map: each head is unregistered before it is deleted.
    std::vector<CNOLViewItem*> heads;
    for (const auto& [id, item] : getItems())
        heads.push_back(item);
    for (CNOLViewItem* item : heads) {
        updateMaps(item, UPDATE_REMOVE);
        delete item;
    }
    m_impl->m_topSignals.clear();
    m_impl->m_topInstances.clear();
    m_impl->m_heads.clear();
    m_impl->clearCaches();
    delete m_impl;
}

void CNOLGView::setReadOnly(bool readOnly) {
    if (readOnly == isReadOnly())
        return;
    if (isCreated()) {
        for (CNOLGViewCell* head : m_impl->m_allSignals.list())
            if (!CNOLDsgnAttrs::isType.isUIDOfType(head->getDsgnObjUID()))
                head->setReadOnly(readOnly);
        for (CNOLGViewCell* head : m_impl->m_allInstances.list()) {
            const CNOLObjectUID uid = head->getDsgnObjUID();
            if (!CNOLDsgnAttrs::isType.isUIDOfType(uid) && !CNOLDsgnBlock::isType.isUIDOfType(uid))
                head->setReadOnly(readOnly);
        }
        m_impl->clearCaches();
    }
    CNOLDataView::setReadOnly(readOnly);
}

CNOLObjectUID CNOLGView::getTopBlockUID() const {
    return m_impl->m_topBlock;
}

const Quarry::ListT<Quarry::Index>& CNOLGView::getTopPath() const {
    return m_impl->m_topPath;
}

bool CNOLGView::takeTouchedHeads(std::vector<int>& out) {
    out.assign(m_impl->m_touchedHeads.begin(), m_impl->m_touchedHeads.end());
    m_impl->m_touchedHeads.clear();
    return std::exchange(m_impl->m_touchedKnown, true);
}

const CNOLGViewCell* CNOLGView::getHeadId(const int& id) const {
    return m_impl->findHead(id);
}

void CNOLGView::getHeadsCol(HeadIters& out) const {
    getHeads(out, m_impl->columns().list(), m_impl->columnsAreInstances());
}

void CNOLGView::getHeadsRow(HeadIters& out) const {
    getHeads(out, m_impl->rows().list(), !m_impl->columnsAreInstances());
}

const CNOLGViewCell* CNOLGView::getHeadColAt(const unsigned& position) const {
    return getHeadAt(m_impl->columns().list(), position, m_impl->columnsAreInstances());
}

const CNOLGViewCell* CNOLGView::getHeadRowAt(const unsigned& position) const {
    return getHeadAt(m_impl->rows().list(), position, !m_impl->columnsAreInstances());
}

const CNOLGView::HeadList& CNOLGView::checkedHeadsRow() {
    checkRowsForFilterRow();
    const CHeadSequence& rows = m_impl->rows();
    CNOLGViewCell* filter = m_impl->findHead(m_impl->m_filterHead);
    if (filter && rows.contains(filter))
        validate(filter, !m_impl->columnsAreInstances());
    return rows.list();
}

bool CNOLGView::validate(const CNOLGViewCell* head, bool instance) const {
    // The check restores and abandons heads on its way: only a head that ends otherwise than it began moves the
    // layout stamp.
    const CLayoutWatch watch(const_cast<CNOLGView*>(this));
    return instance ? validVisibilityInstance(head) : validVisibilitySignal(head);
}

void CNOLGView::getHeads(HeadIters& out, const HeadList& list, bool instances) const {
    out.first = out.current = list.begin();
    out.last = list.end();
    const CLayoutWatch watch(const_cast<CNOLGView*>(this));
    for (const CNOLGViewCell* head : list)
        validate(head, instances);
}

const CNOLGViewCell* CNOLGView::getHeadAt(const HeadList& list, unsigned position, bool instances) const {
    if (position >= list.size())
        return nullptr;
    validate(list[position], instances);
    return list[position];
}

const CNOLGViewCell* CNOLGView::getHeadColId(const int& id, bool validate) const {
    const CNOLGViewCell* head = m_impl->findHead(id);
    if (head && validate && m_impl->m_viewType == SIGNALS_IN_COLUMNS)
        this->validate(head, false);
    return head;
}

const CNOLGViewCell* CNOLGView::getHeadRowId(const int& id, bool validate) const {
    const CNOLGViewCell* head = m_impl->findHead(id);
    if (head && validate && m_impl->m_viewType == INSTANCES_IN_COLUMNS)
        this->validate(head, false);
    return head;
}

const CNOLGViewCell* CNOLGView::getHeadByUID(const CNOLObjectUID& uid) const {
    if (!m_impl->m_data->getObject(uid))
        return nullptr;
    const HeadMap* heads = m_impl->headsOf(uid);
    return heads && !heads->empty() ? heads->begin()->second : nullptr;
}

void CNOLGView::getHeadsForObject(HeadMapIters& out, const CNOLDsgnObj* object) const {
    out.first = out.last = out.current = out.container.end();
    if (const HeadMap* heads = object ? m_impl->headsOf(object->getUID()) : nullptr)
        out.assign(*heads);
}

bool CNOLGView::getHeadByUIDPath(const SrcUIDPath&, const std::vector<int>&) const {
    return false;
}

void CNOLGView::getTypeHead(const CNOLObjectUID& uid, enumHeadType& type) const {
    type = static_cast<enumHeadType>(m_impl->typeOf(m_impl->m_data->getObject(uid)));
}

unsigned CNOLGView::getNumCol() const {
    return static_cast<unsigned>(m_impl->columns().size());
}

unsigned CNOLGView::getNumRow() const {
    return static_cast<unsigned>(m_impl->rows().size());
}

void CNOLGView::setViewSignals() {
    m_impl->setOrientation(SIGNALS_IN_COLUMNS);
}

void CNOLGView::setViewInstances() {
    m_impl->setOrientation(INSTANCES_IN_COLUMNS);
}

CNOLGView::enumViewType CNOLGView::getCurrView() const {
    return m_impl->m_viewType;
}

bool CNOLGView::createEmptyHead(const std::string& name, const int& orderHead, const int& parentHead,
                                enumHeadType type) {
    if (m_impl->m_emptyHead != 0)
        return false;
    auto* head = new CNOLGViewCell(this, nullObjectUID, true);
    head->Init();
    m_impl->m_emptyHead = head->getID();
    head->setName(name);
    head->setPureName(name);
    if (CNOLGViewCell* parent = m_impl->findHead(parentHead))
        m_impl->attach(parent, head);
    if (const CNOLGViewCell* order = m_impl->findHead(orderHead)) {
        head->setOrder(order->getOrder());
        head->setCreateOrder(order->getCreateOrder());
    }
    m_impl->m_emptyHeadType = type;
    m_impl->updateMapOfHeads(head, UPDATE_ADD, type);
    return true;
}

void CNOLGView::endEmptyHead() {
    CNOLGViewCell* head = m_impl->findHead(m_impl->m_emptyHead);
    const int type = m_impl->m_emptyHeadType;
    m_impl->m_emptyHead = m_impl->m_emptyHeadType = 0;
    if (!head)
        return;
    if (CNOLGViewCell* parent = head->getParent()) {
        parent->removeChild(head);
        head->setParent(nullptr);
    }
    // Any head type: the registry skips the axes for types other than signal and instance.
    m_impl->updateMapOfHeads(head, UPDATE_REMOVE, type);
    delete head;
}

int CNOLGView::getEmptyHead() const {
    return m_impl->m_emptyHead;
}

int CNOLGView::getFilterHead() const {
    return m_impl->m_filterHead;
}

void CNOLGView::setActivityPlace(const int& id) {
    if (const CNOLGViewCell* head = m_impl->findHead(id)) {
        m_impl->m_activityPlace = head->getOrder();
        m_impl->m_activityPlaceGiven = false;
    }
}

void CNOLGView::assignObserver(CNOLViewObserver* observer) {
    m_impl->m_observer = observer;
}

CNOLGViewSettings& CNOLGView::getSettings() {
    return m_impl->m_settings;
}

const CNOLGViewColorsProvider& CNOLGView::getColorsProvider() const {
    return m_impl->m_colors;
}

bool CNOLGView::isAutoFit() const {
    return m_impl->m_settings.isAutoFit();
}

unsigned CNOLGView::getHighlightCellColor() const {
    return m_impl->m_colors.getHighlightColor();
}

void CNOLGView::onApplySettings() {
    m_impl->m_colors.load();
    m_impl->clearCaches();
    m_impl->refreshHeadNames();
    for (CNOLGViewCell* head : m_impl->m_allSignals.list())
        m_impl->reapplyColors(head);
    for (CNOLGViewCell* head : m_impl->m_allInstances.list())
        m_impl->reapplyColors(head);
}

void CNOLGView::setLastHeadType(enumHeadType type) {
    m_impl->m_lastHeadType = type;
}

CNOLGView::enumHeadType CNOLGView::getLastHeadType() const {
    return static_cast<enumHeadType>(m_impl->m_lastHeadType);
}

void CNOLGView::updateMapOfHeads(CNOLGViewCell* head, enumUpdateType update, int headType) {
    m_impl->updateMapOfHeads(head, update, headType);
}

void CNOLGView::setSortCellType(std::uint8_t instanceType, std::uint8_t signalType, CSortValues* sorter) {
    CSortValues*& slot = m_impl->m_sorters[sorterKey(instanceType, signalType)];
    if (slot != sorter)
        delete slot;
    slot = sorter;
}

const CSortValues* CNOLGView::getSortCellType(std::uint8_t instanceType, std::uint8_t signalType) const {
    const auto found = m_impl->m_sorters.find(sorterKey(instanceType, signalType));
    return found == m_impl->m_sorters.end() ? nullptr : found->second;
}

void CNOLGView::Refresh() {
    if (!isCreated() || m_impl->m_topBlock == nullObjectUID)
        return;
    // Changes a silent refresh settled never reached this view: nothing tells which cells they touched.
    const bool silentSince = getDataProvider()->getSilentRefreshCount() != m_impl->m_silentSeen;
    m_impl->m_recentlyCreated.clear();
    m_impl->m_recentlyCreatedList.clear();
    // The refresh forgets the column the signals were sorted by: its mark goes too.
    if (const int sorted = sortedByValueField(); sorted != 0)
        m_impl->touchHead(sorted);
    clearSortByValueMark();
    CNOLViewBase::Refresh();
    if (silentSince)
        m_impl->clearCaches();
    else
        m_impl->evictAroundChanged();
    m_impl->revalidateChanged();
    m_impl->m_changedNow.clear();
    m_impl->m_silentSeen = getDataProvider()->getSilentRefreshCount();
    m_impl->sortAxes();
    // Head filters test the heads anew; a head they leave as it was changes no layout.
    const bool filtersOn = isFiltersOn();
    {
        const CLayoutWatch watch(this);
        setFiltersOff();
        if (filtersOn)
            setFiltersOn();
    }
    if (m_impl->m_observer)
        m_impl->m_observer->onViewRefreshed(this);
}

bool CNOLGView::createView() {
    const bool built = CNOLViewBase::createView();
    m_impl->m_silentSeen = getDataProvider()->getSilentRefreshCount();
    return built;
}

const std::vector<int>& CNOLGView::getRecentlyCreatedItems() const {
    if (m_impl->m_recentlyCreatedList.empty())
        m_impl->m_recentlyCreatedList.assign(m_impl->m_recentlyCreated.begin(), m_impl->m_recentlyCreated.end());
    return m_impl->m_recentlyCreatedList;
}

void CNOLGView::getChangedObjects(UIDSet& out) {
    CNOLViewBase::getChangedObjects(out);
    m_impl->addInstanceContents(out);
    m_impl->addPairsOfChangedNets(out);
    m_impl->m_changedNow = out;
}

bool CNOLGView::isViewElement(const CNOLDsgnObj* object) {
    if (object->isIgnoredByViews() && isReadOnly())
        return false;
    enumHeadType type = HEAD_NONE;
    getTypeHead(object->getUID(), type);
    const auto found = m_impl->m_headTypes.find(object->getUID());
    const int registered = found == m_impl->m_headTypes.end() ? HEAD_NONE : found->second;
    // A type change is handled as the deletion of the heads under the registered type.
    m_impl->m_lastHeadType = registered != HEAD_NONE && registered != type ? registered : type;
    if (m_impl->m_lastHeadType == HEAD_NONE) {
        object->acceptVoyager(&m_impl->m_coupled);
        return false;
    }
    if (!isCreated()) {
        const auto* net = CNOLDsgnNet::isType.cast(object);
        if (!m_impl->topBlockObject() ||
            !getDataProvider()->isUnderTopBlock(m_impl->topBlockObject(), object, m_impl->m_recheck, false) ||
            (net && net->isGlobal()))
            return false;
    }
    return true;
}

CNOLDsgnObj::enumEditState CNOLGView::analyzeObjectState(const CNOLDsgnObj* object) {
    enumHeadType type = HEAD_NONE;
    getTypeHead(object->getUID(), type);
    int state = m_impl->adjustEditState(type, object->getStateEdit(), object->getUID());
    if (m_impl->m_instanceContents.count(object->getUID()) > 0)
        state = CNOLDsgnObj::EDIT_CREATED;
    else if (state == CNOLDsgnObj::EDIT_NONE && m_impl->m_pairContents.count(object->getUID()) > 0)
        state = CNOLDsgnObj::EDIT_MODIFIED;
    if (state != CNOLDsgnObj::EDIT_DELETED && !m_impl->isUnderTop(object, false))
        state = CNOLDsgnObj::EDIT_DELETED;
    const auto* net = CNOLDsgnNet::isType.cast(object);
    if (net && net->isGlobal())
        state = CNOLDsgnObj::EDIT_DELETED;
    return static_cast<CNOLDsgnObj::enumEditState>(state);
}

CNOLViewItem* CNOLGView::createItem(const CNOLDsgnObj* object) {
    m_impl->evictCellsOf(object, m_impl->m_lastHeadType);
    return m_impl->createHead(object, m_impl->m_lastHeadType);
}

void CNOLGView::modifyItem(const CNOLDsgnObj* object) {
    const int type = m_impl->m_lastHeadType;
    m_impl->evictCellsOf(object, type);
    for (const auto& [id, head] : m_impl->headsCopy(object->getUID())) {
        head->clearValues();
        m_impl->setHeadProperties(head, object);
        object->acceptVoyager(&m_impl->m_coupled);
        m_impl->updateMapOfHeads(head, UPDATE_MODIFY, type);
    }
}

void CNOLGView::deleteItem(const CNOLDsgnObj* object) {
    m_impl->evictCellsOf(object, m_impl->m_lastHeadType);
    m_impl->releaseAndDelete(object, m_impl->m_lastHeadType);
}

void CNOLGView::updateCoupledItems(const CNOLDsgnObj* object) {
    object->acceptVoyager(&m_impl->m_coupled);
}

void CNOLGView::hideIncomingItem(CNOLViewItem* item) {
    static_cast<CNOLGViewCell*>(item)->Hide();
}

void CNOLGView::incHiddenItem() {
    CNOLViewBase::incHiddenItem();
}

void CNOLGView::decHiddenItem() {
    CNOLViewBase::decHiddenItem();
}

void CNOLGView::AfterRefresh(const UIDSet& changed, bool first) {
    m_impl->m_lastHeadType = HEAD_NONE;
    m_impl->m_sortedByValueHead = 0;
    m_impl->removeHeadsOfGoneObjects(first);
    // The heads made below (an instance's contents) never took the activity place; it is kept for later refreshes
    // until a head of this one took it.
    const int place = m_impl->m_activityPlaceGiven ? noActivityPlace : m_impl->m_activityPlace;
    m_impl->m_activityPlace = noActivityPlace;
    m_impl->m_activityPlaceGiven = false;

    bool topDeleted = false;
    bool created = first;
    for (const CNOLObjectUID& uid : changed) {
        const CNOLDsgnObj* object = m_impl->m_data->getObject(uid);
        if (!object)
            continue;
        enumHeadType type = HEAD_NONE;
        getTypeHead(uid, type);
        int state = analyzeObjectState(object);
        if (type == HEAD_NONE)
            continue;
        if (m_impl->m_instanceContents.count(uid) > 0) {
            if (!m_impl->isUnderTop(object, false))
                continue;
            created = true;
        }
        if (created)
            state = CNOLDsgnObj::EDIT_CREATED;
        // Through the virtual: a derived view decides which of its objects hang under others.
        if (state == CNOLDsgnObj::EDIT_MODIFIED || state == CNOLDsgnObj::EDIT_CREATED)
            setParent(object, created);
        else if (state == CNOLDsgnObj::EDIT_DELETED && uid == m_impl->m_topBlock)
            topDeleted = true;
    }

    CConstructHeadName* builder = getHeadNameConstructor();
    builder->setUsePath(m_impl->m_settings.isSymbolLabelPathDependent());
    for (const CNOLObjectUID& uid : changed) {
        const CNOLDsgnObj* object = m_impl->m_data->getObject(uid);
        if (!object)
            continue;
        enumHeadType type = HEAD_NONE;
        getTypeHead(uid, type);
        if (type == HEAD_NONE || !m_impl->isUnderTop(object, false))
            continue;
        if (analyzeObjectState(object) != CNOLDsgnObj::EDIT_DELETED && CNOLIsInstance(object).getResult()) {
            if (!builder->isUsePath())
                object->acceptVoyager(builder);
            m_impl->renameHeadsOfObject(object);
        }
        for (const auto& [id, head] : m_impl->headsCopy(uid))
            m_impl->updateMapOfHeads(head, UPDATE_MODIFY, type);
        object->acceptVoyager(&m_impl->m_sortBelow);
    }
    builder->setUsePath(false);
    if (topDeleted)
        m_impl->m_topBlock = nullObjectUID;
    m_impl->m_activityPlace = place;
}

bool CNOLGView::setParent(const CNOLDsgnObj* object, bool recursive) {
    return m_impl->setParent(object, recursive);
}

void CNOLGView::getParents(ObjectSet& out, const CNOLDsgnObj* object) {
    m_impl->m_parents.collect(out, object);
}

CConstructHeadName* CNOLGView::getHeadNameConstructor() {
    return m_impl->m_headName;
}

void CNOLGView::getUIDsPathForComponent(const CNOLGViewCell* head, std::vector<CNOLObjectUID>& out) const {
    out.clear();
    const CNOLGViewCell* parent = head->getParent();
    const CNOLGViewCell* pending = nullptr;
    if (CNOLDsgnBlock::isType.isUIDOfType(head->getDsgnObjUID()) && parent)
        pending = parent;
    while (parent) {
        while (parent && !CNOLDsgnBlock::isType.isUIDOfType(parent->getDsgnObjUID()))
            parent = parent->getParent();
        if (!parent)
            break;
        if (pending)
            out.push_back(pending->getDsgnObjUID());
        parent = parent->getParent();
        pending = parent;
    }
    std::reverse(out.begin(), out.end());
}

void CNOLGView::getUIDsPathForSignal(const CNOLGViewCell* head, std::vector<CNOLObjectUID>& out) const {
    const CNOLDsgnObj* object = m_impl->m_data->getObject(head->getDsgnObjUID());
    const CNOLDsgnObj* block = object ? object->getParent() : nullptr;
    const HeadMap* heads = block ? m_impl->headsOf(block->getUID()) : nullptr;
    if (heads && !heads->empty())
        getUIDsPathForComponent(heads->begin()->second, out);
}

void CNOLGView::Impl::headsOnPath(const CNOLObjectUID& uid, const std::vector<CNOLObjectUID>& path,
                                  std::vector<CNOLGViewCell*>& out) const {
    out.clear();
    const HeadMap* heads = headsOf(uid);
    if (!heads)
        return;
    std::vector<CNOLObjectUID> own;
    for (const auto& [id, head] : *heads) {
        m_view->getUIDsPathForComponent(head, own);
        if (own == path)
            out.push_back(head);
    }
}

bool CNOLGView::getComponentFromUIDsPath(CNOLGViewCell& cell, const std::vector<CNOLObjectUID>& path,
                                         const CNOLObjectUID& uid) const {
    std::vector<CNOLGViewCell*> heads;
    m_impl->headsOnPath(uid, path, heads);
    if (heads.empty())
        return false;
    cell = *heads.front();
    return true;
}

bool CNOLGView::Serialize(CNOLGViewSerializator& writer) const {
    const CNOLData* data = m_impl->m_data;
    for (const auto& [id, item] : getItems()) {
        const auto* head = static_cast<const CNOLGViewCell*>(item);
        const CNOLObjectUID uid = head->getDsgnObjUID();
        // The empty head and the filter head show no object.
        if (uid == nullObjectUID || id == m_impl->m_emptyHead || id == m_impl->m_filterHead)
            continue;
        const CNOLDsgnObj* object = data->getObject(uid);
        if (!object)
            continue;
        const bool attributes = CNOLDsgnAttrs::isType(object);
        const bool globalNets = CNOLDsgnNets::isType(object);
        const bool pair = CNOLDsgnDiffPair::isType(object);
        Quarry::Index index;
        if (!attributes && !globalNets && !pair) {
            // Nothing else names an object without a record in a stored layout.
            const CNOLIsSourceObject source(object);
            if (!source)
                continue;
            index = source.getObject()->getUIDSrc();
        }
        const auto registered = m_impl->m_headTypes.find(uid);
        const int type = registered == m_impl->m_headTypes.end() ? HEAD_NONE : registered->second;

        Quarry::ListT<Quarry::Index> indexes;
        if (type == HEAD_INSTANCE && !attributes) {
            std::vector<CNOLObjectUID> path;
            getUIDsPathForComponent(head, path);
            data->convertUIDsToIndexes(path, indexes);
        }
        if (indexes.empty())
            writer.addPathIndex(Quarry::Index());
        for (const Quarry::Index& step : indexes)
            writer.addPathIndex(step);

        if (attributes)
            writer.beginAttributeElement(object->getName(), type);
        else if (globalNets)
            writer.beginGlobalNetElement(object->getName());
        else if (pair)
            writer.beginDiffPairElement(object->getName());
        else
            writer.beginObjectElement(index);
        writer.setElement(*head);
        if (writer.Abort())
            return false;
    }
    return true;
}

CNOLGViewDeserializator& CNOLGView::getDeserializator() {
    m_impl->m_reader.restart();
    return m_impl->m_reader;
}

void CNOLGView::Impl::CNOLGViewImplDeserializator::addPathIndex(const Quarry::Index& index) {
    if (index.IsEmpty())
        return;
    m_current = nullObjectUID;
    m_path.Add(index);
}

void CNOLGView::Impl::CNOLGViewImplDeserializator::beginObjectElement(const Quarry::Index& index) {
    m_current = m_impl->m_data->getObjectBySourceUID(index);
}

void CNOLGView::Impl::CNOLGViewImplDeserializator::beginAttributeElement(const std::string& name, int headType) {
    beginNamed(headType, CNOLDsgnAttrs::isType, name);
}

void CNOLGView::Impl::CNOLGViewImplDeserializator::beginGlobalNetElement(const std::string& name) {
    beginNamed(HEAD_SIGNAL, CNOLDsgnNets::isType, name);
}

void CNOLGView::Impl::CNOLGViewImplDeserializator::beginDiffPairElement(const std::string& name) {
    beginNamed(HEAD_SIGNAL, CNOLDsgnDiffPair::isType, name);
}

void CNOLGView::Impl::CNOLGViewImplDeserializator::beginNamed(int headType, const CNOLObjectType& kind,
                                                              const std::string& name) {
    m_current = nullObjectUID;
    if (headType != HEAD_SIGNAL && headType != HEAD_INSTANCE)
        return;
    for (const CNOLGViewCell* head : m_impl->allOf(headType).list())
        if (head->getDsgnObjUID().getType() == kind && head->getPureName() == name) {
            m_current = head->getDsgnObjUID();
            return;
        }
}

// The path and the object are dropped whether a head was found or not: a stored head whose object is gone would
// otherwise leave its path in front of the next one's.
void CNOLGView::Impl::CNOLGViewImplDeserializator::applyElement(const SNOLGViewElement& element) {
    const CNOLObjectUID uid = m_current;
    std::vector<CNOLObjectUID> path;
    m_impl->m_data->convertIndexesToUIDs(m_path, path);
    m_current = nullObjectUID;
    m_path.RemoveAll();
    if (uid == nullObjectUID || !m_impl->m_data->getObject(uid))
        return;
    std::vector<CNOLGViewCell*> heads;
    m_impl->headsOnPath(uid, path, heads);
    std::size_t& taken = m_taken[{uid, path}];
    if (taken >= heads.size())
        return;
    CNOLGViewCell* head = heads[taken++];
    if (element.hidden)
        head->Hide();
    if (element.expanded)
        head->Expand(false);
    if (head->getOrder() != element.order) {
        head->setOrder(element.order);
        // The lists are in the order the last sort left; the next one has to sort them all again.
        m_impl->m_sortAll = true;
    }
    head->setExpandChildType(element.expandChildType);
    SNOLGGraphCell graph;
    head->getGraphAttr(graph);
    graph.m_width = element.width;
    graph.m_height = element.height;
    head->setGraphAttr(graph);
}

bool CNOLGView::validVisibilityInstance(const CNOLGViewCell* head) const {
    auto* cell = const_cast<CNOLGViewCell*>(head);
    cell->Restore();
    if (!CNOLDsgnAttrs::isType.isUIDOfType(head->getDsgnObjUID()) || head->getID() == m_impl->m_emptyHead)
        return true;
    if (!head->isVisible())
        return false;
    if (hasVisibleConnection(head))
        return true;
    cell->Abandon();
    return false;
}

bool CNOLGView::validVisibilitySignal(const CNOLGViewCell* head) const {
    auto* cell = const_cast<CNOLGViewCell*>(head);
    cell->Restore();
    if (head->getDsgnObjUID() == nullObjectUID || head->getID() == m_impl->m_emptyHead)
        return true;
    if (!head->isVisible())
        return false;
    const bool group = CNOLDsgnGroup::isType.isUIDOfType(head->getDsgnObjUID());
    if (head->isExpanded() || group) {
        const int shown = head->getExpandChildType();
        if (group)
            cell->setExpandChildType(shown | CNOLGViewCell::EXPAND_CHILDREN);
        bool any = false;
        for (unsigned i = 0; i < head->getNumChilds(); ++i)
            any = validVisibilitySignal(head->getChild(i)) || any;
        cell->setExpandChildType(shown);
        if (any)
            return true;
        if (group) {
            cell->Abandon();
            return false;
        }
    }
    if (CNOLDsgnAttrs::isType.isUIDOfType(head->getDsgnObjUID())) {
        if (hasVisibleConnection(head))
            return true;
        cell->Abandon();
        return false;
    }
    const CNOLDsgnObj* object = m_impl->m_data->getObject(head->getDsgnObjUID());
    const CNOLDsgnObj* parent = object ? object->getParent() : nullptr;
    const HeadMap* parentHeads = parent ? m_impl->headsOf(parent->getUID()) : nullptr;
    if (!parentHeads)
        return true;
    for (const auto& [id, parentHead] : *parentHeads) {
        bool open = true;
        for (const CNOLGViewCell* up = parentHead->getParent(); up && open; up = up->getParent())
            open = up->isVisible() && up->isExpanded();
        if (open)
            return true;
    }
    cell->Abandon();
    return false;
}

} // namespace NOL::NOLVIEWS

namespace NOL::NOLVIEWS {

// For the cell operations (NOLGViewCells.cpp).
CNOLGViewCellCache& CNOLGView::getCellCache() const {
    return m_impl->m_caches;
}

const CNOLGViewSettings& CNOLGView::getCellSettings() const {
    return m_impl->m_settings;
}

// For the head operations (NOLGViewVisibility.cpp, NOLGViewSort.cpp).
CNOLGView::HeadList& CNOLGView::getTopHeads(enumHeadType type) const {
    // Handed out to be reordered.
    m_impl->m_view->touchLayout();
    return m_impl->topOf(type).list();
}

const CNOLGView::HeadList& CNOLGView::getAllHeads(enumHeadType type) const {
    return m_impl->allOf(type).list();
}

CNOLGView::FilterMap& CNOLGView::getHeadFilters() const {
    return m_impl->m_headFilters;
}

int& CNOLGView::filterHeadField() const {
    return m_impl->m_filterHead;
}

bool& CNOLGView::filtersOnField() const {
    return m_impl->m_filtersOn;
}

int& CNOLGView::sortedByValueField() const {
    return m_impl->m_sortedByValueHead;
}

void CNOLGView::dropFilterHead() {
    m_impl->removeFilterHead();
}

CNOLGViewCell* CNOLGView::findHead(int id) const {
    return m_impl->findHead(id);
}

} // namespace NOL::NOLVIEWS

#pragma once

#include "model/NOLObjectUID.h"
#include "platform/quarry/QuarryValues.h"

#include <functional>
#include <set>
#include <vector>

namespace NOL::NOLDATALAYER {

class CNOLData;
class CNOLDsgnObj;
class CNOLDsgnBlock;
class CNOLDsgnSymbol;

// Upkeep of the in-memory design when whole parts of it go away or change hands. The removals mark what they take
// out deleted; it leaves the registry at the next refresh.

// Takes a block with everything on it out of the model: definitions and instances that use it let go of it, groups
// parented to it lose their parent, its instances go (removeInstanceFromModel), its attributes and everything else
// connected to it are detached and erased (attributes collections are only detached), then the block itself.
void removeBlockFromModel(CNOLData* data, CNOLDsgnBlock* block);
// Takes one instance out: the blocks of its definition drop it, its pins lose their attributes, connections and
// parent (they stay registered), its attributes are erased, then the instance.
void removeInstanceFromModel(CNOLData* data, CNOLDsgnSymbol* instance);
// Takes objects marked deleted, about to be freed, out of every live object that still holds them: each holder the
// provider's index of connections names (the design, a parent, an instance for its pins), the design's top blocks
// and the block instance users of what they are linked with; the objects they hold that name them as parent lose
// that parent. Normally the removals did that already and this finds nothing; a link
// left behind would be read after the free. Letting go may mark more objects deleted (a block drops an instance's
// pins): the caller takes those out in turn. Write-through is off meanwhile. ownersOf answers the objects that
// hold a connection to an object (the provider's index of connections).
using OwnersOf = std::function<void(const CNOLObjectUID& object, std::set<CNOLObjectUID>& out)>;
void releaseLinksOfDeleted(CNOLData* data, const std::vector<CNOLDsgnObj*>& deleted, const OwnersOf& ownersOf);
// Marks locked by another client every object whose record another session holds, and forgets every other such
// mark. Throws CNOLLoadException 3 or 346 when the database cannot tell.
void refreshLocks(CNOLData* data);
// Views ignore instances of special, global-signal, port and annotation component types.
void setIgnoredByCompType(CNOLDsgnObj* object, const Quarry::BitContainerT<Quarry::ECompType>& types);

} // namespace NOL::NOLDATALAYER

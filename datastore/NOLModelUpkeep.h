#pragma once

#include "platform/quarry/QuarryValues.h"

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
// Marks locked by another client every object whose record another session holds, and forgets every other such
// mark. Throws CNOLLoadException 3 or 346 when the database cannot tell.
void refreshLocks(CNOLData* data);
// Views ignore instances of special, global-signal, port and annotation component types.
void setIgnoredByCompType(CNOLDsgnObj* object, const Quarry::BitContainerT<Quarry::ECompType>& types);

} // namespace NOL::NOLDATALAYER

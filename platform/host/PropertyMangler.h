#pragma once

// The stored form of a property name: the plain name together with the property's type, so that properties of
// one name and different types (a user property "DIFF_PAIR" and the flow's own "DIFF_PAIR") never meet in the
// database.
//
// Stored form: a plain name of type 0 is stored as it is; any other type, and a type-0 name that itself begins with
// the marker "~", is stored as "~" + the type in decimal + "~" + the name ("~5~DIFF_PAIR", "~0~~x"). So every
// (name, type) pair has its own stored form and Unmangle gives back exactly what Mangle was given. A stored name
// that was never mangled (no marker, or a marker not followed by a decimal type and a second marker) reads as a
// plain name of type 0.

#include "platform/host/HostExport.h"

#include <string>

namespace SkR::Utils {

class NOL_HOST_API CPropertyMangler {
public:
    static void Mangle(const std::string& name, int type, std::string& stored);
    // The plain name into `name`; returns the type.
    static int Unmangle(const std::string& stored, std::string& name);
};

} // namespace SkR::Utils

#pragma once

// The check every reader of our small XML files (the layouts file, project descriptions and part lists, the
// settings file, the configuration file) makes on a file's bytes before it hands them to libxml2.
//
// libxml2 compares each attribute of an element with every earlier one and appends it at the end of the element's
// list, so the time of one start tag grows with the square of its attributes: 100,000 attributes take many seconds,
// 400,000 most of an hour, well within every file's size limit. None of our files has an element of more than a few
// attributes, so each reader gives a bound that fits its own elements and a start tag past it is refused before
// parsing. A document type is refused too (its attribute defaults and entities would add attributes the count does
// not see), and so is an encoding that would hide the markup from the count: EBCDIC, or a declared encoding that is
// not a superset of ASCII (UTF-7 writes "<" as "+ADw-"). A NUL character is refused wherever it stands: the parser
// takes one after the root element for the end of the text and accepts the file.
//
// The walk is one pass over the bytes: comments, processing instructions and character data sections are passed
// over, and in a tag each '=' outside a quoted value begins an attribute's value. A UTF-16 or UCS-4 text (as the
// parser detects it from its first bytes) is walked by its characters.

#include "platform/host/HostExport.h"

#include <string>

namespace NProjectTools {

// Why a text is not handed to the parser; no problem when it may be.
struct SXmlRefusal {
    long line = 0; // where the problem stands; 0 for the text as a whole
    std::string problem;

    explicit operator bool() const { return !problem.empty(); }
};

// The text's refusal for a reader whose elements hold at most `maxAttributes` attributes.
NOL_HOST_API SXmlRefusal precheckXml(const std::string& text, int maxAttributes);

} // namespace NProjectTools

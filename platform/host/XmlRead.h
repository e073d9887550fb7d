#pragma once

// Reading the host's small XML files (project descriptions, the configuration file) by one set of rules: the markup
// check before parsing, no network, no messages on the console, the parser's first error with its line. Private to the
// host library.

#include <libxml/tree.h>

#include <memory>
#include <string>

namespace NProjectTools::detail {

struct XmlDocumentFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocument = std::unique_ptr<xmlDoc, XmlDocumentFree>;

struct XmlTextFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
// A text the parser made for the caller (xmlNodeGetContent ...).
using XmlText = std::unique_ptr<xmlChar, XmlTextFree>;

// The document tree of the file (a UTF-8 path); null with "<path>: <problem>" or "<path>:<line>: <problem>" in
// `error` when it cannot be read, fails the markup check (XmlPrecheck.h) for elements of at most `maxAttributes`
// attributes, or is not well-formed XML. `kind` names the file in the refusal of one too large ("a configuration
// file").
XmlDocument readXmlFile(const std::string& path, int maxAttributes, std::string& error, const char* kind);

} // namespace NProjectTools::detail

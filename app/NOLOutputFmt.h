#pragma once

#include "platform/quarry/QuarryValues.h"

#include <cstdint>
#include <string>
#include <utility>

namespace NOL::NOLOUTPUT {

// A location path as the formatter reads it: the hierarchy path from a top block down, then the objects.
using CNOLLocationPath = std::pair<Quarry::ListT<Quarry::Index>, Quarry::ListT<Quarry::Index>>;

// Builds the tagged text of one output-pane message: the text, then fields "<!#!>" "<tag>value</tag>". The host reads
// the fields to colour the line and cross-probe the named objects. The kind's decoration runs last, so a severity
// field always comes after every other field.
class CNOLOutputFmt {
public:
    virtual ~CNOLOutputFmt() = default;

    std::string format(const std::string& message);
    std::string formatWithObject(const std::string& message, const Quarry::Index& index);
    std::string formatWithPath(const std::string& message, const CNOLLocationPath& path);

    // The field vocabulary of the host pane.
    static constexpr const char* separator = "<!#!>";
    static std::string field(const std::string& tag, const std::string& value);
    static std::string field(const std::string& tag, int value);
    static std::string severityField(int severity);
    static std::string objIndexField(const Quarry::Index& index);
    static std::string hierPathField(const Quarry::ListT<Quarry::Index>& path);
    static std::string sizeField(int size);
    static std::string helpIdField(int helpId);
    static std::string msgCodeField(int code);
    static std::string colorField(int red, int green, int blue);
    static std::string clearField();
    static std::string scrollField();
    // "0x" and the upper-case hexadecimal digits of the index's 64-bit value, without leading zeros ("0x" for 0).
    static std::string hexForm(const Quarry::Index& index);

protected:
    virtual void decorate() {}
    void decorateError();
    void decorateWarning();

    std::string m_text;
};

class CNOLOutputFmtMessage : public CNOLOutputFmt {};

class CNOLOutputFmtWarning : public CNOLOutputFmt {
protected:
    void decorate() override { decorateWarning(); }
};

class CNOLOutputFmtError : public CNOLOutputFmt {
protected:
    void decorate() override { decorateError(); }
};

} // namespace NOL::NOLOUTPUT

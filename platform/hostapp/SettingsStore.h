#pragma once

// The host's settings: key name -> list of strings, kept in a settings file in a folder its owner gives. A key the
// store does not hold answers an empty list, as a host does. Every change is written at once; a write that fails is
// an error and leaves both the file and the store as they were.
//
// The file, UTF-8:
//
//   <settings>
//     <key name="NOL_AUTOFIT"><item>1</item></key>
//     <key name="ZEL_HIDDEN_PRPS"/>
//   </settings>
//
// A file that cannot be read (not XML, with the parser's line and reason; another shape; a key given twice; what the
// markup check of platform/host/XmlPrecheck.h refuses) is reported and the store starts empty; the unreadable file is
// kept beside when the first change replaces it, as "<file>.unreadable" or, when an earlier one holds that name, as
// "<file>.unreadable.2", ".3" and on, so nothing of it is lost.

#include "platform/automation/AutomationValue.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Kestrel {

class CSettingsStore {
public:
    static constexpr const char* fileName = "KestrelSettings.xml";

    // Reads the folder's settings file; a missing file is an empty store, an unreadable one is reported in
    // loadProblem.
    explicit CSettingsStore(std::string folder);

    // The file's path (UTF-8).
    const std::string& path() const { return m_path; }
    // Why the file could not be read; empty when it was read or did not exist.
    const std::string& loadProblem() const { return m_loadProblem; }

    std::vector<std::string> get(const std::string& key) const;
    // Replaces the key's list and writes the file. Refuses a key or item the file cannot hold (natively, text
    // that is not UTF-8; control characters other than tab, line feed and carriage return; over 10,000,000 bytes,
    // which the parser does not read back), a file that would grow past 16 MB, and a failed write.
    Automation::Status set(const std::string& key, const std::vector<std::string>& items);

private:
    using Values = std::map<std::string, std::vector<std::string>>;

    Automation::Status write(const Values& values);

    std::string m_path;
    std::string m_loadProblem;
    bool m_keepUnreadable = false;
    mutable std::mutex m_mutex;
    Values m_values; // the host's text, as get answers it
};

} // namespace Kestrel

#pragma once

// A property source that writes its name into a shared log whenever it is asked or told anything, and answers or
// consumes only what a test tells it to.

#include "platform/ngrid/core/Controller.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace NGridTest {

using TLog = std::vector<std::string>;

class CRecorder : public NGrid::IPropertySource {
public:
    CRecorder(std::string name, TLog& log) : m_name(std::move(name)), m_log(&log) {}

    // Answers of get by code; codes to consume on set; codes it does not provide (it provides every other).
    std::map<int, NGrid::TVariant> answers;
    std::set<int> consumes;
    std::set<int> ignores;
    // Runs inside a set of the code, before the set is logged.
    std::map<int, std::function<void(NGrid::KController&, const NGrid::TVariant&)>> onSet;

    bool getProperty(NGrid::KController&, int code, const NGrid::TVariant&, NGrid::TVariant& result) override {
        m_log->push_back(m_name);
        const auto it = answers.find(code);
        if (it == answers.end())
            return false;
        result = it->second;
        return true;
    }
    bool setProperty(NGrid::KController& engine, int code, const NGrid::TVariant&,
                     const NGrid::TVariant& value) override {
        m_log->push_back(m_name);
        if (const auto it = onSet.find(code); it != onSet.end())
            it->second(engine, value);
        return consumes.count(code) != 0;
    }
    bool provides(NGrid::KController&, int code) override { return ignores.count(code) == 0; }

    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    TLog* m_log;
};

} // namespace NGridTest

#pragma once

// Small undoable functions for driving the history: each writes one line to a log when it runs ("do a",
// "undo a", "redo a"), and can be told to fail, to throw or to be no longer valid.

#include "history/NOLFunction.h"
#include "history/NOLFunctionVoyager.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace historytest {

using NOL::NOLHISTORY::CNOLFunction;
using NOL::NOLHISTORY::CNOLFunctionCreator;
using NOL::NOLHISTORY::CNOLFunctionVoyager;

using Log = std::vector<std::string>;

inline std::string joined(const Log& log) {
    std::string text;
    for (const std::string& line : log) {
        text += text.empty() ? line : ", " + line;
    }
    return text;
}

// How one function behaves when it is checked and run.
enum class Outcome {
    Succeed,     // valid; runs, logs, sends its after-notice and answers true
    Fail,        // valid; sends its before-notice, then answers false without changing anything
    Throw,       // valid; sends its before-notice, then throws
    Invalid,     // no longer valid
    ThrowOnValid // throws when asked whether it is valid
};

class ToyFunc;

// The visit slot of the toy functions: the real slots belong to the engine's own function classes.
class ToyVoyager {
public:
    virtual void visitToy(ToyFunc& function) = 0;

protected:
    ~ToyVoyager() = default;
};

class ToyFunc : public CNOLFunction {
public:
    ToyFunc(Log* log, std::string verb, std::string label, Outcome outcome = Outcome::Succeed)
        : log(log), verb(std::move(verb)), label(std::move(label)), outcome(outcome) {
        setName("Toy");
    }
    ToyFunc(const ToyFunc&) = default;
    ~ToyFunc() override {
        if (gone) {
            gone->push_back(verb + " " + label);
        }
    }

    void acceptVoyager(CNOLFunctionVoyager* voyager) override {
        if (auto* toy = dynamic_cast<ToyVoyager*>(voyager)) {
            toy->visitToy(*this);
        }
    }

    bool isValid() override {
        if (outcome == Outcome::ThrowOnValid) {
            throw std::runtime_error("validity of " + label);
        }
        return outcome != Outcome::Invalid;
    }

    bool execute() override {
        // A function run again without its flags reset would show here.
        if (isExecuted()) {
            log->push_back("stale " + verb + " " + label);
        }
        notifyBefore();
        if (outcome == Outcome::Throw) {
            throw std::runtime_error(verb + " " + label);
        }
        if (outcome == Outcome::Fail) {
            return false;
        }
        if (onRun) {
            onRun();
        }
        log->push_back(verb + " " + label);
        notifyAfter();
        return true;
    }

    using CNOLFunction::setDoNotRecord;

    Log* log;
    std::string verb;
    std::string label;
    Outcome outcome;
    std::function<void()> onRun;
    // What the toy creators build for this function: its inverse and its replay (none when empty).
    std::optional<Outcome> undoOutcome = Outcome::Succeed;
    std::optional<Outcome> redoOutcome = Outcome::Succeed;
    std::function<void()> undoOnRun;
    // Where the function and those made from it write "verb label" when they are destroyed (nowhere when null).
    Log* gone = nullptr;
};

class ToyUndoCreator : public CNOLFunctionCreator, public ToyVoyager {
public:
    void visitToy(ToyFunc& function) override {
        if (!function.undoOutcome) {
            setFunction(nullptr);
            return;
        }
        auto inverse = std::make_unique<ToyFunc>(function.log, "undo", function.label, *function.undoOutcome);
        inverse->onRun = function.undoOnRun;
        inverse->gone = function.gone;
        setFunction(std::move(inverse));
    }
};

class ToyRedoCreator : public CNOLFunctionCreator, public ToyVoyager {
public:
    void visitToy(ToyFunc& function) override {
        if (!function.redoOutcome) {
            setFunction(nullptr);
            return;
        }
        auto replay = std::make_unique<ToyFunc>(function);
        replay->verb = "redo";
        replay->outcome = *function.redoOutcome;
        replay->onRun = nullptr;
        setFunction(std::move(replay));
    }
};

} // namespace historytest

/*
 * Probe builds its dispatch table in its constructor by chaining method and property
 * registrations. Each registration binds a name and an id to a list of parameter kinds and a
 * lambda, and the lambda receives its arguments already in those kinds. Probe's Fire method hands
 * its arguments to the owned CEventSource, which calls Ping on each advised RecordingSink. The
 * sink records the argument, may write through a reference, then runs its hook. expectAnswer
 * compares a Result against either an expected value or an expected error.
 */
#pragma once

// Test objects over the automation runtime: a probe with one member of each kind and an event source, and a sink
// that records the events it hears. Both count their destructions.

#include "platform/automation/DispatchTable.h"
#include "platform/automation/EventSource.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace NOL::TEST {

using namespace Automation;
using Kind = Value::Kind;

// The events id is the one Probe's source and the sink's supports answer to. The interface id is
// what Probe::supports accepts, and advising on it is refused.
inline const Guid kProbeEventsIid = guidOf("{0B6A7E21-5C3D-4F08-9A61-2E7D4C1B9F35}");
inline const Guid kProbeInterfaceIid = guidOf("{7E2C41D9-0A5B-4C6E-8F13-6B9D2A4E7C50}");

// Probe ids run from 1 to 11 in order. kEventPing also takes 1 because it names a member of the
// sink's table, not the probe's.
enum ProbeId : DispId {
    kEcho = 1,
    kAdd,
    kJoin,
    kBump,
    kNegate,
    kHalf,
    kName,
    kFail,
    kRefuse,
    kCount,
    kFire,
    kEventPing = 1, // the probe's one event
};

class Probe : public CDispatchObject {
public:
    explicit Probe(int* destroyed = nullptr) : m_destroyed(destroyed) {
        table()
            .method("Echo", kEcho, {Kind::Empty}, [](Args args) { return args[0]; })
            .method("Add", kAdd, {Kind::Int, Kind::Int},
                    [](Args args) { return Value(args[0].asInt() + args[1].asInt()); })
            .method("Join", kJoin, {Kind::String, Kind::String, Kind::String},
                    [](Args args) {
                        return Value(args[0].asString() + "|" + args[1].asString() + "|" + args[2].asString());
                    })
            .method("Bump", kBump, {Kind::IntRef},
                    [](Args args) {
                        *args[0].asReference() += 1;
                        return Value();
                    })
            .method("Negate", kNegate, {Kind::Bool}, [](Args args) { return Value(!args[0].asBool()); })
            .method("Half", kHalf, {Kind::Double}, [](Args args) { return Value(args[0].asDouble() / 2); })
            .property(
                "Name", kName, Kind::String, [this]() -> Result<Value> { return Value(name); },
                [this](const Value& value) {
                    // The table has already converted the value to String, so a put of 42 stores
                    // "42".
                    name = value.asString();
                    return ok();
                })
            .method("Fail", kFail, {},
                    [](Args) -> Result<Value> { throw std::runtime_error("the probe failed on purpose"); })
            .method("Refuse", kRefuse, {},
                    [](Args) -> Result<Value> {
                        // Returned rather than thrown, so the caller gets exactly this error:
                        // kInvalidArgument, blaming no argument (-1).
                        return Error{Codes::kInvalidArgument, "refused by the probe", -1};
                    })
            .property("Count", kCount, Kind::Int, [this]() -> Result<Value> { return Value(count); })
            .method("Fire", kFire, {Kind::Empty}, [this](Args args) {
                // Answers the number of sink failures the fire reported, which is 0 when every
                // sink succeeded.
                return Value(static_cast<std::int32_t>(events->fire(kEventPing, args).size()));
            });
    }
    ~Probe() override {
        if (m_destroyed)
            ++*m_destroyed;
    }

    bool supports(const Guid& iid) override { return iid == kProbeInterfaceIid; }
    // Exposes the event source so that advise with kProbeEventsIid can find it.
    std::vector<std::shared_ptr<CEventSource>> eventSources() override { return {events}; }

    std::string name = "probe";
    std::int32_t count = 7;
    std::shared_ptr<CEventSource> events = std::make_shared<CEventSource>(kProbeEventsIid);

private:
    using Args = CDispatchTable::Args;
    // Not owned. When set, the counter must outlive the probe, because the destructor increments
    // it.
    int* m_destroyed;
};

// Hears the probe's event: records each argument it is given, then runs `onPing` (which may throw).
class RecordingSink : public CDispatchObject {
public:
    explicit RecordingSink(std::string label, int* destroyed = nullptr)
        : label(std::move(label)), m_destroyed(destroyed) {
        table().method("Ping", kEventPing, {Kind::Empty}, [this](CDispatchTable::Args args) -> Result<Value> {
            heard.push_back(args[0]);
            if (args[0].kind() == Kind::IntRef)
                *args[0].asReference() = 100 + static_cast<std::int32_t>(heard.size());
            // Runs after recording, so an onPing that throws still leaves the event in `heard`.
            if (onPing)
                onPing();
            return Value();
        });
    }
    ~RecordingSink() override {
        if (m_destroyed)
            ++*m_destroyed;
    }

    bool supports(const Guid& iid) override { return iid == kProbeEventsIid; }

    std::string label;
    std::vector<Value> heard;
    std::function<void()> onPing;

private:
    int* m_destroyed;
};

// Checks a call's answer: the value when `code` is kOk, else the error's code, refused argument and some text.
inline void expectAnswer(const Result<Value>& answer, const Value& value, ResultCode code, int argument) {
    if (code == Codes::kOk) {
        // The streamed error text is evaluated only if the assertion fails, that is, when `answer`
        // holds an error.
        ASSERT_TRUE(answer) << answer.error().text;
        EXPECT_EQ(answer.value(), value);
    } else {
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().code, code) << answer.error().text;
        EXPECT_EQ(answer.error().argument, argument);
        EXPECT_FALSE(answer.error().text.empty());
    }
}

} // namespace NOL::TEST

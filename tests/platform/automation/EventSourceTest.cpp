#include "tests/platform/automation/Probe.h"

#include <gtest/gtest.h>

namespace NOL::TEST::EventSourceTest {

using namespace NOL::TEST;

namespace {

// A source with two sinks, "a" connected before "b"; each records what it hears.
class EventSourceFixture : public testing::Test {
protected:
    void SetUp() override {
        cookieA = source.advise(a).value();
        cookieB = source.advise(b).value();
    }
    std::vector<std::string> order() const { return m_order; }
    void record(const std::shared_ptr<RecordingSink>& sink) {
        auto previous = sink->onPing;
        sink->onPing = [this, raw = sink.get(), previous] {
            m_order.push_back(raw->label);
            if (previous)
                previous();
        };
    }

    CEventSource source{kProbeEventsIid};
    std::shared_ptr<RecordingSink> a = std::make_shared<RecordingSink>("a");
    std::shared_ptr<RecordingSink> b = std::make_shared<RecordingSink>("b");
    Cookie cookieA = 0;
    Cookie cookieB = 0;

private:
    std::vector<std::string> m_order;
};

} // namespace

TEST_F(EventSourceFixture, SinksHearEventsInAdviseOrderUntilUnadvised) {
    record(a);
    record(b);
    EXPECT_NE(cookieA, cookieB);
    EXPECT_TRUE(source.fire(kEventPing, std::vector<Value>{"one"}).empty());
    EXPECT_EQ(order(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(b->heard, std::vector<Value>{"one"});

    ASSERT_TRUE(source.unadvise(cookieA));
    source.fire(kEventPing, std::vector<Value>{"two"});
    EXPECT_EQ(a->heard.size(), 1u);
    EXPECT_EQ(b->heard, (std::vector<Value>{"one", "two"}));
}

TEST_F(EventSourceFixture, WrongCookiesAreRefused) {
    for (const Cookie wrong : {Cookie{0}, cookieB + 1, Cookie{999}}) {
        SCOPED_TRACE(wrong);
        EXPECT_EQ(source.unadvise(wrong).error().code, Codes::kNoConnection);
    }
    ASSERT_TRUE(source.unadvise(cookieA));
    EXPECT_EQ(source.unadvise(cookieA).error().code, Codes::kNoConnection);
    // A new sink never gets an old cookie back, so the stale one stays refused.
    const Cookie cookieC = source.advise(std::make_shared<RecordingSink>("c")).value();
    EXPECT_NE(cookieC, cookieA);
    EXPECT_FALSE(source.unadvise(cookieA));
    EXPECT_EQ(source.advise(nullptr).error().code, Codes::kInvalidArgument);
    EXPECT_EQ(source.connections().size(), 2u);
}

TEST_F(EventSourceFixture, SinkUnadvisingItselfDuringAFireLetsTheOthersHearIt) {
    a->onPing = [this] { ASSERT_TRUE(source.unadvise(cookieA)); };
    source.fire(kEventPing, std::vector<Value>{1});
    source.fire(kEventPing, std::vector<Value>{2});
    EXPECT_EQ(a->heard, std::vector<Value>{1});
    EXPECT_EQ(b->heard, (std::vector<Value>{1, 2}));
}

TEST_F(EventSourceFixture, SinkUnadvisingAnotherDuringAFireIsSafe) {
    int destroyed = 0;
    auto c = std::make_shared<RecordingSink>("c", &destroyed);
    const Cookie cookieC = source.advise(c).value();
    // "b" drops "c", whose last holder outside the source is gone: it must live until the fire is over and then
    // hear nothing, while "a" before it and "b" itself hear every event.
    c.reset();
    b->onPing = [this, cookieC] { source.unadvise(cookieC); };
    source.fire(kEventPing, std::vector<Value>{1});
    EXPECT_EQ(destroyed, 1);
    source.fire(kEventPing, std::vector<Value>{2});
    EXPECT_EQ(a->heard, (std::vector<Value>{1, 2}));
    EXPECT_EQ(b->heard, (std::vector<Value>{1, 2}));

    // An earlier sink dropping a later one: the later one misses the event it has not reached yet.
    a->onPing = [this] { source.unadvise(cookieB); };
    source.fire(kEventPing, std::vector<Value>{3});
    EXPECT_EQ(b->heard, (std::vector<Value>{1, 2}));
}

TEST_F(EventSourceFixture, SinkAdvisedDuringAFireHearsOnlyLaterEvents) {
    auto late = std::make_shared<RecordingSink>("late");
    a->onPing = [this, late] {
        if (source.connections().size() == 2)
            source.advise(late);
    };
    source.fire(kEventPing, std::vector<Value>{1});
    EXPECT_TRUE(late->heard.empty());
    source.fire(kEventPing, std::vector<Value>{2});
    EXPECT_EQ(late->heard, std::vector<Value>{2});
}

TEST_F(EventSourceFixture, ThrowingOrFailingSinkDoesNotStopTheOthers) {
    a->onPing = [] { throw std::runtime_error("sink a is broken"); };
    const std::vector<Error> failures = source.fire(kEventPing, std::vector<Value>{1});
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].text, "sink a is broken");
    EXPECT_EQ(b->heard, std::vector<Value>{1});

    // An event the sink does not know fails for that sink only.
    const std::vector<Error> unknown = source.fire(77);
    ASSERT_EQ(unknown.size(), 2u);
    EXPECT_EQ(unknown[1].code, Codes::kMemberNotFound);
}

TEST_F(EventSourceFixture, SinksWriteTheFiredReferenceWord) {
    std::int32_t status = 0;
    source.fire(kEventPing, std::vector<Value>{Value::reference(&status)});
    EXPECT_EQ(status, 101); // "b" wrote last, after "a"
    EXPECT_EQ(a->heard.size(), 1u);
}

TEST(EventSourceOnObject, AdviseFindsTheSourceByInterfaceId) {
    auto probe = std::make_shared<Probe>();
    auto sink = std::make_shared<RecordingSink>("s");
    const Result<Cookie> cookie = probe->advise(kProbeEventsIid, sink);
    ASSERT_TRUE(cookie);
    const Value args[] = {"x"};
    EXPECT_EQ(invokeByName(*probe, "fire", InvokeKind::Method, args).value(), Value(0));
    EXPECT_EQ(sink->heard, std::vector<Value>{"x"});
    EXPECT_EQ(probe->advise(kProbeInterfaceIid, sink).error().code, Codes::kNoConnection);
    EXPECT_TRUE(probe->unadvise(kProbeEventsIid, cookie.value()));
    EXPECT_FALSE(probe->unadvise(kProbeEventsIid, cookie.value()));
}

} // namespace NOL::TEST::EventSourceTest

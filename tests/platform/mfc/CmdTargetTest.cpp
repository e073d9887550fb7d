// Command-status targets, and command targets as automation objects: dispatch maps, interface maps and
// connections to event sources.

#include "platform/mfc/CmdUI.h"
#include "tests/platform/mfc/EventSinkProbe.h"

#include <gtest/gtest.h>

namespace NOL::TEST::CmdTargetTest {

using namespace NOL::TEST;
using namespace Automation;
using Call = CRecordingCmdUI::Call;

TEST(CmdUI, RecordsEveryAnswerInOrder) {
    // The recorder keeps every call as an answer of kind, number and text, in the order the calls
    // were made.
    CRecordingCmdUI ui;
    CCmdUI& target = ui;
    target.Enable();
    target.Enable(FALSE);
    target.SetCheck();
    target.SetCheck(0);
    target.SetCheck(2);
    target.SetRadio(TRUE);
    target.SetText("Close Block");
    target.SetText(nullptr);
    // Enable() and SetCheck() without arguments record 1, SetText records number 0, and a null
    // text is recorded as empty.
    const std::vector<CRecordingCmdUI::Answer> expected = {
        {Call::Enable, 1, ""},   {Call::Enable, 0, ""},   {Call::SetCheck, 1, ""},           {Call::SetCheck, 0, ""},
        {Call::SetCheck, 2, ""}, {Call::SetRadio, 1, ""}, {Call::SetText, 0, "Close Block"}, {Call::SetText, 0, ""},
    };
    EXPECT_EQ(ui.answers, expected);
}

TEST(CmdTarget, DispatchMapCallsTheHandlerOfTheDispId) {
    EventSinkProbe sink;
    const ObjectPtr face = sink.GetIDispatch();
    ASSERT_TRUE(face);
    const ObjectPtr project = std::make_shared<EventSourceProbe>();
    // The update handler takes both words by reference: item goes from 7 to 8 and status is set to
    // 1.
    std::int32_t status = 0, item = 7;

    struct Case {
        const char* what;
        DispId id;
        std::vector<Value> args;
        ResultCode code;
    };
    // The DispId picks the handler. An unknown DispId, plain words where references are wanted, or
    // an extra argument each fail with their own code before any handler runs.
    const Case cases[] = {
        {"an object argument", kChanged, {Value(project)}, Codes::kOk},
        {"by-reference words", kUpdate, {Value::reference(&item), Value::reference(&status)}, Codes::kOk},
        {"no argument", kShutdown, {}, Codes::kOk},
        {"an unknown DISPID", 77, {}, Codes::kMemberNotFound},
        {"a word where a reference is wanted", kUpdate, {Value(1), Value(2)}, Codes::kTypeMismatch},
        {"an argument too many", kShutdown, {Value(1)}, Codes::kBadParamCount},
    };
    for (const Case& c : cases) {
        const Result<Value> answer = face->invoke(c.id, InvokeKind::Method, c.args);
        // A success is mapped to kOk so every case compares a single code.
        EXPECT_EQ(answer.ok() ? Codes::kOk : answer.error().code, c.code) << c.what;
    }
    // Only the three calls that succeed reach a handler, once each.
    ASSERT_EQ(sink.changed.size(), 1u);
    EXPECT_EQ(sink.changed[0], project);
    EXPECT_EQ(item, 8);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(sink.updates, 1);
    EXPECT_EQ(sink.shutdowns, 1);
    // Name lookup on the dispatch face ignores case.
    EXPECT_EQ(face->idOfName("shutdown").value(), kShutdown);
}

TEST(CmdTarget, InterfaceMapAnswersTheEventInterfaceAndIDispatchOnly) {
    EventSinkProbe sink;
    CCmdTarget plain;
    const Guid other = guidOf("{8EA46587-E195-4513-BBB2-1673926F1517}");
    const struct {
        const CCmdTarget* target;
        Guid iid;
        bool answered;
    } cases[] = {
        {&sink, kSinkEventsIid, true}, {&sink, kIidIDispatch, true},   {&sink, kIidIUnknown, true},
        {&sink, other, false},         {&plain, kIidIDispatch, false}, {&plain, kSinkEventsIid, false},
    };
    for (const auto& c : cases) {
        const ObjectPtr answer = c.target->queryInterface(c.iid);
        EXPECT_EQ(answer != nullptr, c.answered) << c.iid.toString();
        if (answer) {
            // Every interface the sink answers is the same dispatch object.
            EXPECT_EQ(answer, c.target->GetIDispatch());
        }
    }
    EXPECT_TRUE(sink.GetIDispatch()->supports(kSinkEventsIid));
    EXPECT_FALSE(sink.GetIDispatch()->supports(other));
}

TEST(CmdTarget, AdviseFireUnadviseWithTheStoredCookie) {
    // Both reference modes are tried: the sink's count rises to 1 only when the connection is
    // asked to hold a reference, and it is 0 again after unadvise.
    for (const bool refCount : {true, false}) {
        EventSinkProbe sink;
        auto source = std::make_shared<EventSourceProbe>();
        Cookie cookie = 0;
        ASSERT_TRUE(AfxConnectionAdvise(source, kSinkEventsIid, &sink, refCount, &cookie));
        EXPECT_NE(cookie, 0u);
        EXPECT_EQ(sink.referenceCount(), refCount ? 1 : 0);

        // fire returns the failed deliveries, so an empty list means the sink took the event.
        EXPECT_TRUE(source->events->fire(kShutdown).empty());
        EXPECT_EQ(sink.shutdowns, 1);

        EXPECT_TRUE(AfxConnectionUnadvise(source, kSinkEventsIid, cookie));
        EXPECT_EQ(sink.referenceCount(), 0);
        source->events->fire(kShutdown);
        EXPECT_EQ(sink.shutdowns, 1);
        // A second unadvise with the same cookie fails.
        EXPECT_FALSE(AfxConnectionUnadvise(source, kSinkEventsIid, cookie)) << "the cookie is spent";
    }
}

TEST(CmdTarget, AdviseIsRefusedWithoutAMatchingInterface) {
    EventSinkProbe sink;
    CCmdTarget plain;
    auto source = std::make_shared<EventSourceProbe>();
    const Guid other = guidOf("{5C37B7BF-488C-4D33-8A41-BE7AA085B62A}");
    // The cookie starts at 99 to show that a refused advise resets it to 0.
    Cookie cookie = 99;
    EXPECT_FALSE(AfxConnectionAdvise(source, other, &sink, true, &cookie)) << "the sink does not answer it";
    EXPECT_EQ(cookie, 0u);
    EXPECT_FALSE(AfxConnectionAdvise(source, kSinkEventsIid, &plain, true, &cookie)) << "no automation";
    EXPECT_FALSE(AfxConnectionAdvise(nullptr, kSinkEventsIid, &sink, true, &cookie));
    EXPECT_EQ(sink.referenceCount(), 0);
    // No refused advise leaves a connection behind.
    EXPECT_TRUE(source->events->connections().empty());
}

TEST(CmdTarget, ASinkDestroyedWhileConnectedRefusesLateEvents) {
    auto source = std::make_shared<EventSourceProbe>();
    Cookie cookie = 0;
    {
        // The sink dies at the end of this block while still connected.
        EventSinkProbe sink;
        ASSERT_TRUE(AfxConnectionAdvise(source, kSinkEventsIid, &sink, true, &cookie));
    }
    // The late event comes back as exactly one failure with kUnexpected rather than reaching the
    // dead sink.
    const std::vector<Error> failures = source->events->fire(kShutdown);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].code, Codes::kUnexpected);
    // The cookie still unadvises the dead sink's connection.
    EXPECT_TRUE(AfxConnectionUnadvise(source, kSinkEventsIid, cookie));
}

} // namespace NOL::TEST::CmdTargetTest

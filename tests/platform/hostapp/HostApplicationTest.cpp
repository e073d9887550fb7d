// The host application's objects, driven through automation as the engine drives them: settings, output pane,
// add-ins, the project object's strings and the events.

#include "platform/hostapp/HostApplication.h"
#include "platform/hostapp/HostIds.h"
#include "platform/hostapp/StringList.h"
#include "tests/platform/host/TempDir.h"
#include "tests/platform/hostapp/SampleFiles.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace NOL::TEST::HostApplicationTest {

using namespace Automation;
using namespace Kestrel;
using NOL::TEST::hostAppSample;
using NOL::TEST::TempDir;

namespace {

// Invokes a member by name. A failure is recorded as a test failure showing the member and the
// error text, and a default Value is returned so the test can go on.
Value call(IObject& object, const char* name, InvokeKind kind, std::vector<Value> args = {}) {
    const Result<Value> answer = invokeByName(object, name, kind, args);
    EXPECT_TRUE(answer) << name << ": " << answer.error().text;
    return answer ? answer.value() : Value();
}

Value get(IObject& object, const char* name) {
    return call(object, name, InvokeKind::PropertyGet);
}

// The settings of a key as the engine reads them: the getter's list, items 1 to Count.
std::vector<std::string> readSettings(IObject& application, const std::string& key) {
    // A result that is not an object, or a null object, gives the sentinel "<no list>". That makes
    // a comparison fail visibly instead of looking like an empty list.
    const Value list = call(application, "GetSettings", InvokeKind::Method, {key});
    if (list.kind() != Value::Kind::Object || !list.asObject())
        return {"<no list>"};
    const Result<std::vector<std::string>> items = readStringList(*list.asObject());
    EXPECT_TRUE(items);
    return items ? items.value() : std::vector<std::string>{};
}

// Stores the items as the engine does: a new string list filled with Add, handed to the setter.
Result<Value> writeSettings(IObject& application, const std::string& key, const std::vector<std::string>& items) {
    // Every item goes in through the list's automation Add, as the engine does, not through a C++
    // call.
    const auto list = std::make_shared<CStringList>();
    for (const std::string& item : items)
        call(*list, "Add", InvokeKind::Method, {item});
    // The raw Result is returned, not checked, so the refusal tests can look at the error code and
    // text.
    return invokeByName(application, "SetSettings", InvokeKind::Method, std::vector<Value>{key, ObjectPtr(list)});
}

// The add-in of exactly this name, found as the engine finds it: items 1 to Count, names compared as they are.
ObjectPtr addinNamed(IObject& application, const std::string& name) {
    // The collection counts from 1. A missing name gives null, which the tests use to check exact
    // matching.
    const ObjectPtr addins = get(application, "Addins").asObject();
    const std::int32_t count = get(*addins, "Count").asInt();
    for (std::int32_t index = 1; index <= count; ++index) {
        const ObjectPtr addin = call(*addins, "Item", InvokeKind::Method, {index}).asObject();
        if (get(*addin, "Name").asString() == name)
            return addin;
    }
    return nullptr;
}

// An event sink that writes what it hears into a log shared with other sinks.
struct SHeard {
    // The number of the sink that heard the event, so the log shows the order in which sinks were
    // called.
    int sink;
    DispId id;
    std::vector<Value> args;
};

// Answers no member names, logs every invoke it receives, and claims only the interface id it was
// built with.
class RecordingSink : public IObject {
public:
    RecordingSink(int number, Guid iid, std::vector<SHeard>* log) : m_number(number), m_iid(iid), m_log(log) {}
    Result<DispId> idOfName(std::string_view) override { return Error::of(Codes::kUnknownName); }
    // Each call is logged before onEvent runs, so the log order matches the firing order even when
    // the handler writes back into the arguments.
    Result<Value> invoke(DispId id, InvokeKind, std::span<const Value> args) override {
        m_log->push_back({m_number, id, {args.begin(), args.end()}});
        if (onEvent)
            onEvent(id, args);
        return Value();
    }
    bool supports(const Guid& iid) override { return iid == m_iid; }

    std::function<void(DispId, std::span<const Value>)> onEvent;

private:
    int m_number;
    Guid m_iid;
    std::vector<SHeard>* m_log;
};

// Members are set up in the order they are declared: the folder first, then the host on its path,
// then the application taken from it. They are torn down in reverse, so the folder outlives the
// host.
class HostApplicationTest : public testing::Test {
protected:
    TempDir folder;
    std::shared_ptr<CHostObject> host = std::make_shared<CHostObject>(folder.path().string());
    // The application as the engine gets it: the host object's Application.
    ObjectPtr application = get(*host, "Application").asObject();
};

} // namespace

// The first test checks that the host and application objects answer their interfaces, and that
// every slot in the member table resolves by name.
TEST_F(HostApplicationTest, HostObjectAnswersTheHostInterfaceAndGivesTheApplication) {
    EXPECT_TRUE(host->supports(Ids::kHostInterface));
    ASSERT_TRUE(application);
    // The application got through automation must be the very object the host hands out directly.
    EXPECT_EQ(application, host->applicationObject());
    EXPECT_TRUE(application->supports(Ids::kApplication));
    // Every member a caller knows by slot is there under the table's name and id.
    for (const SSlotMember& member : slotMembers()) {
        SCOPED_TRACE(member.name);
        if (*member.iid == Ids::kApplication) {
            EXPECT_EQ(application->idOfName(member.name).value(), member.id);
        } else {
            ASSERT_EQ(*member.iid, Ids::kProject);
            CProjectObject project(std::make_shared<NProjectTools::CProjectDescription>());
            EXPECT_EQ(project.idOfName(member.name).value(), member.id);
        }
        EXPECT_EQ(memberAtSlot(*member.iid, member.slot), &member);
    }
    // Project slot 11 has no member, and asking for it gives null.
    EXPECT_EQ(memberAtSlot(Ids::kProject, 11), nullptr);
}

TEST_F(HostApplicationTest, SettingsKeepListsOfStringsInTheFolder) {
    struct Case {
        const char* what;
        std::string key;
        std::vector<std::string> items;
    };
    // The last case writes NOL_AUTOFIT again, so its new value must replace the old one. The
    // middle cases check that empty lists, empty strings, markup, whitespace and line breaks come
    // back unchanged.
    const std::vector<Case> cases = {
        {"one item", "NOL_AUTOFIT", {"1"}},
        {"several items in order", "ZELBLOCK", {"0x0060c0", "0x000000"}},
        {"an empty list", "ZEL_HIDDEN_PRPS", {}},
        {"empty strings kept", "EMPTIES", {"", "a", ""}},
        {"markup and spaces kept", "TEXTS", {"a<b&c>\"d'", "  spaced  ", "line\r\nbreak\ttab"}},
        {"a key set again is replaced", "NOL_AUTOFIT", {"0"}},
    };
    // Reading a key that was never set gives an empty list, not an error.
    EXPECT_TRUE(readSettings(*application, "NOT_HELD").empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeSettings(*application, c.key, c.items));
        EXPECT_EQ(readSettings(*application, c.key), c.items);
    }
    // A second host reading the same folder sees what the first wrote.
    CHostObject second(folder.path().string());
    // The second host shares only the folder, so these values must have reached the file. The
    // first case is left out because the last case overwrote the same key.
    for (const Case& c : {cases[1], cases[2], cases[3], cases[4], cases[5]}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readSettings(second.application(), c.key), c.items);
    }
    // Loading the settings written by the first host reports nothing on any output tab.
    EXPECT_TRUE(second.application().output().tabs().empty());
    EXPECT_TRUE(readSettings(second.application(), "NOT_HELD").empty());
    // Keys are compared exactly, so a lower-case spelling finds nothing.
    EXPECT_TRUE(readSettings(second.application(), "nol_autofit").empty()) << "keys are exact";
}

TEST_F(HostApplicationTest, SettingsRefusedOrNotWrittenAreErrorsAndChangeNothing) {
    ASSERT_TRUE(writeSettings(*application, "KEY", {"kept"}));
    // An item holding a control character is refused with kInvalidArgument, and the value stored
    // before stays in place.
    const Result<Value> control = writeSettings(*application, "KEY", {"bell\a"});
    ASSERT_FALSE(control);
    EXPECT_EQ(control.error().code, Codes::kInvalidArgument);
    EXPECT_EQ(readSettings(*application, "KEY"), std::vector<std::string>{"kept"});

    // A null list object in place of the string list is refused.
    const Result<Value> noList =
        invokeByName(*application, "SetSettings", InvokeKind::Method, std::vector<Value>{"KEY", ObjectPtr()});
    EXPECT_FALSE(noList);

    // A folder that does not exist: the write fails and says so.
    CHostObject homeless((folder.path() / "missing").string());
    const Result<Value> unwritten = writeSettings(homeless.application(), "KEY", {"lost"});
    ASSERT_FALSE(unwritten);
    EXPECT_NE(unwritten.error().text.find("the settings were not saved"), std::string::npos) << unwritten.error().text;
    EXPECT_TRUE(readSettings(homeless.application(), "KEY").empty());
}

// Each text is unreadable for a different reason. The texts are not XML, or have the wrong root, a
// duplicate key, an element inside an item, a key without a name, or a document type declaration.
TEST(HostSettings, UnreadableFileIsReportedStartsEmptyAndIsKept) {
    const char* texts[] = {
        "not xml",
        "<other/>",
        "<settings><key name=\"A\"><item>1</item></key><key name=\"A\"/></settings>",
        "<settings><key name=\"A\"><item>1<b/></item></key></settings>",
        "<settings><key><item>1</item></key></settings>",
        "<!DOCTYPE settings [<!ENTITY e \"x\">]><settings/>",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        TempDir folder;
        const std::string file = folder.write(CSettingsStore::fileName, text);
        CHostObject host(folder.path().string());
        CHostApplication& application = host.application();
        EXPECT_TRUE(readSettings(application, "A").empty());
        // Exactly one message goes to the host tab. It starts with the file's path and ": " and
        // says that the settings start empty.
        const std::vector<std::string> reported = application.output().messages(CHostApplication::hostTab);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].rfind(file + ": ", 0), 0u) << reported[0];
        EXPECT_NE(reported[0].find("the settings start empty"), std::string::npos) << reported[0];

        ASSERT_TRUE(writeSettings(application, "B", {"new"}));
        std::ifstream kept(file + ".unreadable", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), text);
        EXPECT_EQ(readSettings(CHostObject(folder.path().string()).application(), "B"),
                  std::vector<std::string>{"new"});
    }
}

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A second unreadable file does not take the first one's kept copy: each is kept under a name of its own.
TEST(HostSettings, EveryUnreadableFileIsKeptUnderANameOfItsOwn) {
    TempDir folder;
    const std::filesystem::path file = folder.path() / CSettingsStore::fileName;
    const char* texts[] = {"first unreadable", "second unreadable", "third unreadable"};
    // Each round puts a new unreadable text in place and loads it. The write then keeps that text
    // under the next free name: ".unreadable" first, then ".unreadable.2" and ".unreadable.3".
    for (const char* text : texts) {
        folder.write(CSettingsStore::fileName, text);
        CSettingsStore store(folder.path().string());
        EXPECT_FALSE(store.loadProblem().empty());
        ASSERT_TRUE(store.set("B", {text}));
    }
    EXPECT_EQ(fileText(file.string() + ".unreadable"), texts[0]);
    EXPECT_EQ(fileText(file.string() + ".unreadable.2"), texts[1]);
    EXPECT_EQ(fileText(file.string() + ".unreadable.3"), texts[2]);
    // The file left by the last write loads with no problem and holds only that write's value.
    const CSettingsStore store(folder.path().string());
    EXPECT_EQ(store.loadProblem(), "");
    EXPECT_EQ(store.get("B"), std::vector<std::string>{texts[2]});
}

// The parser reads back no value longer than 10,000,000 bytes, and the reader no file over 16 MB: a setting that
// would make the file unreadable (and so empty every setting at the next start) is refused, and the file still reads.
TEST(HostSettings, ASettingTheFileCannotReadBackIsRefused) {
    TempDir folder;
    CSettingsStore store(folder.path().string());
    ASSERT_TRUE(store.set("KEY", {"kept"}));
    // A string of exactly 10,000,000 bytes, the longest value the test expects the parser to read
    // back.
    const std::string limit(10000000, 'x');
    // Each case passes the parser's limit by one byte, or makes a file larger than 16 MB: two
    // items at the limit come to about 20,000,000 bytes. Each is refused with kInvalidArgument,
    // and nothing is stored under the key.
    const struct {
        const char* what;
        std::string key;
        std::vector<std::string> items;
    } refused[] = {
        {"an item past the parser's limit", "LONG", {limit + "x"}},
        {"a key name past it", limit + "x", {}},
        {"a file past 16 MB", "BIG", {limit, limit}},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        const Status status = store.set(r.key, r.items);
        ASSERT_FALSE(status);
        EXPECT_EQ(status.error().code, Codes::kInvalidArgument);
        EXPECT_TRUE(store.get(r.key).empty());
    }
    // A value exactly at the limit is accepted and reads back at full length from a fresh store.
    // The earlier refusals left the file readable, so "KEY" is still there.
    ASSERT_TRUE(store.set("EXACT", {limit}));
    const CSettingsStore again(folder.path().string());
    EXPECT_EQ(again.loadProblem(), "");
    EXPECT_EQ(again.get("KEY"), std::vector<std::string>{"kept"});
    ASSERT_EQ(again.get("EXACT").size(), 1u);
    EXPECT_EQ(again.get("EXACT")[0].size(), limit.size());
}

// A file that is not XML is reported as the other readers report one: the line and the parser's first reason.
TEST(HostSettings, AFileThatIsNotXmlIsReportedWithTheLineAndTheParsersReason) {
    // Each text fails in the XML parser. The expected problem is the line the parser names and the
    // parser's own first message.
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"not xml", "line 1: Start tag expected, '<' not found"},
        {"<settings>\n<key name=\"A\">\n</settings>\n",
         "line 3: Opening and ending tag mismatch: key line 2 and settings"},
        {"<settings>\n<key name=\"A\" name=\"B\"/>\n</settings>\n", "line 2: Attribute name redefined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir folder;
        const std::string file = folder.write(CSettingsStore::fileName, c.text);
        // The whole message is fixed: the path, ": ", the line and the parser's reason, then ";
        // the settings start empty".
        EXPECT_EQ(CSettingsStore(folder.path().string()).loadProblem(),
                  file + ": " + c.problem + "; the settings start empty");
    }
}

TEST_F(HostApplicationTest, OutputKeepsMessagesInOrderPerTabAndTellsListeners) {
    std::vector<std::string> heard;
    COutputPane& pane = host->application().output();
    // The listener hears each write as it happens. After removeListener the message "three" is
    // still stored but is not heard.
    const auto listener = pane.addListener(
        [&](const std::string& tab, const std::string& message) { heard.push_back(tab + "|" + message); });
    const std::pair<std::string, std::string> writes[] = {{"Output", "first"}, {"Log", "one"}, {"Output", "second"},
                                                          {"", "no tab"},      {"Log", "two"}, {"", ""}};
    for (const auto& [tab, message] : writes)
        call(*application, "Output", InvokeKind::Method, {tab, message});
    pane.removeListener(listener);
    call(*application, "Output", InvokeKind::Method, {"Log", "three"});

    // Tabs are listed in the order they were first written. The empty tab name is a tab of its
    // own, and an empty message is kept.
    EXPECT_EQ(pane.tabs(), (std::vector<std::string>{"Output", "Log", ""}));
    EXPECT_EQ(pane.messages("Output"), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(pane.messages("Log"), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(pane.messages(""), (std::vector<std::string>{"no tab", ""}));
    // Tab names are matched exactly, so "output" finds nothing.
    EXPECT_TRUE(pane.messages("output").empty());
    EXPECT_EQ(heard, (std::vector<std::string>{"Output|first", "Log|one", "Output|second", "|no tab", "Log|two", "|"}));
}

TEST_F(HostApplicationTest, AddinsAreFoundByExactNameAndDoTheirPart) {
    // Near misses by case, by a trailing space, by prefix, and the empty name must all find no
    // add-in.
    for (const char* name : {"properties", "PROPERTIES", "nolnavaddin", "Sk", "", "SkCatalogix "}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(addinNamed(*application, name));
    }
    const ObjectPtr addins = get(*application, "Addins").asObject();
    // Item counts from 1: index 0 is refused, and so is index 4 with the add-ins held here.
    EXPECT_FALSE(invokeByName(*addins, "Item", InvokeKind::Method, std::vector<Value>{0}));
    EXPECT_FALSE(invokeByName(*addins, "Item", InvokeKind::Method, std::vector<Value>{4}));

    const ObjectPtr properties = addinNamed(*application, "Properties");
    ASSERT_TRUE(properties);
    EXPECT_EQ(get(*properties, "Visible"), Value(false));
    // A Visible put through automation must reach the properties add-in's own state, and so must
    // the put back to false.
    call(*properties, "Visible", InvokeKind::PropertyPut, {true});
    EXPECT_EQ(get(*properties, "Visible"), Value(true));
    EXPECT_TRUE(host->application().propertiesAddin().isVisible());
    call(*properties, "Visible", InvokeKind::PropertyPut, {false});
    EXPECT_FALSE(host->application().propertiesAddin().isVisible());

    const ObjectPtr catalog = addinNamed(*application, "SkCatalogix");
    ASSERT_TRUE(catalog);
    const ObjectPtr loader = get(*catalog, "Object").asObject();
    ASSERT_TRUE(loader);
    // Member 2 of the catalogue loader accepts an integer or a numeric string, with "12" recorded
    // as 12. A non-numeric string or a missing argument is refused and not recorded.
    for (const Value& argument : {Value(0), Value(7), Value("12")}) {
        const Value args[] = {argument};
        EXPECT_TRUE(loader->invoke(2, InvokeKind::Method, args));
    }
    const Value wrong[] = {Value("x")};
    EXPECT_FALSE(loader->invoke(2, InvokeKind::Method, wrong));
    EXPECT_FALSE(loader->invoke(2, InvokeKind::Method, {}));
    EXPECT_EQ(host->application().catalog().calls(), (std::vector<std::int32_t>{0, 7, 12}));

    const ObjectPtr navigator = addinNamed(*application, "NOLNavAddin");
    ASSERT_TRUE(navigator);
    // The navigator's automation object must offer an event source for navigator events.
    EXPECT_TRUE(get(*navigator, "Object").asObject()->eventSource(Ids::kNavigatorEvents));
}

TEST_F(HostApplicationTest, ProjectObjectGivesItsFiveStringsInOrder) {
    struct Case {
        const char* file;
        std::array<std::string, 5> strings;
    };
    // The named project gives its own name. The unnamed project gives the stem of its file name.
    // Strings 1 and 3 are filled in per case with the sample's path.
    const Case cases[] = {
        {"named_project.xml", {"Main Board", "", "TOP_DESIGN", "", "release_3"}},
        {"unnamed_project.xml", {"unnamed_project", "", "CPU", "", "main"}},
    };
    // Each case is taken by value, so its strings can be filled in with the sample path.
    for (Case c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = hostAppSample(c.file);
        c.strings[1] = c.strings[3] = path;
        ASSERT_TRUE(host->application().openProject(path));
        const ObjectPtr project = get(*application, "ActiveProject").asObject();
        ASSERT_TRUE(project);
        EXPECT_TRUE(project->supports(Ids::kProject));
        // Read as the engine reads them: by the members standing for slots 8, 9, 10, 12 and 35.
        const int slots[] = {8, 9, 10, 12, 35};
        for (std::size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(slots[i]);
            const SSlotMember* member = memberAtSlot(Ids::kProject, slots[i]);
            ASSERT_TRUE(member);
            // Each string is read by the member id found for its slot, not by name, and must match
            // the case in order.
            EXPECT_EQ(project->invoke(member->id, InvokeKind::PropertyGet, {}).value(), Value(c.strings[i]));
        }
    }
}

// Two sinks on the same interface must each hear every event, and the first sink must always hear
// it before the second.
TEST_F(HostApplicationTest, EventsReachEverySinkInOrder) {
    std::vector<SHeard> log;
    const ObjectPtr source = get(*application, "EventSource").asObject();
    ASSERT_TRUE(source);
    const auto first = std::make_shared<RecordingSink>(1, Ids::kApplicationEvents, &log);
    const auto second = std::make_shared<RecordingSink>(2, Ids::kApplicationEvents, &log);
    ASSERT_TRUE(source->advise(Ids::kApplicationEvents, first));
    ASSERT_TRUE(source->advise(Ids::kApplicationEvents, second));

    CHostApplication& app = host->application();
    ASSERT_TRUE(app.openProject(hostAppSample("named_project.xml")));
    const ObjectPtr named = app.project();
    // Opening a second project while one is open first closes the first, so a close event comes
    // before the second open event.
    ASSERT_TRUE(app.openProject(hostAppSample("unnamed_project.xml")));
    const ObjectPtr unnamed = app.project();
    // A description that cannot be read changes nothing and fires nothing.
    EXPECT_FALSE(app.openProject(hostAppSample("missing.xml")));
    EXPECT_EQ(app.project(), unnamed);
    app.fireActivateView();
    app.fireDeactivateView();
    app.closeProject();
    EXPECT_FALSE(app.project());
    // A second close with no project open returns an empty result and fires nothing.
    EXPECT_TRUE(app.closeProject().empty());
    app.fireShutdown();

    // Event ids in firing order: 40 opens with the project object, 41 closes, 3 and 4 activate and
    // deactivate the view, and 2 is shutdown. The failed open of missing.xml adds nothing.
    const std::vector<std::pair<DispId, std::vector<Value>>> expected = {
        {40, {named}}, {41, {}}, {40, {unnamed}}, {3, {}}, {4, {}}, {41, {}}, {2, {}}};
    // Every event is logged once per sink, 2 × 7 = 14 entries, so entries alternate between sink 1
    // and sink 2.
    ASSERT_EQ(log.size(), 2 * expected.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].sink, 1 + static_cast<int>(i % 2));
        EXPECT_EQ(log[i].id, expected[i / 2].first);
        EXPECT_EQ(log[i].args, expected[i / 2].second);
    }
}

TEST_F(HostApplicationTest, NavigatorSinksWriteTheStatusWordsTheFirerReads) {
    std::vector<SHeard> log;
    CNavigatorAddin& navigator = host->application().navigator();
    const auto sink = std::make_shared<RecordingSink>(1, Ids::kNavigatorEvents, &log);
    std::string pathSeen;
    std::uint32_t wordsSeen[3] = {};
    // The handler reads the item through the reference to its first word. For the update event it
    // writes status words 0 and 2 and leaves word 1 alone, so {7, 8, 9} becomes {1, 8, 0}.
    sink->onEvent = [&](DispId id, std::span<const Value> args) {
        // The item is read through the pointer to its first word, as the engine does.
        const auto* item = reinterpret_cast<const SNavigatorItem*>(args[0].asReference());
        std::copy(item->index, item->index + 3, wordsSeen);
        pathSeen = navigatorItemPath(*item);
        if (id == DispIds::kOnUpdateConvertToZELBlock) {
            std::int32_t* status = args[1].asReference();
            status[0] = 1;
            status[2] = 0;
        }
    };
    ASSERT_TRUE(navigator.eventSource(Ids::kNavigatorEvents)->advise(sink));

    // An item with three index words and a path. The handler must see both the words and the path.
    CNavigatorItem item({0x11, 0x22, 0x33}, "1A/FF00000001");
    EXPECT_TRUE(navigator.fireConvertToZELBlock(item).empty());
    EXPECT_EQ(pathSeen, "1A/FF00000001");
    EXPECT_EQ(wordsSeen[2], 0x33u);

    NavigatorStatus status = {7, 8, 9};
    EXPECT_TRUE(navigator.fireUpdateConvertToZELBlock(item, status).empty());
    EXPECT_EQ(status, (NavigatorStatus{1, 8, 0}));
    EXPECT_EQ(wordsSeen[0], 0x11u);
    ASSERT_EQ(log.size(), 2u);
    // The convert event has id 1 and the update event has id 2, each heard once.
    EXPECT_EQ(log[0].id, 1);
    EXPECT_EQ(log[1].id, 2);
}

} // namespace NOL::TEST::HostApplicationTest

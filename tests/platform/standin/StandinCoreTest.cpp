// The stand-in host's portable core: what the output pane prints, how scripts read, and the sample project.

#include "platform/host/PartList.h"
#include "platform/host/ProjectDescription.h"
#include "platform/host/SymbolConversion.h"
#include "platform/host/Utf8Path.h"
#include "platform/quarry/Quarry.h"
#include "platform/standin/Bitmap.h"
#include "platform/standin/ConnectivityText.h"
#include "platform/standin/PaneText.h"
#include "platform/standin/RunRecord.h"
#include "platform/standin/SampleProject.h"
#include "platform/standin/Script.h"
#include "platform/standin/TableText.h"
#include "platform/standin/WorkFolder.h"
#include "tests/platform/host/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Standin;

// ---- output pane ---------------------------------------------------------------------------------------------

struct SPaneCase {
    // The raw string as the engine sends it: a message, then optional fields, each set off by
    // <!#!> and wrapped in one tag pair.
    const char* received;
    // What paneLine prints for the decoded text under the pane name Output.
    const char* printed;
    int severity;
    bool clear;
    // False when any field fails to read; the whole received string is then kept as the text.
    bool parsed;
};

// Fields become readable suffixes: objindex as objects, hierpath as path, and an empty path as
// (empty). Severity sets the level and clear sets the flag; size, msgcode and color are read but
// not printed. An unclosed tag, a non-numeric severity, a mismatched closing tag or a trailing
// separator leaves the message unparsed, with severity 0.
TEST(PaneTextTest, DecodesTheEnginesTaggedMessages) {
    const SPaneCase cases[] = {
        {"a", "[Output] a", 0, false, true},
        {"Error: m<!#!><severity>3</severity>", "[Output] Error: m", 3, false, true},
        {"Warning: m<!#!><objindex>0xFF</objindex><!#!><severity>2</severity>", "[Output] Warning: m  objects 0xFF", 2,
         false, true},
        {"Error: m<!#!><hierpath>0xA;0xB</hierpath><!#!><objindex>0x</objindex><!#!><severity>3</severity>",
         "[Output] Error: m  path 0xA;0xB  objects 0x", 3, false, true},
        {"Error: m<!#!><hierpath></hierpath><!#!><severity>3</severity>", "[Output] Error: m  path (empty)", 3, false,
         true},
        {"m<!#!><clear>CLEAR</clear>", "[Output] m", 0, true, true},
        {"m<!#!><size>2</size><!#!><msgcode>7</msgcode><!#!><color>1,2,3</color>", "[Output] m", 0, false, true},
        // Fields that do not parse: the message as received, no severity.
        {"m<!#!><severity>3", "[Output] m<!#!><severity>3", 0, false, false},
        {"m<!#!><severity>three</severity>", "[Output] m<!#!><severity>three</severity>", 0, false, false},
        {"m<!#!><severity>3</objindex>", "[Output] m<!#!><severity>3</objindex>", 0, false, false},
        {"m<!#!>", "[Output] m<!#!>", 0, false, false},
    };
    for (const SPaneCase& c : cases) {
        // decodePaneMessage separates the text from its fields; paneLine then puts the pane name
        // in brackets before the text.
        const SPaneText text = decodePaneMessage(c.received);
        EXPECT_EQ(paneLine("Output", text.text), c.printed) << c.received;
        EXPECT_EQ(text.severity, c.severity) << c.received;
        EXPECT_EQ(text.clear, c.clear) << c.received;
        EXPECT_EQ(text.parsed, c.parsed) << c.received;
    }
}

TEST(RunRecordTest, ExpectationsLookAtTheLinesSinceThePreviousOneAndTheSummaryCountsThem) {
    // Each expectation looks only at lines added since the previous expectation and then moves the
    // mark past them; errors matched by expectOutput count as expected in the summary.
    CRunRecord record;
    record.add("Output", decodePaneMessage("Error: gone<!#!><severity>3</severity>"));
    record.add("Output", decodePaneMessage("Warning: w<!#!><severity>2</severity>"));
    std::string seen;
    // Matches the first line; seen receives it.
    EXPECT_TRUE(record.expectOutput(std::regex("Error: "), seen));
    // The error was before the mark: a later expectation does not see it again.
    EXPECT_TRUE(record.expectNoError(seen));
    EXPECT_FALSE(record.expectOutput(std::regex("Error: "), seen));
    // With nothing new since the mark, seen reports that no line was there.
    EXPECT_EQ(seen, "no pane line");

    record.add("Output", decodePaneMessage("Error: again<!#!><severity>3</severity>"));
    // The new error is unmatched, so expectNoError fails and reports its printed line.
    EXPECT_FALSE(record.expectNoError(seen));
    EXPECT_EQ(seen, "[Output] Error: again");
    // There are two errors in all, one of them matched by an expectation, and one warning; the
    // time is rounded to one decimal, so 1.42 becomes 1.4.
    EXPECT_EQ(record.summary(6, 1.42), "done     6 steps, 2 errors (1 expected), 1 warning, 1.4 s");

    CRunRecord single;
    single.add("Output", decodePaneMessage("Error: x<!#!><severity>3</severity>"));
    // The anchored expression matches the printed line with its [Output] prefix, not the bare
    // message.
    EXPECT_TRUE(single.expectOutput(std::regex("^\\[Output\\] Error: x$"), seen));
    // One step and one error take singular forms; a lone expected error reads (expected) without a
    // count, and 0.04 s rounds to 0.0.
    EXPECT_EQ(single.summary(1, 0.04), "done     1 step, 1 error (expected), 0 warnings, 0.0 s");
}

// ---- scripts -------------------------------------------------------------------------------------------------

struct SScriptCase {
    const char* text;
    std::vector<SStep> steps; // when it reads
    const char* error;        // when it does not
};

// Lines are numbered from 1, counting blank and comment-only lines. A # begins a comment, and
// quotes keep blanks inside one argument. The first faulty line ends reading: no steps are
// returned, and the error names that line.
TEST(ScriptTest, ReadsStepsAndStopsAtTheFirstFaultWithItsLine) {
    const SScriptCase cases[] = {
        {"open-project \"my project.prj\"\n", {{1, "open-project", {"my project.prj"}}}, ""},
        {"settle   # wait until the pane is quiet\n\n  \nexpect-output \"Error: \" # the missing design\n",
         {{1, "settle", {}}, {4, "expect-output", {"Error: "}}},
         ""},
        {"generate-sample out large\nraise-box \"Cannot convert!\"\nquit",
         {{1, "generate-sample", {"out", "large"}}, {2, "raise-box", {"Cannot convert!"}}, {3, "quit", {}}},
         ""},
        {"settle\nfrobnicate x\n", {}, "line 2: unknown step \"frobnicate\""},
        {"settle\n\nopen-project\n", {}, "line 3: \"open-project\" takes 1 argument, 0 given"},
        {"close-project now\n", {}, "line 1: \"close-project\" takes 0 arguments, 1 given"},
        // Printing, comparing and probing pictures.
        {"# the block on paper\nprint TOP out/TOP.ps expect-pages 2\nprint TOP out/a.ps\nprint-pages TOP out/p\n"
         "compare out/a.nfs connect.nfs connectivity\ncompare a b\nexpect-pixel out/TOP.png 5 5 C0c0C0\n"
         "expect-clipboard two.nfs\n",
         {{2, "print", {"TOP", "out/TOP.ps", "expect-pages", "2"}},
          {3, "print", {"TOP", "out/a.ps"}},
          {4, "print-pages", {"TOP", "out/p"}},
          {5, "compare", {"out/a.nfs", "connect.nfs", "connectivity"}},
          {6, "compare", {"a", "b"}},
          {7, "expect-pixel", {"out/TOP.png", "5", "5", "C0c0C0"}},
          {8, "expect-clipboard", {"two.nfs"}}},
         ""},
        {"print TOP\n", {}, "line 1: \"print\" takes 2 to 4 arguments, 1 given"},
        {"print TOP out.ps expect-pages\n", {}, "line 1: \"expect-pages\" takes a number of pages (1 to 10000)"},
        {"print TOP out.ps expect-pages two\n", {}, "line 1: \"expect-pages\" takes a number of pages (1 to 10000)"},
        {"print TOP out.ps pages 2\n",
         {},
         "line 1: \"print\" takes BLOCK FILE and optionally \"expect-pages N\", not \"pages\""},
        {"print-pages TOP\n", {}, "line 1: \"print-pages\" takes 2 arguments, 1 given"},
        {"compare a\n", {}, "line 1: \"compare\" takes 2 or 3 arguments, 1 given"},
        {"compare a b bytes\n",
         {},
         "line 1: \"compare\" takes FILE OTHER and optionally \"connectivity\", not \"bytes\""},
        {"expect-pixel a.png 1 2 grey\n", {}, "line 1: the colour \"grey\" is not six hexadecimal digits RRGGBB"},
        {"expect-pixel a.gif 1 2 c0c0c0\n", {}, "line 1: the picture \"a.gif\" is neither a .bmp nor a .png file"},
        {"expect-clipboard\n", {}, "line 1: \"expect-clipboard\" takes 1 argument, 0 given"},
        // Documents, commands and input.
        {"open-document TOP read-only\nactivate-document TOP\nclose-document TOP\n",
         {{1, "open-document", {"TOP", "read-only"}},
          {2, "activate-document", {"TOP"}},
          {3, "close-document", {"TOP"}}},
         ""},
        {"open-document TOP locked\n",
         {},
         "line 1: \"open-document\" takes a block and optionally \"read-only\", not \"locked\""},
        {"run-command 57643\ncommand-status 57643 expect disabled unchecked\n",
         {{1, "run-command", {"57643"}}, {2, "command-status", {"57643", "expect", "disabled", "unchecked"}}},
         ""},
        {"run-command undo\n", {}, "line 1: \"undo\" is not a command id (1 to 65535)"},
        {"run-command 70000\n", {}, "line 1: \"70000\" is not a command id (1 to 65535)"},
        {"command-status 57643 expect greyed\n", {}, "line 1: the status \"greyed\" is neither enabled nor disabled"},
        {"command-status 57643 is enabled\n",
         {},
         "line 1: \"command-status\" takes ID expect enabled|disabled [checked|unchecked], not \"is\""},
        {"command-status 57643 expect enabled ticked\n",
         {},
         "line 1: the mark \"ticked\" is neither checked nor unchecked"},
        {"command-status 57643\n", {}, "line 1: \"command-status\" takes 3 or 4 arguments, 1 given"},
        {"click 140 65\nclick 5 5 double\n", {{1, "click", {"140", "65"}}, {2, "click", {"5", "5", "double"}}}, ""},
        {"click 140 -3\n", {}, "line 1: the coordinate \"-3\" is not a number of pixels"},
        {"click 1 2 middle\n", {}, "line 1: \"click\" takes X Y and optionally right or double, not \"middle\""},
        {"key Down times 22\nkey Tab shift ctrl\n",
         {{1, "key", {"Down", "times", "22"}}, {2, "key", {"Tab", "shift", "ctrl"}}},
         ""},
        {"key Enter\n",
         {},
         "line 1: there is no key \"Enter\" (keys: Return, Tab, Escape, Delete, Home, End, PageUp, PageDown, Left, "
         "Right, "
         "Up, Down, F2, Apps)"},
        {"key Down times 0\n", {}, "line 1: \"times\" takes a count from 1 to 1000, not \"0\""},
        {"key Down times\n",
         {},
         "line 1: \"key\" takes a key name, then shift, ctrl and \"times N\" at the end, not \"times\""},
        {"key Down times 2 shift\n",
         {},
         "line 1: \"key\" takes a key name, then shift, ctrl and \"times N\" at the end, not \"times\""},
        {"key Down shift shift\n",
         {},
         "line 1: \"key\" takes a key name, then shift, ctrl and \"times N\" at the end, not \"shift\""},
        {"type \"A : B\"\n", {{1, "type", {"A : B"}}}, ""},
        {"type \"\"\n", {}, "line 1: \"type\" takes a text that is not empty"},
        // Scripted answers to modal windows.
        {"answer-box yes\nanswer-file cancel\nanswer-popup 34309\n",
         {{1, "answer-box", {"yes"}}, {2, "answer-file", {"cancel"}}, {3, "answer-popup", {"34309"}}},
         ""},
        {"answer-box maybe\n", {}, "line 1: \"answer-box\" takes ok, cancel, yes or no, not \"maybe\""},
        {"answer-popup first\n", {}, "line 1: \"first\" is not a command id (1 to 65535)"},
        {"select TOP\n", {}, "line 1: \"select\" takes 2 or more arguments, 1 given"},
        // What a document shows.
        {"expect-cell TOP RESET J2 \"^1 : \"\nwrite-table TOP out/TOP.txt\n",
         {{1, "expect-cell", {"TOP", "RESET", "J2", "^1 : "}}, {2, "write-table", {"TOP", "out/TOP.txt"}}},
         ""},
        {"write-image TOP out/TOP.bmp\nexpect-image out/b.bmp differs-from out/a.bmp\n",
         {{1, "write-image", {"TOP", "out/TOP.bmp"}}, {2, "expect-image", {"out/b.bmp", "differs-from", "out/a.bmp"}}},
         ""},
        {"write-image TOP out/TOP.png\n", {{1, "write-image", {"TOP", "out/TOP.png"}}}, ""},
        {"write-image TOP out/TOP.jpg\n", {}, "line 1: the picture \"out/TOP.jpg\" is neither a .bmp nor a .png file"},
        {"expect-image out/b.bmp like out/a.bmp\n",
         {},
         "line 1: \"expect-image\" takes FILE and optionally \"differs-from FILE2\""},
        {"expect-image\n", {}, "line 1: \"expect-image\" takes 1 to 3 arguments, 0 given"},
        {"generate-sample out small\n",
         {},
         "line 1: \"generate-sample\" takes a folder and optionally \"large\", not "
         "\"small\""},
        {"raise-box \"unclosed\n", {}, "line 1: a quote is not closed"},
        // Messages to a grid.
        {"grid-message TOP 1029 1 1 expect \"DATA[7:0]\"\ngrid-message viewer 1037 -1 0\n"
         "grid-message TOP 1033 0 0 expect-file top.txt\n",
         {{1, "grid-message", {"TOP", "1029", "1", "1", "expect", "DATA[7:0]"}},
          {2, "grid-message", {"viewer", "1037", "-1", "0"}},
          {3, "grid-message", {"TOP", "1033", "0", "0", "expect-file", "top.txt"}}},
         ""},
        {"grid-message TOP\n", {}, "line 1: \"grid-message\" takes 4 to 6 arguments, 1 given"},
        {"grid-message TOP 1 1\n", {}, "line 1: \"grid-message\" takes 4 to 6 arguments, 3 given"},
        {"grid-message TOP 1023 1 1\n", {}, "line 1: the message \"1023\" is not a user message (1024 to 32767)"},
        {"grid-message TOP cells 1 1\n", {}, "line 1: the message \"cells\" is not a user message (1024 to 32767)"},
        {"grid-message TOP 1029 1 -x\n", {}, "line 1: the parameter \"-x\" is not a whole number"},
        {"grid-message TOP 1029 1 9999999999\n", {}, "line 1: the parameter \"9999999999\" is not a whole number"},
        {"grid-message TOP 1029 1 1 expect\n",
         {},
         "line 1: \"grid-message\" takes BLOCK|viewer CODE P1 P2 and optionally \"expect TEXT\" or \"expect-file "
         "FILE\""},
        {"grid-message TOP 1029 1 1 like x\n",
         {},
         "line 1: \"grid-message\" takes BLOCK|viewer CODE P1 P2 and optionally \"expect TEXT\" or \"expect-file "
         "FILE\""},
        // The viewer, the host's selection and events, and dialog answers.
        {"open-viewer\nopen-viewer 640 480\nexpect-tabs Hierarchy \"Net Properties\"\nhost-select TOP DATA0 U1\n"
         "event ActivateView\nevent convert-status TOP\nevent convert SUB\ndialog 664 expect-check 1707 on end 2\n",
         {{1, "open-viewer", {}},
          {2, "open-viewer", {"640", "480"}},
          {3, "expect-tabs", {"Hierarchy", "Net Properties"}},
          {4, "host-select", {"TOP", "DATA0", "U1"}},
          {5, "event", {"ActivateView"}},
          {6, "event", {"convert-status", "TOP"}},
          {7, "event", {"convert", "SUB"}},
          {8, "dialog", {"664", "expect-check", "1707", "on", "end", "2"}}},
         ""},
        {"open-viewer 640\n", {}, "line 1: \"open-viewer\" takes a width and a height, or neither"},
        {"open-viewer 640 tall\n", {}, "line 1: the size \"tall\" is not a number of pixels"},
        {"expect-tabs\n", {}, "line 1: \"expect-tabs\" takes 1 or more arguments, 0 given"},
        {"host-select TOP\n", {}, "line 1: \"host-select\" takes 2 or more arguments, 1 given"},
        {"event\n", {}, "line 1: \"event\" takes 1 or 2 arguments, 0 given"},
        {"event ViewActivated\n",
         {},
         "line 1: there is no event \"ViewActivated\" (events: ActivateView, DeactivateView, convert-status, convert)"},
        {"event convert-status\n", {}, "line 1: \"event convert-status\" takes a block"},
        {"event DeactivateView TOP\n", {}, "line 1: \"event DeactivateView\" takes nothing more, not \"TOP\""},
        {"dialog 664\n", {}, "line 1: \"dialog\" takes 2 or more arguments, 1 given"},
        {"dialog expose click 1710\n", {}, "line 1: \"expose\" is not a dialog template id (1 to 65535)"},
        {"settle\ndialog 664 press 1710\n",
         {},
         "line 2: the dialog's script does not read: word 1 \"press\" is not an action"},
        {"dialog 664 click 1710 expect-check 1707\n",
         {},
         "line 1: the dialog's script does not read: word 3 \"expect-check\" lacks an argument at the end of the "
         "script"},
    };
    // Every case is read afresh with its own error string.
    for (const SScriptCase& c : cases) {
        std::string error;
        const std::vector<SStep> steps = parseScript(c.text, error);
        EXPECT_EQ(error, c.error) << c.text;
        // A faulty script must yield no steps, so the comparison below only runs when the counts
        // agree.
        ASSERT_EQ(steps.size(), c.steps.size()) << c.text;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].line, c.steps[i].line) << c.text;
            EXPECT_EQ(steps[i].name, c.steps[i].name) << c.text;
            EXPECT_EQ(steps[i].args, c.steps[i].args) << c.text;
        }
    }
    // An expect-output or expect-cell expression that does not compile as a regular expression
    // faults its line; only the start of the error is checked.
    for (const char* unreadable : {"expect-output \"(unclosed\"\n", "expect-cell TOP RESET J2 \"(unclosed\"\n"}) {
        std::string error;
        EXPECT_TRUE(parseScript(unreadable, error).empty());
        EXPECT_EQ(error.rfind("line 1: the expression \"(unclosed\" does not read", 0), 0u) << error;
    }
    std::string error;
    // keyPressOf turns a key step that has been read into a virtual key with modifiers and a
    // repeat count.
    const std::vector<SStep> keys = parseScript("key Right shift ctrl times 7\nkey F2\n", error);
    ASSERT_EQ(keys.size(), 2u) << error;
    const SKeyPress right = keyPressOf(keys[0]);
    // Right maps to 0x27 with times 7 as the repeat count; F2 with no further words maps to 0x71,
    // pressed once.
    EXPECT_EQ(right.virtualKey, 0x27);
    EXPECT_TRUE(right.shift && right.ctrl);
    EXPECT_EQ(right.times, 7);
    const SKeyPress f2 = keyPressOf(keys[1]);
    EXPECT_EQ(f2.virtualKey, 0x71);
    EXPECT_FALSE(f2.shift || f2.ctrl);
    EXPECT_EQ(f2.times, 1);
    // describe puts the arguments back in quotes, giving the step as a script line.
    EXPECT_EQ((SStep{1, "raise-box", {"Cannot convert!"}}.describe()), "raise-box \"Cannot convert!\"");

    const std::vector<SStep> messages =
        parseScript("grid-message viewer 1037 -1 2\ngrid-message TOP 1029 1 1 expect \"a b\"\n", error);
    ASSERT_EQ(messages.size(), 2u) << error;
    // gridMessageOf splits the words into target, code, two signed parameters and an optional
    // expectation, which is empty when there is none.
    const SGridMessage toViewer = gridMessageOf(messages[0]);
    EXPECT_EQ(toViewer.target, "viewer");
    EXPECT_EQ(toViewer.code, 1037u);
    EXPECT_EQ(toViewer.first, -1);
    EXPECT_EQ(toViewer.second, 2);
    EXPECT_EQ(toViewer.expectation, "");
    const SGridMessage expecting = gridMessageOf(messages[1]);
    EXPECT_EQ(expecting.expectation, "expect");
    // The quoted expectation keeps its blank inside one argument.
    EXPECT_EQ(expecting.expected, "a b");
}

// Expressions are compiled by a compiler that recurses per term and per nested group: past its bounds a step is
// refused with its line, never handed to it (a 50,000-character literal or 10,000 nested groups would end the host
// with its stack).
TEST(ScriptTest, ExpressionsAndWordsPastTheirBoundsAreRefusedWithTheirLine) {
    // Builds depth open groups around one letter, which is 2 * depth + 1 characters; 10000 gives
    // the 20001 reported below.
    const auto nested = [](std::size_t depth) { return std::string(depth, '(') + "a" + std::string(depth, ')'); };
    // A select step of `count` arguments.
    const auto words = [](std::size_t count) {
        // select TOP plus count - 1 names makes count arguments.
        std::string line = "select TOP";
        for (std::size_t i = 1; i < count; ++i)
            line += " N" + std::to_string(i);
        return line + "\n";
    };
    struct SBoundCase {
        std::string text;
        std::string error; // empty when it reads
    };
    // Length is checked before nesting: 10000 nested groups fail on their 20001 characters before
    // their depth is looked at. 32 nested groups read and 33 do not. Repeats multiply through
    // their groups, so (ab{99}){10} makes exactly 1000 terms and (a{1000}){99} fails. The upper
    // bound of a range counts, ((a{100}){100}) is already past the bound whatever its outer count,
    // and (a{600})+ is refused even though a{1000} reads.
    const SBoundCase cases[] = {
        {"settle\nexpect-output \"" + std::string(50000, 'x') + "\"\n",
         "line 2: the expression is 50000 characters long; at most 1000 are allowed"},
        {"expect-output \"" + std::string(1000, 'x') + "\"\n", ""},
        {"expect-output \"" + std::string(1001, 'x') + "\"\n",
         "line 1: the expression is 1001 characters long; at most 1000 are allowed"},
        {"expect-cell TOP RESET J2 \"" + nested(10000) + "\"\n",
         "line 1: the expression is 20001 characters long; at most 1000 are allowed"},
        {"expect-cell TOP RESET J2 \"" + nested(32) + "\"\n", ""},
        {"settle\nsettle\nexpect-output \"x|" + nested(33) + "\"\n",
         "line 3: the expression nests groups more than 32 deep"},
        {"expect-output \"a{1000}\"\nexpect-output \"(ab{99}){10}\"\nexpect-output \"(?:a{250})+b*\"\n", ""},
        {"expect-output \"a{1001}\"\n", "line 1: the expression's repeats make more than 1000 terms"},
        {"expect-output \"(a{1000}){99}\"\n", "line 1: the expression's repeats make more than 1000 terms"},
        {"expect-output \"((a{100}){100}){100000000000}\"\n",
         "line 1: the expression's repeats make more than 1000 terms"},
        {"expect-cell TOP RESET J2 \"x{3,2000}\"\n", "line 1: the expression's repeats make more than 1000 terms"},
        {"expect-output \"(a{600})+\"\n", "line 1: the expression's repeats make more than 1000 terms"},
        // A class is one term, whatever it holds.
        {"expect-output \"[(((((((((((((((((((((((((((((((((((]{999}\"\n", ""},
        {words(1000), ""},
        {words(1001), "line 1: \"select\" takes at most 1000 arguments, 1001 given"},
        {"settle\n" + words(100001), "line 2: \"select\" takes at most 1000 arguments, 100001 given"},
    };
    for (const SBoundCase& c : cases) {
        // Some texts run past 100,000 characters, so the trace shows only their first 80.
        SCOPED_TRACE(c.text.substr(0, 80));
        std::string error;
        const std::vector<SStep> steps = parseScript(c.text, error);
        EXPECT_EQ(error, c.error);
        // Steps are returned exactly when no error is reported.
        EXPECT_EQ(steps.empty(), !c.error.empty());
    }
}

TEST(WorkFolderTest, AStepWritesOnlyUnderTheWorkFolder) {
    const fs::path work = fs::path("/work") / "run";
    const struct {
        const char* path;
        bool under;
    } cases[] = {{"out/TOP.ps", true},        {"TOP.ps", true},       {"out/../TOP.ps", true},  {"../TOP.ps", false},
                 {"out/../../x.ps", false},   {"/tmp/TOP.ps", false}, {"/work/run/a.ps", true}, {".", false},
                 {"/work/runner/a.ps", false}};
    for (const auto& c : cases)
        EXPECT_EQ(staysUnder(work, c.path), c.under) << c.path;
}

// ---- connectivity text -----------------------------------------------------------------------------------------

TEST(ConnectivityTextTest, ReadsRecordsAsTheEngineDoes) {
    // Lines starting with # are skipped, and a CR before LF is dropped. %Name% lines are headers,
    // and each tab column after the first becomes its own record, so column 1 gives record 0 and
    // column 2 gives record 1. An empty cell leaves that net out of its record, which is why IO2
    // appears only in record 1.
    const std::vector<SConnectivityRecord> records = readConnectivity("# made by hand\r\n"
                                                                      "%Symbol Name%\tHDR8\tHDR8\r\n"
                                                                      "%Part Number%\tP\r\n"
                                                                      "IO1\t1\t1\r\n"
                                                                      "IO2\t\t2\r\n");
    ASSERT_EQ(records.size(), 2u);
    // Headers are kept per record, taking the value from that record's column, and the map sorts
    // them by name.
    EXPECT_EQ(records[0].headers, (std::map<std::string, std::string>{{"Part Number", "P"}, {"Symbol Name", "HDR8"}}));
    EXPECT_EQ(records[0].entries, (std::vector<std::pair<std::string, std::string>>{{"IO1", "1"}}));
    EXPECT_EQ(records[1].entries, (std::vector<std::pair<std::string, std::string>>{{"IO1", "1"}, {"IO2", "2"}}));
    // Without headers a line is "pin<TAB>net"; an empty first line makes no record, as the engine's reader makes none.
    EXPECT_EQ(readConnectivity("1\tIO1\n2\tIO2\n")[0].entries,
              (std::vector<std::pair<std::string, std::string>>{{"IO1", "1"}, {"IO2", "2"}}));
    EXPECT_TRUE(readConnectivity("\n1\tIO1\n").empty());
}

// One comparison: a label, the text and the other text, whether they match, how many records the
// text holds, and the difference reported.
struct SCompareCase {
    const char* what;
    const char* text;
    const char* other;
    bool same;
    int records;
    const char* difference;
};

// Each record of the text is compared, as a set of (net, pin) entries, with the other text's first
// record only; headers and entry order play no part. A difference names the record, what it lacks
// and what it holds besides, and the case with two differing entries adds their count. An empty
// side is reported on its own.
TEST(ConnectivityTextTest, ComparesEveryRecordWithTheOthersFirstOrderAndHeadersAside) {
    const char* headerless = "1\tIO1\n2\tIO2\n3\tIO3\n";
    const char* exported = "%Part Number%\t\t\r\n%Symbol Name%\tHDR8\tHDR8\r\nIO1\t1\t1\r\nIO2\t2\t2\r\nIO3\t3\t3\r\n";
    const SCompareCase cases[] = {
        {"a two-record export with headers against a headerless record", exported, headerless, true, 2, ""},
        {"the same entries in another order", "3\tIO3\n1\tIO1\n2\tIO2\n", headerless, true, 1, ""},
        {"one entry missing in the second record", "%Symbol Name%\tHDR8\tHDR8\nIO1\t1\t1\nIO2\t2\t2\nIO3\t3\t\n",
         headerless, false, 2, "record 2: lacks (IO3, 3)"},
        {"another pin on a net", "1\tIO1\n2\tIO2\n4\tIO3\n", headerless, false, 1,
         "record 1: lacks (IO3, 3), holds (IO3, 4) besides (2 entries differ)"},
        {"an entry more", "1\tIO1\n2\tIO2\n3\tIO3\n3\tIO4\n", headerless, false, 1, "record 1: holds (IO4, 3) besides"},
        {"only the other's first record counts", headerless, exported, true, 1, ""},
        {"an empty text", "", headerless, false, 0, "the text holds no record"},
        {"an empty other text", headerless, "# nothing\n", false, 1, "the other text holds no record"},
    };
    for (const SCompareCase& c : cases) {
        const SConnectivityComparison result = compareConnectivity(c.text, c.other);
        EXPECT_EQ(result.same, c.same) << c.what;
        EXPECT_EQ(result.records, c.records) << c.what;
        EXPECT_EQ(result.difference, c.difference) << c.what;
    }
}

// dialogAnswerOf keeps the template id and turns the words after it into actions: text with its
// quoted text, expect-check with off as checked false, and key Escape as 0x1B.
TEST(ScriptTest, ADialogStepCarriesItsTemplateAndTheActionsTheDriverPlays) {
    std::string error;
    const std::vector<SStep> steps =
        parseScript("dialog 664 text 1708 \"a b\" expect-check 1707 off key Escape\n", error);
    ASSERT_EQ(steps.size(), 1u) << error;
    const SDialogAnswer answer = dialogAnswerOf(steps[0]);
    EXPECT_EQ(answer.templateId, 664u);
    ASSERT_EQ(answer.script.size(), 3u);
    EXPECT_EQ(answer.script[0].kind, Mfc::DialogActionKind::text);
    EXPECT_EQ(answer.script[0].text, "a b");
    EXPECT_EQ(answer.script[1].kind, Mfc::DialogActionKind::expectCheck);
    EXPECT_EQ(answer.script[1].control, 1707);
    EXPECT_FALSE(answer.script[1].checked);
    EXPECT_EQ(answer.script[2].kind, Mfc::DialogActionKind::key);
    EXPECT_EQ(answer.script[2].key, 0x1Bu);
}

// Reads the whole file as bytes, without newline translation, so pictures and text compare
// exactly.
std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---- table text ------------------------------------------------------------------------------------------------

TEST(TableTextTest, FindsACellByItsRowAndColumnHeadsCutAtTheirFirstBlank) {
    // Heads carry more after a blank; a second RESET row and a second J2 column are never reached; the row of CLK
    // is shorter than the heads.
    const CTableText table("\"\"\t\"TOP\"\t\"J2 (HDR8)\"\t\"J2\"\t\"U1 MCU\"\n"
                           "\"RESET (2)\"\t\"\"\t\"1 : BI\"\t\"other\"\t\"RESET : IN\"\n"
                           "\"RESET\"\t\"\"\t\"second\"\t\"\"\t\"\"\n"
                           "\"CLK\"\t\"x\"\n");
    // lines counts every line, while bodyRows and bodyColumns leave out the head line and the head
    // column, giving 3 and 4.
    EXPECT_EQ(table.lines(), 4);
    EXPECT_EQ(table.bodyRows(), 3);
    EXPECT_EQ(table.bodyColumns(), 4);
    struct SCase {
        const char* row;
        const char* column;
        std::optional<std::string> text;
        const char* problem;
    };
    // Heads are cut at their first blank, so RESET (2) is found as RESET and J2 (HDR8) as J2, and
    // the first matching row and column win. A cell missing from a short row reads as empty text.
    // An unknown row, column or both gives no text and a problem naming each, and the empty
    // top-left head is not a row.
    const SCase cases[] = {
        {"RESET", "J2", "1 : BI", ""},
        {"RESET", "U1", "RESET : IN", ""},
        {"RESET", "TOP", "", ""},
        {"CLK", "TOP", "x", ""},
        {"CLK", "U1", "", ""},
        {"RESET (2)", "J2", std::nullopt, "no row \"RESET (2)\""},
        {"EN", "J2", std::nullopt, "no row \"EN\""},
        {"RESET", "J9", std::nullopt, "no column \"J9\""},
        {"EN", "J9", std::nullopt, "no row \"EN\" and no column \"J9\""},
        {"", "J2", std::nullopt, "no row \"\""},
    };
    for (const SCase& c : cases) {
        std::string problem;
        EXPECT_EQ(table.cell(c.row, c.column, problem), c.text) << c.row << " / " << c.column;
        EXPECT_EQ(problem, c.problem) << c.row << " / " << c.column;
    }

    const CTableText empty("");
    std::string problem;
    EXPECT_EQ(empty.lines(), 0);
    EXPECT_EQ(empty.bodyRows(), 0);
    EXPECT_EQ(empty.bodyColumns(), 0);
    // An empty text has no heads, so every lookup fails.
    EXPECT_FALSE(empty.cell("RESET", "J2", problem));
}

// ---- pictures --------------------------------------------------------------------------------------------------

TEST(BitmapTest, AWrittenPictureReadsBackWithItsHeadersAndPixels) {
    NOL::TEST::TempDir temp;
    const std::string file = (temp.path() / "p.bmp").string();
    const SBitmap picture{3, 2, {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x000001}};
    std::string error;
    ASSERT_TRUE(writeBitmap(file, picture, error)) << error;

    const std::string bytes = fileText(file);
    // A 14-byte file header, a 40-byte information header and 4 bytes for each of the 6 pixels: 78
    // bytes.
    ASSERT_EQ(bytes.size(), 14u + 40u + 6u * 4u);
    // Reads a little-endian 32-bit word at a byte offset.
    auto word = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(word(2), bytes.size()) << "the file's size";
    EXPECT_EQ(word(10), 54u) << "the pixels' offset";
    EXPECT_EQ(word(14), 40u) << "the information header's size";
    // The width sits at offset 18, and the height follows at 22.
    EXPECT_EQ(word(18), 3u);
    EXPECT_EQ(word(22), 2u) << "positive: bottom-up";
    // Planes are in the low 16 bits and bits per pixel in the high 16.
    EXPECT_EQ(word(26), 1u | (32u << 16)) << "one plane of 32 bits";
    EXPECT_EQ(word(30), 0u) << "uncompressed";
    // Rows are stored bottom-up, so the first stored pixel is the second row's first (index 3),
    // and the sixth, at 54 + 5 * 4, is the first row's last (index 2).
    EXPECT_EQ(word(54), 0xAABBCCu) << "the bottom row first";
    EXPECT_EQ(word(54 + 5 * 4), 0x778899u);

    SBitmap back;
    ASSERT_TRUE(readBitmap(file, back, error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, picture.pixels);
    // Six different pixels are not one colour, while two equal pixels are.
    EXPECT_FALSE(back.singleColour());
    EXPECT_TRUE((SBitmap{2, 1, {7, 7}}.singleColour()));

    // Two pixels for a 3 by 2 picture, so the write fails.
    EXPECT_FALSE(writeBitmap(file, SBitmap{3, 2, {1, 2}}, error));
    std::ofstream(temp.path() / "text.bmp") << "not a picture";
    // A file without a BMP header is refused, and the error names the path.
    EXPECT_FALSE(readBitmap((temp.path() / "text.bmp").string(), back, error));
    EXPECT_EQ(error, (temp.path() / "text.bmp").string() + " is not a BMP file");
}

// ---- the sample project --------------------------------------------------------------------------------------

std::string indexText(const Quarry::Index& index) {
    // Prints the 64-bit value in decimal, so two dumps compare index by index.
    return std::to_string(index.GetValue());
}

// Every record of the design, in the order the database gives them, one line each.
std::string dumpDesign(const std::string& file) {
    using namespace Quarry;
    // The design is opened read-only and standalone, and the snapshot named main is dumped.
    QRYPI reader;
    ProjectData data;
    data.location = file;
    data.readOnly = true;
    data.standalone = true;
    EXPECT_TRUE(reader.OpenQRY(data).IsOk()) << file;
    ContainerT<const ISnapshot> snap;
    EXPECT_TRUE(reader.GetSnapshotByName(snap, "main").IsOk());
    // Without the snapshot, the failed expectation above is reported and the dump is empty.
    if (!snap.IsValid())
        return {};
    std::ostringstream out;
    // Appends every attribute as @name=value; the lambda is generic so it serves both definitions
    // and nets.
    const auto attributes = [&](const auto& record) {
        ListAttribute list;
        record->GetAttributes(list);
        for (const auto& attribute : list)
            out << " @" << attribute.name.str() << "=" << attribute.value.str();
    };
    // Appends, marked by ~, the index of each net a port or pin connects to; a pin with none
    // prints no ~, which the free-pin count in the sample test relies on.
    const auto connections = [&](const auto& record) {
        ListT<Index> nets;
        record->GetListNetsConnected(nets);
        for (const Index& net : nets)
            out << " ~" << indexText(net);
    };
    IteratorT<const IComp> definitions;
    snap->GetIterComps(definitions, {eCompAll});
    // Definitions come first, each with its pins and their types; then each block follows with its
    // ports, nets, buses and instances.
    for (auto def : definitions) {
        Index index;
        String name;
        def->GetIndex(index);
        def->GetName(name);
        out << "definition " << indexText(index) << " " << name.str();
        attributes(def);
        out << "\n";
        IteratorT<const IPin> pins;
        def->GetIterPins(pins);
        for (auto pin : pins) {
            pin->GetIndex(index);
            pin->GetName(name);
            EPinType type = ePinNone;
            pin->GetType(type);
            out << "  pin " << indexText(index) << " " << name.str() << " " << type << "\n";
        }
    }
    for (auto block : snap->GetIterBlocks()) {
        Index index;
        String name;
        bool top = false;
        block->GetIndex(index);
        block->GetName(name);
        block->IsTopLevel(top);
        out << "block " << indexText(index) << " " << name.str() << (top ? " top" : "") << "\n";
        IteratorT<const IPort> ports;
        block->GetIterPorts(ports);
        for (auto port : ports) {
            port->GetIndex(index);
            port->GetName(name);
            out << "  port " << indexText(index) << " " << name.str();
            connections(port);
            out << "\n";
        }
        IteratorT<const INet> nets;
        block->GetIterNets(nets);
        for (auto net : nets) {
            net->GetIndex(index);
            net->GetName(name);
            bool global = false;
            net->IsGlobal(global);
            ContainerT<const INet> partner;
            Index partnerIndex;
            // When a net has no partner, partnerIndex stays empty and prints as pair 0.
            if (net->GetDiffPairNet(partner).IsOk())
                partner->GetIndex(partnerIndex);
            ListT<Index> connected;
            net->GetListConnected(connected);
            out << "  net " << indexText(index) << " " << name.str() << (global ? " global" : "") << " pair "
                << indexText(partnerIndex);
            for (const Index& end : connected)
                out << " " << indexText(end);
            attributes(net);
            out << "\n";
        }
        IteratorT<const IBus> buses;
        block->GetIterBuses(buses);
        for (auto bus : buses) {
            bus->GetIndex(index);
            bus->GetName(name);
            ListT<NetInfo> members;
            bus->GetListNets(members);
            // Buses show only their member count.
            out << "  bus " << indexText(index) << " " << name.str() << " " << members.GetCount() << "\n";
        }
        IteratorT<const IComp> comps;
        block->GetIterComps(comps, {eCompAll});
        for (auto comp : comps) {
            Index definition;
            String label;
            comp->GetIndex(index);
            comp->GetLabel(label);
            comp->GetDefinitionIndex(definition);
            // An instance line gives its index, its label, of, and its definition's index; the
            // sample test reads the label back from this layout.
            out << "  instance " << indexText(index) << " " << label.str() << " of " << indexText(definition) << "\n";
            IteratorT<const IPin> pins;
            comp->GetIterPins(pins);
            for (auto pin : pins) {
                pin->GetIndex(index);
                pin->GetName(name);
                out << "    pin " << indexText(index) << " " << name.str();
                connections(pin);
                out << "\n";
            }
        }
    }
    EXPECT_TRUE(reader.CloseQRY().IsOk());
    return out.str();
}

// The sample's text files, by name relative to the folder: all but the design's (the design file and the database's
// writer lock beside it).
std::map<std::string, std::string> textFiles(const fs::path& folder) {
    // Keys are paths relative to the folder with / separators, so two sample folders compare as
    // maps; any file whose parent folder is named design is left out.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().parent_path().filename() != "design")
            files[fs::relative(entry.path(), folder).generic_string()] = fileText(entry.path());
    return files;
}

// Each test gets its own temporary folder; folder names a place inside it, and design gives the
// design file below a sample folder.
class SampleProjectTest : public ::testing::Test {
protected:
    std::string folder(const char* name) const { return (temp.path() / name).string(); }
    std::string design(const std::string& at) const { return at + "/" + CSampleProject::designFile; }

    NOL::TEST::TempDir temp;
};

TEST_F(SampleProjectTest, TwoRunsWriteTheSameRecordsAndBytesAndASecondRunReusesTheSample) {
    SSampleResult first, second, again;
    std::string error;
    // Two separate runs must agree record by record in the database and byte by byte in every text
    // file.
    ASSERT_TRUE(CSampleProject::generate(folder("one"), false, first, error)) << error;
    ASSERT_TRUE(CSampleProject::generate(folder("two"), false, second, error)) << error;
    EXPECT_TRUE(first.generated);
    EXPECT_TRUE(second.generated);
    const std::string dump = dumpDesign(design(folder("one")));
    EXPECT_NE(dump.find("net"), std::string::npos);
    EXPECT_EQ(dump, dumpDesign(design(folder("two"))));
    EXPECT_EQ(textFiles(folder("one")), textFiles(folder("two")));
    EXPECT_EQ(textFiles(folder("one")).size(), 13u)
        << "demo.prj, missing.prj, eight symbol files, the part list, the settings file and connect.nfs";
    // connect.nfs has no headers: each line is a pin, a tab and a net.
    EXPECT_EQ(textFiles(folder("one")).at("connect.nfs"),
              "1\tIO1\n2\tIO2\n3\tIO3\n4\tIO4\n5\tIO5\n6\tIO6\n7\tIO7\n8\tIO8\n");
    EXPECT_NE(textFiles(folder("one")).count("symbols/SYM/HDR8"), 0u);
    // The headers' sixteen pins are free: a typed connection needs one. Every other pin is wired.
    std::istringstream lines(dump);
    std::string owner;
    std::vector<std::string> free;
    for (std::string line; std::getline(lines, line);) {
        // The search starts at 11, the length of "  instance ", so the first blank found ends the
        // index and the label runs up to " of ".
        if (line.rfind("  instance ", 0) == 0)
            owner = line.substr(line.find(' ', 11) + 1, line.find(" of ") - line.find(' ', 11) - 1);
        else if (line.rfind("    pin ", 0) == 0 && line.find(" ~") == std::string::npos)
            free.push_back(owner + "." + line.substr(line.rfind(' ') + 1));
    }
    EXPECT_EQ(free.size(), 16u) << dump;
    EXPECT_TRUE(std::all_of(free.begin(), free.end(), [](const std::string& pin) {
        return pin.rfind("J2.", 0) == 0 || pin.rfind("J3.", 0) == 0;
    })) << dump;

    // What the transcript prints, and what reopening the design counts.
    EXPECT_EQ(first.counts.describe(), "1 top block, 1 child block, 8 instances, 63 pins, 27 nets, 1 bus, 1 diff pair");
    SDesignCounts counted;
    // countDesign reopens the written design and must count exactly what generate reported.
    ASSERT_TRUE(CSampleProject::countDesign(design(folder("one")), counted, error)) << error;
    EXPECT_EQ(counted, first.counts);

    // A sample made before connect.nfs was part of it gains the file when reused.
    fs::remove(temp.path() / "one" / "connect.nfs");
    ASSERT_TRUE(CSampleProject::generate(folder("one"), false, again, error)) << error;
    EXPECT_FALSE(again.generated);
    EXPECT_EQ(textFiles(folder("one")), textFiles(folder("two")));
    // A reused sample reports the same counts as when it was made.
    EXPECT_EQ(again.counts, first.counts);
    EXPECT_EQ(dumpDesign(design(folder("one"))), dump);
}

TEST_F(SampleProjectTest, TheDescriptionsReadAndNameTheDesignTheHostOpens) {
    SSampleResult result;
    std::string error;
    // A trailing slash on the target is accepted.
    ASSERT_TRUE(CSampleProject::generate(folder("s") + "/", false, result, error)) << error;
    EXPECT_FALSE(fs::exists(temp.path() / "s" / ".partial")) << "the temporary folder is beside the target";
    const auto demo = NProjectTools::CProjectDescription::read(folder("s") + "/demo.prj", error);
    ASSERT_TRUE(demo) << error;
    EXPECT_EQ(demo->getProjectName(), "demo");
    ASSERT_TRUE(demo->getFileData());
    EXPECT_EQ(demo->getFileData()->getDesignName(), CSampleProject::designName);
    EXPECT_EQ(demo->getFileData()->getSnapshotName(), "main");
    EXPECT_TRUE(fs::is_directory(demo->getFileData()->resolvePath(demo->getFileData()->getSymbolLibraries()[0].path)));
    EXPECT_TRUE(fs::exists(demo->getFileData()->resolvePath("design/demo.qdb")));
    const auto missing = NProjectTools::CProjectDescription::read(folder("s") + "/missing.prj", error);
    ASSERT_TRUE(missing) << error;
    // missing.prj reads, but the design file it names does not exist.
    EXPECT_FALSE(fs::exists(missing->getFileData()->resolvePath("design/missing.qdb")));
}

TEST_F(SampleProjectTest, EverySymbolConvertsIntoTheOpenedDesignAndThePartListReads) {
    SSampleResult result;
    std::string error;
    ASSERT_TRUE(CSampleProject::generate(folder("s"), false, result, error)) << error;
    const auto demo = NProjectTools::CProjectDescription::read(folder("s") + "/demo.prj", error);
    ASSERT_TRUE(demo) << error;
    // The design is opened under an application name before symbols are converted into it.
    Quarry::QRYPI host;
    Quarry::ProjectData data;
    data.application = "test host";
    data.location = design(folder("s"));
    ASSERT_TRUE(host.OpenQRY(data).IsOk());
    NProjectTools::CSymbolConversion conversion(demo, host);
    std::vector<std::string> converted;
    for (const auto& entry : fs::directory_iterator(temp.path() / "s" / "symbols" / "SYM")) {
        // Each file in the SYM library converts under the name demo:FILE and is then held by the
        // conversion.
        const std::string symbol = "demo:" + entry.path().filename().string();
        EXPECT_TRUE(conversion.convert(symbol, error)) << symbol << ": " << error;
        EXPECT_TRUE(conversion.holds(symbol));
        converted.push_back(symbol);
    }
    // Eight symbols convert, one for each symbol file the sample writes.
    EXPECT_EQ(converted.size(), 8u);
    EXPECT_TRUE(host.CloseQRY().IsOk());

    const auto& file = demo->getFileData();
    const auto parts = NProjectTools::CPartList::read(file->resolvePath(demo->getPartLibraryPath()), error);
    ASSERT_TRUE(parts) << error;
    const NProjectTools::SPart* network = parts->find("RN-2");
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->slots, 2);
    // RN-2 has two slots, and pins.at(1) holds two SPartPin pairs read from the part list.
    EXPECT_EQ(network->pins.at(1), (std::vector<NProjectTools::SPartPin>{{"1", "2"}, {"2", "7"}}));
}

TEST_F(SampleProjectTest, AnInterruptedRunIsRedoneCleanly) {
    // A run cut short: its temporary folder left with half a design, and the target holding what was moved
    // before demo.prj.
    const fs::path target = temp.path() / "cut";
    const fs::path partial = temp.path() / "cut.partial";
    fs::create_directories(partial / "design");
    std::ofstream(partial / "design" / "demo.qdb") << "half a design";
    fs::create_directories(target / "symbols");
    std::ofstream(target / "missing.prj") << "<project";
    std::ofstream(target / "notes.txt") << "the user's own file";

    SSampleResult result;
    std::string error;
    // generate clears the leftover partial folder and redoes the whole sample; it keeps the user's
    // notes.txt and replaces the cut missing.prj with one that reads.
    ASSERT_TRUE(CSampleProject::generate(target.string(), false, result, error)) << error;
    // The cut run is generated anew rather than reused.
    EXPECT_TRUE(result.generated);
    EXPECT_FALSE(fs::exists(partial));
    EXPECT_EQ(fileText(target / "notes.txt"), "the user's own file");
    EXPECT_TRUE(NProjectTools::CProjectDescription::read((target / "missing.prj").string(), error)) << error;

    SSampleResult clean;
    ASSERT_TRUE(CSampleProject::generate(folder("clean"), false, clean, error)) << error;
    // The redone design matches one made in a fresh folder.
    EXPECT_EQ(dumpDesign(design(target.string())), dumpDesign(design(folder("clean"))));
}

TEST_F(SampleProjectTest, AFolderThatCannotBeWrittenIsAnError) {
    std::ofstream(temp.path() / "file") << "x";
    SSampleResult result;
    std::string error;
    // The target lies below a regular file, so no folder can be made there.
    EXPECT_FALSE(CSampleProject::generate((temp.path() / "file" / "below").string(), false, result, error));
    EXPECT_NE(error.find("cannot write the sample"), std::string::npos) << error;
}

} // namespace

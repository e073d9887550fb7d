/*
 * Checks four host utilities on their own. QUARRYUpdateRequestDelegate is one shared object that
 * points at the active update request without owning it, and InertRequest supplies distinct
 * objects whose addresses it can hold. WdirUtils splits the WDIR variable into work directories;
 * WdirScope sets each case and puts the old value back afterwards. LabelInversionUtils marks and
 * unmarks names with a leading '~', and the help bridge records help calls until they are taken.
 */
#include "platform/host/HelpBridge.h"
#include "platform/host/LabelInversion.h"
#include "platform/host/UpdateRequest.h"
#include "platform/host/WdirUtils.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace NOL::TEST::HostUtilsTest {

using namespace SkR;

namespace {

// A request that carries out nothing; only its address matters to the delegate.
class InertRequest : public IUpdateRequest {
public:
    // Every override reports failure with false, an empty name or null; the delegate test compares
    // only addresses.
    std::string getInterfaceName() const override { return {}; }
    bool request02(const IndexVector&, const IndexPath&, const std::string&, const std::string&, int) override {
        return false;
    }
    bool request03(const IndexVector&, const std::string&, const std::string&, int) override { return false; }
    bool request04(const IndexVector&, const std::string&, const std::string&, int) override { return false; }
    bool setAttribute(const IndexVector&, const std::string&, const std::string&) override { return false; }
    bool setTypedAttributeEx(const IndexVector&, const std::string&, int, const std::string&, int, int) override {
        return false;
    }
    bool setTypedAttributeOnPath(const IndexVector&, const IndexPath&, const std::string&, int, const std::string&,
                                 int) override {
        return false;
    }
    bool setTypedAttribute(const IndexVector&, const std::string&, int, const std::string&, int) override {
        return false;
    }
    bool setAttributeOnPath(const IndexVector&, const IndexPath&, const std::string&, int,
                            const std::string&) override {
        return false;
    }
    bool request10(const IndexVector&, const std::string&, const std::string&, int) override { return false; }
    bool request11(const IndexVector&, const IndexPath&, const std::string&, const std::string&, int) override {
        return false;
    }
    bool request12(const IndexVector&, const std::string&, const std::string&) override { return false; }
    bool request13(const IndexVector&, const std::string&, const std::string&, int) override { return false; }
    bool request14(const IndexVector&, const IndexPath&, const std::string&, const std::string&, int) override {
        return false;
    }
    bool request15(const IndexVector&, const std::string&, const std::string&) override { return false; }
    bool request16(const IndexVector&, const std::string&, const std::string&, int) override { return false; }
    bool request17(const IndexVector&, const std::string&, const std::string&) override { return false; }
    bool request18(const IndexVector&, const IndexPath&, const std::string&, const std::string&, int) override {
        return false;
    }
    bool request19(const IndexVector&, const std::string&, const std::string&, int) override { return false; }
    bool request20(const IndexVector&, const IndexPath&, const std::string&, const std::string&, int) override {
        return false;
    }
    bool request21(const IndexVector&, const std::string&, const std::string&) override { return false; }
    bool request22(const IndexVector&, const std::string&, const std::string&, int) override { return false; }
    bool request23(const IndexVector&, const IndexPath&, const std::string&, const std::string&, int) override {
        return false;
    }
    bool request24(const IndexVector&, const std::string&, const std::string&) override { return false; }
    bool request25(const IndexVector&, const std::string&, const std::string&, int) override { return false; }
    bool removeAttribute(const IndexVector&, const std::string&) override { return false; }
    bool removeAttributeEx(const IndexVector&, const std::string&, int) override { return false; }
    bool removeTypedAttribute(const IndexVector&, const std::string&, int, int) override { return false; }
    bool removeAttributeOnPath(const IndexVector&, const IndexPath&, const std::string&, int) override { return false; }
    bool removeTypedAttributeOnPath(const IndexVector&, const IndexPath&, const std::string&, int, int) override {
        return false;
    }
    bool renameObjects(const IndexVector&, const std::string&) override { return false; }
    bool request32(const IndexVector&, const std::string&) override { return false; }
    bool request33(const IndexVector&, const std::string&) override { return false; }
    bool request34(const IndexVector&, const std::string&) override { return false; }
    bool request35(const IndexVector&, const std::string&) override { return false; }
    bool request36(const IndexVector&, const std::string&) override { return false; }
    bool setLabelInversion(const IndexVector&, bool) override { return false; }
    bool request38(const IndexVector&) override { return false; }
    bool renameObjects39(const IndexVector&, const std::string&) override { return false; }
    bool request40(const IndexVector&) override { return false; }
    bool renameObjects41(const IndexVector&, const std::string&) override { return false; }
    bool request42(const IndexVector&) override { return false; }
    bool renameObjects43(const IndexVector&, const std::string&) override { return false; }
    bool request44(const IndexVector&) override { return false; }
    bool request45(const IndexVector&, const std::string&) override { return false; }
    bool request46(const IndexVector&, const std::string&) override { return false; }
    bool request47(const IndexVector&, const std::string&) override { return false; }
    bool request48(const IndexVector&, const std::string&) override { return false; }
    bool request49(const IndexVector&, const std::string&) override { return false; }
    bool request50(const IndexVector&, const std::string&) override { return false; }
    bool request51(const IndexVector&, const std::string&) override { return false; }
    bool request52(const IndexVector&, const std::string&) override { return false; }
    bool request53(const IndexVector&, const std::string&) override { return false; }
    bool request54(const IndexVector&) override { return false; }
    bool request55(const IndexVector&) override { return false; }
    bool request56(const IndexVector&) override { return false; }
    bool request57(const IndexVector&) override { return false; }
    bool setDiffPairPartner(const Quarry::Index&, const std::string&) override { return false; }
    bool request59(const IndexVector&, const std::string&) override { return false; }
    // request60 and request64 return interface pointers rather than flags; both give null.
    Interface* request60() override { return nullptr; }
    bool setPortDirection(const IndexVector&, const int*) override { return false; }
    bool setForwardToPCB(const IndexVector&, int) override { return false; }
    bool request63(const IndexVector&, int) override { return false; }
    Interface* request64() override { return nullptr; }
};

// Sets WDIR for the test and puts back what was there.
class WdirScope {
public:
    // Saves WDIR only when it is set, so an unset variable stays distinct from one set to empty,
    // and the destructor can remove it rather than leave it empty.
    WdirScope() {
        if (const char* value = std::getenv("WDIR"))
            m_previous = value;
    }
    // Runs when the test body ends, after the last case. It puts back the saved value, or removes
    // WDIR if there was none.
    ~WdirScope() { set(m_previous ? m_previous->c_str() : nullptr); }
    // Non-copyable, so only one object restores the saved value.
    WdirScope(const WdirScope&) = delete;
    WdirScope& operator=(const WdirScope&) = delete;

    // Null removes the variable. (On Windows an empty value removes it too.)
    static void set(const char* value) {
#ifdef _WIN32
        _putenv_s("WDIR", value ? value : "");
#else
        // The third argument 1 makes setenv overwrite an existing value.
        if (value)
            setenv("WDIR", value, 1);
        else
            unsetenv("WDIR");
#endif
    }

private:
    std::optional<std::string> m_previous;
};

} // namespace

TEST(UpdateRequestDelegate, HoldsTheActiveRequestWithoutOwningIt) {
    // instance() returns the same object on each call, as the next line checks, so state left in
    // it reaches later code.
    QUARRYUpdateRequestDelegate& delegate = QUARRYUpdateRequestDelegate::instance();
    EXPECT_EQ(&delegate, &QUARRYUpdateRequestDelegate::instance());
    InertRequest first;
    InertRequest second;

    // reset with a request makes it active in place of whatever was active, without taking
    // ownership; both requests are locals of this test.
    delegate.reset(&first);
    EXPECT_EQ(delegate.getActiveHandler(), &first);
    delegate.reset(&second);
    EXPECT_EQ(delegate.getActiveHandler(), &second);

    // A request that is not the active one cannot take the active one out.
    EXPECT_FALSE(delegate.release(&first));
    EXPECT_EQ(delegate.getActiveHandler(), &second);
    // Releasing the active request clears it and answers true.
    EXPECT_TRUE(delegate.release(&second));
    EXPECT_EQ(delegate.getActiveHandler(), nullptr);

    delegate.reset(&first);
    // reset without an argument also clears the active request. The test ends with it cleared, so
    // the delegate keeps no pointer to first or second once they go out of scope.
    delegate.reset();
    EXPECT_EQ(delegate.getActiveHandler(), nullptr);
}

TEST(WdirUtils, WorkDirectoriesAreTheNonEmptyEntriesInOrder) {
    struct Case {
        const char* value; // null: unset
        std::vector<std::string> expected;
    };
    // GetWDIRs splits the value at each ';' and drops empty pieces, keeping spaces and backslashes
    // inside an entry. For example, ";;a" gives "a", and "C:\work dir;;D:\other;" gives two
    // entries. Unset, empty and ";" all give none.
    const Case cases[] = {
        {"a;b", {"a", "b"}},
        {"a", {"a"}},
        {"", {}},
        {nullptr, {}},
        {"a;", {"a"}},
        {";;a", {"a"}},
        {"C:\\work dir;;D:\\other;", {"C:\\work dir", "D:\\other"}},
        {";", {}},
    };
    // One scope wraps all cases, so WDIR comes back only after the last case.
    const WdirScope scope;
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the value, or "(unset)", to any failure message in this iteration.
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        WdirScope::set(c.value);
        EXPECT_EQ(WdirUtils::GetWDIRs(), c.expected);
    }
}

TEST(LabelInversionUtils, SettingMarksOnceAndClearingGivesThePlainNameBack) {
    struct Case {
        std::string name;
        bool inverted;
        std::string expected;
    };
    // Set with true adds one leading '~' unless the name already starts with one; with false it
    // removes one leading '~', so "~~A" gives "~A". An empty name stays empty either way. A lone
    // "~" counts as a plain name: marking gives "~~" and clearing leaves "~".
    const Case cases[] = {
        {"RESET", true, "~RESET"},
        {"~RESET", true, "~RESET"},
        {"~RESET", false, "RESET"},
        {"RESET", false, "RESET"},
        {"", true, ""},
        {"", false, ""},
        {"~", true, "~~"},
        {"~", false, "~"},
        {"~~A", false, "~A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.inverted ? " set" : " clear"));
        EXPECT_EQ(LabelInversionUtils::Set(c.name, c.inverted), c.expected);
    }
    // A round trip for plain names, "~" among them: marking is seen by IsInverted, marking again
    // changes nothing, and clearing gives the plain name back. Each const char* is copied into a
    // std::string for the loop.
    for (const std::string plain : {"A", "DATA[3]", "~", "x y"}) {
        SCOPED_TRACE(plain);
        const std::string marked = LabelInversionUtils::Set(plain, true);
        EXPECT_TRUE(LabelInversionUtils::IsInverted(marked));
        EXPECT_EQ(LabelInversionUtils::Set(marked, true), marked);
        EXPECT_EQ(LabelInversionUtils::Set(marked, false), plain);
    }
}

TEST(HelpBridge, CallsAreRecordedForTheHostInOrder) {
    // Taking the recorded calls empties the record, so this first take drops anything earlier code
    // left there.
    OlhTakeHelpCalls();
    // Each OlhHelpCall answers true and is recorded with its book, topic and number, an empty
    // topic included.
    EXPECT_TRUE(OlhHelpCall("sketchor_ref", "SK_EDIT_ADVANCED_CONNECT", 0));
    EXPECT_TRUE(OlhHelpCall("book", "", 3));
    const std::vector<SOlhHelpCall> expected = {{"sketchor_ref", "SK_EDIT_ADVANCED_CONNECT", 0}, {"book", "", 3}};
    // The calls come back in the order they were made.
    EXPECT_EQ(OlhTakeHelpCalls(), expected);
    // A second take right after the first finds nothing.
    EXPECT_TRUE(OlhTakeHelpCalls().empty());
}

} // namespace NOL::TEST::HostUtilsTest

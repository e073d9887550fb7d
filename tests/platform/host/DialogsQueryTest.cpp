// The host's dialogs for the engine over a NETLIST project whose library "demo" holds MCU, ADC and GND, answered by
// scripted UI services; symbol updates are read back from the design.

#include "platform/host/DialogsQuery.h"
#include "platform/host/SymbolConversion.h"
#include "platform/host/Utf8Path.h"
#include "platform/quarry/Quarry.h"
#include "tests/platform/host/ScriptedHost.h"
#include "tests/platform/hostapp/SymbolProject.h"

#include <gtest/gtest.h>

namespace NOL::TEST::DialogsQueryTest {
namespace {

using SkR::CNolDialogsQuery;
using SkR::SSymbolUpdateEntry;
using SkR::SymbolUpdateEntries;

// Stands in for the replace callback. Each replaceSelected call is kept as one string of symbol,
// second name and the four flags. The call returns whatever result holds at that moment.
struct RecordingCallback : SkR::IReplaceSelected {
    bool replaceSelected(const char* symbol, std::uint32_t, const char* secondName, std::uint32_t, unsigned char flag1,
                         unsigned char flag2, unsigned char flag3, int flag4) override {
        // The two uint32_t arguments are not recorded. std::to_string gets each unsigned char as
        // an int, so flags 1, 0, 1 and 3 are written as "1013".
        calls.push_back(std::string(symbol) + "|" + secondName + "|" + std::to_string(flag1) + std::to_string(flag2) +
                        std::to_string(flag3) + std::to_string(flag4));
        return result;
    }
    std::vector<std::string> calls;
    // A test sets this to false to see that the query hands the callback's answer back unchanged.
    bool result = true;
};

// Writes the ADC and GND symbol sources into the library demo, reads the project description and
// registers a CNolDialogsQueryFactory under "INolDialogsQuery". Every query() in a test therefore
// comes from one factory bound to the project's session. The scripted UI queue, the dialog log and
// the failures come from ScriptedHost.
class DialogsQuery : public ScriptedHost {
protected:
    DialogsQuery() {
        // Each source's |R line becomes the stamp that stampOf reads after a conversion, as the
        // update test shows.
        dir.write("project/libs/demo/SYM/ADC", "|R a1\n|P IN0 ANALOG\n");
        dir.write("project/libs/demo/SYM/GND", "|R g1\n|T symbol global\n|P G GROUND\n|G GND\n");
        std::string error;
        // read reports failure through a null result, with the reason in error.
        description = NProjectTools::CProjectDescription::read(
            NProjectTools::pathToUtf8(dir.path() / "project" / "demo.prj"), error);
        EXPECT_TRUE(description) << error;
        factory = std::make_shared<SkR::CNolDialogsQueryFactory>(description, project.session);
        // The registration is a member, so it lasts for the whole test; being declared last, it is
        // destroyed before the factory and the project.
        registration = std::make_unique<SkR::CInterfaceRegistration>("INolDialogsQuery", factory);
    }

    std::shared_ptr<CNolDialogsQuery> query() const {
        // Goes through the interface registry on every call; dynamic_pointer_cast yields null if
        // the registered factory makes anything other than a CNolDialogsQuery.
        return std::dynamic_pointer_cast<CNolDialogsQuery>(SkR::createInterface<SkR::INolDialogsQuery>());
    }

    // The stamp the design's definition demo:<name> carries; "-" when the design has no such definition.
    std::string stampOf(const std::string& name) const {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        Quarry::ListT<Quarry::CompInfo> found;
        Quarry::String stamp;
        // The snapshot "main" must exist and hold exactly one definition demo:<name>; a failed
        // lookup, no match or several matches all give "-".
        if (!project.session.GetSnapshotByName(snapshot, "main") ||
            !snapshot->FindCompDefinition(found, "demo", name, "", {}) || found.GetCount() != 1)
            return "-";
        // The stamp is read from the definition that the first view of that single match points
        // to.
        snapshot->GetCompDefinition(found.GetAt(0).views.GetAt(0).index)
            ->GetAttribute(NProjectTools::CSymbolConversion::stampAttribute, stamp, Quarry::eAttrDefinition);
        return stamp.str();
    }

    TempDir dir;
    // Members are built in declaration order, so dir exists before project is built on it.
    SSymbolProject project{dir, "dialogs-query"};
    std::shared_ptr<const NProjectTools::CProjectDescription> description;
    std::shared_ptr<SkR::CNolDialogsQueryFactory> factory;
    std::unique_ptr<SkR::CInterfaceRegistration> registration;
};

TEST_F(DialogsQuery, AsksWhichSymbolsToUpdate) {
    // Three entries, the last from the library power, so the dialog's items show that each is
    // labelled library:name in the given order.
    const SymbolUpdateEntries entries{{"MCU", "demo", Quarry::Index(1, 2), 0},
                                      {"ADC", "demo", Quarry::Index(1, 3), 0},
                                      {"GND", "power", Quarry::Index(1, 4), 0}};
    struct Row {
        std::optional<Mfc::ScriptedAnswer> answer;
        bool result;
        SymbolUpdateEntries chosen;
    };
    // The rows are an empty choice, a choice of the third and then the first entry, a cancel, and
    // no queued answer at all.
    const Row rows[] = {
        {Mfc::ScriptedAnswer::choice({}), true, {}},
        {Mfc::ScriptedAnswer::choice({2, 0}), true, {entries[0], entries[2]}},
        {Mfc::ScriptedAnswer::choiceCancel(), false, {}},
        {std::nullopt, false, {}},
    };
    for (const Row& row : rows) {
        if (row.answer)
            ui.queue(*row.answer);
        // chosen starts out holding ADC to show that the call replaces it in every row. After a
        // cancel or a missing answer it is empty, and the choice {2, 0} gives MCU then GND, in
        // list order rather than pick order.
        SymbolUpdateEntries chosen{entries[1]};
        EXPECT_EQ(query()->askSymbolsToUpdate(entries, chosen), row.result);
        EXPECT_EQ(chosen, row.chosen);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().items, (std::vector<std::string>{"demo:MCU", "demo:ADC", "power:GND"}));
        // The update dialog lets the user pick several entries.
        EXPECT_TRUE(log.back().multiple);
    }
    // The missing answer is reported as a failure that names the dialog's caption "Update
    // Symbols"; the cancel and the empty choice are not failures.
    ASSERT_EQ(failures.size(), 1u) << "only the query without an answer fails";
    EXPECT_NE(failures[0].find("\"Update Symbols\""), std::string::npos) << failures[0];
}

TEST_F(DialogsQuery, TheReplaceDialogOffersTheLibrarySymbolsAndCallsTheCallbackWithTheChoice) {
    RecordingCallback callback;
    // Index 1 of the offered list picks demo:GND.
    ui.queue(Mfc::ScriptedAnswer::choice({1}));
    query()->openReplaceSymbolDialog(&callback);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].caption, CNolDialogsQuery::replaceTitle);
    // Only the library's symbols are offered, as library:name, in the order ADC, GND, MCU, and
    // only one may be picked.
    EXPECT_EQ(log[0].items, (std::vector<std::string>{"demo:ADC", "demo:GND", "demo:MCU"}));
    EXPECT_FALSE(log[0].multiple);
    // The dialog passes the picked symbol with an empty second name and four zero flags.
    EXPECT_EQ(callback.calls, std::vector<std::string>{"demo:GND||0000"});

    ui.queue(Mfc::ScriptedAnswer::choiceCancel());
    query()->openReplaceSymbolDialog(&callback);
    ui.queue(Mfc::ScriptedAnswer::choice({}));
    query()->openReplaceSymbolDialog(&callback);
    // Neither the cancel nor the empty choice reaches the callback, and neither counts as a
    // failure.
    EXPECT_EQ(callback.calls.size(), 1u) << "a cancel or an empty choice calls nothing";
    EXPECT_TRUE(failures.empty());
}

TEST_F(DialogsQuery, TheRegisteredCallbackServesEveryQueryOfTheFactoryUntilRemoved) {
    RecordingCallback callback;
    // With no callback registered, replaceWithRegistered answers false.
    EXPECT_FALSE(query()->replaceWithRegistered("demo:MCU", "", false, false, false, 0)) << "none registered";
    // The callback is registered through one query and used through later ones, because it is held
    // by the factory they share.
    query()->registerReplaceSymbolCallback(&callback);
    // The arguments reach the callback as given: "U_ALT" with true, false, true and 3 becomes
    // "demo:MCU|U_ALT|1013".
    EXPECT_TRUE(query()->replaceWithRegistered("demo:MCU", "U_ALT", true, false, true, 3));
    callback.result = false;
    EXPECT_FALSE(query()->replaceWithRegistered("demo:ADC", "", false, true, false, 0)) << "the callback's answer";
    // Registering null removes the callback, so the GND call below answers false and records
    // nothing.
    query()->registerReplaceSymbolCallback(nullptr);
    EXPECT_FALSE(query()->replaceWithRegistered("demo:GND", "", false, false, false, 0));
    EXPECT_EQ(callback.calls, (std::vector<std::string>{"demo:MCU|U_ALT|1013", "demo:ADC||0100"}));
}

TEST_F(DialogsQuery, UpdatingConvertsEachChosenSymbolAgainInOrder) {
    std::string error;
    // Both symbols are converted once, so the design holds their definitions before their sources
    // change.
    ASSERT_TRUE(project.conversion->convert("demo:MCU", error)) << error;
    ASSERT_TRUE(project.conversion->convert("demo:ADC", error)) << error;
    // The new |R lines give new stamps, and MCU now has three pins.
    dir.write("project/libs/demo/SYM/MCU", "|R rev 2\n|P VCC POWER\n|P RX IN\n|P TX OUT\n");
    dir.write("project/libs/demo/SYM/ADC", "|R a2\n|P IN0 ANALOG\n");

    const auto updater = query();
    // The entries leave the index default; the update finds each symbol by library and name.
    EXPECT_TRUE(updater->updateSymbols({{"MCU", "demo", {}, 0}, {"ADC", "demo", {}, 0}}));
    EXPECT_EQ(stampOf("MCU"), "rev 2");
    EXPECT_EQ(stampOf("ADC"), "a2");
    EXPECT_EQ(project.pinsOfMcu(), 3);
    // A fully successful update leaves getLastError empty.
    EXPECT_EQ(updater->getLastError(), "");

    dir.write("project/libs/demo/SYM/MCU", "|R rev 3\n|P VCC POWER\n|P RX IN\n|P TX OUT\n");
    // demo:NOPE cannot be converted, yet updateSymbols still converts MCU after it. The call
    // returns false and keeps the failing symbol's name in getLastError.
    EXPECT_FALSE(updater->updateSymbols({{"NOPE", "demo", {}, 0}, {"MCU", "demo", {}, 0}}));
    EXPECT_EQ(stampOf("MCU"), "rev 3") << "a symbol that cannot be converted stops none after it";
    EXPECT_NE(updater->getLastError().find("demo:NOPE"), std::string::npos) << updater->getLastError();
}

} // namespace
} // namespace NOL::TEST::DialogsQueryTest

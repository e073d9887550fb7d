// The host's symbol conversion over a design held by a host session, through the application's members as the
// engine calls them, with the data store's stamp check looking on; the design is read back after every step.

#include "datastore/NOLData.h"
#include "platform/host/AttributeNames.h"
#include "platform/host/DescribedProjectData.h"
#include "platform/host/SymbolFile.h"
#include "platform/hostapp/HostApplication.h"
#include "platform/quarry/Quarry.h"
#include "tests/platform/host/TempDir.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace NOL::TEST::SymbolConversionTest {
namespace {

using namespace Quarry;
using Kestrel::CHostApplication;
using NProjectTools::CSymbolConversion;

// Every definition of the snapshot as one line: "partition:name types pins stamp signal".
std::vector<std::string> definitions(const ISnapshot& snapshot) {
    // Definitions appear in the snapshot's iteration order, and within a line pins appear in the
    // definition's own order.
    std::vector<std::string> lines;
    IteratorT<const IComp> comps;
    EXPECT_TRUE(snapshot.GetIterComps(comps, {eCompAll}));
    for (auto comp : comps) {
        String partition, name, stamp, signal;
        comp->GetPartitionName(partition);
        comp->GetName(name);
        std::string line = partition.str() + ":" + name.str() + " [";
        BitContainerT<ECompType> types;
        comp->GetType(types);
        // Only type values 1 through 14 are tested, and the present ones are listed in ascending
        // order.
        for (int type = 1; type <= 14; ++type)
            if (types.Contains(static_cast<ECompType>(type)))
                line += " " + std::to_string(type);
        line += " ]";
        IteratorT<const IPin> pins;
        comp->GetIterPins(pins);
        for (auto pin : pins) {
            String pinName;
            EPinType direction{};
            pin->GetName(pinName);
            pin->GetType(direction);
            line += " " + pinName.str() + ":" + NProjectTools::keywordOfPinDirection(direction);
        }
        comp->GetAttribute(CSymbolConversion::stampAttribute, stamp, eAttrDefinition);
        comp->GetAttribute(NSkRUtils::NAttributeNames::globalSignalName(), signal, eAttrDefinition);
        // G= is added only when the global signal attribute is set, so an ordinary definition's
        // line ends with its stamp.
        lines.push_back(line + " R=" + stamp.str() + (signal.IsEmpty() ? "" : " G=" + signal.str()));
    }
    return lines;
}

class SymbolConversion : public testing::Test {
protected:
    SymbolConversion() {
        writeSymbol("demo", "MCU", "|R rev 1\n|T symbol placeable physical\n|P VCC POWER\n|P D0 BI\n|P RX IN\n");
        writeSymbol("demo", "GND", "|R g1\n|T symbol global\n|P G GROUND\n|G GND\n");
        writeSymbol("demo", "BAD", "|R b1\n|P A IN\n|Q odd\n");
        writeSymbol("late", "MCU", "|R late\n|P X IN\n");
        projectFile = dir.write("project/demo.prj", "<project flow=\"NETLIST\">\n"
                                                    "  <file design=\"" +
                                                        fixture.designName +
                                                        "\" snapshot=\"main\">\n"
                                                        "    <symbolLibrary name=\"first\" path=\"libs/first\"/>\n"
                                                        "    <symbolLibrary name=\"demo\" path=\"libs/demo\"/>\n"
                                                        "    <symbolLibrary name=\"late\" path=\"libs/late\"/>\n"
                                                        "  </file>\n"
                                                        "</project>\n");
        // The library "first" exists but holds no symbols, so a bare name must be looked for past
        // it.
        std::filesystem::create_directories(dir.path() / "project" / "libs" / "first");
        std::string error;
        description = NProjectTools::CProjectDescription::read(projectFile, error);
        EXPECT_TRUE(description) << error;
        // The registration is kept as a member so IProjectData stays registered for the fixture's
        // whole life.
        registration = std::make_unique<SkR::CInterfaceRegistration>(
            "IProjectData", std::make_shared<SkR::CDescribedProjectDataFactory>(description));
        // The data store takes the fixture's settings with the project file swapped in, and its
        // messages go to output.
        NOLDATALAYER::CNOLData::SNOLInit init = fixture.data.getInit();
        init.projectFile = projectFile;
        data = std::make_unique<NOLDATALAYER::CNOLData>(init, nullptr, &output);
        // The conversion works on the fixture's host session, the same session that design() reads
        // back through hostSnapshot.
        application.setSymbolConversion(std::make_shared<CSymbolConversion>(description, fixture.host));
    }
    ~SymbolConversion() override {
        // The project is open only if outOfDate ran, so it is closed only then.
        if (data->isOpen())
            data->closeProject();
    }

    std::string writeSymbol(const std::string& library, const std::string& name, const std::string& text) {
        return dir.write("project/libs/" + library + "/SYM/" + name, text);
    }
    std::vector<std::string> design() const { return definitions(*fixture.hostSnapshot()); }
    std::string lastReport() const {
        const std::vector<std::string> messages = application.output().messages(CHostApplication::hostTab);
        // Gives an empty string when the host tab holds no message, so a find on it simply reports
        // no match.
        return messages.empty() ? std::string() : messages.back();
    }
    // What the data store's stamp check says of the definition: true when it is out of date.
    bool outOfDate(const std::string& partition, const std::string& name) {
        // The project is opened on the first check, so building the fixture never opens it.
        if (!data->isOpen()) {
            EXPECT_TRUE(data->openProject());
        }
        NOLDATALAYER::CNOLObjectUID uid;
        data->importComponent(partition, name, "", uid);
        // A null uid means the design has no definition of that partition and name.
        EXPECT_NE(uid, NOLDATALAYER::nullObjectUID) << partition << ":" << name;
        std::set<NOLDATALAYER::CNOLObjectUID> out;
        return data->checkDefsUpToDate({uid}, out);
    }

    TempDir dir;
    ProjectFixture fixture;
    std::string projectFile;
    std::shared_ptr<const NProjectTools::CProjectDescription> description;
    std::unique_ptr<SkR::CInterfaceRegistration> registration;
    CapturingOutput output;
    std::unique_ptr<NOLDATALAYER::CNOLData> data;
    // Being mutable lets the const helper lastReport reach the application.
    mutable CHostApplication application{dir.path().string()};
};

// Result of converting demo:MCU at rev 1: the partition is the library name and the stamp is the
// file's |R text.
const std::string mcu = "demo:MCU [ 1 10 11 ] VCC:POWER D0:BI RX:IN R=rev 1";

TEST_F(SymbolConversion, MakesTheDefinitionThenWritesOnlyWhatTheFileChanged) {
    ASSERT_TRUE(application.convertSymbol("demo:MCU")) << lastReport();
    EXPECT_EQ(design(), std::vector<std::string>{mcu});
    EXPECT_FALSE(outOfDate("demo", "MCU"));

    {
        // The file is as converted: not even a transaction is begun.
        ScopedFaults faults;
        // The lock is refused as well, so the same file must make the call succeed without locking
        // anything either.
        Faults::FailAlways("ISnapshot::BeginTransaction");
        Faults::FailAlways("LockerT::Lock");
        EXPECT_TRUE(application.convertSymbol("demo:MCU")) << lastReport();
    }
    EXPECT_EQ(design(), std::vector<std::string>{mcu});

    // Rev 2 adds TX and drops the |T line; the expected line below keeps types 1 10 11, so the
    // types stay as first converted.
    writeSymbol("demo", "MCU", "|R rev 2\n|P VCC POWER\n|P D0 BI\n|P RX IN\n|P TX OUT\n");
    // The store's stamp check sees the new |R before any conversion has run.
    EXPECT_TRUE(outOfDate("demo", "MCU"));
    ASSERT_TRUE(application.convertSymbol("demo:MCU")) << lastReport();
    EXPECT_EQ(design(), std::vector<std::string>{"demo:MCU [ 1 10 11 ] VCC:POWER D0:BI RX:IN TX:OUT R=rev 2"});
    EXPECT_FALSE(outOfDate("demo", "MCU"));

    ASSERT_TRUE(application.convertSymbol("demo:GND")) << lastReport();
    // GND is added after MCU, and its |G line shows up as G=GND.
    EXPECT_EQ(design().back(), "demo:GND [ 1 3 ] G:GROUND R=g1 G=GND");
    // Successful conversions write nothing to the host tab.
    EXPECT_TRUE(application.output().messages(CHostApplication::hostTab).empty());
}

TEST_F(SymbolConversion, ABareNameComesFromTheFirstLibraryHoldingIt) {
    // "first" has no MCU and demo has one, so late is never reached; the line keeps the stamp rev
    // 1 and has an empty partition.
    ASSERT_TRUE(application.convertSymbol("MCU")) << lastReport();
    EXPECT_EQ(design(), std::vector<std::string>{":MCU [ 1 10 11 ] VCC:POWER D0:BI RX:IN R=rev 1"});
}

TEST_F(SymbolConversion, RefusalsChangeNothingAndSayWhyInThePane) {
    ASSERT_TRUE(application.convertSymbol("demo:MCU"));
    // The path is built the same way the conversion builds it, so the expected reason names the
    // file exactly as the report does.
    const std::string bad = NProjectTools::symbolFileLocation(
        true, description->getFileData()->resolvePath("libs/demo"), projectFile, "demo", "BAD");
    const struct {
        const char* symbol;
        std::string reason;
    } cases[] = {
        {"demo:NOPE", "the symbol library \"demo\" has no symbol \"NOPE\""},
        {"nolib:MCU", "the project has no symbol library \"nolib\""},
        {"NOPE", "no symbol library of the project holds the symbol \"NOPE\""},
        {"demo:BAD", bad + ":3: unknown tag \"|Q\""},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(application.convertSymbol(c.symbol)) << c.symbol;
        // Every refusal leaves the design exactly as the first conversion made it.
        EXPECT_EQ(design(), std::vector<std::string>{mcu});
        // rfind from position 0 matches only at the start, so this checks the report begins with
        // the prefix.
        EXPECT_EQ(lastReport().rfind(std::string("cannot convert the symbol \"") + c.symbol + "\": ", 0), 0u)
            << lastReport();
        EXPECT_NE(lastReport().find(c.reason), std::string::npos) << lastReport();
    }
}

TEST_F(SymbolConversion, ARefusedWriteRollsTheTransactionBack) {
    ASSERT_TRUE(application.convertSymbol("demo:MCU"));
    writeSymbol("demo", "MCU", "|R rev 2\n|P VCC POWER\n|P D0 BI\n|P RX IN\n|P TX OUT\n|P CLK IN\n");
    {
        // Another client holds the definition.
        QRYPI other;
        // A second client on the same design locks the definition demo:MCU for as long as held
        // lives, up to the end of this block.
        ASSERT_TRUE(other.AttachSubClient(fixture.designName, "other"));
        ContainerT<const ISnapshot> snapshot;
        ASSERT_TRUE(other.GetSnapshotByName(snapshot, "main"));
        ListT<CompInfo> found;
        ASSERT_TRUE(snapshot->FindCompDefinition(found, "demo", "MCU", "", {}));
        MutableContainerT<IComp> held;
        ASSERT_TRUE(LockerT<IComp>::Lock(snapshot->GetCompDefinition(found.GetAt(0).views.GetAt(0).index), held));
        EXPECT_FALSE(application.convertSymbol("demo:MCU"));
        EXPECT_NE(lastReport().find("locking the definition"), std::string::npos) << lastReport();
        EXPECT_EQ(design(), std::vector<std::string>{mcu});
    }
    for (const char* call : {"IComp::AddPin", "IComp::SetAttribute", "ISnapshot::CommitTransaction"}) {
        // The second pin, the stamp after both pins, the commit: each refused after earlier writes went in.
        ScopedFaults faults;
        // With a count of 1 the first AddPin goes through and the next one is refused; with 0 the
        // first SetAttribute or the commit is refused.
        Faults::FailAfter(call, std::string(call) == "IComp::AddPin" ? 1 : 0);
        EXPECT_FALSE(application.convertSymbol("demo:MCU")) << call;
        EXPECT_EQ(design(), std::vector<std::string>{mcu}) << call;
        // open starts as true, so the check fails unless IsTransactionActive actually reports
        // false.
        bool open = true;
        fixture.hostSnapshot()->IsTransactionActive(open);
        EXPECT_FALSE(open) << call;
    }
    // With no fault and no lock left, the same file now converts, adding both new pins.
    ASSERT_TRUE(application.convertSymbol("demo:MCU")) << lastReport();
    EXPECT_EQ(design(), std::vector<std::string>{"demo:MCU [ 1 10 11 ] VCC:POWER D0:BI RX:IN TX:OUT CLK:IN R=rev 2"});
}

TEST_F(SymbolConversion, CheckAcceptsWhatTheDesignHoldsOrALibraryConverts) {
    ASSERT_TRUE(application.convertSymbol("demo:MCU"));
    // In the design, whatever its file says now.
    writeSymbol("demo", "MCU", "broken\n");
    // A definition already in the design is accepted without its file being read, so the broken
    // text does not matter.
    EXPECT_TRUE(application.checkSymbol("demo:MCU"));
    // A bare name is also accepted when the design holds it.
    EXPECT_TRUE(application.checkSymbol("MCU"));
    // Only in a library: converted.
    EXPECT_TRUE(application.checkSymbol("demo:GND"));
    // Checking GND converted it, so the design grows from one definition to two.
    EXPECT_EQ(design().size(), 2u);
    // Nowhere.
    EXPECT_FALSE(application.checkSymbol("demo:NOPE"));
    // A refused check adds nothing.
    EXPECT_EQ(design().size(), 2u);
}

TEST_F(SymbolConversion, NothingConvertsWithoutADesignSession) {
    // Without a conversion set, both calls fail, the report says no design is open, and the design
    // stays empty.
    application.setSymbolConversion(nullptr);
    EXPECT_FALSE(application.convertSymbol("demo:MCU"));
    EXPECT_FALSE(application.checkSymbol("demo:MCU"));
    EXPECT_EQ(lastReport(), "cannot convert the symbol \"demo:MCU\": no design is open");
    EXPECT_TRUE(design().empty());
}

} // namespace
} // namespace NOL::TEST::SymbolConversionTest

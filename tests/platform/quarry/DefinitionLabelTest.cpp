#include "tests/platform/quarry/QuarryFixture.h"

#include <gtest/gtest.h>

namespace NOL::TEST::DefinitionLabelTest {

using namespace QuarryTest;

// A definition's label is its name: labelling a definition renames it with the name's rules; an instance's label
// stays its own.
TEST(DefinitionLabel, LabellingADefinitionRenamesIt) {
    Quarry::QRYPI host;
    QUARRY_OK(host.CreateQRY(inMemory("definition-label")));
    Fixture f = buildFixture(host);

    auto definition = lock(f.comp("RES"));
    QUARRY_OK(definition->SetLabel("RESISTOR"));
    Quarry::String name, label;
    QUARRY_OK(f.comp("RES")->GetName(name));
    QUARRY_OK(f.comp("RES")->GetLabel(label));
    EXPECT_EQ(name.str(), "RESISTOR");
    EXPECT_EQ(label.str(), "RESISTOR");
    EXPECT_FALSE(definition->SetLabel("CHIP").IsOk()); // the name of another definition of the partition

    auto instance = lock(f.comp("TOP/R1"));
    QUARRY_OK(instance->SetLabel("R100"));
    QUARRY_OK(f.comp("TOP/R1")->GetLabel(label));
    EXPECT_EQ(label.str(), "R100");
    QUARRY_OK(f.comp("RES")->GetName(name));
    EXPECT_EQ(name.str(), "RESISTOR");
    host.CloseQRY();
}

} // namespace NOL::TEST::DefinitionLabelTest

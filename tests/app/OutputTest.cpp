#include "app/NOLOutput.h"
#include "app/NOLOutputFmt.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace NOL::NOLOUTPUT;

namespace {

class CapturingOutput : public CNOLOutput {
public:
    std::vector<std::pair<std::string, std::string>> delivered;

protected:
    void sink(const std::string& tab, const std::string& message) override { delivered.emplace_back(tab, message); }
};

Quarry::Index indexOfValue(std::uint64_t value) {
    return Quarry::Index::FromValue(value);
}

} // namespace

TEST(OutputFmt, MessageTexts) {
    const std::string sep = "<!#!>";
    CNOLLocationPath pathOnly;
    pathOnly.first.Add(indexOfValue(10));
    pathOnly.first.Add(indexOfValue(11));
    CNOLLocationPath twoObjects;
    twoObjects.first.Add(indexOfValue(0x1F));
    twoObjects.second.Add(indexOfValue(1));
    twoObjects.second.Add(indexOfValue(0xABCDEF0123ull));

    CNOLOutputFmtError error;
    CNOLOutputFmtWarning warning;
    CNOLOutputFmtMessage message;
    struct Case {
        std::string actual;
        std::string expected;
    };
    const Case cases[] = {
        {error.format("bad"), "Error: bad" + sep + "<severity>3</severity>"},
        {warning.formatWithObject("w", indexOfValue(255)),
         "Warning: w" + sep + "<objindex>0xFF</objindex>" + sep + "<severity>2</severity>"},
        {message.formatWithObject("m", indexOfValue(0)), "m" + sep + "<objindex>0x</objindex>"},
        {message.formatWithPath("p", pathOnly), "p" + sep + "<hierpath>0xA;0xB</hierpath>"},
        {message.formatWithPath("p", CNOLLocationPath()), "p" + sep + "<hierpath></hierpath>"},
        {error.formatWithPath("two", twoObjects),
         "Error: two" + sep + "<hierpath>0x1F</hierpath>" + sep + "<objindex>0x1</objindex>" + sep +
             "<objindex>0xABCDEF0123</objindex>" + sep + "<severity>3</severity>"},
        {message.format("plain"), "plain"},
        {CNOLOutputFmt::colorField(300, -4, 17), sep + "<color>RGB(255;0;17)</color>"},
        {CNOLOutputFmt::clearField() + CNOLOutputFmt::scrollField(),
         sep + "<clear>CLEAR</clear>" + sep + "<scroll>SCROLL_END</scroll>"},
        {CNOLOutputFmt::sizeField(9) + CNOLOutputFmt::helpIdField(-1) + CNOLOutputFmt::msgCodeField(42),
         sep + "<size>9</size>" + sep + "<helpid>-1</helpid>" + sep + "<msgcode>42</msgcode>"},
        {CNOLOutputFmt::hexForm(indexOfValue(0xFFFFFFFFFFFFFFFFull)), "0xFFFFFFFFFFFFFFFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(Output, DrainsTenPerTickInPostingOrder) {
    CapturingOutput output;
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(output.post("m" + std::to_string(i), i % 2 ? "Log" : ""), 0);
    const size_t expected[] = {10, 20, 25, 25};
    for (size_t want : expected) {
        output.flush();
        EXPECT_EQ(output.delivered.size(), want);
    }
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(output.delivered[i].second, "m" + std::to_string(i));
        EXPECT_EQ(output.delivered[i].first, i % 2 ? "Log" : "Output");
    }
}

TEST(Output, AnyThreadMayPost) {
    CapturingOutput output;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&output, t] {
            for (int i = 0; i < 250; ++i)
                output.post(std::to_string(t) + ":" + std::to_string(i), "");
        });
    for (auto& poster : posters)
        poster.join();
    EXPECT_EQ(output.getQueuedCount(), 1000u);
    while (output.getQueuedCount() > 0)
        output.flush();
    EXPECT_EQ(output.delivered.size(), 1000u);
}

TEST(Output, DestroyingDropsQueuedMessages) {
    auto output = std::make_unique<CapturingOutput>();
    output->post("never", "");
    output.reset(); // nothing delivered, nothing leaked
}

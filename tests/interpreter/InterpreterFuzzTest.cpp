#include "tests/interpreter/InterpreterFuzzCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Names typed by users and carried by files reach the interpreter as any text at all. These tests feed it
// random and mutated texts, bounded so that they take a few seconds under the sanitizers; the sanitizers catch
// reads past the end, the test timeout catches endless loops, checkInterpreterInput the wrong answers.
// NOL_FUZZ_ITERATIONS and NOL_FUZZ_SEED run more texts or other ones.

namespace NOL::TEST::InterpreterFuzzTest {

namespace {

unsigned long envNumber(const char* name, unsigned long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoul(value, nullptr, 10) : fallback;
}

std::vector<std::string> readCorpus() {
    std::vector<std::string> corpus;
    const char* data = std::getenv("NOL_TEST_DATA");
    if (!data)
        return corpus;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(data) / "interpreter/corpus")) {
        std::ifstream file(entry.path(), std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return corpus;
}

// Mostly the characters the grammar cares about, now and then any byte.
char randomChar(std::mt19937& random) {
    static const std::string alphabet = "AB_nD0123456789[](){}<>:,; \t=+-.$%INOUT";
    if (random() % 16 == 0)
        return static_cast<char>(random() % 256);
    return alphabet[random() % alphabet.size()];
}

std::string randomText(std::mt19937& random, std::size_t maxLength) {
    std::string text(random() % (maxLength + 1), ' ');
    for (char& c : text)
        c = randomChar(random);
    return text;
}

std::string mutate(std::string text, const std::vector<std::string>& corpus, std::mt19937& random) {
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
        const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        switch (random() % 5) {
        case 0:
            text.insert(at, 1, randomChar(random));
            break;
        case 1:
            if (at < text.size())
                text.erase(at, 1 + random() % 3);
            break;
        case 2:
            if (at < text.size())
                text[at] = randomChar(random);
            break;
        case 3:
            text.insert(at, corpus[random() % corpus.size()]);
            break;
        default:
            text += text.substr(at); // repeat a tail, to grow long concatenations
            break;
        }
    }
    return text;
}

TEST(InterpreterFuzz, CorpusTextsKeepEveryRule) {
    const std::vector<std::string> corpus = readCorpus();
    ASSERT_FALSE(corpus.empty()) << "no corpus under NOL_TEST_DATA";
    for (const std::string& text : corpus)
        EXPECT_EQ(NOL::TEST::checkInterpreterInput(text), "");
}

TEST(InterpreterFuzz, RandomAndMutatedTextsKeepEveryRule) {
    const std::vector<std::string> corpus = readCorpus();
    ASSERT_FALSE(corpus.empty()) << "no corpus under NOL_TEST_DATA";
    const unsigned long seed = envNumber("NOL_FUZZ_SEED", 20240501);
    const unsigned long iterations = envNumber("NOL_FUZZ_ITERATIONS", 1000);
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    int failures = 0;
    for (unsigned long i = 0; i < iterations && failures < 10; ++i) {
        const std::string text = i % 2 ? randomText(random, i % 20 == 0 ? 400 : 40)
                                       : mutate(corpus[random() % corpus.size()], corpus, random);
        const std::string broken = NOL::TEST::checkInterpreterInput(text);
        if (!broken.empty()) {
            ++failures;
            ADD_FAILURE() << broken << " (seed " << seed << ", iteration " << i << ")";
        }
    }
}

// Long texts of the shapes that could make the matcher or a context slow or greedy: each must end, within the
// test timeout, with an answer and no context past its limit.
TEST(InterpreterFuzz, LongTextsEnd) {
    const char* const units[] = {
        "A[1:0]", "A,", ",", "[", "A[0:65535]B", "A ", "KEY=", "(IN)", "[7:0]", "A[3]", "\xff", "...", "X_n"};
    for (const char* unit : units) {
        std::string text;
        while (text.size() < 5000)
            text += unit;
        EXPECT_EQ(NOL::TEST::checkInterpreterInput(text), "") << unit;
    }
    EXPECT_EQ(NOL::TEST::checkInterpreterInput(std::string(100000, 'A')), "");
    EXPECT_EQ(NOL::TEST::checkInterpreterInput("A" + std::string(100000, '9')), "");
    EXPECT_EQ(NOL::TEST::checkInterpreterInput("[" + std::string(100000, '9') + ":0]"), "");
}

} // namespace

} // namespace NOL::TEST::InterpreterFuzzTest

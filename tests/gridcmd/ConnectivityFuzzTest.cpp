#include "tests/gridcmd/ConnectivityFuzzCheck.h"
#include "tests/gridcmd/ConnectivitySupport.h"
#include "tests/platform/host/TempDir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

// Connectivity text comes from files and other programs' clipboards, so the reader meets any bytes at all. These
// tests feed it random texts and mutations of the golden files, bounded so that they take a few seconds under the
// sanitizers; the sanitizers catch reads past the end, the test timeout endless loops, checkConnectivityInput the
// wrong answers. NOL_FUZZ_ITERATIONS and NOL_FUZZ_SEED run more texts or other ones.

namespace NOL::TEST::ConnectivityFuzzTest {

namespace {

unsigned long envNumber(const char* name, unsigned long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoul(value, nullptr, 10) : fallback;
}

std::vector<std::string> readCorpus() {
    std::vector<std::string> corpus;
    for (const auto& entry : std::filesystem::directory_iterator(NOL::TEST::connectivityData("")))
        if (entry.path().extension() == ".nfs")
            corpus.push_back(NOL::TEST::fileBytes(entry.path()));
    return corpus;
}

// Mostly the bytes the format cares about, now and then any byte (a NUL or a CR refuses the whole text, so they
// stay rare enough for most texts to be read and written back).
char randomChar(std::mt19937& random) {
    static const std::string alphabet = "\t\t\t\n\n%%#ab N1\xEF\xBB\xBF\xFE";
    if (random() % 32 == 0)
        return static_cast<char>(random() % 256);
    return alphabet[random() % alphabet.size()];
}

// Random lines of random fields, the line ends mixed.
std::string randomText(std::mt19937& random, int maxLines) {
    std::string text;
    for (int line = static_cast<int>(random() % (maxLines + 1)); line > 0; --line) {
        for (int field = static_cast<int>(random() % 6); field >= 0; --field) {
            for (int c = static_cast<int>(random() % 5); c > 0; --c)
                text += randomChar(random);
            if (field > 0)
                text += '\t';
        }
        text += random() % 8 == 0 ? "\r\n" : "\n";
    }
    return text;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(text.substr(from, end + 1 - from));
    if (from < text.size())
        lines.push_back(text.substr(from));
    return lines;
}

// Edits of bytes and of whole lines: lines repeated, dropped, swapped or taken from another file; a byte put in,
// taken out or changed.
std::string mutate(const std::string& original, const std::vector<std::string>& corpus, std::mt19937& random) {
    std::vector<std::string> lines = linesOf(original);
    for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
        if (lines.empty())
            lines.push_back(std::string(1, randomChar(random)));
        const std::size_t at = random() % lines.size();
        std::string& line = lines[at];
        const std::size_t byte = random() % (line.size() + 1);
        switch (random() % 7) {
        case 0:
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
            break;
        case 1:
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case 2:
            std::swap(line, lines[random() % lines.size()]);
            break;
        case 3: {
            const std::vector<std::string> other = linesOf(corpus[random() % corpus.size()]);
            if (!other.empty())
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), other[random() % other.size()]);
            break;
        }
        case 4:
            line.insert(byte, 1, randomChar(random));
            break;
        case 5:
            line.erase(byte, 1 + random() % 3);
            break;
        default:
            if (byte < line.size())
                line[byte] = randomChar(random);
            break;
        }
    }
    std::string text;
    for (const std::string& line : lines)
        text += line;
    return text;
}

TEST(ConnectivityFuzz, GoldenFilesKeepEveryRule) {
    NOL::TEST::TempDir scratch;
    const std::vector<std::string> corpus = readCorpus();
    ASSERT_FALSE(corpus.empty()) << "no golden files under NOL_TEST_DATA";
    for (const std::string& text : corpus)
        EXPECT_EQ(NOL::TEST::checkConnectivityInput(text, scratch.path()), "");
}

TEST(ConnectivityFuzz, RandomAndMutatedTextsKeepEveryRule) {
    NOL::TEST::TempDir scratch;
    const std::vector<std::string> corpus = readCorpus();
    ASSERT_FALSE(corpus.empty()) << "no golden files under NOL_TEST_DATA";
    const unsigned long seed = envNumber("NOL_FUZZ_SEED", 20261213);
    const unsigned long iterations = envNumber("NOL_FUZZ_ITERATIONS", 1000);
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    int failures = 0;
    for (unsigned long i = 0; i < iterations && failures < 10; ++i) {
        const std::string text =
            i % 2 ? randomText(random, i % 20 == 0 ? 60 : 6) : mutate(corpus[random() % corpus.size()], corpus, random);
        const std::string broken = NOL::TEST::checkConnectivityInput(text, scratch.path());
        if (!broken.empty()) {
            ++failures;
            ADD_FAILURE() << broken << " (seed " << seed << ", iteration " << i << ")";
        }
    }
}

} // namespace

} // namespace NOL::TEST::ConnectivityFuzzTest

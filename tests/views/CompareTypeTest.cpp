// The natural name compare of the string sorters: its table of cases, the trailing-number split, and the order
// properties the standard sorts rely on, checked over random names.

#include "views/NOLCompareType.h"

#include <climits>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace NOL::TEST::CompareTypeTest {

using NOL::NOLVIEWS::CSortTypeByString;
using NOL::NOLVIEWS::splitTrailingNumber;

namespace {

// Makes the protected compareStrings callable as compare, with the direction fixed at
// construction.
class StringSort : public CSortTypeByString<std::string> {
public:
    // The base takes only the case flag; m_reverse is a base member and is set afterwards.
    explicit StringSort(bool ignoreCase, bool reverse = false) : CSortTypeByString<std::string>(ignoreCase) {
        m_reverse = reverse;
    }
    bool compare(const std::string& a, const std::string& b) const override { return compareStrings(a, b); }
};

// A 1 followed by 29 zeros: 30 digits, far past the int range.
const std::string digits30 = "1" + std::string(29, '0');
// 29 nines, also past the int range but a smaller number than digits30. The rows that use these
// check that such numbers are still told apart, although splitTrailingNumber clamps both to
// INT_MAX.
const std::string nines29(29, '9');

// aFirst is compare(a, b) and bFirst is compare(b, a). Both false means the names are equivalent,
// as for D007 and D7.
TEST(NaturalCompare, OrdersNamesByBaseThenNumber) {
    struct Row {
        std::string a, b;
        bool ignoreCase;
        bool aFirst, bFirst;
    };
    // Worked rows: D2 goes before D10, and D[2] before D[10], by number. A10 goes before a2
    // case-sensitively, since the bases differ, but after it ignoring case, since the numbers 10
    // and 2 then decide. The empty name goes first.
    const Row rows[] = {
        {"D2", "D10", false, true, false},
        {"D9", "D10", false, true, false},
        {"D10", "E1", false, true, false},
        {"D[2]", "D[10]", false, true, false},
        {"BUS[3]", "BUS[12]", false, true, false},
        {"D2", "D[10]", false, true, false}, // '2' goes before '['
        {"A10", "B2", false, true, false},
        {"A10", "a2", false, true, false}, // the bases differ: upper case first
        {"A10", "a2", true, false, true},  // the bases are equivalent: the numbers decide
        {"d1", "D1", false, false, true},
        {"d1", "D1", true, false, false},
        {"D007", "D7", false, false, false},
        {"D007", "D7", true, false, false},
        {"N", "N1", false, true, false},
        {"X" + nines29, "X" + digits30, false, true, false},
        {"X" + digits30, "X" + digits30.substr(0, 29) + "1", false, true, false},
        {"B[007]", "B[7]", false, false, false},
        {"\xC8", "A", false, true, false}, // signed bytes: 0xC8 is below every ASCII character
        {"\xC8", "A", true, true, false},
        {"U1", "U1", false, false, false},
        {"", "A", false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.a + " / " + row.b + (row.ignoreCase ? " ignoring case" : ""));
        // The reversed sorter must give exactly the swapped answers, so equivalent pairs stay
        // equivalent when reversed.
        const StringSort sort(row.ignoreCase), reversed(row.ignoreCase, true);
        EXPECT_EQ(sort.compare(row.a, row.b), row.aFirst);
        EXPECT_EQ(sort.compare(row.b, row.a), row.bFirst);
        EXPECT_EQ(reversed.compare(row.a, row.b), row.bFirst);
        EXPECT_EQ(reversed.compare(row.b, row.a), row.aFirst);
    }
}

// splitTrailingNumber reports whether the name ends in digits, writing their value to number and
// the text before them to prefix.
TEST(NaturalCompare, SplitsTrailingNumbersWithoutOverflow) {
    struct Row {
        std::string name;
        bool split;
        int number;
        std::string prefix;
    };
    // A name without trailing digits, such as "A1B" with an inner digit, leaves the whole name as
    // prefix and 0 as number. "D007" gives 7, and thirty digits clamp to INT_MAX.
    const Row rows[] = {
        {"D10", true, 10, "D"},
        {"D", false, 0, "D"},
        {"123", true, 123, ""},
        {"", false, 0, ""},
        {"A1B", false, 0, "A1B"},
        {"D007", true, 7, "D"},
        {"X" + digits30, true, INT_MAX, "X"},
    };
    for (const Row& row : rows) {
        // Stale starting values show that both outputs are written on every call, including when
        // no number is found.
        int number = -1;
        std::string prefix = "stale";
        EXPECT_EQ(splitTrailingNumber(row.name, number, prefix), row.split) << row.name;
        EXPECT_EQ(number, row.number) << row.name;
        EXPECT_EQ(prefix, row.prefix) << row.name;
    }
}

// Irreflexive, asymmetric, transitive, and with transitive equivalence: what std::sort needs of a comparer. The
// names mix trailing numbers, inner digits, indexed names, case and bytes above 127, where a compare of whole names
// for differing bases would go round in circles (D9 < D10 < D5x < D9).
TEST(NaturalCompare, IsAStrictWeakOrderInBothDirections) {
    // A fixed seed, so the same 70 names come back on each run.
    std::mt19937 random(20261212);
    // The alphabet mixes letters of both cases, digits, brackets, underscore, space and the byte
    // 0xC8.
    const std::string alphabet = "Aab09[]_ \xC8";
    // Starts from the known hard names of the cycle described above.
    std::vector<std::string> names = {"D9", "D10", "D5x", "D[9]", "D[10]", "D", "d7", "D007"};
    // Random names of 0 to 6 characters; a quarter of them are replaced by an indexed name, B[0]
    // to B[19].
    while (names.size() < 70) {
        std::string name;
        for (int n = std::uniform_int_distribution<int>(0, 6)(random); n > 0; --n)
            name += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        if (std::uniform_int_distribution<int>(0, 3)(random) == 0)
            name = "B[" + std::to_string(random() % 20) + "]";
        names.push_back(name);
    }
    const std::size_t n = names.size();
    for (bool ignoreCase : {false, true}) {
        for (bool reverse : {false, true}) {
            SCOPED_TRACE(std::string(ignoreCase ? "ignoring case" : "case-sensitive") + (reverse ? ", reversed" : ""));
            const StringSort sort(ignoreCase, reverse);
            // Each of the n squared answers is computed once; the triple loops below only read
            // this table.
            std::vector<std::vector<bool>> less(n, std::vector<bool>(n));
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = 0; j < n; ++j)
                    less[i][j] = sort.compare(names[i], names[j]);
            // Caps the report at five failures, so a broken order does not flood the log with
            // thousands.
            int faults = 0;
            for (std::size_t i = 0; i < n && faults < 5; ++i) {
                // ++faults is nonzero once evaluated, so it counts the fault without changing the
                // condition.
                if (less[i][i] && ++faults)
                    ADD_FAILURE() << "not irreflexive: " << names[i];
                for (std::size_t j = 0; j < n && faults < 5; ++j) {
                    if (less[i][j] && less[j][i] && ++faults)
                        ADD_FAILURE() << "not asymmetric: " << names[i] << " " << names[j];
                    for (std::size_t k = 0; k < n && faults < 5; ++k) {
                        if (less[i][j] && less[j][k] && !less[i][k] && ++faults)
                            ADD_FAILURE() << "not transitive: " << names[i] << " " << names[j] << " " << names[k];
                        // ij and jk tell whether the pairs i, j and j, k are equivalent.
                        const bool ij = !less[i][j] && !less[j][i], jk = !less[j][k] && !less[k][j];
                        if (ij && jk && (less[i][k] || less[k][i]) && ++faults)
                            ADD_FAILURE()
                                << "equivalence not transitive: " << names[i] << " " << names[j] << " " << names[k];
                    }
                }
            }
        }
    }
}

} // namespace

} // namespace NOL::TEST::CompareTypeTest

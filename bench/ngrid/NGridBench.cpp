// Row order of the grid engine on a tree of 2,000 parents with 25 children each (52,000 rows), every other parent
// expanded, against a plain depth-first walk over the same child lists giving the same rows, in the same run:
//   RecalcRows   KRowOrder::recalcRowOrder through the property engine, with a table's standard sources
//                registered beside the tree's source, against a plain recursive walk that asks the tree's source
//                itself the same questions (child count, child, hidden, expanded) and lists the rows
//                limit 3 x the plain walk
//                (also shown, not limited: a walk over the bare vectors the source reads, which no protocol of
//                virtual questions comes near)
// Run it from a Release build without sanitizers: bench_ngrid.

#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Order.h"
#include "platform/ngrid/core/Sizes.h"
#include "platform/ngrid/core/StandardLayers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace NGrid;

namespace {

constexpr int kParents = 2000;
constexpr int kChildren = 25;
constexpr int kRounds = 51;

// The tree: handle 0 stands for the top level; parents are 1..kParents; their children follow.
struct STree {
    std::vector<std::vector<int>> children;
    std::vector<char> expanded;

    STree() : children(1 + kParents + kParents * kChildren), expanded(children.size(), 0) {
        for (int p = 1; p <= kParents; ++p) {
            children[0].push_back(p);
            expanded[p] = p % 2;
            for (int c = 0; c < kChildren; ++c)
                children[p].push_back(kParents + 1 + (p - 1) * kChildren + c);
        }
    }
};

const STree& tree() {
    static const STree t;
    return t;
}

// The rows a plain walk shows: depth first, the children of expanded rows only.
void plainWalk(const STree& t, int handle, std::vector<int>& out) {
    for (int child : t.children[handle]) {
        out.push_back(child);
        if (t.expanded[child])
            plainWalk(t, child, out);
    }
}

// The same walk, asking the source itself through its interface: what any flattening pays to learn the tree.
void askedWalk(KController& engine, IPropertySource& source, int parent, std::vector<int>& out) {
    TVariant count = 0u;
    source.getProperty(engine, 9, parent, count);
    const unsigned n = *count.getIf<unsigned>();
    TVariant child = 0;
    TVariant flag = false;
    for (unsigned i = 0; i < n; ++i) {
        source.getProperty(engine, 10, SChildRef{parent, i}, child);
        const int handle = *child.getIf<int>();
        source.getProperty(engine, 7, handle, flag);
        if (*flag.getIf<bool>())
            continue;
        out.push_back(handle);
        source.getProperty(engine, 1, handle, flag);
        if (*flag.getIf<bool>())
            askedWalk(engine, source, handle, out);
    }
}

// The same tree as a property source.
class CTreeSource : public IPropertySource {
public:
    bool getProperty(KController&, int code, const TVariant& argument, TVariant& result) override {
        const STree& t = m_tree;
        if (code == 10) {
            const SChildRef& ref = *argument.getIf<SChildRef>();
            const auto& list = t.children[ref.parent == kHeaderHandle ? 0 : ref.parent];
            result = ref.index < list.size() ? list[ref.index] : kInvalidHandle;
            return true;
        }
        const int handle = *argument.getIf<int>();
        const int node = handle == kHeaderHandle ? 0 : handle;
        switch (code) {
        case 9:
            result = static_cast<unsigned>(t.children[node].size());
            return true;
        case 1:
            result = t.expanded[node] != 0;
            return true;
        case 5:
        case 7:
            result = false;
            return true;
        default:
            return false;
        }
    }
    bool provides(KController&, int code) override {
        return code == 1 || code == 5 || code == 7 || code == 9 || code == 10;
    }

private:
    const STree& m_tree = tree();
};

// Medians of the rounds: one recalculation is short, so a round that another process interrupts would weigh on
// a mean far more than the work measured.
struct Measure {
    std::vector<double> ours;
    std::vector<double> plain;
    static double median(std::vector<double> v) {
        if (v.empty())
            return 0;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    }
    double ratio() const { return median(ours) / median(plain); }
};
Measure recalcMeasure;
std::vector<double> bareTimes;
bool sameRows = true;

template <class F>
double seconds(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RecalcRows(benchmark::State& state) {
    KController engine;
    KStandardLayers layers;
    KRowOrder rows(&engine);
    KColOrder cols(&engine);
    KSizes sizes;
    CTreeSource source;
    for (IPropertySource* s : std::initializer_list<IPropertySource*>{&layers, &rows, &cols, &sizes, &source})
        engine.registerSource(s);
    std::vector<int> walked;
    std::vector<int> bare;
    for (auto _ : state) {
        bareTimes.push_back(seconds([&] {
            bare.clear();
            plainWalk(tree(), 0, bare);
            benchmark::DoNotOptimize(bare.data());
        }));
        const double plain = seconds([&] {
            walked.clear();
            // Asked through a pointer the compiler cannot see through, as the engine asks its sources.
            IPropertySource* asked = &source;
            benchmark::DoNotOptimize(asked);
            askedWalk(engine, *asked, kHeaderHandle, walked);
            benchmark::DoNotOptimize(walked.data());
        });
        const double ours = seconds([&] { rows.recalcRowOrder(); });
        recalcMeasure.plain.push_back(plain);
        recalcMeasure.ours.push_back(ours);
        state.SetIterationTime(ours);
    }
    sameRows = rows.rowCount() == walked.size() + 1 && walked == bare;
    for (std::size_t i = 0; sameRows && i < walked.size(); ++i)
        sameRows = rows.rowAt(static_cast<int>(i + 1)) == walked[i] && rows.rowPosition(walked[i]) == int(i + 1);
    state.counters["rows"] = static_cast<double>(walked.size());
    state.counters["engine_ms"] = Measure::median(recalcMeasure.ours) * 1000;
    state.counters["plain_ms"] = Measure::median(recalcMeasure.plain) * 1000;
    state.counters["ratio"] = recalcMeasure.ratio();
}

} // namespace

BENCHMARK(RecalcRows)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    int status = 0;
    std::printf("\nSummary (engine / a plain walk over the same child lists, same run):\n");
    if (!recalcMeasure.ours.empty()) {
        const bool ok = recalcMeasure.ratio() <= 3 && sameRows;
        std::printf("  %-12s %8.3f ms vs %8.3f ms  ratio %.2f  (limit 3)%s %s\n", "RecalcRows",
                    Measure::median(recalcMeasure.ours) * 1000, Measure::median(recalcMeasure.plain) * 1000,
                    recalcMeasure.ratio(), sameRows ? "" : "  rows differ", ok ? "ok" : "OVER");
        std::printf("  %-12s %8.3f ms for the walk over the bare vectors (ratio %.2f, not limited)\n", "",
                    Measure::median(bareTimes) * 1000,
                    Measure::median(recalcMeasure.ours) / Measure::median(bareTimes));
        if (!ok)
            status = 1;
    }
    return status;
}

// Path finding on a base's path grid: the heap search of BEAStar beside the full-grid scan it
// replaces and beside a plain heap A* over flat arrays that makes the same choices.
//
// Grids (seeded):
//   Base80   80 x 80 path cells (a 40 x 40 tile base) with 60 buildings of 1 to 4 tiles
//   Open100  100 x 100 path cells with 90 buildings
// Each batch runs the same 12 queries: from walkable cells to random cells, a third of them
// onto a building (units path onto their target). Before timing, every query is run by all
// three searches, which must give the same outcome and the same path.
// The summary sets the heap search beside each baseline with the ratio (targets: at least
// 10x faster than the scan on 100 x 100, within 1.5x of the plain heap A*).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/pathfinding/be_astar.h"
#include "bench/support/summary_reporter.h"
#include "engine/core/random.h"
#include "engine/log.h"
#include "tests/game/astar_full_scan.h"

namespace {

constexpr int kQueries = 12;

struct Query {
    int sx, sy, ex, ey;
};

// The queries hold cell coordinates of this very grid, so they are valid for no other side length.
struct Scene {
    int side;
    BEAStar grid;
    std::vector<Query> queries;
};

// The same seed gives the same buildings and queries, as long as the order of the random draws
// stays as it is. Buildings may overlap.
Scene makeScene(int side, int buildings, std::uint64_t seed) {
    Scene s;
    s.side = side;
    s.grid.Init(side, side, 0.5f);
    engine::RandomGenerator random(seed);
    const int tiles = side / 2;
    for (int n = 0; n < buildings; ++n) {
        // The upper bound is exclusive: sizes run from 1 to 4, and the last possible position is
        // tiles - size, which keeps the building inside the grid.
        const int size = random.range(1, 5);
        const int tx = random.range(0, tiles - size + 1);
        const int tz = random.range(0, tiles - size + 1);
        // A tile covers 2 x 2 path cells: a building of size 3 at tile 5 blocks cells 10 to 15 on
        // that axis.
        for (int z = 2 * tz; z < 2 * (tz + size); ++z)
            for (int x = 2 * tx; x < 2 * (tx + size); ++x)
                s.grid.SetTileMode(x, z, 1);
    }
    while (static_cast<int>(s.queries.size()) < kQueries) {
        Query q{random.range(0, side), random.range(0, side), random.range(0, side),
                random.range(0, side)};
        if (!s.grid.Tile(q.sx, q.sy)->Walkable())
            continue;
        // Counts accepted queries, so numbers 0, 3, 6 and 9 end on a building, four of the twelve.
        // A rejected draw leaves the count alone, and the next draw must meet the same demand.
        const bool ontoBuilding = s.queries.size() % 3 == 0;
        // Rejects a walkable end when a building is wanted, and a blocked end when open ground is
        // wanted.
        if (s.grid.Tile(q.ex, q.ey)->Walkable() == ontoBuilding)
            continue;
        s.queries.push_back(q);
    }
    return s;
}

// Both scenes are built once, on the first call, and shared by the check and the timings, so the
// queries timed are the ones whose results were compared.
Scene& scene(int which) {
    static Scene base80 = makeScene(80, 60, 0xBA5E80);
    static Scene open100 = makeScene(100, 90, 0x0BE9100);
    return which == 0 ? base80 : open100;
}

// A plain A* over flat arrays with the same neighbour order, costs, heuristic and tie-break
// (least f, then lowest row, then lowest column).
class PlainAStar {
  public:
    // Copies which cells are blocked; a later change to the grid is not seen by this search.
    explicit PlainAStar(const BEAStar& from)
        : w_(from.width), h_(from.height), tile_(from.tilesize) {
        const std::size_t n = static_cast<std::size_t>(w_) * h_;
        blocked_.resize(n);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                blocked_[idx(x, y)] = !from.Tile(x, y)->Walkable();
        g_.resize(n);
        hh_.resize(n);
        f_.resize(n);
        state_.resize(n);
        parent_.resize(n);
    }

    // Starts from the start cell and repeatedly expands the cheapest open cell until that is the
    // end or none is left. In state_, -1 is a cell not met yet, 1 an open one and 0 a closed one.
    // On success path runs from start to end; on failure it stays empty.
    bool find(const Query& q) {
        std::fill(state_.begin(), state_.end(), std::int8_t{-1});
        std::fill(hh_.begin(), hh_.end(), -1);
        std::fill(g_.begin(), g_.end(), 0);
        std::fill(parent_.begin(), parent_.end(), -1);
        heap_.clear();
        path.clear();
        const int start = idx(q.sx, q.sy), end = idx(q.ex, q.ey);
        // The start is closed at once and expanded without passing through the heap.
        state_[start] = 0;
        int cx = q.sx, cy = q.sy, current = start;
        for (;;) {
            for (int i = 0; i < 8; ++i) {
                const int nx = cx + BEAStar::dirX[i], ny = cy + BEAStar::dirY[i];
                if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_)
                    continue;
                const int n = idx(nx, ny);
                // The end is exempt from the blocked test, otherwise a query onto a building could
                // never succeed.
                if (n != end && (state_[n] == 0 || blocked_[n]))
                    continue;
                const int c = g_[current] + BEAStar::Cost[i];
                if (state_[n] == -1) {
                    g_[n] = c;
                    // Computed once per cell and search, since it does not depend on the route:
                    // from (3,2) to (7,5) it is (4 + 3) * 10 = 70.
                    if (hh_[n] < 0)
                        hh_[n] = (std::abs(nx - q.ex) + std::abs(ny - q.ey)) * 10;
                    state_[n] = 1;
                    f_[n] = c + hh_[n];
                    parent_[n] = current;
                } else if (c < g_[n]) {
                    g_[n] = c;
                    f_[n] = c + hh_[n];
                    parent_[n] = current;
                } else {
                    continue;
                }
                if (state_[n] == 1) {
                    // Packs f, row and column into one number, so that comparing keys compares f
                    // first, then row, then column. With equal f, cell (9,2) comes before cell
                    // (1,3). Row and column have 16 bits each and must stay below 65536.
                    heap_.push_back((static_cast<std::uint64_t>(f_[n]) << 32) |
                                    (static_cast<std::uint64_t>(ny) << 16) |
                                    static_cast<std::uint64_t>(nx));
                    // std::greater turns the standard max-heap into one with the least key in
                    // front; pop_heap must use the same comparison.
                    std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
                }
            }
            int next = -1;
            while (!heap_.empty()) {
                const std::uint64_t key = heap_.front();
                std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
                heap_.pop_back();
                const int n =
                    idx(static_cast<int>(key & 0xFFFF), static_cast<int>((key >> 16) & 0xFFFF));
                // A cell whose cost drops is pushed again and its old entry stays in the heap, so
                // outdated entries are skipped here. Pushed with f 120 and then 110, a cell is
                // taken at 110 and closed, and the 120 entry is later dropped.
                if (state_[n] == 1 && static_cast<std::uint32_t>(f_[n]) == (key >> 32)) {
                    next = n;
                    break;
                }
            }
            // The heap ran out of open cells: the end cannot be reached.
            if (next < 0)
                return false;
            state_[next] = 0;
            current = next;
            cx = next % w_;
            cy = next / w_;
            if (next == end) {
                // Follows the parents back to the start, whose parent is -1, hence the reversal
                // below. Positions are centred on the origin: with 80 columns of 0.5, column 0
                // lies at 0.5 * (0 - 39.5) = -19.75 and column 79 at 19.75.
                for (int t = end; t >= 0; t = parent_[t])
                    path.push_back(glm::vec3(tile_ * ((t % w_) - (w_ - 1) / 2.0f), 0.0f,
                                             tile_ * ((t / w_) - (h_ - 1) / 2.0f)));
                std::reverse(path.begin(), path.end());
                return true;
            }
        }
    }

    std::vector<glm::vec3> path;

  private:
    int idx(int x, int y) const { return y * w_ + x; }
    int w_, h_;
    float tile_;
    std::vector<std::uint8_t> blocked_;
    std::vector<int> g_, hh_, f_, parent_;
    std::vector<std::int8_t> state_;
    std::vector<std::uint64_t> heap_;
};

// Runs each query through the three searches and stops at the first difference, printing the query
// so it can be repeated.
bool sameResults() {
    for (int which = 0; which < 2; ++which) {
        Scene& s = scene(which);
        astartest::FullScanAStar scan(s.side, s.side, s.grid.tilesize);
        scan.CopyTypes(s.grid);
        PlainAStar plain(s.grid);
        int found = 0;
        for (const Query& q : s.queries) {
            const bool a = s.grid.PathFind(*s.grid.Tile(q.sx, q.sy), *s.grid.Tile(q.ex, q.ey));
            const bool b = scan.PathFind(q.sx, q.sy, q.ex, q.ey, {});
            const bool c = plain.find(q);
            // Points are compared exactly, without a tolerance, so all three must compute
            // positions to the same float values.
            if (a != b || a != c || s.grid.Path != scan.Path || s.grid.Path != plain.path) {
                std::printf("paths differ on grid %d from (%d,%d) to (%d,%d)\n", s.side, q.sx, q.sy,
                            q.ex, q.ey);
                return false;
            }
            found += a;
        }
        std::printf("%d x %d: %d queries, %d paths found, identical in all three searches\n",
                    s.side, s.side, kQueries, found);
    }
    return true;
}

// Arguments: grid (0 Base80, 1 Open100), search (0 heap, 1 full scan, 2 plain heap A*).
void PathFind(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)));
    const int search = static_cast<int>(state.range(1));
    // Both baselines are set up before the timed loop, whichever search is chosen, so copying the
    // grid does not count.
    astartest::FullScanAStar scan(s.side, s.side, s.grid.tilesize);
    scan.CopyTypes(s.grid);
    PlainAStar plain(s.grid);
    for (auto _ : state) {
        int found = 0;
        for (const Query& q : s.queries) {
            if (search == 0)
                found += s.grid.PathFind(*s.grid.Tile(q.sx, q.sy), *s.grid.Tile(q.ex, q.ey));
            else if (search == 1)
                found += scan.PathFind(q.sx, q.sy, q.ex, q.ey, {});
            else
                found += plain.find(q);
        }
        // Keeps the compiler from dropping the searches because their result is otherwise unused.
        benchmark::DoNotOptimize(found);
    }
    // Makes the reported rate count single searches rather than batches of twelve.
    state.SetItemsProcessed(state.iterations() * kQueries);
}

// Runs searches 0 and 2 on both grids; the scan is registered apart under the same name, so the
// summary can look up all three alike.
BENCHMARK(PathFind)
    ->ArgsProduct({{0, 1}, {0, 2}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// The scan is slow: few repetitions with a short minimum time.
BENCHMARK(PathFind)
    ->ArgsProduct({{0, 1}, {1}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->MinTime(0.05)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Timings of searches that disagree would compare different work, so the run ends here with
    // exit code 1.
    if (!sameResults()) {
        std::printf("the searches disagree: no timings taken\n");
        return 1;
    }
    bench_support::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Matches by prefix because the benchmark library appends settings such as the repetitions to
    // the name. A case that was not run, for example because of a filter, gives -1, and its row is
    // then left out.
    auto timeOf = [&](int grid, int search) {
        const std::string name = "PathFind/" + std::to_string(grid) + "/" + std::to_string(search);
        for (const auto& [key, value] : reporter.times)
            if (key.rfind(name, 0) == 0)
                return value;
        return -1.0;
    };
    std::printf("\n%-26s %12s %12s %8s %s\n", "case", "heap", "baseline", "ratio", "");
    bool met = true;
    const char* grids[] = {"Base80 (80x80, 60 bldg)", "Open100 (100x100)"};
    for (int grid = 0; grid < 2; ++grid) {
        const double heap = timeOf(grid, 0);
        const double scanTime = timeOf(grid, 1);
        const double plainTime = timeOf(grid, 2);
        if (heap > 0 && scanTime > 0) {
            // Baseline over heap, so higher is better: 900 against 60 microseconds gives 15.0x.
            // The target counts for Open100 alone.
            const double speedup = scanTime / heap;
            const bool ok = grid != 1 || speedup >= 10.0;
            met = met && ok;
            std::printf("%-26s %12.2f %12.2f %7.1fx %s\n",
                        (std::string(grids[grid]) + " vs scan").c_str(), heap, scanTime, speedup,
                        grid == 1 ? (ok ? "ok (target >= 10x faster)" : "UNDER TARGET") : "");
        }
        if (heap > 0 && plainTime > 0) {
            // The other way round from the scan row: heap over baseline, so lower is better. 75
            // against 60 microseconds gives 1.25x and passes; here both grids have the target.
            const double ratio = heap / plainTime;
            const bool ok = ratio <= 1.5;
            met = met && ok;
            std::printf("%-26s %12.2f %12.2f %7.2fx %s\n",
                        (std::string(grids[grid]) + " vs plain").c_str(), heap, plainTime, ratio,
                        ok ? "ok (target <= 1.5x)" : "OVER TARGET");
        }
    }
    std::printf("(CPU time per batch of %d queries in microseconds; %s)\n", kQueries,
                met ? "targets met" : "some targets missed");
    benchmark::Shutdown();
    // A missed target shows in the text but not in the exit code.
    return 0;
}

// Reports what IProcessRunner::run costs on top of starting a child and
// waiting for it: wall time per run of a child that ends at once, for the
// runner and for a bare spawn-and-wait of the same child, taken in turns so
// that both see the same machine. Then how soon the runner notices the end
// of a child that closed its output 60 ms before it ended.
#include "BareSpawn.h"
#include "process/ProcessRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double timed(const std::function<void()>& once) {
    const auto start = Clock::now();
    once();
    return milliseconds(Clock::now() - start);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: runner-overhead <quick-child> [runs]\n");
        return 2;
    }
    const std::filesystem::path child = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;

    const auto runner = hbk::createProcessRunner();
    hbk::ProcessRequest request;
    request.executable = child;
    request.workingDirectory = child.parent_path();

    // Warm the file cache and the runtime, then alternate.
    hbk::bench::spawnAndWait(child);
    runner->run(request);
    std::vector<double> bare;
    std::vector<double> viaRunner;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(timed([&] { hbk::bench::spawnAndWait(child); }));
        viaRunner.push_back(timed([&] { runner->run(request); }));
    }
    const double floor = median(bare);
    const double cost = median(viaRunner);
    std::printf("runner overhead: %d runs each, in turns, of a child that ends at once\n", runs);
    std::printf("  %-32s median %8.3f ms\n", "bare spawn and wait (floor)", floor);
    std::printf("  %-32s median %8.3f ms  (%.2fx the floor, %+.3f ms)\n", "IProcessRunner::run",
                cost, cost / floor, cost - floor);

    // The child's own end is the only news: it is reported within the time
    // the runner takes to wake and reap, not at the next poll.
    const std::filesystem::path stamp =
        std::filesystem::temp_directory_path() / "hbk-runner-overhead-end.txt";
    hbk::ProcessRequest linger = request;
    linger.arguments = {"linger", "60", stamp.string()};
    std::vector<double> late;
    for (int i = 0; i < std::max(5, runs / 20); ++i) {
        runner->run(linger);
        const auto returned = Clock::now().time_since_epoch().count();
        Clock::rep ended = 0;
        std::ifstream(stamp) >> ended;
        late.push_back(milliseconds(Clock::duration(returned - ended)));
    }
    std::filesystem::remove(stamp);
    std::printf("  %-32s median %8.3f ms after its end (%zu runs)\n",
                "outputs closed, ends 60 ms later", median(late), late.size());
    return 0;
}

// The child the runner benchmark starts. Without arguments it ends at once.
// With "linger <ms> <file>" it closes its outputs, sleeps, writes the
// steady clock's time to the file and ends: the runner can only learn of
// that end from the process itself, not from its output.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <thread>

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "linger") {
        std::fclose(stdout);
        std::fclose(stderr);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        std::ofstream(argv[3]) << std::chrono::steady_clock::now().time_since_epoch().count()
                               << '\n';
    }
    return 0;
}

// Spawns the headless game repeatedly and reports, for the run from process start to
// the log line "UnLoading AppPreLoading" on the virtual clock, the median wall time and
// the peak resident memory of the process.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Each run starts the binary with its standard output on a pipe. The parent reads that pipe to its
// end, so the time is taken when the line arrives, while the child goes on to its normal exit.
// wait4 then gives the exit status and memory peak of that one child. The runs share one data
// directory, so later ones see whatever earlier ones stored, and a failed run ends the bench
// without figures.
extern char** environ;

int main(int argc, char** argv) {
    const char* binary = argc > 1 ? argv[1] : FARMHERD_BINARY;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 20;
    char dataDir[] = "/tmp/farmherd-bench-XXXXXX";
    if (!mkdtemp(dataDir)) return 1;
    std::vector<double> wall;
    long peakKb = 0;
    for (int i = 0; i < runs; ++i) {
        int out[2];
        if (pipe(out) != 0) return 1;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        std::string dir = std::string("--data-dir=") + dataDir;
        const char* args[] = {binary, "--headless", "--seconds", "1.5", dir.c_str(), nullptr};
        auto start = std::chrono::steady_clock::now();
        pid_t pid;
        if (posix_spawn(&pid, binary, &fa, nullptr, const_cast<char**>(args), environ) != 0) {
            std::fprintf(stderr, "cannot start %s\n", binary);
            return 1;
        }
        // The parent's copy of the write end has to go, or read would never report end of file
        // once the child exits.
        close(out[1]);
        std::string buf;
        double seen = -1;
        char chunk[4096];
        ssize_t n;
        while ((n = read(out[0], chunk, sizeof chunk)) > 0) {
            buf.append(chunk, size_t(n));
            // The whole buffer is searched because the line may be split over two reads.
            if (seen < 0 && buf.find("UnLoading AppPreLoading") != std::string::npos)
                seen = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        close(out[0]);
        int status = 0;
        rusage ru{};
        wait4(pid, &status, 0, &ru);
        posix_spawn_file_actions_destroy(&fa);
        if (seen < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "run %d failed (exit %d)\n", i, WEXITSTATUS(status));
            return 1;
        }
        wall.push_back(seen);
        peakKb = std::max(peakKb, ru.ru_maxrss);
    }
    std::sort(wall.begin(), wall.end());
    // With 20 runs, wall[10] is the eleventh smallest time, the upper of the two middle ones.
    std::printf("start-up to \"UnLoading AppPreLoading\": median %.1f ms, max %.1f ms over %d runs; peak RSS %.1f MB\n",
                wall[wall.size() / 2], wall.back(), runs, double(peakKb) / 1024.0);
    return 0;
}

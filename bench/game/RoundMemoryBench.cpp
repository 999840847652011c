// Spawns a 10-round headless autoplay run and reports its wall time and the peak
// resident memory of the process.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

// Runs the game once with a fixed seed and a fresh data directory, and waits for it to end. The
// clock runs from just before the spawn until after the wait, so process start and exit are part
// of the time. wait4 supplies the exit status and the memory peak of that child alone.
extern char** environ;

int main(int argc, char** argv) {
    const char* binary = argc > 1 ? argv[1] : FARMHERD_BINARY;
    char dataDir[] = "/tmp/farmherd-bench-rounds-XXXXXX";
    if (!mkdtemp(dataDir)) return 1;
    std::string dir = std::string("--data-dir=") + dataDir;
    const char* args[] = {binary, "--headless", "--autoplay", "--rounds", "10", "--seed", "0", dir.c_str(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Only standard output is discarded, so printing it costs little and error messages still
    // show.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, binary, &fa, nullptr, const_cast<char**>(args), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", binary);
        return 1;
    }
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    posix_spawn_file_actions_destroy(&fa);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // A child ended by a signal counts as failed too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the run failed (exit %d)\n", WEXITSTATUS(status));
        return 1;
    }
    std::printf("10-round autoplay run: %.0f ms wall, peak RSS %.1f MB\n", ms, double(ru.ru_maxrss) / 1024.0);
    return 0;
}

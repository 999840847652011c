#include "engine/app/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* error) {
    static std::atomic<unsigned> counter{0};
    const std::string temp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    auto fail = [&](const std::string& what, int fd) {
        const int err = errno;
        if (fd >= 0) close(fd);
        unlink(temp.c_str());
        if (error) *error = what + ": " + std::strerror(err);
        return false;
    };

    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + temp, -1);
    for (size_t done = 0; done < data.size();) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("cannot write " + temp, fd);
        done += size_t(n);
    }
    // The data must reach the disk before the rename does, or a power cut could leave
    // the new name pointing at an empty file.
    if (fsync(fd) != 0) return fail("cannot flush " + temp, fd);
    if (close(fd) != 0) return fail("cannot close " + temp, -1);
    if (std::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot rename " + temp + " to " + path, -1);

    // Make the rename itself durable; failing here loses nothing already visible.
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    if (const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

}  // namespace engine

/*
 * Runs HTTP and HTTPS transfers through libcurl on one worker thread per HttpState and hands their
 * results back to the main thread. Get and Download queue a Job under the lock and wake the
 * worker, which starts it, drives it together with the other active transfers and pushes a
 * Finished record. Poll then takes those records on the main thread and runs the callbacks. The
 * callback map is touched by the main thread only and decides whether a result is still wanted:
 * cancelling erases the entry first and tells the worker second. Download bodies go to a temporary
 * file that replaces the target only after a complete transfer.
 */
#include "platform/http/Http.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/RunState.h"

namespace platform {

namespace {

// One transfer. The worker thread owns everything but `id` and `limits` once queued.
struct Job {
    uint64_t id = 0;
    std::string url;
    HttpLimits limits;
    bool toFile = false;
    std::string path, temp;
    int fd = -1;
    std::string body;
    uint64_t bytes = 0;
    std::string writeError;  // set when the write callback refuses the body
    CURL* easy = nullptr;
    char curlError[CURL_ERROR_SIZE] = {};
};

struct Finished {
    uint64_t id;
    HttpResult result;
};

// Returning anything but the byte count makes curl abort with a bare write error, so the reason is
// kept in writeError for Finish. The limit is inclusive: with maxBytes 100 and 90 bytes taken, a
// block of 10 passes and a block of 11 is refused whole.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& job = *static_cast<Job*>(user);
    const size_t n = size * count;
    if (job.bytes + n > job.limits.maxBytes) {
        job.writeError = "body over the size limit of " + std::to_string(job.limits.maxBytes) + " bytes";
        return 0;  // aborts the transfer
    }
    if (job.toFile) {
        // write may take only part of the block, so the loop continues from what was accepted, and
        // a signal interruption just retries.
        for (size_t done = 0; done < n;) {
            const ssize_t w = write(job.fd, data + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                job.writeError = "cannot write " + job.temp + ": " + std::strerror(errno);
                return 0;
            }
            done += size_t(w);
        }
    } else {
        job.body.append(data, n);
    }
    job.bytes += n;
    return n;
}

// Can run twice on one job, as happens after a failed Commit: the descriptor is already -1 and
// unlinking a missing name does no harm.
void Discard(Job& job) {
    if (job.fd >= 0) close(job.fd);
    job.fd = -1;
    if (!job.temp.empty()) unlink(job.temp.c_str());
    job.body.clear();
}

// Moves the whole temporary file over the target; the data reaches the disk first, so
// a power cut cannot leave the name pointing at a short file.
std::string Commit(Job& job) {
    std::string error;
    if (fsync(job.fd) != 0) error = "cannot flush " + job.temp + ": " + std::strerror(errno);
    if (close(job.fd) != 0 && error.empty()) error = "cannot close " + job.temp + ": " + std::strerror(errno);
    // Cleared even when close failed, so that Discard cannot close a number that another thread
    // may have been given since.
    job.fd = -1;
    if (error.empty() && std::rename(job.temp.c_str(), job.path.c_str()) != 0)
        error = "cannot rename " + job.temp + " to " + job.path + ": " + std::strerror(errno);
    if (!error.empty()) {
        unlink(job.temp.c_str());
        return error;
    }
    const size_t slash = job.path.find_last_of('/');
    // The directory holding the target: "a.bin" gives ".", "/a.bin" gives "/" and "d/a.bin" gives
    // "d".
    const std::string dir = slash == std::string::npos ? "." : job.path.substr(0, slash == 0 ? 1 : slash);
    if (const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        // Flushes the directory entry so the rename itself survives a power cut. A failure is not
        // reported, since the complete file already stands under its name.
        fsync(dfd);
        close(dfd);
    }
    return {};
}

struct HttpState {
    std::mutex lock;
    std::vector<std::unique_ptr<Job>> incoming;  // guarded by lock
    std::vector<uint64_t> cancels;               // guarded by lock
    std::vector<Finished> finished;              // guarded by lock
    bool stop = false;                           // guarded by lock

    // Main thread: the callbacks of the requests not yet delivered.
    std::unordered_map<uint64_t, HttpCallback> callbacks;
    // Starts at 1 because HttpRequest uses 0 for "no request".
    uint64_t nextId = 1;

    CURLM* multi = nullptr;
    std::thread worker;
    engine::Scoped poll;

    HttpState() {
        static std::once_flag global;
        std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        // Started after multi exists, since Run uses it at once.
        worker = std::thread([this] { Run(); });
        poll = engine::Engine::AddPhase(engine::Phase::Input, [] { Http::Poll(); });
    }

    // The order matters: the worker must be joined before incoming is read without the lock, and
    // it releases its easy handles on the way out, before the multi handle is freed.
    ~HttpState() {
        {
            std::lock_guard<std::mutex> g(lock);
            stop = true;
        }
        curl_multi_wakeup(multi);
        worker.join();
        for (auto& job : incoming) Discard(*job);
        curl_multi_cleanup(multi);
    }

    // curl_multi_wakeup is the one multi call that may come from another thread; the worker makes
    // all the others while it runs.
    void Wake() { curl_multi_wakeup(multi); }

    // Worker thread from here on.
    void Run() {
        std::unordered_map<uint64_t, std::unique_ptr<Job>> active;
        std::unordered_map<CURL*, uint64_t> byHandle;
        for (;;) {
            std::vector<std::unique_ptr<Job>> starting;
            std::vector<uint64_t> cancelling;
            {
                std::lock_guard<std::mutex> g(lock);
                // Checked before the swap, so jobs still queued at shutdown stay in incoming for
                // the destructor.
                if (stop) break;
                starting.swap(incoming);
                cancelling.swap(cancels);
            }
            for (auto& job : starting) {
                if (std::string error = Start(*job); !error.empty()) {
                    // A failed start takes the same route as a finished transfer, so the callback
                    // runs from Poll and never inside Get or Download.
                    Deliver(*job, std::move(error));
                    continue;
                }
                byHandle[job->easy] = job->id;
                active[job->id] = std::move(job);
            }
            // Handled after the starts: a request queued and cancelled between two passes arrives
            // in both lists and must be active to be found here.
            for (uint64_t id : cancelling) {
                auto it = active.find(id);
                // The transfer already ended. Poll drops its result because the callback is gone,
                // but a completed download stays on disk.
                if (it == active.end()) continue;
                End(*it->second, byHandle);
                Discard(*it->second);
                active.erase(it);
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto h = byHandle.find(msg->easy_handle);
                if (h == byHandle.end()) continue;
                auto it = active.find(h->second);
                Job& job = *it->second;
                // Must precede End: Finish still queries the easy handle, and the message does not
                // outlive the handle's removal.
                Finish(job, msg->data.result);
                End(job, byHandle);
                active.erase(it);
            }
            // Sleeps until there is socket activity, a curl timer or a wakeup, for one second at
            // most. A wakeup sent before the wait begins still ends it at once.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& [id, job] : active) {
            End(*job, byHandle);
            Discard(*job);
        }
    }

    std::string Start(Job& job) {
        if (job.toFile) {
            static std::atomic<unsigned> counter{0};
            // Sits beside the target so the rename stays within one directory. In process 42 the
            // first download to "a.bin" writes "a.bin.part-42-0".
            job.temp = job.path + ".part-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
            job.fd = open(job.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (job.fd < 0) {
                std::string error = "cannot create " + job.temp + ": " + std::strerror(errno);
                // With O_EXCL the name may belong to an existing file, so it is forgotten and
                // Discard cannot remove it.
                job.temp.clear();
                return error;
            }
        }
        CURL* e = curl_easy_init();
        if (!e) {
            Discard(job);
            return "cannot start a transfer";
        }
        job.easy = e;
        const HttpLimits& l = job.limits;
        curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.curlError);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
        // curl keeps this pointer and the error buffer's, so the Job must not move in memory while
        // the handle lives; the maps move only its unique_ptr.
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
        // Keeps curl from using signals, which would affect the whole process from this thread.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, l.maxRedirects);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, l.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, l.totalTimeoutMs);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, l.lowSpeedBytesPerSecond);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, l.lowSpeedSeconds);
        // A declared length over the limit fails before any byte is taken.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(l.maxBytes));
        // Turns statuses of 400 and above into a failure, so an error page is not delivered or
        // saved as the body.
        curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            curl_easy_cleanup(e);
            job.easy = nullptr;
            Discard(job);
            return "cannot start a transfer";
        }
        return {};
    }

    // Releases only the curl side; the file and body are left to Commit or Discard. The map entry
    // goes before the handle is freed, because a later handle may get the same address.
    void End(Job& job, std::unordered_map<CURL*, uint64_t>& byHandle) {
        if (!job.easy) return;
        curl_multi_remove_handle(multi, job.easy);
        byHandle.erase(job.easy);
        curl_easy_cleanup(job.easy);
        job.easy = nullptr;
    }

    void Finish(Job& job, CURLcode code) {
        long status = 0;
        curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
        std::string error;
        // Tested first, since curl's own code for a refused block would hide the actual reason.
        if (!job.writeError.empty())
            error = job.writeError;
        else if (code == CURLE_FILESIZE_EXCEEDED)
            error = "body over the size limit of " + std::to_string(job.limits.maxBytes) + " bytes";
        else if (code == CURLE_HTTP_RETURNED_ERROR)
            error = "HTTP status " + std::to_string(status);
        else if (code != CURLE_OK)
            error = job.curlError[0] ? job.curlError : curl_easy_strerror(code);
        else if (job.toFile)
            error = Commit(job);
        if (!error.empty()) Discard(job);
        Deliver(job, std::move(error), status);
    }

    // Status stays 0 when the transfer never started or got no response. The body is moved out, so
    // the job is spent afterwards.
    void Deliver(Job& job, std::string error, long status = 0) {
        Finished f{job.id, {}};
        f.result.ok = error.empty();
        f.result.error = std::move(error);
        f.result.status = status;
        f.result.bytes = f.result.ok ? job.bytes : 0;
        if (f.result.ok) f.result.body = std::move(job.body);
        std::lock_guard<std::mutex> g(lock);
        finished.push_back(std::move(f));
    }
};

uint64_t Submit(std::unique_ptr<Job> job, HttpCallback done) {
    auto& s = engine::PerRun<HttpState>::Get();
    const uint64_t id = s.nextId++;
    // Set before the job is queued, because the worker reads it from then on.
    job->id = id;
    s.callbacks.emplace(id, std::move(done));
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.incoming.push_back(std::move(job));
    }
    s.Wake();
    return id;
}

}  // namespace

HttpRequest::HttpRequest(HttpRequest&& o) noexcept : _id(std::exchange(o._id, 0)) {}

HttpRequest& HttpRequest::operator=(HttpRequest&& o) noexcept {
    if (this != &o) {
        Cancel();
        _id = std::exchange(o._id, 0);
    }
    return *this;
}

// Dropping the object cancels the request, so a caller that ignores the value returned by Get
// never sees its callback run.
HttpRequest::~HttpRequest() { Cancel(); }

void HttpRequest::Cancel() {
    const uint64_t id = std::exchange(_id, 0);
    if (!id) return;
    auto* s = engine::PerRun<HttpState>::Find();
    // No callback means the result was already delivered, so the worker has nothing to stop.
    if (!s || s->callbacks.erase(id) == 0) return;
    {
        std::lock_guard<std::mutex> g(s->lock);
        s->cancels.push_back(id);
    }
    s->Wake();
}

// Stays true after the transfer ends until Poll takes the callback, and is already false inside
// that callback.
bool HttpRequest::IsRunning() const {
    auto* s = engine::PerRun<HttpState>::Find();
    return _id && s && s->callbacks.count(_id);
}

HttpRequest Http::Get(const std::string& url, const HttpLimits& limits, HttpCallback done) {
    auto job = std::make_unique<Job>();
    job->url = url;
    job->limits = limits;
    return HttpRequest(Submit(std::move(job), std::move(done)));
}

HttpRequest Http::Download(const std::string& url, const std::string& path, const HttpLimits& limits,
                           HttpCallback done) {
    auto job = std::make_unique<Job>();
    job->url = url;
    job->limits = limits;
    job->toFile = true;
    job->path = path;
    return HttpRequest(Submit(std::move(job), std::move(done)));
}

void Http::Poll() {
    auto* s = engine::PerRun<HttpState>::Find();
    if (!s) return;
    std::vector<Finished> ready;
    {
        std::lock_guard<std::mutex> g(s->lock);
        // Taken in one swap so the callbacks run without the lock; they may start or cancel
        // requests, which lock the same mutex.
        ready.swap(s->finished);
    }
    for (auto& f : ready) {
        auto it = s->callbacks.find(f.id);
        if (it == s->callbacks.end()) continue;  // cancelled after it finished
        HttpCallback done = std::move(it->second);
        // Erased before the call, since the callback may add requests to this map or destroy its
        // own HttpRequest, whose Cancel then finds nothing.
        s->callbacks.erase(it);
        if (done) engine::Guarded("HTTP completion", [&] { done(std::move(f.result)); });
    }
}

size_t Http::RunningCount() {
    auto* s = engine::PerRun<HttpState>::Find();
    return s ? s->callbacks.size() : 0;
}

}  // namespace platform

#include "engine/media/Ffmpeg.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace engine::ffmpeg {

namespace {

#define FARMHERD_STR2(x) #x
#define FARMHERD_STR(x) FARMHERD_STR2(x)
// The sonames of the versions compiled against: a library of another major version
// has another ABI.
const char* const kLibraries[] = {
    "libavutil.so." FARMHERD_STR(LIBAVUTIL_VERSION_MAJOR),
    "libswresample.so." FARMHERD_STR(LIBSWRESAMPLE_VERSION_MAJOR),
    "libswscale.so." FARMHERD_STR(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." FARMHERD_STR(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." FARMHERD_STR(LIBAVFORMAT_VERSION_MAJOR),
};
#undef FARMHERD_STR
#undef FARMHERD_STR2

struct State {
    std::once_flag once;
    std::atomic<bool> loaded{false};
    std::string error;
    Api api;
};

State& S() {
    static State s;
    return s;
}

void LoadOnce(State& s) {
    void* handles[std::size(kLibraries)] = {};
    for (size_t i = 0; i < std::size(kLibraries); ++i) {
        handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* why = dlerror();
            s.error = std::string("cannot open ") + kLibraries[i] + (why ? std::string(": ") + why : "");
            return;
        }
    }
    // Each library stays open for the life of the process.
    auto find = [&](const char* name) -> void* {
        for (void* h : handles)
            if (void* f = dlsym(h, name)) return f;
        return nullptr;
    };
    Api api;
#define FARMHERD_FFMPEG_FIND(name)                                           \
    api.name = reinterpret_cast<decltype(api.name)>(find(#name));          \
    if (!api.name) {                                                         \
        s.error = "FFmpeg has no function " #name;                           \
        return;                                                              \
    }
    FARMHERD_FFMPEG_FUNCTIONS(FARMHERD_FFMPEG_FIND)
#undef FARMHERD_FFMPEG_FIND
    // FFmpeg's own console messages would repeat (out of context) the errors that
    // the player and the writer log with the file's path.
    api.av_log_set_level(AV_LOG_FATAL);
    s.api = api;
    s.loaded.store(true, std::memory_order_release);
}

}  // namespace

bool Load(std::string* error) {
    State& s = S();
    std::call_once(s.once, [&s] { LoadOnce(s); });
    if (!s.loaded.load(std::memory_order_acquire)) {
        if (error) *error = s.error;
        return false;
    }
    return true;
}

bool Loaded() { return S().loaded.load(std::memory_order_acquire); }

const Api& Av() { return S().api; }

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    Av().av_strerror(code, buf, sizeof buf);
    return buf;
}

}  // namespace engine::ffmpeg

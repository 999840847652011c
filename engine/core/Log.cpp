#include "engine/core/Log.h"

#include <filesystem>
#include <mutex>
#include <string>

namespace engine {

namespace {
// The log file holds the current run and the one before it ("<path>.1"); a run that
// writes more than this starts a new file and keeps the full one as "<path>.1", so the
// two never take more than twice this on a phone's storage.
constexpr long kMaxLogFileBytes = 4L << 20;
// Log lines written by log subscribers reach the subscribers again only this deep: a
// subscriber that throws or logs on every line cannot recurse without end.
constexpr int kMaxRaiseDepth = 3;

struct LogState {
    std::mutex mutex;
    std::FILE* console = stderr;
    std::FILE* file = nullptr;
    std::string path;
    long fileBytes = 0;
};

thread_local int t_raiseDepth = 0;

// Keeps the previous file as "<path>.1" and opens a new one.
std::FILE* StartFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) > 0)
        std::filesystem::rename(path, path + ".1", ec);
    return std::fopen(path.c_str(), "w");
}
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

const char* LogTypeName(LogType t) {
    switch (t) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

Event<const std::string&, const std::string&, LogType>& Log::messageReceived() {
    static Event<const std::string&, const std::string&, LogType> e;
    return e;
}

void Log::Message(std::string_view text) { Write(LogType::Log, text); }
void Log::Warning(std::string_view text) { Write(LogType::Warning, text); }
void Log::Error(std::string_view text) { Write(LogType::Error, text); }
void Log::Exception(std::string_view text) { Write(LogType::Exception, text); }

void Log::Write(LogType type, std::string_view text, std::string_view stackTrace) {
    std::string line(text);
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (s.file && s.fileBytes + long(line.size()) + 1 > kMaxLogFileBytes) {
            std::fclose(s.file);
            s.file = StartFile(s.path);
            s.fileBytes = 0;
        }
        for (std::FILE* f : {s.console, s.file}) {
            if (!f) continue;
            std::fwrite(line.data(), 1, line.size(), f);
            std::fputc('\n', f);
            std::fflush(f);
        }
        if (s.file) s.fileBytes += long(line.size()) + 1;
    }
    if (t_raiseDepth >= kMaxRaiseDepth) return;
    ++t_raiseDepth;
    messageReceived().Raise(line, std::string(stackTrace), type);
    --t_raiseDepth;
}

void Log::SetConsole(std::FILE* out) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.console = out;
}

bool Log::SetLogFile(const std::string& path) {
    CloseLogFile();
    if (path.empty()) return true;
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::FILE* f = StartFile(path);
    if (!f) return false;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.file = f;
    s.path = path;
    s.fileBytes = 0;
    return true;
}

void Log::CloseLogFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

}  // namespace engine

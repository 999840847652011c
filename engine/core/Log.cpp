#include "engine/core/Log.h"

#include <filesystem>
#include <mutex>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    std::FILE* console = stderr;
    std::FILE* file = nullptr;
};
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
        for (std::FILE* f : {s.console, s.file}) {
            if (!f) continue;
            std::fwrite(line.data(), 1, line.size(), f);
            std::fputc('\n', f);
            std::fflush(f);
        }
    }
    messageReceived().Raise(line, std::string(stackTrace), type);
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
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return false;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.file = f;
    return true;
}

void Log::CloseLogFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

}  // namespace engine

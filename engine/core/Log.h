#pragma once
// The engine log: plain lines, exactly the texts the game writes. Every line goes to
// the console (stdout or stderr, as the program chooses), to the log file when one is
// set, and to the subscribers of `messageReceived` (text, stack trace, kind).
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace engine {

enum class LogType { Error, Assert, Warning, Log, Exception };

const char* LogTypeName(LogType t);

class Log {
public:
    static void Message(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Exception(std::string_view text);
    static void Write(LogType type, std::string_view text, std::string_view stackTrace = {});

    // Console sink; nullptr silences the console. Default: stderr.
    static void SetConsole(std::FILE* out);
    // Writes every line to this file (created with its folder); the file of the run
    // before is kept as "<path>.1", and a file past 4 MiB starts over the same way.
    // An empty path closes it.
    [[nodiscard]] static bool SetLogFile(const std::string& path);
    static void CloseLogFile();

    // (text, stack trace, kind); raised on the thread that logs.
    static Event<const std::string&, const std::string&, LogType>& messageReceived();
};

}  // namespace engine

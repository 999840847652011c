#pragma once
// Listens to the engine log while enabled and reports each distinct error or exception
// once per run (by stack trace) through OnLogError(type, condition, stackTrace); the
// plug-in logger forwards those reports as crashes.
#include <mutex>
#include <string>
#include <vector>

#include "app/Singletons.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"

enum class ERROR_TYPE { ERROR = 0, EXCEPTION = 1 };

// "ERROR", "EXCEPTION".
const char* ToString(ERROR_TYPE type);

namespace KarvonaSDK {

class VeltaErrorTracker : public CrossSceneSingelton<VeltaErrorTracker> {
public:
    using ErrorEvent = engine::Event<const std::string&, const std::string&, const std::string&>;

    VeltaErrorTracker();

    void Init() { _inited = true; }
    void OnEnable() override;
    void OnDisable() override;

    void OnLog(const std::string& condition, const std::string& stackTrace, engine::LogType type);
    void LogError(const std::string& condition, const std::string& stackTrace);
    void LogException(const std::string& condition, const std::string& stackTrace);
    void LogAssertion(const std::string&, const std::string&) {}
    void LogWarning(const std::string&, const std::string&) {}
    void LogMessage(const std::string&, const std::string&) {}
    // True when the stack trace was reported already; otherwise remembers it.
    bool isDublicateError(const std::string& stackTrace);

    bool _inited = false;
    // Stack traces reported in this run; not bounded.
    std::vector<std::string> errors;
    // (type, condition, stack trace); starts with one handler that does nothing.
    ErrorEvent OnLogError;

private:
    void Report(ERROR_TYPE type, const std::string& condition, const std::string& stackTrace);

    // Log lines may arrive on any thread.
    std::mutex _errorsLock;
    engine::Subscription _logSubscription;
};

}  // namespace KarvonaSDK

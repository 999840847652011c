/*
 * Turns engine log lines into error reports. While the component is enabled, its log subscription
 * feeds OnLog, which passes errors and exceptions on to Report and sends the other kinds to
 * handlers with empty bodies. Report raises OnLogError only when isDublicateError has not met the
 * line's key before. The keys are kept across a disable and enable, so a line reported earlier
 * stays silent afterwards.
 */
#include "ads/plugin/VeltaErrorTracker.h"

#include <algorithm>

const char* ToString(ERROR_TYPE type) { return type == ERROR_TYPE::EXCEPTION ? "EXCEPTION" : "ERROR"; }

namespace KarvonaSDK {

VeltaErrorTracker::VeltaErrorTracker() { OnLogError.Subscribe(nullptr); }

void VeltaErrorTracker::OnEnable() {
    _logSubscription = engine::Log::messageReceived().Subscribe(
        [this](const std::string& text, const std::string& stackTrace, engine::LogType type) {
            OnLog(text, stackTrace, type);
        });
}

void VeltaErrorTracker::OnDisable() { engine::Log::messageReceived().Unsubscribe(_logSubscription); }

void VeltaErrorTracker::OnLog(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
    switch (type) {
        case engine::LogType::Exception: LogException(condition, stackTrace); break;
        case engine::LogType::Error: LogError(condition, stackTrace); break;
        case engine::LogType::Assert: LogAssertion(condition, stackTrace); break;
        case engine::LogType::Warning: LogWarning(condition, stackTrace); break;
        case engine::LogType::Log: LogMessage(condition, stackTrace); break;
    }
}

void VeltaErrorTracker::LogError(const std::string& condition, const std::string& stackTrace) {
    Report(ERROR_TYPE::ERROR, condition, stackTrace);
}

void VeltaErrorTracker::LogException(const std::string& condition, const std::string& stackTrace) {
    Report(ERROR_TYPE::EXCEPTION, condition, stackTrace);
}

void VeltaErrorTracker::Report(ERROR_TYPE type, const std::string& condition, const std::string& stackTrace) {
    // Lines the engine logs without a stack trace would all share the empty one, and only
    // the first error of the run would ever be reported: those are told apart by text.
    if (isDublicateError(stackTrace.empty() ? condition : stackTrace)) return;
    // The lock is released and the key stored by now, so a handler that logs an error can re-enter
    // Report without blocking on the mutex.
    OnLogError.Raise(std::string(ToString(type)), condition, stackTrace);
}

bool VeltaErrorTracker::isDublicateError(const std::string& stackTrace) {
    // Search and insert share one lock; otherwise two threads with the same trace could both find
    // it new and report it twice.
    std::lock_guard lock(_errorsLock);
    if (std::find(errors.begin(), errors.end(), stackTrace) != errors.end()) return true;
    errors.push_back(stackTrace);
    return false;
}

}  // namespace KarvonaSDK

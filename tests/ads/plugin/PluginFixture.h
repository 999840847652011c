#pragma once
// The engine on the virtual clock with the program running as on Android against the
// simulated plug-in, or on the desktop.
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "platform/java/AndroidSim.h"
#include "tests/support/EngineFixture.h"

namespace plugintest {

class PluginTest : public engine::testing::EngineTest {
protected:
    void Android(java::sim::Config config = {}) {
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        sim = java::sim::InstallAndroidSim(std::move(config));
    }
    // The desktop, with a runtime installed that would record any call made.
    void Desktop(java::sim::Config config = {}) {
        engine::Application::SetPlatform(engine::RuntimePlatform::Desktop);
        sim = java::sim::InstallAndroidSim(std::move(config));
    }
    // The recorded calls to `method`, as text.
    std::vector<std::string> CallsTo(const std::string& method) const {
        std::vector<std::string> out;
        for (const auto& c : sim->CallsTo(method)) out.push_back(c.ToString());
        return out;
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& l : LogLines())
            if (l.rfind("Java call failed: ", 0) == 0) out.push_back(l);
        return out;
    }

    std::shared_ptr<java::sim::AndroidSim> sim;
};

// "<logger class>.<method>(<args>)"
inline std::string LoggerCall(const std::string& methodAndArgs) {
    return std::string(java::sim::kLoggerClass) + "." + methodAndArgs;
}

}  // namespace plugintest

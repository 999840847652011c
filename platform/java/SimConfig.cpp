// The simulated runtime's configuration from a JSON file and "key=value" settings.
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/java/AndroidSim.h"

namespace java::sim {

namespace {

using nlohmann::json;

// Thrown by the readers below with the key in its text; LoadConfig catches it and puts the file or
// setting in front.
struct BadValue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Nothing is converted: 1 and the text "true" are both refused.
bool Bool(const json& v, const std::string& key) {
    if (!v.is_boolean()) throw BadValue(key + ": expected true or false");
    return v.get<bool>();
}

// Goes by the JSON number's type, so 3 is accepted and 3.0 is refused.
int Int(const json& v, const std::string& key) {
    if (!v.is_number_integer()) throw BadValue(key + ": expected a whole number");
    return v.get<int>();
}

float Seconds(const json& v, const std::string& key) {
    if (!v.is_number() || v.get<double>() < 0) throw BadValue(key + ": expected seconds (a number, 0 or more)");
    return v.get<float>();
}

std::string Text(const json& v, const std::string& key) {
    if (!v.is_string()) throw BadValue(key + ": expected a text");
    return v.get<std::string>();
}

// Answers the same object by reference. The loops iterate over items(), which refers to that
// object, so a copy returned from here would be gone before the first step.
const json& Members(const json& v, const std::string& key) {
    if (!v.is_object()) throw BadValue(key + ": expected an object");
    return v;
}

// Keys not named keep their present values. Errors carry the full key, so a negative loadSeconds
// is reported as "ads.loadSeconds".
void ApplyAds(const json& j, Config::Ads& ads) {
    for (const auto& [k, v] : Members(j, "ads").items()) {
        std::string key = "ads." + k;
        if (k == "autoLoad") ads.autoLoad = Bool(v, key);
        else if (k == "loadSeconds") ads.loadSeconds = Seconds(v, key);
        else if (k == "showSeconds") ads.showSeconds = Seconds(v, key);
        else if (k == "watchRewarded") ads.watchRewarded = Bool(v, key);
        else if (k == "interstitial") ads.interstitial = Text(v, key);
        else if (k == "rewarded") ads.rewarded = Text(v, key);
        else if (k == "banner") ads.banner = Text(v, key);
        else throw BadValue("unknown key '" + key + "'");
    }
}

// Members add to what is there, so a file and later settings combine.
void Apply(const json& j, Config& c) {
    // Each member is written to the config as it is reached, so those handled before a bad one
    // stay applied when the exception leaves.
    for (const auto& [k, v] : Members(j, "the config").items()) {
        if (k == "hasInternet") c.hasInternet = Bool(v, k);
        else if (k == "fbCohort") c.fbCohort = Bool(v, k);
        else if (k == "installedPackages") {
            if (!v.is_array()) throw BadValue(k + ": expected a list of texts");
            // Appends, so packages from the file and from each later setting add up, and a
            // repeated name is stored twice.
            for (const auto& p : v) c.installedPackages.push_back(Text(p, k));
        } else if (k == "deviceId") c.deviceId = Text(v, k);
        else if (k == "placements") {
            // Replaces the id of an existing key or adds a new key; placements not named, the
            // defaults included, remain.
            for (const auto& [key, id] : Members(v, k).items()) c.placements[key] = Text(id, k + "." + key);
        } else if (k == "adMode") c.adMode = Int(v, k);
        else if (k == "clientTrust") c.clientTrust = Bool(v, k);
        else if (k == "initTime") c.initTime = Text(v, k);
        else if (k == "platformUtilsClass") c.platformUtilsClass = Text(v, k);
        else if (k == "prefsClass") c.prefsClass = Text(v, k);
        else if (k == "loggerClass") c.loggerClass = Text(v, k);
        else if (k == "ads") ApplyAds(v, c.ads);
        else if (k == "dialogAnswer") {
            // Checked at load, so a misspelt answer is an error here instead of being stored.
            std::string a = Text(v, k);
            if (a != "none" && a != "positive" && a != "negative")
                throw BadValue(k + ": expected none, positive or negative");
            c.dialogAnswer = a;
        } else if (k == "fail") {
            // Only the kind is checked. The target is stored as written, and a later entry for the
            // same target replaces the earlier one.
            for (const auto& [target, kind] : Members(v, k).items()) {
                auto parsed = ParseFailKind(Text(kind, k + "." + target));
                if (!parsed)
                    throw BadValue(k + "." + target +
                                   ": expected missing-class, missing-method, exception, wrong-type or null");
                c.failures[target] = *parsed;
            }
        } else
            throw BadValue("unknown key '" + k + "'");
    }
}

// "a.b=v" → {"a": {"b": v}}; a value that is not JSON is a text.
json SettingAsJson(const std::string& setting) {
    // Splits at the first '=', so the value may contain more of them: "deviceId=a=b" gives the
    // text "a=b". An empty key is refused, an empty value becomes an empty text.
    auto eq = setting.find('=');
    if (eq == std::string::npos || eq == 0) throw BadValue("expected key=value");
    std::string key = setting.substr(0, eq);
    std::string text = setting.substr(eq + 1);
    // The false makes a parse error answer a discarded value instead of throwing, which is how
    // bare words get through. Text that happens to be JSON keeps its JSON type: deviceId=123 is a
    // number and is refused, while deviceId="123" is a text.
    json value = json::parse(text, nullptr, false);
    // No setting takes null, so a bare null is the word ("fail.*=null").
    if (value.is_discarded() || value.is_null()) value = text;
    // Only the first dot separates, because failure targets contain dots themselves:
    // "fail.Toast.*=exception" becomes {"fail": {"Toast.*": "exception"}}.
    auto dot = key.find('.');
    if (dot == std::string::npos) return json{{key, value}};
    return json{{key.substr(0, dot), json{{key.substr(dot + 1), value}}}};
}

}  // namespace

// The match is exact, including case; any other text answers nullopt and leaves the error message
// to the caller.
std::optional<FailKind> ParseFailKind(std::string_view text) {
    if (text == "missing-class") return FailKind::MissingClass;
    if (text == "missing-method") return FailKind::MissingMethod;
    if (text == "exception") return FailKind::Exception;
    if (text == "wrong-type") return FailKind::WrongType;
    if (text == "null") return FailKind::Null;
    return std::nullopt;
}

// Changes `out` in place, starting from whatever it holds. The file comes first so that settings
// override it, and the first error ends the work with the earlier changes still in `out`.
std::string LoadConfig(const std::string& path, const std::vector<std::string>& sets, Config& out) {
    if (!path.empty()) {
        std::ifstream in(path);
        if (!in) return "android-sim config '" + path + "': cannot be read";
        std::stringstream text;
        text << in.rdbuf();
        try {
            // Malformed JSON, an empty file included, throws here and is reported in the same way
            // as a bad value.
            Apply(json::parse(text.str()), out);
        } catch (const std::exception& e) {
            return "android-sim config '" + path + "': " + e.what();
        }
    }
    // Applied in the order given, so for a single-valued key the last setting wins: adMode=1 and
    // then adMode=2 leaves 2.
    for (const std::string& s : sets) {
        try {
            Apply(SettingAsJson(s), out);
        } catch (const std::exception& e) {
            return "android-sim setting '" + s + "': " + e.what();
        }
    }
    return {};
}

}  // namespace java::sim

/*
 * Finds one promo for a format, in the built-in catalogue or a downloaded one, and hands it out
 * through OnLoaded. Load answers at once from resources on a format's first request; otherwise it
 * starts a download that ends in OnResponse and then ParseData. ParseData weighs the fresh text
 * against a copy on disk, writes the merged copy back and raises either a promo or the
 * placeholder. The last good response is one string shared by both formats, so a failed request
 * for one can be answered from a response fetched for the other.
 */
#include "crosspromo/AdInfoLoader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "crosspromo/CrossPromo.h"
#include "crosspromo/LanguageHelper.h"
#include "engine/app/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/prefs/PlayerPrefs.h"

namespace CrossPromoSystem {

using engine::PlayerPrefs;

namespace {
constexpr const char* kRequestPath = "/rest/games/getPromoList";
constexpr const char* kDeviceIdPart = "&device_id=";

// Changes ASCII letters only and ignores the locale: "Small" becomes "SMALL", and other bytes pass
// through.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// Entries of a catalogue language, group by group; fn(entry) answers true to stop.
template <class Tree, class Fn>
void ForEachEntry(Tree& language, Fn&& fn) {
    // The language and its groups may each be an array or an object. Other shapes are skipped,
    // because iterating a plain JSON value would yield the value itself as an element.
    if (!language.is_array() && !language.is_object()) return;
    for (auto& group : language) {
        if (!group.is_array() && !group.is_object()) continue;
        for (auto& entry : group)
            if (fn(entry)) return;
    }
}

// Entries without a type must be dropped before FormatOf, which counts whatever is not "small" as
// an interstitial.
bool HasType(const Json& entry) { return entry.is_object() && entry.contains("type"); }

// "small" in any letter case is the in-cut; every other type is the interstitial.
CROSS_TYPE FormatOf(const Json& entry) {
    return Upper(PromoFiles::Member(entry, "type")) == "SMALL" ? CROSS_TYPE::INCUT : CROSS_TYPE::INTER;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty, which ParseData treats as having no local copy.
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

AdInfoLoader::AdInfoLoader()
    : _systemLanguageCode(LanguageHelper::GetLanguageCode()), _dataPath(PromoFiles::DataPath()) {
    // The error code keeps a failure from throwing in the constructor; a later write of the
    // catalogue copy then only logs a warning.
    std::error_code ec;
    std::filesystem::create_directories(_dataPath, ec);
}

std::string AdInfoLoader::GetFileFromResources(const std::string& id) {
    return engine::Resources::LoadText("LocalAd/" + id).value_or(std::string());
}

void AdInfoLoader::Load(CROSS_TYPE type) {
    // When the built-in catalogue has no promo for this format, control falls through to the
    // server and the first request stays unspent, so the next call tries the built-in one again.
    if (IsFirstRequest(type) && CrossPromo::FirstPreloadLocal()) {
        if (auto local = GetFirstLocalAdData(type)) {
            // Marked before raising, so a handler that calls Load again goes to the server instead
            // of getting the same promo.
            SetFirstRequest(type, true);
            OnLoaded.Raise(local);
            return;
        }
    }
    // kRequestPath brings its own slash, so trailing ones are cut from the base. For version 1.2
    // the address ends in "/getPromoList/1.2/" followed by the identifier and the device id.
    std::string base = CrossPromo::ServerBaseUrl();
    while (!base.empty() && base.back() == '/') base.pop_back();
    _serverRequestUrl = base + kRequestPath;
    _serverUrl = _serverRequestUrl + "/" + CrossPromo::AppVersion() + "/" + CrossPromo::Identifier() + "/" +
                 CrossPromo::UniqueIdentifier();
    _requests[type] = platform::Http::Get(_serverUrl, CrossPromo::CatalogueLimits(),
                                          [this, type](platform::HttpResult&& r) { OnResponse(type, std::move(r)); });
}

void AdInfoLoader::OnResponse(CROSS_TYPE type, platform::HttpResult&& result) {
    // A failed download keeps the last good response of this run.
    if (result.ok) _newInfo = PromoFiles::DecodeUtf8(result.body);
    // Dropped before parsing: a handler raised by ParseData may start a new request for this
    // format, and erasing afterwards would remove that one.
    _requests.erase(type);
    ParseData(type);
}

void AdInfoLoader::ParseData(CROSS_TYPE type) {
    auto placeholder = std::make_shared<AdData>();
    placeholder->Id = "null";
    placeholder->Type = type;

    const std::string lastKey = std::string("lastLoadedId") + CrossTypeName(type);
    const bool haveNew = !_newInfo.empty();
    // A discarded value stands for "no tree"; GetParsedAdData and ChangeJson both test for it.
    Json fresh = haveNew ? PromoFiles::Parse(_newInfo) : Json(Json::value_t::discarded);
    std::string id;
    if (haveNew) {
        id = GetId(fresh);
        PlayerPrefs::SetString(lastKey, id);
    } else {
        id = PlayerPrefs::GetString(lastKey, "");
    }
    _oldInfo = GetFile(id);
    // With neither a response nor a local copy there is nothing to parse. The placeholder still
    // goes out, because listeners wait for OnLoaded to end the load.
    if (_oldInfo.empty() && !haveNew) {
        OnFailed.Raise(type, "Dont have any json file");
        OnLoaded.Raise(placeholder);
        return;
    }
    Json cachedTree = _oldInfo.empty() ? Json(Json::value_t::discarded) : PromoFiles::Parse(_oldInfo);
    auto freshData = haveNew ? GetParsedAdData(type, fresh) : nullptr;
    auto cachedData = _oldInfo.empty() ? nullptr : GetParsedAdData(type, cachedTree);

    // Only the copy is usable, as when the device is offline: its promo is delivered and the file
    // stays as it is.
    if (!freshData && cachedData) {
        OnLoaded.Raise(cachedData);
    } else if (freshData && !cachedData) {
        ChangeJson(fresh, freshData.get());
        OnLoaded.Raise(freshData);
    } else if (freshData && cachedData) {
        // A new address means a new video: it is fetched again over the same file.
        if (cachedData->VideoUrl != freshData->VideoUrl) freshData->VideoLoaded = false;
        // The cached tree is what gets saved here, with the fresh values written into its entries
        // of this format; its other entries are kept.
        ChangeJson(cachedTree, freshData.get());
        OnLoaded.Raise(freshData);
    } else {
        OnFailed.Raise(type, "Cant parse any json files");
        OnLoaded.Raise(placeholder);
    }
}

const Json* AdInfoLoader::LanguageMember(const Json& tree, std::string* code) const {
    if (!tree.is_object()) return nullptr;
    // The device's language wins whenever it is present, even if it holds no promo of the wanted
    // format; "EN" is tried only when that member is missing. The returned pointer lives as long
    // as the tree.
    for (const std::string* c : {&_systemLanguageCode, &_defauldLanguageCode}) {
        auto it = tree.find(*c);
        if (it != tree.end()) {
            if (code) *code = *c;
            return &*it;
        }
    }
    return nullptr;
}

std::string AdInfoLoader::GetId(const Json& tree) const {
    const Json* language = LanguageMember(tree, nullptr);
    if (!language) return {};
    std::string id;
    ForEachEntry(*language, [&](const Json& entry) {
        id = PromoFiles::Member(entry, "id");
        return true;
    });
    return id;
}

std::string AdInfoLoader::WithDeviceId(const std::string& appUrl) const {
    // Makes repeated calls harmless: the address passes through here on parsing and again on
    // saving, and the id must be added only once.
    if (appUrl.find(kDeviceIdPart) != std::string::npos) return appUrl;
    return appUrl + kDeviceIdPart + CrossPromo::UniqueIdentifier();
}

// Takes the first entry of the format and copies its values, so the result does not depend on the
// tree. A missing tree or language is reported through OnFailed if asked; a missing format just
// returns null.
std::shared_ptr<AdData> AdInfoLoader::GetParsedAdData(CROSS_TYPE type, const Json& tree, bool report) {
    if (tree.is_discarded()) {
        if (report) OnFailed.Raise(type, std::string("Dont have parse data for ") + CrossTypeName(type));
        return nullptr;
    }
    std::string code;
    const Json* language = LanguageMember(tree, &code);
    if (!language) {
        if (report) OnFailed.Raise(type, "Dont have language " + _defauldLanguageCode + " " + CrossTypeName(type));
        return nullptr;
    }
    const Json* chosen = nullptr;
    ForEachEntry(*language, [&](const Json& entry) {
        if (!HasType(entry) || FormatOf(entry) != type) return false;
        chosen = &entry;
        return true;
    });
    if (!chosen) return nullptr;

    using PromoFiles::Member;
    auto data = std::make_shared<AdData>();
    const Json& e = *chosen;
    data->Id = Member(e, "id");
    data->LanguageCode = code;
    data->Type = type;
    data->Name = Member(e, "name");
    data->AppUrl = WithDeviceId(Member(e, "appUrl"));
    data->PackageName = Member(e, "packageName");
    data->VideoUrl = Member(e, "videoUrl");
    data->CallToAction = Member(e, "callToAction");
    if (type == CROSS_TYPE::INTER) {
        data->BtnColor = Member(e, "btnColor");
        data->BtnTxtColor = Member(e, "btnTextColor");
    }
    if (auto t = e.find("title"); t != e.end() && t->is_array())
        for (const Json& line : *t) data->Title.push_back(PromoFiles::Text(line));
    // Needs the fields above, since the file name is made from the promo. A file already on disk
    // means no download is needed.
    data->LocalVideoPath = PromoFiles::PathIn(_dataPath, PromoFiles::VideoFileName(*data));
    std::error_code ec;
    data->VideoLoaded = !data->LocalVideoPath.empty() && std::filesystem::is_regular_file(data->LocalVideoPath, ec);
    return data;
}

std::shared_ptr<AdData> AdInfoLoader::Choose(CROSS_TYPE type, std::string_view catalogue) {
    return GetParsedAdData(type, PromoFiles::Parse(catalogue), false);
}

void AdInfoLoader::ChangeJson(Json& tree, const AdData* data) {
    if (tree.is_discarded() || !data) {
        OnFailed.Raise(data ? data->Type : CROSS_TYPE::INTER, "Dont have parse data to change");
        return;
    }
    // The cast is sound because the tree passed in is itself not const.
    Json* language = const_cast<Json*>(LanguageMember(tree, nullptr));
    if (!language) {
        OnFailed.Raise(data->Type, "Dont have language to change");
        return;
    }
    ForEachEntry(*language, [&](Json& entry) {
        if (!HasType(entry) || FormatOf(entry) != data->Type) return false;
        entry["name"] = data->Name;
        entry["appUrl"] = WithDeviceId(data->AppUrl);
        entry["packageName"] = data->PackageName;
        entry["videoUrl"] = data->VideoUrl;
        entry["callToAction"] = data->CallToAction;
        if (data->Type == CROSS_TYPE::INTER) {
            entry["btnColor"] = data->BtnColor;
            entry["btnTextColor"] = data->BtnTxtColor;
        }
        // Only the titles both lists have are replaced; surplus old ones stay.
        if (auto t = entry.find("title"); t != entry.end() && t->is_array())
            for (size_t i = 0; i < t->size() && i < data->Title.size(); ++i) (*t)[i] = data->Title[i];
        return false;
    });
    const std::string path = PromoFiles::PathIn(_dataPath, PromoFiles::CatalogueFileName(data->Id));
    std::string error;
    // Invalid UTF-8 is replaced, where dump would throw by default. A failed write only logs, so
    // the promo is still delivered.
    if (path.empty() || !engine::WriteFileAtomically(path, tree.dump(-1, ' ', false, Json::error_handler_t::replace), &error))
        engine::Log::Warning("CrossPromo: the local catalogue copy was not written: " +
                             (path.empty() ? "no safe file name for id " + data->Id.substr(0, 64) : error));
}

std::shared_ptr<AdData> AdInfoLoader::GetFirstLocalAdData(CROSS_TYPE type) {
    const std::string text = GetFileFromResources("LocalInfo");
    if (text.empty()) return nullptr;
    auto data = GetParsedAdData(type, PromoFiles::Parse(PromoFiles::DecodeUtf8(text)));
    if (!data) return nullptr;
    // The video ships as a resource, so the disk check is overridden and LoadController finishes
    // without a download.
    data->VideoLoaded = true;
    data->LocalVideoPath = "LocalAd/LocalVideo";
    return data;
}

bool AdInfoLoader::IsFirstRequest(CROSS_TYPE type) const {
    // Only the key's presence counts; its text is not read. Removing the key makes the format's
    // next request a first one again.
    return !PlayerPrefs::HasKey(std::string("FirstRequest") + CrossTypeName(type));
}

void AdInfoLoader::SetFirstRequest(CROSS_TYPE type, bool value) {
    const std::string key = std::string("FirstRequest") + CrossTypeName(type);
    if (value)
        PlayerPrefs::SetString(key, "TRUE");
    else
        PlayerPrefs::DeleteKey(key);
}

std::string AdInfoLoader::GetFile(const std::string& id) const {
    if (id.empty()) return {};
    const std::string path = PromoFiles::PathIn(_dataPath, PromoFiles::CatalogueFileName(id));
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return {};
    return PromoFiles::DecodeUtf8(ReadAll(path));
}

}  // namespace CrossPromoSystem

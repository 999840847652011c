#pragma once
// The promo catalogue: the promo-list request, the choice of a promo for a format in
// the device's language, the local copy of the catalogue ("<id>adinfo.json") kept for
// offline use, and the built-in promo that answers the first request of each format.
#include <map>
#include <memory>
#include <string>

#include "crosspromo/AdData.h"
#include "crosspromo/PromoFiles.h"
#include "engine/core/Event.h"
#include "platform/http/Http.h"

namespace CrossPromoSystem {

class AdInfoLoader {
public:
    AdInfoLoader();

    // Answers from the built-in promo (at once) or sends the promo-list request; the
    // outcome, a promo or the placeholder, comes through OnLoaded, errors through
    // OnFailed.
    void Load(CROSS_TYPE type);

    // The local copy read for the current parse.
    const std::string& OldInfo() const { return _oldInfo; }
    // The body of the last successful catalogue response of this run.
    const std::string& NewInfo() const { return _newInfo; }
    // The full address of the last request.
    const std::string& ServerUrl() const { return _serverUrl; }

    engine::Event<CROSS_TYPE, const std::string&> OnFailed;
    engine::Event<const std::shared_ptr<AdData>&> OnLoaded;

    // The text resource "LocalAd/<id>" (empty when missing).
    static std::string GetFileFromResources(const std::string& id);
    // The promo of `type` chosen from a catalogue text (none when it has none); reports
    // nothing. What the loader does with a response, for tools and benchmarks.
    std::shared_ptr<AdData> Choose(CROSS_TYPE type, std::string_view catalogue);

private:
    void OnResponse(CROSS_TYPE type, platform::HttpResult&& result);
    void ParseData(CROSS_TYPE type);
    std::string GetId(const Json& tree) const;
    std::shared_ptr<AdData> GetParsedAdData(CROSS_TYPE type, const Json& tree, bool report = true);
    void ChangeJson(Json& tree, const AdData* data);
    std::shared_ptr<AdData> GetFirstLocalAdData(CROSS_TYPE type);
    bool IsFirstRequest(CROSS_TYPE type) const;
    void SetFirstRequest(CROSS_TYPE type, bool value);
    std::string GetFile(const std::string& id) const;
    // The member of the device's language, else of "EN"; none when neither is there.
    const Json* LanguageMember(const Json& tree, std::string* code) const;
    std::string WithDeviceId(const std::string& appUrl) const;

    std::string _serverRequestUrl;
    std::string _defauldLanguageCode = "EN";
    std::string _systemLanguageCode;
    std::string _serverUrl;
    std::string _dataPath;
    std::string _oldInfo;
    std::string _newInfo;
    std::map<CROSS_TYPE, platform::HttpRequest> _requests;
};

}  // namespace CrossPromoSystem

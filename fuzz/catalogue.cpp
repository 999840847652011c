// The promo catalogue from the network: any body is read without a crash, and every
// file name made from what it says stays a plain name inside the data directory.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "crosspromo/AdInfoLoader.h"
#include "crosspromo/PromoFiles.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace CrossPromoSystem;

namespace {

void CheckName(const std::string& dir, const std::string& name) {
    if (name.empty() || name.size() > 255 || name[0] == '.') std::abort();  // 255: a file name's limit
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) std::abort();
    }
    const std::string path = PromoFiles::PathIn(dir, name);
    if (path.empty()) std::abort();
    const auto inside = std::filesystem::weakly_canonical(path).parent_path();
    if (inside != std::filesystem::weakly_canonical(dir)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Engine::Init();
    engine::Log::SetConsole(nullptr);
    engine::AppOptions app;
    app.dataDir = (std::filesystem::temp_directory_path() / "farmherd-fuzz-catalogue").string();
    if (!engine::Application::Configure(app)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    static AdInfoLoader loader;
    const std::string dir = PromoFiles::DataPath();
    for (CROSS_TYPE type : {CROSS_TYPE::INTER, CROSS_TYPE::INCUT}) {
        std::shared_ptr<AdData> promo = loader.Choose(type, body);
        if (!promo) continue;
        CheckName(dir, PromoFiles::CatalogueFileName(promo->Id));
        CheckName(dir, PromoFiles::VideoFileName(*promo));
    }
    return 0;
}

// Stored texts: any key and any bytes as a value are kept whole through a commit and a
// reopen of the store, beside values already there, and never change another key.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/prefs/PlayerPrefs.h"

using engine::PlayerPrefs;

namespace {
std::string StorePath() {
    static const std::string path = [] {
        // In memory-backed storage where there is one: the store syncs its file.
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        auto dir = base / ("farmherd-fuzz-prefs-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        return (dir / "prefs.sqlite").string();
    }();
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first part up to a NUL is the key, the rest the value.
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\0');
    const std::string key = cut == std::string::npos ? input : input.substr(0, cut);
    const std::string value = cut == std::string::npos ? std::string() : input.substr(cut + 1);
    if (key == "witness") return 0;

    if (!PlayerPrefs::Open(StorePath())) std::abort();
    PlayerPrefs::SetInt("witness", 42);
    PlayerPrefs::SetString(key, value);
    PlayerPrefs::Save();
    if (!PlayerPrefs::AllSaved()) std::abort();
    PlayerPrefs::Close();

    if (!PlayerPrefs::Open(StorePath())) std::abort();
    if (PlayerPrefs::GetString(key, "\x01missing") != value) std::abort();
    if (PlayerPrefs::GetInt("witness", 0) != 42) std::abort();
    PlayerPrefs::DeleteKey(key);
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    return 0;
}

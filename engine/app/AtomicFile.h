#pragma once
// Files written whole or not at all.
#include <string>
#include <string_view>

namespace engine {

// Writes `data` to a temporary file beside `path`, flushes it to disk and renames it
// over `path`, so a reader sees the old file or the new one, never a part. On failure
// the temporary file is removed, `path` is untouched and `error` (when given) tells why.
[[nodiscard]] bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* error = nullptr);

}  // namespace engine

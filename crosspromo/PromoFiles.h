#pragma once
// The files cross-promotion keeps in the data directory, and the reading of
// catalogue text that comes from outside.
//
// File names built from catalogue data keep the usual shape ("17adinfo.json",
// "17ENRacerINTER.mp4") but keep only letters, digits, '.', '_' and '-', never start
// with a dot and are length-bounded, so that no catalogue can name a file outside the
// data directory.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "crosspromo/AdData.h"

namespace CrossPromoSystem {

using Json = nlohmann::ordered_json;

namespace PromoFiles {

// The folder of local catalogue copies and videos (the persistent data directory).
std::string DataPath();
// `raw` with every character but ASCII letters, digits, '.', '_' and '-' dropped, cut
// to `maxLength` characters.
std::string SafePart(std::string_view raw, size_t maxLength);
// "<id>adinfo.json", made safe.
std::string CatalogueFileName(std::string_view id);
// "<id><language><name><format>.mp4", made safe.
std::string VideoFileName(const AdData& data);
// dir + "/" + name for a safe file name; empty when the name could leave the folder.
std::string PathIn(const std::string& dir, const std::string& name);

// Bytes read as UTF-8, every invalid sequence replaced by U+FFFD.
std::string DecodeUtf8(std::string_view bytes);
// A catalogue text parsed into a tree; a discarded value when it is not JSON or nests
// far deeper than the catalogue format needs.
Json Parse(std::string_view text);
// A member read as text: a string as it is, a number as its digits, anything else
// (and a missing member) as empty text.
std::string Text(const Json& value);
std::string Member(const Json& object, const char* name);

}  // namespace PromoFiles
}  // namespace CrossPromoSystem

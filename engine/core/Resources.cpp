/*
 * Maps names to object factories and to data files, with both the factory map and the content root
 * held in one static state. A factory has to be registered before LoadTemplate can copy it into a
 * Template, which Instantiate then runs on a new object inside a construction bracket. Data assets
 * take a separate path: FindDataFile resolves the name and LoadText reads the file.
 */
#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#ifndef FARMHERD_CONTENT_DIR
#define FARMHERD_CONTENT_DIR "content"
#endif

namespace engine {

namespace {
struct ResourceState {
    std::map<std::string, TemplateFactory, std::less<>> templates;
    std::string contentRoot = FARMHERD_CONTENT_DIR "/resources";
};
ResourceState& R() {
    static ResourceState r;
    return r;
}
}  // namespace

void Resources::RegisterTemplate(const std::string& name, TemplateFactory factory) {
    // A second registration under the same name replaces the factory; Templates loaded earlier
    // keep their own copy of the old one.
    R().templates[name] = std::move(factory);
}

bool Resources::HasTemplate(const std::string& name) { return R().templates.count(name) != 0; }

Template Resources::LoadTemplate(const std::string& name) {
    auto it = R().templates.find(name);
    if (it == R().templates.end()) {
        Log::Error("Resource not found: \"" + name + "\"");
        return {};
    }
    return {name, it->second};
}

void Resources::SetContentRoot(const std::string& dir) { R().contentRoot = dir; }
const std::string& Resources::ContentRoot() { return R().contentRoot; }

std::string Resources::FindDataFile(const std::string& name) {
    namespace fs = std::filesystem;
    // Names are relative paths inside the content root; nothing may climb out of it.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') return {};
    fs::path base = fs::path(R().contentRoot) / name;
    // With an error code, a path that can't be examined counts as no file instead of throwing.
    std::error_code ec;
    if (fs::is_regular_file(base, ec)) return base.string();
    for (const char* ext : {".json", ".txt", ".csv"}) {
        fs::path p = base;
        // Appends rather than replaces, so "day.1" becomes "day.1.json" and not "day.json".
        p += ext;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

std::optional<std::string> Resources::LoadText(const std::string& name) {
    std::string path = FindDataFile(name);
    if (path.empty()) {
        Log::Error("Resource not found: \"" + name + "\"");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Resource could not be read: \"" + name + "\" (" + path + ")");
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file gives an empty string, which differs from the nullopt of a failed load.
    return ss.str();
}

// The content root is kept.
void Resources::Reset() { R().templates.clear(); }

static GameObject* InstantiateWith(const Template& t, Transform* parent, const Vector3* position,
                                   const Quaternion* rotation) {
    if (!t) {
        Log::Error("Instantiate: the template \"" + t.name + "\" is missing");
        return nullptr;
    }
    detail::BeginConstruction(nullptr);
    // "Actors/Animal_3" names the object "Animal_3". Without a slash, rfind gives npos, and npos +
    // 1 wraps to 0, so the whole name is used.
    GameObject* go = GameObject::Create(t.name.substr(t.name.rfind('/') + 1), parent);
    // The result isn't checked: an object whose factory failed is still posed and returned.
    Guarded("the template", t.name, [&] { t.build(*go); });
    // The requested pose replaces the template's own, before Awake sees it.
    if (position) go->transform().SetPosition(*position);
    if (rotation) go->transform().SetRotation(*rotation);
    detail::EndConstruction();
    return go;
}

GameObject* Instantiate(const Template& t, Transform* parent) { return InstantiateWith(t, parent, nullptr, nullptr); }

GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    return InstantiateWith(t, parent, &position, &rotation);
}

GameObject* Instantiate(const std::string& templateName, Transform* parent) {
    Template t = Resources::LoadTemplate(templateName);  // logs a missing name
    // Testing here keeps a missing name from being logged a second time by InstantiateWith.
    return t ? Instantiate(t, parent) : nullptr;
}

}  // namespace engine

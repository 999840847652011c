#pragma once
// Templates are factory functions registered under the names the game loads
// ("Actors/Animal_3", "CoinDestroyParticles", ...); data assets are files under the
// content folder found by the same names. A missing name is an error that names it.
#include <functional>
#include <optional>
#include <string>

#include "engine/math/Math.h"

namespace engine {

class GameObject;
class Transform;

// Fills a freshly created root object (components, children, settings).
using TemplateFactory = std::function<void(GameObject& root)>;

// A template held by a component (what an editor would assign); empty = none.
struct Template {
    std::string name;
    TemplateFactory build;
    explicit operator bool() const { return bool(build); }
};

class Resources {
public:
    static void RegisterTemplate(const std::string& name, TemplateFactory factory);
    static bool HasTemplate(const std::string& name);
    // The template of that name; an empty one (and an error naming it) when missing.
    static Template LoadTemplate(const std::string& name);

    // The folder that holds data assets (default: the content folder of the build).
    static void SetContentRoot(const std::string& dir);
    static const std::string& ContentRoot();
    // The text of the data asset `name` (a file "<root>/<name>" or "<root>/<name>.<ext>"
    // for ext in json, txt, csv); none (and an error naming it) when missing.
    static std::optional<std::string> LoadText(const std::string& name);
    // The path of the data asset file, or empty when missing.
    static std::string FindDataFile(const std::string& name);

    static void Reset();
};

// Instantiates a template. Awake and OnEnable of the new components run inside this
// call, in creation order, after the factory has built the whole object. None (and an
// error naming the template) for an empty template.
GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const std::string& templateName, Transform* parent = nullptr);

}  // namespace engine

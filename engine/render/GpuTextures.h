#pragma once
// GPU copies of the engine's textures, keyed by the texture's instance id. A copy is
// uploaded again whenever the texture's version rises (video frames), render textures
// get a framebuffer with a depth buffer, and copies whose texture is gone are freed.
#include <cstdint>
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/render/Gl.h"

namespace engine {
class Texture;
class RenderTexture;
}  // namespace engine

namespace engine::render {

struct RenderTarget {
    uint32_t framebuffer = 0;
    uint32_t color = 0;
    int width = 0;
    int height = 0;
};

class GpuTextures {
public:
    // The GL texture showing `texture` now (0 when it has nothing to show yet).
    uint32_t Resolve(const Texture* texture);
    // The framebuffer a camera draws into for this render texture; what it draws is
    // shown (by Resolve) after the next call of Presented.
    RenderTarget Target(RenderTexture& texture);
    // The pictures drawn since the last call become the ones shown. Best called when
    // the frame's drawing is submitted: it waits for those pictures to be finished.
    void Presented();
    // Frees copies whose texture is gone (or released) or that went unused for a while.
    void EndFrame();
    size_t size() const { return _entries.size(); }
    void Clear() { _entries.clear(); }

private:
    struct Entry {
        Ref<Texture> source;
        gl::Texture texture;      // what is shown
        // Render textures: the picture the camera draws into. It is copied into
        // `texture` once drawn; the software rasteriser would stop and finish all its
        // work whenever a texture that recently was a render target is sampled.
        gl::Texture back;
        gl::Framebuffer framebuffer;
        gl::Renderbuffer depth;
        uint32_t version = 0;  // uploaded version (0: none)
        int width = 0, height = 0;
        int filter = -1, wrap = -1;
        uint64_t lastUsed = 0;
        bool drawn = false;  // `back` holds a picture not yet copied
    };
    Entry& Get(const Texture* texture);
    void Allocate(Entry& e, int width, int height);
    void ApplySampling(Entry& e, const Texture& t);

    std::unordered_map<uint64_t, Entry> _entries;
    uint64_t _frame = 0;
};

}  // namespace engine::render

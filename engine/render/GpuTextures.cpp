/*
 * Keeps OpenGL copies of engine textures up to date and frees them once they fall out of use.
 * Resolve and Target both find their entry through Get, have Allocate size it where needed and set
 * its sampling through ApplySampling. Textures with pixels are uploaded in Resolve; a render
 * texture is drawn into a second picture obtained from Target, and Presented copies that picture
 * into the one Resolve returns. EndFrame advances the frame counter by which entries age. The
 * calls need a current GL context and change its texture and framebuffer bindings.
 */
#include "engine/render/GpuTextures.h"

#include <vector>

#include "engine/media/Texture.h"

namespace engine::render {

namespace {
// A copy unused for this many frames is freed; a texture shown again is uploaded again.
constexpr uint64_t kIdleFrames = 300;
}  // namespace

// Finds or creates the entry and stamps it with the current frame, which restarts its idle count
// in EndFrame. The returned reference survives later insertions, because an unordered_map does not
// move its elements, but not the erasure of the entry itself.
GpuTextures::Entry& GpuTextures::Get(const Texture* texture) {
    Entry& e = _entries[texture->InstanceId()];
    if (!e.source) e.source = Ref<Texture>(const_cast<Texture*>(texture));
    e.lastUsed = _frame;
    return e;
}

void GpuTextures::Allocate(Entry& e, int width, int height) {
    if (e.texture && e.width == width && e.height == height) return;
    e.texture = gl::MakeTexture(width, height, nullptr);
    e.back.Reset();
    e.width = width;
    e.height = height;
    // The new storage has neither sampling parameters nor pixels, so the cached values are reset:
    // ApplySampling then sets the modes again and Resolve sees no uploaded version.
    e.filter = e.wrap = -1;
    e.version = 0;
    if (e.framebuffer) {
        // The framebuffer must follow the new colour storage and size.
        e.framebuffer.Reset();
        e.depth.Reset();
    }
}

// Compares with the cached modes first, so an unchanged texture costs no GL calls. Expects
// `e.texture` to exist already; after a change it is left bound.
void GpuTextures::ApplySampling(Entry& e, const Texture& t) {
    int filter = int(t.filterMode()), wrap = int(t.wrapMode());
    if (filter == e.filter && wrap == e.wrap) return;
    glBindTexture(GL_TEXTURE_2D, e.texture.get());
    GLint f = t.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint w = t.wrapMode() == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
    e.filter = filter;
    e.wrap = wrap;
}

uint32_t GpuTextures::Resolve(const Texture* texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return 0;
    auto* rt = dynamic_cast<const RenderTexture*>(texture);
    if (rt && !rt->IsCreated()) return 0;
    Entry& e = Get(texture);
    // The test is for a different version, not a higher one. Allocate clears the stored version,
    // so it is set only after the upload.
    if (texture->hasPixels() && texture->version() != e.version) {
        Allocate(e, texture->width(), texture->height());
        glBindTexture(GL_TEXTURE_2D, e.texture.get());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->width(), texture->height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        texture->pixels().data());
        e.version = texture->version();
    }
    if (!e.texture) {
        // A render texture no camera has drawn yet shows as empty storage.
        if (!rt) return 0;
        Allocate(e, texture->width(), texture->height());
    }
    ApplySampling(e, *texture);
    return e.texture.get();
}

RenderTarget GpuTextures::Target(RenderTexture& texture) {
    if (!texture.IsCreated() || texture.width() <= 0 || texture.height() <= 0) return {};
    Entry& e = Get(&texture);
    Allocate(e, texture.width(), texture.height());
    ApplySampling(e, texture);
    // Missing on first use and after Allocate replaced the storage. A framebuffer made for an
    // earlier back picture would still refer to that one, so it is rebuilt too.
    if (!e.back) {
        e.back = gl::MakeTexture(e.width, e.height, nullptr);
        e.framebuffer.Reset();
        e.depth.Reset();
    }
    if (!e.framebuffer) {
        GLuint fbo = 0, depth = 0;
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &depth);
        e.framebuffer = gl::Framebuffer(fbo);
        e.depth = gl::Renderbuffer(depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, e.width, e.height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        // The camera draws into `back`, so sampling `texture` in the same frame gives the
        // previously presented picture.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.back.get(), 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Shown before its camera first draws: transparent, not undefined.
        std::vector<uint8_t> clear(size_t(e.width) * size_t(e.height) * 4, 0);
        glBindTexture(GL_TEXTURE_2D, e.texture.get());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, e.width, e.height, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
    }
    // Set on each request, whether or not the caller goes on to draw; Presented copies the picture
    // and clears the mark.
    e.drawn = true;
    return {e.framebuffer.get(), e.back.get(), e.width, e.height};
}

void GpuTextures::Presented() {
    for (auto& [id, e] : _entries) {
        if (!e.drawn) continue;
        e.drawn = false;
        // glCopyTexSubImage2D reads from the bound read framebuffer, whose colour attachment is
        // `back`, and writes to the bound texture.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, e.framebuffer.get());
        glBindTexture(GL_TEXTURE_2D, e.texture.get());
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, e.width, e.height);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

void GpuTextures::EndFrame() {
    ++_frame;
    for (auto it = _entries.begin(); it != _entries.end();) {
        const Entry& e = it->second;
        auto* rt = dynamic_cast<const RenderTexture*>(e.source.Get());
        bool gone = !e.source || (rt && !rt->IsCreated());
        // An entry last used at frame 10 survives while the counter is at most 310 and is erased
        // when it reaches 311.
        if (gone || _frame - e.lastUsed > kIdleFrames)
            it = _entries.erase(it);
        else
            ++it;
    }
}

}  // namespace engine::render

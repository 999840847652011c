#pragma once
// Thin helpers over OpenGL 3.3 core (through libepoxy): shader programs, buffers and
// textures that free themselves. Only engine/render includes this.
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine::render::gl {

// A linked program. Check `ok()`; `error()` holds the compiler's or linker's log.
class Program {
public:
    Program() = default;
    // `header`, when given, goes before both sources (the version line and defines);
    // `vertexPrelude` after it, before the vertex source only (shared functions).
    Program(const char* vertexSource, const char* fragmentSource, const char* header = nullptr,
            const char* vertexPrelude = nullptr);
    Program(Program&& o) noexcept { *this = std::move(o); }
    Program& operator=(Program&& o) noexcept;
    ~Program();

    bool ok() const { return _id != 0; }
    const std::string& error() const { return _error; }
    GLuint id() const { return _id; }
    void Use() const { glUseProgram(_id); }
    // The uniform's location, asked of the driver once per name.
    GLint Uniform(const char* name) const;

private:
    GLuint _id = 0;
    std::string _error;
    mutable std::vector<std::pair<std::string, GLint>> _uniforms;  // a program has a handful
};

// An owned GL object name, freed with `Free`.
template <void (*Free)(GLuint)>
class Handle {
public:
    Handle() = default;
    explicit Handle(GLuint id) : _id(id) {}
    Handle(Handle&& o) noexcept : _id(std::exchange(o._id, 0)) {}
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) {
            Reset();
            _id = std::exchange(o._id, 0);
        }
        return *this;
    }
    ~Handle() { Reset(); }
    GLuint get() const { return _id; }
    explicit operator bool() const { return _id != 0; }
    void Reset() {
        if (_id) Free(_id);
        _id = 0;
    }

private:
    GLuint _id = 0;
};

void FreeBuffer(GLuint id);
void FreeVertexArray(GLuint id);
void FreeTexture(GLuint id);
void FreeFramebuffer(GLuint id);
void FreeRenderbuffer(GLuint id);

using Buffer = Handle<FreeBuffer>;
using VertexArray = Handle<FreeVertexArray>;
using Texture = Handle<FreeTexture>;
using Framebuffer = Handle<FreeFramebuffer>;
using Renderbuffer = Handle<FreeRenderbuffer>;

Buffer MakeBuffer();
VertexArray MakeVertexArray();
// An RGBA8 texture with linear filtering and clamped edges; `pixels` may be null.
Texture MakeTexture(int width, int height, const void* pixels);

// Replaces the whole content of a dynamic buffer, growing it when needed (orphaning
// the old storage so the driver need not wait for draws that still read it).
void Upload(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t size);

// The "major.minor" version that the current context reports, 0 when unknown.
int ContextVersion();

}  // namespace engine::render::gl

/*
 * Builds GL programs and creates the objects that the owning handles delete. A program compiles
 * its vertex stage, then its fragment stage, then links; the first failure leaves its id at 0 and
 * the log in its error text. Upload streams data into a buffer whose capacity the caller keeps
 * between calls. All of it needs a current GL context.
 */
#include "engine/render/Gl.h"

#include <cstdio>

namespace engine::render::gl {

namespace {

GLuint Compile(GLenum type, const char* header, const char* prelude, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    // GL joins the parts in this order, so a version line in the header comes first. An absent
    // part becomes an empty string because GL needs a valid pointer for each.
    const char* parts[3] = {header ? header : "", prelude ? prelude : "", source};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Program::Program(const char* vertexSource, const char* fragmentSource, const char* header,
                 const char* vertexPrelude) {
    GLuint vs = Compile(GL_VERTEX_SHADER, header, vertexPrelude, vertexSource, _error);
    // Skipped after a vertex failure, so the error text keeps the first log.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, header, nullptr, fragmentSource, _error) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        _error = std::string("link: ") + log;
        glDeleteProgram(program);
        return;
    }
    _id = program;
}

Program& Program::operator=(Program&& o) noexcept {
    if (this != &o) {
        // The move constructor also comes through here, with _id still 0, so it deletes nothing.
        if (_id) glDeleteProgram(_id);
        _id = std::exchange(o._id, 0);
        _error = std::move(o._error);
        _uniforms = std::move(o._uniforms);
    }
    return *this;
}

GLint Program::Uniform(const char* name) const {
    for (const auto& [known, location] : _uniforms)
        if (known == name) return location;
    // A name without an active uniform gives -1. That is cached too, and glUniform calls ignore
    // it.
    GLint location = glGetUniformLocation(_id, name);
    _uniforms.emplace_back(name, location);
    return location;
}

Program::~Program() {
    if (_id) glDeleteProgram(_id);
}

void FreeBuffer(GLuint id) { glDeleteBuffers(1, &id); }
void FreeVertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
void FreeTexture(GLuint id) { glDeleteTextures(1, &id); }
void FreeFramebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }
void FreeRenderbuffer(GLuint id) { glDeleteRenderbuffers(1, &id); }

Buffer MakeBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return Buffer(id);
}

VertexArray MakeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return VertexArray(id);
}

Texture MakeTexture(int width, int height, const void* pixels) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // GL's default minifying filter needs mipmaps; with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return Texture(id);
}

void Upload(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t size) {
    glBindBuffer(target, buffer);
    // Growth leaves half as much again: 1,000 bytes in a smaller buffer make a capacity of 1,500.
    // It never shrinks.
    if (size > capacity) capacity = size + size / 2;
    glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    if (size) glBufferSubData(target, 0, GLsizeiptr(size), data);
}

int ContextVersion() { return epoxy_gl_version(); }

}  // namespace engine::render::gl

/*
 * Draws a frame's meshes, blob shadows, impostors, particles and UI quads with OpenGL 3.3. Init
 * must succeed first: it builds the programs, the static geometry and the vertex arrays that the
 * draws bind. BeginTarget then picks the framebuffer, BeginCamera sets and clears a camera's
 * rectangle, and UploadInstances must run before DrawMeshes, whose batches index into that data.
 * The other draws upload their own items. They share GL state, so each sets most of what it needs
 * and turns blending off and depth writes back on where it changed them.
 */
#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Shaders.h"

namespace engine::render {

namespace {

// Floats per UI vertex: position 2, uv 2, colour 4, local+half 4, shape 3, clip 4, radial 2.
constexpr int kUiFloats = 21;

// The corners run round the quad in order, so the index pattern 0, 1, 2 and 0, 2, 3 used
// throughout gives two triangles that cover it. Another order would leave a gap or an overlap.
const float kCorners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

// Blob shadows are quads of four vertices that each carry the quad's
// corner and the whole item: one plain draw for all of them. (Instancing one quad per
// item would make the software rasteriser run its vertex pipeline once per item.)
template <class T>
struct QuadVertex {
    float corner[2];
    T item;
};

// Writes each item four times, once per corner, in item order. Quad number i therefore owns
// vertices 4i to 4i+3, which is what the shared index buffer expects. The output is resized to the
// exact byte count, so its size can go straight to the upload.
template <class T>
void ExpandQuads(const std::vector<T>& items, std::vector<uint8_t>& out) {
    out.resize(items.size() * 4 * sizeof(QuadVertex<T>));
    auto* v = reinterpret_cast<QuadVertex<T>*>(out.data());
    for (const T& item : items)
        for (const auto& c : kCorners) *v++ = QuadVertex<T>{{c[0], c[1]}, item};
}

// Quads per impostor cluster (1,024 vertices).
constexpr int kImpostorsPerCluster = 256;

// The vertex array bound now records the attribute together with the buffer bound to
// GL_ARRAY_BUFFER, so both must be bound before this call. Later draws then need only the vertex
// array.
void QuadAttribute(GLuint location, GLint size, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

// Like the other overloads, this writes to the program in use, so p.Use() must come first. glm
// stores matrices by column, as GL expects, hence no transpose.
void SetUniform(const gl::Program& p, const char* name, const Matrix4x4& m) {
    glUniformMatrix4fv(p.Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}
void SetUniform(const gl::Program& p, const char* name, const Vector3& v) { glUniform3f(p.Uniform(name), v.x, v.y, v.z); }
// The colour's alpha is dropped: the uniform has three components.
void SetUniform(const gl::Program& p, const char* name, const Color& c) { glUniform3f(p.Uniform(name), c.r, c.g, c.b); }

}  // namespace

// Compiles every program before it makes any geometry, and stops at the first that fails, with its
// name and log in the error text. The drawing methods rely on everything made here, so they must
// not be called after a false result.
bool GlRenderer::Init(std::string* error) {
    struct Source {
        gl::Program* target;
        const char* vs;
        const char* fs;
        const char* header;
        const char* prelude;
        const char* name;
    };
    const char* plain = "#version 330 core\n";
    const char* textured = "#version 330 core\n#define TEXTURED\n";
    const Source sources[] = {
        {&_mesh, shaders::kMeshVertex, shaders::kMeshFragment, plain, shaders::kLighting, "mesh"},
        {&_meshTextured, shaders::kMeshVertex, shaders::kMeshFragment, textured, shaders::kLighting, "textured mesh"},
        {&_particle, shaders::kParticleVertex, shaders::kParticleFragment, nullptr, nullptr, "particle"},
        {&_shadow, shaders::kShadowVertex, shaders::kShadowFragment, nullptr, nullptr, "shadow"},
        {&_impostor, shaders::kImpostorVertex, shaders::kImpostorFragment, plain, shaders::kLighting, "impostor"},
        {&_ui, shaders::kUiVertex, shaders::kUiFragment, plain, nullptr, "ui"},
        {&_uiTextured, shaders::kUiVertex, shaders::kUiFragment, textured, nullptr, "textured ui"}};
    for (const Source& s : sources) {
        *s.target = gl::Program(s.vs, s.fs, s.header, s.prelude);
        if (!s.target->ok()) {
            if (error) *error = std::string(s.name) + " program: " + s.target->error();
            return false;
        }
    }
    for (int k = 0; k < kPrimitiveCount; ++k)
        for (int lod = 0; lod < kLodCount; ++lod) SetupMesh(Primitive(k), lod);
    _instanceBuffer = gl::MakeBuffer();
    // The name is generated by hand because a texture takes its kind from its first binding:
    // MakeTexture would fix it as a 2D texture, and it could then not be bound as a buffer
    // texture. UploadInstances does the first binding.
    GLuint tbo = 0;
    glGenTextures(1, &tbo);
    _instanceTexture = gl::Texture(tbo);

    // One index buffer of quads serves the shadows and the UI.
    _quadIndices = gl::MakeBuffer();

    _particleVao = gl::MakeVertexArray();
    _particleBuffer = gl::MakeBuffer();
    glBindVertexArray(_particleVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer.get());
    // Particles are drawn as points straight from their own array, so this vertex array has no
    // corner attribute 0 and no index buffer.
    QuadAttribute(1, 4, sizeof(ParticleInstance), offsetof(ParticleInstance, position));
    QuadAttribute(2, 4, sizeof(ParticleInstance), offsetof(ParticleInstance, color));

    using SV = QuadVertex<ShadowInstance>;
    _shadowVao = gl::MakeVertexArray();
    _shadowBuffer = gl::MakeBuffer();
    glBindVertexArray(_shadowVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, _shadowBuffer.get());
    // The stride is a whole expanded vertex, and each field's offset adds its place in the item to
    // the item's place in the vertex.
    QuadAttribute(0, 2, sizeof(SV), offsetof(SV, corner));
    QuadAttribute(1, 4, sizeof(SV), offsetof(SV, item) + offsetof(ShadowInstance, position));
    QuadAttribute(2, 2, sizeof(SV), offsetof(SV, item) + offsetof(ShadowInstance, radiusZ));
    // The index buffer binding is stored in the bound vertex array, so this must happen while the
    // shadow one is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIndices.get());

    {
        // Static geometry for one cluster: each vertex holds a corner and its quad number, 0 to
        // 255, and no item data. The items are read from a buffer texture instead, so this never
        // changes. 256 quads make 1,024 vertices and 1,536 indices.
        std::vector<float> corners;
        std::vector<uint32_t> indices;
        for (int q = 0; q < kImpostorsPerCluster; ++q) {
            for (const auto& c : kCorners) corners.insert(corners.end(), {c[0], c[1], float(q)});
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(uint32_t(q) * 4 + k);
        }
        _impostorVao = gl::MakeVertexArray();
        _impostorBuffer = gl::MakeBuffer();
        _impostorQuads = gl::MakeBuffer();
        _impostorQuadIndices = gl::MakeBuffer();
        GLuint tbo = 0;
        glGenTextures(1, &tbo);
        _impostorTexture = gl::Texture(tbo);
        glBindVertexArray(_impostorVao.get());
        glBindBuffer(GL_ARRAY_BUFFER, _impostorQuads.get());
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners.size() * sizeof(float)), corners.data(), GL_STATIC_DRAW);
        QuadAttribute(0, 2, 3 * sizeof(float), 0);
        QuadAttribute(1, 1, 3 * sizeof(float), 2 * sizeof(float));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _impostorQuadIndices.get());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
    }

    _uiVao = gl::MakeVertexArray();
    _uiBuffer = gl::MakeBuffer();
    glBindVertexArray(_uiVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, _uiBuffer.get());
    // The sizes add up to kUiFloats, and the attributes start at floats 0, 2, 4, 8, 12, 15 and 19.
    // DrawUi writes its vertices in the same order; a change to one must be made in the other and
    // in the shader.
    const GLint sizes[] = {2, 2, 4, 4, 3, 4, 2};
    size_t offset = 0;
    for (GLuint i = 0; i < 7; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, kUiFloats * sizeof(float),
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += size_t(sizes[i]);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIndices.get());
    glBindVertexArray(0);

    // A sampler's unit is stored in its program, so setting it once is enough. Unit 0 is for
    // colour textures and unit 1 for the instance data; the draws bind to the same units.
    for (const gl::Program* p : {&_meshTextured, &_uiTextured}) {
        p->Use();
        glUniform1i(p->Uniform("uTexture"), 0);
    }
    for (const gl::Program* p : {&_mesh, &_meshTextured, &_impostor}) {
        p->Use();
        glUniform1i(p->Uniform("uInstances"), 1);
    }
    glUseProgram(0);
    return true;
}

// Builds one static buffer that repeats the mesh several times, each vertex tagged with the number
// of its copy. DrawMeshes can then draw many objects per GPU instance. The mesh must have at least
// one vertex, since its count is a divisor below.
void GlRenderer::SetupMesh(Primitive kind, int lod) {
    MeshData data = MakePrimitive(kind, kLodSegments[lod]);
    MeshBuffers& m = _meshes[size_t(kind)][size_t(lod)];
    // About a thousand vertices per cluster: enough to spread the per-instance cost,
    // few enough that the unused copies of a last, partial cluster cost little.
    m.copies = std::clamp(1024 / int(data.vertices.size()), 1, 64);
    struct Vertex {
        MeshVertex v;
        float copy;
    };
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    vertices.reserve(data.vertices.size() * size_t(m.copies));
    indices.reserve(data.indices.size() * size_t(m.copies));
    for (int c = 0; c < m.copies; ++c) {
        uint32_t base = uint32_t(vertices.size());
        for (const MeshVertex& v : data.vertices) vertices.push_back({v, float(c)});
        // The base moves each copy's indices on to its own vertices. Copies lie one after another
        // in the index buffer, so a draw of the first n copies is just a shorter index count.
        for (uint16_t i : data.indices) indices.push_back(base + i);
    }
    m.vao = gl::MakeVertexArray();
    m.vertices = gl::MakeBuffer();
    m.indices = gl::MakeBuffer();
    // Counts the indices of all the copies together; DrawMeshes divides by the copies to get those
    // of one.
    m.indexCount = GLsizei(indices.size());
    glBindVertexArray(m.vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    const GLint sizes[] = {3, 3, 2, 1};
    const size_t offsets[] = {offsetof(MeshVertex, position), offsetof(MeshVertex, normal), offsetof(MeshVertex, uv),
                              offsetof(Vertex, copy)};
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsets[a]));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
}

// Call this with the shadow or UI vertex array bound: the index buffer binding below is stored in
// whichever one is bound, and would replace the indices of a mesh. DrawShadows and DrawUi bind
// theirs first.
void GlRenderer::EnsureQuadIndices(size_t quads) {
    if (quads <= _quadIndexCount) return;
    // The count is in quads, not indices. A request for 300 makes room for 600 quads, or 3,600
    // indices; the first small request gets 256.
    _quadIndexCount = std::max<size_t>(quads * 2, 256);
    std::vector<uint32_t> indices;
    indices.reserve(_quadIndexCount * 6);
    for (uint32_t i = 0; i < uint32_t(_quadIndexCount); ++i)
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(i * 4 + k);
    // The buffer is part of every quad vertex array; new contents reach them all.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIndices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
}

// Must come before the cameras and draws of a target: it binds the framebuffer they write to, and
// DrawUi uses the size kept here. A size of zero or less becomes 1, so DrawUi never passes its
// shader a zero target size.
void GlRenderer::BeginTarget(uint32_t framebuffer, int width, int height) {
    _targetWidth = std::max(width, 1);
    _targetHeight = std::max(height, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, _targetWidth, _targetHeight);
}

// Sets the rectangle that the camera's draws go to, rounded to whole pixels and at least 1 by 1,
// and clears what the camera asks for. With neither clear flag set, the earlier contents stay and
// the camera draws over them.
void GlRenderer::BeginCamera(const CameraView& camera) {
    const Viewport& vp = camera.viewport;
    GLint x = GLint(std::lround(vp.x)), y = GLint(std::lround(vp.y));
    GLsizei w = std::max(GLsizei(std::lround(vp.width)), 1), h = std::max(GLsizei(std::lround(vp.height)), 1);
    glViewport(x, y, w, h);
    GLbitfield mask = 0;
    if (camera.clearColor) {
        glClearColor(camera.background.r, camera.background.g, camera.background.b, camera.background.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (camera.clearDepth) mask |= GL_DEPTH_BUFFER_BIT;
    if (mask) {
        // A camera that covers part of the target clears only its own rectangle.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        // glClear obeys the depth mask, so with depth writes off the depth buffer would keep its
        // old values.
        glDepthMask(GL_TRUE);
        glClear(mask);
        glDisable(GL_SCISSOR_TEST);
    }
}

// Replaces the data that the batches' first and count refer to, so it needs the instance array
// from the same Build as the batches given to DrawMeshes.
void GlRenderer::UploadInstances(const std::vector<InstanceData>& instances) {
    size_t before = _instanceCapacity;
    gl::Upload(GL_TEXTURE_BUFFER, _instanceBuffer.get(), _instanceCapacity, instances.data(),
               instances.size() * sizeof(InstanceData));
    // The texture must be attached to the buffer before its first use; after that it is attached
    // again only when the buffer has grown. The zero test covers a first upload that is empty and
    // leaves the capacity at 0.
    if (before == 0 || before != _instanceCapacity) {
        glBindTexture(GL_TEXTURE_BUFFER, _instanceTexture.get());
        glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, _instanceBuffer.get());
        glBindTexture(GL_TEXTURE_BUFFER, 0);
    }
}

// Draws only the batches whose transparent flag matches, in list order, so one list can serve an
// opaque and a transparent pass. The back-to-front order of transparent batches comes from
// BatchBuilder and is kept here.
void GlRenderer::DrawMeshes(const CameraView& camera, const Lighting& light, const std::vector<Batch>& batches,
                          bool transparent) {
    if (std::none_of(batches.begin(), batches.end(), [&](const Batch& b) { return b.transparent == transparent; }))
        return;

    // Either program may be needed by the batches, and uniforms belong to a program, so both get
    // the same values. The sun direction must not be zero, as it is normalised.
    for (const gl::Program* p : {&_mesh, &_meshTextured}) {
        p->Use();
        SetUniform(*p, "uViewProjection", camera.viewProjection);
        SetUniform(*p, "uSunDirection", glm::normalize(light.sunDirection));
        SetUniform(*p, "uSun", light.sun);
        SetUniform(*p, "uSky", light.sky);
        SetUniform(*p, "uGround", light.ground);
    }
    // Null makes the first batch select its program, whichever one the loop above left in use.
    const gl::Program* current = nullptr;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The camera's world-to-eye matrix mirrors z (left-handed world, OpenGL eye space),
    // which turns the meshes' outward faces clockwise on screen.
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_BUFFER, _instanceTexture.get());
    glActiveTexture(GL_TEXTURE0);

    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still tested against depth but do not write it, so they cannot
        // hide one another.
        glDepthMask(GL_FALSE);
    }
    for (const Batch& b : batches) {
        if (b.transparent != transparent) continue;
        const MeshBuffers& m = _meshes[size_t(b.mesh)][std::min<size_t>(b.lod, kLodCount - 1)];
        const gl::Program* program = b.texture ? &_meshTextured : &_mesh;
        if (program != current) {
            current = program;
            program->Use();
        }
        glBindVertexArray(m.vao.get());
        if (b.texture) glBindTexture(GL_TEXTURE_2D, b.texture);
        // Whole clusters in one instanced draw, then the last few objects with just
        // the indices of their copies: no vertex is processed for a missing object.
        GLint copies = m.copies;
        // With 42 copies, a batch of 100 gives 2 full clusters and a rest of 16. The second draw
        // then starts at the batch's first instance plus 84.
        GLint full = GLint(b.count) / copies, rest = GLint(b.count) % copies;
        glUniform1i(program->Uniform("uCopies"), copies);
        glUniform1i(program->Uniform("uCount"), GLint(b.count));
        if (full > 0) {
            glUniform1i(program->Uniform("uFirst"), GLint(b.first));
            glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, full);
            _stats.drawCalls++;
        }
        if (rest > 0) {
            glUniform1i(program->Uniform("uFirst"), GLint(b.first) + full * copies);
            // The index count is a whole multiple of the copies, so the division is exact and
            // yields the indices of the first rest copies.
            glDrawElements(GL_TRIANGLES, m.indexCount / copies * rest, GL_UNSIGNED_INT, nullptr);
            _stats.drawCalls++;
        }
        _stats.instances += int(b.count);
    }
    // Depth writes go back on for the draws that follow; depth testing and face culling stay
    // enabled.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlRenderer::DrawShadows(const CameraView& camera, const std::vector<ShadowInstance>& shadows) {
    if (shadows.empty()) return;
    ExpandQuads(shadows, _expanded);
    gl::Upload(GL_ARRAY_BUFFER, _shadowBuffer.get(), _shadowCapacity, _expanded.data(), _expanded.size());
    _shadow.Use();
    SetUniform(_shadow, "uViewProjection", camera.viewProjection);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // The last two factors leave the target's alpha as it was, so a shadow darkens the colour
    // without changing the coverage.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Lift the blobs off the ground they lie on, so they win the depth test there.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -4.0f);
    glBindVertexArray(_shadowVao.get());
    // Must follow the vertex array binding above, since growing the index buffer rebinds it there.
    EnsureQuadIndices(shadows.size());
    glDrawElements(GL_TRIANGLES, GLsizei(shadows.size() * 6), GL_UNSIGNED_INT, nullptr);
    _stats.drawCalls++;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Draws each particle as one point, blended in list order. Particles are hidden by nearer geometry
// but write no depth, so they do not cut into one another.
void GlRenderer::DrawParticles(const CameraView& camera, const std::vector<ParticleInstance>& particles) {
    if (particles.empty()) return;
    gl::Upload(GL_ARRAY_BUFFER, _particleBuffer.get(), _particleCapacity, particles.data(),
               particles.size() * sizeof(ParticleInstance));
    _particle.Use();
    SetUniform(_particle, "uViewProjection", camera.viewProjection);
    // Half the viewport height times the projection's vertical scale gives the pixels that one
    // world unit covers at distance 1 in a perspective view. With a 90 degree vertical field of
    // view the scale is 1, so a height of 1080 gives 540.
    glUniform1f(_particle.Uniform("uPixelsPerUnit"), camera.projection[1][1] * camera.viewport.height * 0.5f);
    // Without this GL ignores the size that the vertex shader writes and uses the fixed point
    // size.
    glEnable(GL_PROGRAM_POINT_SIZE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(_particleVao.get());
    glDrawArrays(GL_POINTS, 0, GLsizei(particles.size()));
    _stats.drawCalls++;
    _stats.particles += int(particles.size());
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Impostors are treated as solid: they write depth and are not blended, so their order does not
// matter. The camera's right and up vectors go to the shader along with the same light values that
// the meshes get.
void GlRenderer::DrawImpostors(const CameraView& camera, const Lighting& light,
                               const std::vector<ImpostorInstance>& items) {
    if (items.empty()) return;
    size_t before = _impostorCapacity;
    gl::Upload(GL_TEXTURE_BUFFER, _impostorBuffer.get(), _impostorCapacity, items.data(),
               items.size() * sizeof(ImpostorInstance));
    if (before != _impostorCapacity) {
        glBindTexture(GL_TEXTURE_BUFFER, _impostorTexture.get());
        glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, _impostorBuffer.get());
    }
    _impostor.Use();
    SetUniform(_impostor, "uViewProjection", camera.viewProjection);
    SetUniform(_impostor, "uRight", camera.right);
    SetUniform(_impostor, "uUp", camera.up);
    SetUniform(_impostor, "uSunDirection", glm::normalize(light.sunDirection));
    SetUniform(_impostor, "uSun", light.sun);
    SetUniform(_impostor, "uSky", light.sky);
    SetUniform(_impostor, "uGround", light.ground);
    glUniform1i(_impostor.Uniform("uCopies"), kImpostorsPerCluster);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_BUFFER, _impostorTexture.get());
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_impostorVao.get());
    // 600 items make 2 full clusters and a rest of 88, whose draw starts at item 512. The rest
    // uses only the first 88 quads of the static geometry.
    GLint full = GLint(items.size()) / kImpostorsPerCluster, rest = GLint(items.size()) % kImpostorsPerCluster;
    if (full > 0) {
        glUniform1i(_impostor.Uniform("uFirst"), 0);
        glDrawElementsInstanced(GL_TRIANGLES, kImpostorsPerCluster * 6, GL_UNSIGNED_INT, nullptr, full);
        _stats.drawCalls++;
    }
    if (rest > 0) {
        glUniform1i(_impostor.Uniform("uFirst"), full * kImpostorsPerCluster);
        glDrawElements(GL_TRIANGLES, rest * 6, GL_UNSIGNED_INT, nullptr);
        _stats.drawCalls++;
    }
    _stats.impostors += int(items.size());
    glBindVertexArray(0);
}

// Expands the quads into vertices on the CPU, uploads them all at once, then draws them in list
// order. Later quads paint over earlier ones, as there is no depth test. Positions are in pixels
// of the whole target, not of a camera's rectangle.
void GlRenderer::DrawUi(const std::vector<UiQuad>& quads) {
    if (quads.empty()) return;
    _uiVertices.clear();
    _uiVertices.reserve(quads.size() * 4 * kUiFloats);
    for (const UiQuad& q : quads) {
        float hx = q.width * 0.5f, hy = q.height * 0.5f;
        // A radius cannot exceed half the shorter side: a 100 by 40 quad that asks for 30 gets 20.
        // The lower bound turns a negative radius into square corners.
        float radius = std::clamp(q.cornerRadius, 0.0f, std::min(hx, hy));
        const float cx[4] = {0, 1, 1, 0}, cy[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i) {
            // The uv rectangle holds two opposite corners, xy and zw, so swapping them flips the
            // image.
            float u = q.uv.x + (q.uv.z - q.uv.x) * cx[i];
            float v = q.uv.y + (q.uv.w - q.uv.y) * cy[i];
            // Position relative to the quad's centre: a width of 100 runs from -50 to 50. It is
            // sent with the half size, which is the same at all four corners.
            float lx = (cx[i] - 0.5f) * q.width, ly = (cy[i] - 0.5f) * q.height;
            const float vertex[kUiFloats] = {q.x + cx[i] * q.width, q.y + cy[i] * q.height, u, v, q.color.r, q.color.g,
                                             q.color.b, q.color.a, lx, ly, hx, hy, radius, q.border, q.radialFill,
                                             q.clip.x, q.clip.y, q.clip.z, q.clip.w, q.radialStart,
                                             q.radialClockwise ? 1.0f : -1.0f};
            _uiVertices.insert(_uiVertices.end(), vertex, vertex + kUiFloats);
        }
    }
    gl::Upload(GL_ARRAY_BUFFER, _uiBuffer.get(), _uiCapacity, _uiVertices.data(), _uiVertices.size() * sizeof(float));
    glBindVertexArray(_uiVao.get());
    EnsureQuadIndices(quads.size());
    for (const gl::Program* p : {&_ui, &_uiTextured}) {
        p->Use();
        glUniform2f(p->Uniform("uTargetSize"), float(_targetWidth), float(_targetHeight));
    }
    // The last camera may have left a smaller viewport, which would squeeze the UI into its
    // rectangle.
    glViewport(0, 0, _targetWidth, _targetHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    // One draw per run of quads that share a texture.
    size_t start = 0;
    // Only neighbours are joined, because sorting by texture would change what covers what.
    // Textures A, A, B, A give three draws, and the last starts at index 18.
    while (start < quads.size()) {
        uint32_t texture = quads[start].texture;
        size_t end = start + 1;
        while (end < quads.size() && quads[end].texture == texture) ++end;
        if (texture) {
            _uiTextured.Use();
            glBindTexture(GL_TEXTURE_2D, texture);
        } else {
            _ui.Use();
        }
        glDrawElements(GL_TRIANGLES, GLsizei((end - start) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(start * 6 * sizeof(uint32_t)));
        _stats.drawCalls++;
        start = end;
    }
    _stats.uiQuads += int(quads.size());
    glDisable(GL_BLEND);
    // Mesh and particle draws enable the depth test themselves; this leaves it on for whatever
    // else follows the UI.
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace engine::render

#pragma once
// Grouping of mesh instances into instanced draws. Opaque instances are grouped by
// (mesh, detail level, texture): one draw per group however many objects share it. Transparent
// instances are drawn after them, farthest first, and consecutive ones that share a
// mesh and texture still go in one draw.
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Meshes.h"

namespace engine::render {

// What one instance sends to the GPU: six texels of the instance buffer.
struct InstanceData {
    Vector4 rows[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};  // the model matrix's top three rows
    Vector4 color{1.0f};
    Vector4 uvTransform{1.0f, 1.0f, 0.0f, 0.0f};  // texture scale (xy) and offset (zw)
    Vector4 extra{1.0f, 0.0f, 0.0f, 0.0f};        // x: 1 lit by sun and ambient, 0 flat colour

    void SetModel(const Matrix4x4& m) {
        for (int r = 0; r < 3; ++r) rows[r] = Vector4(m[0][r], m[1][r], m[2][r], m[3][r]);
    }
};

struct DrawItem {
    Primitive mesh = Primitive::Box;
    uint8_t lod = 0;        // detail level of the mesh (0 = finest)
    uint32_t texture = 0;   // GL texture name, 0 for none
    bool transparent = false;
    float depth = 0.0f;     // distance along the camera's forward axis (for sorting)
    InstanceData instance;
};

struct Batch {
    Primitive mesh = Primitive::Box;
    uint8_t lod = 0;
    uint32_t texture = 0;
    bool transparent = false;
    uint32_t first = 0;  // index of the first instance in the packed instance array
    uint32_t count = 0;
};

class BatchBuilder {
public:
    void Clear() { _items.clear(); }
    void Add(const DrawItem& item) { _items.push_back(item); }
    size_t size() const { return _items.size(); }

    // Orders the items and fills `batches` and `instances` (packed in batch order).
    void Build(std::vector<Batch>& batches, std::vector<InstanceData>& instances);

private:
    std::vector<DrawItem> _items;
    std::vector<uint32_t> _order;
};

}  // namespace engine::render

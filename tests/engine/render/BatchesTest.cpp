/*
 * Checks how BatchBuilder turns added draw items into batches over one instance array. Opaque
 * items are grouped by mesh and texture, while transparent ones are ordered by depth. Each test
 * adds items, calls Build once and compares the batches with the instances they refer to.
 */
#include "engine/render/Batches.h"

#include <gtest/gtest.h>

namespace engine::render {
namespace {

// The tag goes into the instance colour, which Build carries along, so a test can tell where each
// item ended up.
DrawItem Item(Primitive mesh, uint32_t texture = 0, bool transparent = false, float depth = 0, float tag = 0) {
    DrawItem d;
    d.mesh = mesh;
    d.texture = texture;
    d.transparent = transparent;
    d.depth = depth;
    d.instance.color = Vector4(tag);
    return d;
}

TEST(BatchBuilder, DrawsDoNotGrowWithObjectsOfTheSameMesh) {
    for (int perMesh : {1, 10, 2000}) {
        BatchBuilder b;
        for (int i = 0; i < perMesh; ++i) {
            // Interleaved on purpose: grouping must not depend on creation order.
            b.Add(Item(Primitive::Sphere));
            b.Add(Item(Primitive::Box));
            b.Add(Item(Primitive::Box, 7));
        }
        std::vector<Batch> batches;
        std::vector<InstanceData> instances;
        b.Build(batches, instances);
        ASSERT_EQ(batches.size(), 3u) << perMesh;
        EXPECT_EQ(instances.size(), size_t(3 * perMesh));
        // Batches must cover the instances in order without gaps or overlap: with perMesh 10 they
        // start at 0, 10 and 20.
        uint32_t next = 0;
        for (const Batch& batch : batches) {
            EXPECT_EQ(batch.first, next);
            EXPECT_EQ(batch.count, uint32_t(perMesh));
            next += batch.count;
        }
    }
}

TEST(BatchBuilder, TransparentComeLastFarthestFirstAndMergeOnlyWhenAdjacent) {
    BatchBuilder b;
    b.Add(Item(Primitive::Box, 0, true, 5.0f, 1));
    b.Add(Item(Primitive::Sphere, 0, false, 0.0f, 2));
    b.Add(Item(Primitive::Box, 0, true, 9.0f, 3));
    b.Add(Item(Primitive::Sphere, 0, true, 7.0f, 4));
    b.Add(Item(Primitive::Box, 0, true, 1.0f, 5));
    std::vector<Batch> batches;
    std::vector<InstanceData> instances;
    b.Build(batches, instances);

    // Opaque sphere, then depths 9 (box), 7 (sphere), 5 and 1 (boxes, merged).
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_FALSE(batches[0].transparent);
    EXPECT_EQ(batches[1].mesh, Primitive::Box);
    EXPECT_EQ(batches[2].mesh, Primitive::Sphere);
    EXPECT_EQ(batches[3].mesh, Primitive::Box);
    // The box at depth 9 stays apart because the sphere at 7 lies between; merging it would break
    // the back-to-front order.
    EXPECT_EQ(batches[3].count, 2u);
    std::vector<float> order;
    for (const InstanceData& d : instances) order.push_back(d.color.x);
    EXPECT_EQ(order, (std::vector<float>{2, 3, 4, 1, 5}));
}

}  // namespace
}  // namespace engine::render

#include "engine/render/Batches.h"

#include <algorithm>
#include <numeric>

namespace engine::render {

void BatchBuilder::Build(std::vector<Batch>& batches, std::vector<InstanceData>& instances) {
    batches.clear();
    instances.clear();
    instances.reserve(_items.size());
    _order.resize(_items.size());
    std::iota(_order.begin(), _order.end(), 0u);

    // Opaque first, grouped by mesh then texture; transparent after, back to front.
    // The stable sort keeps creation order inside a group, so equal-depth
    // transparent objects keep a steady order from frame to frame.
    std::stable_sort(_order.begin(), _order.end(), [this](uint32_t a, uint32_t b) {
        const DrawItem& x = _items[a];
        const DrawItem& y = _items[b];
        if (x.transparent != y.transparent) return !x.transparent;
        if (x.transparent) return x.depth > y.depth;
        if (x.mesh != y.mesh) return x.mesh < y.mesh;
        if (x.lod != y.lod) return x.lod < y.lod;
        return x.texture < y.texture;
    });

    for (uint32_t index : _order) {
        const DrawItem& item = _items[index];
        const Batch* last = batches.empty() ? nullptr : &batches.back();
        bool extend = last && last->mesh == item.mesh && last->lod == item.lod && last->texture == item.texture &&
                      last->transparent == item.transparent;
        if (!extend) batches.push_back({item.mesh, item.lod, item.texture, item.transparent, uint32_t(instances.size()), 0});
        batches.back().count++;
        instances.push_back(item.instance);
    }
}

}  // namespace engine::render

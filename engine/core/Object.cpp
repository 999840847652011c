#include "engine/core/Object.h"

namespace engine {
namespace detail {

void* PoolCarve(std::size_t cls) {
    constexpr std::size_t kSlab = 64 * 1024;
    const std::size_t bytes = (cls + 1) * kPoolGrain;
    if (std::size_t(g_pool.end - g_pool.cursor) < bytes) {
        g_pool.cursor = static_cast<char*>(::operator new(kSlab));  // the old slab's tail is too small to matter
        g_pool.end = g_pool.cursor + kSlab;
    }
    void* block = g_pool.cursor;
    g_pool.cursor += bytes;
    return block;
}

}  // namespace detail
}  // namespace engine

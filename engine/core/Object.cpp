#include "engine/core/Object.h"

#include <algorithm>

namespace engine {
namespace detail {

uint32_t ObjectTable::Add(Object* o) {
    if (!free.empty()) {
        uint32_t i = free.back();
        free.pop_back();
        slots[i].ptr = o;
        return i;
    }
    slots.push_back({o, 1});
    return uint32_t(slots.size() - 1);
}

void ObjectTable::Remove(uint32_t index) {
    // Bump the generation so every Ref to the old occupant reads as none.
    slots[index].ptr = nullptr;
    if (++slots[index].generation == 0) slots[index].generation = 1;
    free.push_back(index);
}

}  // namespace detail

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

Object::Object() {
    auto& t = detail::Objects();
    _slot = t.Add(this);
    _generation = t.slots[_slot].generation;
}

Object::~Object() { detail::Objects().Remove(_slot); }

}  // namespace engine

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

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FARMHERD_OBJECT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FARMHERD_OBJECT_POOL 0
#endif
#endif
#ifndef FARMHERD_OBJECT_POOL
#define FARMHERD_OBJECT_POOL 1
#endif

// Blocks in steps of 16 bytes up to 1 KiB, carved from 64 KiB slabs. A freed block goes
// on the list of its size and is the next one handed out: tearing a scene down and
// building it again reuses the same, still warm, memory, where malloc would coalesce
// thousands of mid-sized blocks on the way out and split them again on the way in.
// The slabs stay for the process (its peak of live objects). Sanitizer builds use the
// global allocator, so that every object is checked on its own.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kSlab = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct ObjectPool {
    FreeBlock* free[kLargest / kGrain] = {};
    char* cursor = nullptr;
    char* end = nullptr;
};

ObjectPool& Pool() {
    static ObjectPool* pool = new ObjectPool();  // never destroyed: objects may outlive static teardown
    return *pool;
}

}  // namespace

namespace detail {

void* PoolAllocate(std::size_t size) {
    if (!FARMHERD_OBJECT_POOL || size > kLargest) return ::operator new(size);
    const std::size_t cls = (std::max<std::size_t>(size, 1) + kGrain - 1) / kGrain - 1;
    ObjectPool& pool = Pool();
    if (FreeBlock* b = pool.free[cls]) {
        pool.free[cls] = b->next;
        return b;
    }
    const std::size_t bytes = (cls + 1) * kGrain;
    if (std::size_t(pool.end - pool.cursor) < bytes) {
        pool.cursor = static_cast<char*>(::operator new(kSlab));  // the old slab's tail is too small to matter
        pool.end = pool.cursor + kSlab;
    }
    void* block = pool.cursor;
    pool.cursor += bytes;
    return block;
}

void PoolFree(void* p, std::size_t size) noexcept {
    if (!p) return;
    // The unsized global form: compilers without sized deallocation (clang's default)
    // do not declare the sized one.
    if (!FARMHERD_OBJECT_POOL || size > kLargest) return ::operator delete(p);
    const std::size_t cls = (std::max<std::size_t>(size, 1) + kGrain - 1) / kGrain - 1;
    ObjectPool& pool = Pool();
    auto* b = static_cast<FreeBlock*>(p);
    b->next = pool.free[cls];
    pool.free[cls] = b;
}

}  // namespace detail

void* Object::operator new(std::size_t size) { return detail::PoolAllocate(size); }

void Object::operator delete(void* p, std::size_t size) noexcept { detail::PoolFree(p, size); }

Object::Object() {
    auto& t = detail::Objects();
    _slot = t.Add(this);
    _generation = t.slots[_slot].generation;
}

Object::~Object() { detail::Objects().Remove(_slot); }

}  // namespace engine

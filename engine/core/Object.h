#pragma once
// Every engine object (game objects and components) owns a slot in one table. A
// Ref<T> remembers the slot and its generation; destroying the object bumps the
// generation, so every Ref to it reads as none from then on (it can never dangle).
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

namespace detail {
struct Slot {
    Object* ptr = nullptr;
    uint32_t generation = 1;
};
struct ObjectTable {
    std::vector<Slot> slots;
    std::vector<uint32_t> free;
    // Inline: every object made or destroyed passes here.
    uint32_t Add(Object* o) {
        if (!free.empty()) {
            const uint32_t i = free.back();
            free.pop_back();
            slots[i].ptr = o;
            return i;
        }
        slots.push_back({o, 1});
        return uint32_t(slots.size() - 1);
    }
    // Bumps the generation so every Ref to the old occupant reads as none.
    void Remove(uint32_t index) {
        Slot& s = slots[index];
        s.ptr = nullptr;
        if (++s.generation == 0) s.generation = 1;
        free.push_back(index);
    }
};
// One table for the process, set up before any code runs (no first-use check): every
// Ref dereference reads it, so reaching it is a plain load.
inline constinit ObjectTable g_objects{};
inline ObjectTable& Objects() { return g_objects; }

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

// The free lists of engine objects' memory, by size: blocks in steps of 16 bytes up to
// 1 KiB, carved from 64 KiB slabs. A freed block goes on the list of its size and is the
// next one handed out: tearing a scene down and building it again reuses the same, still
// warm, memory, where malloc would coalesce thousands of mid-sized blocks on the way out
// and split them again on the way in. The slabs stay for the process (its peak of live
// objects); the lists are set up before any code runs and never torn down, since objects
// may outlive static teardown. Sanitizer builds use the global allocator, so that every
// object is checked on its own. Main thread only, like the slot table.
inline constexpr std::size_t kPoolGrain = 16;
inline constexpr std::size_t kPoolLargest = 1024;
struct PoolBlock {
    PoolBlock* next;
};
struct ObjectPool {
    PoolBlock* free[kPoolLargest / kPoolGrain];
    char* cursor;
    char* end;
};
inline constinit ObjectPool g_pool{};
// A new block of size class `cls` from the current slab (or a new one).
void* PoolCarve(std::size_t cls);

constexpr std::size_t PoolClass(std::size_t bytes) { return (bytes > 0 ? bytes - 1 : 0) / kPoolGrain; }

// Engine objects and the lists that every object holds (its components, its children)
// take their memory here: they come and go by the thousand when a scene is rebuilt.
inline void* PoolAllocate(std::size_t bytes) {
    if (!FARMHERD_OBJECT_POOL || bytes > kPoolLargest) return ::operator new(bytes);
    const std::size_t cls = PoolClass(bytes);
    if (PoolBlock* b = g_pool.free[cls]) {
        g_pool.free[cls] = b->next;
        return b;
    }
    return PoolCarve(cls);
}
inline void PoolFree(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    // The unsized global form: compilers without sized deallocation (clang's default)
    // do not declare the sized one.
    if (!FARMHERD_OBJECT_POOL || bytes > kPoolLargest) return ::operator delete(p);
    auto* b = static_cast<PoolBlock*>(p);
    const std::size_t cls = PoolClass(bytes);
    b->next = g_pool.free[cls];
    g_pool.free[cls] = b;
}

template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(PoolAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { PoolFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const {
        return true;
    }
};
}  // namespace detail

class Object {
public:
    Object() {
        auto& t = detail::Objects();
        _slot = t.Add(this);
        _generation = t.slots[_slot].generation;
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { detail::Objects().Remove(_slot); }

    // Engine objects are made and freed by the thousand when a scene is rebuilt; their
    // memory comes from free lists by size that keep it for the next objects (main
    // thread only, like the slot table). Over-aligned types use the global allocator.
    static void* operator new(std::size_t size) { return detail::PoolAllocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { detail::PoolFree(p, size); }
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

    uint32_t SlotIndex() const { return _slot; }
    uint32_t Generation() const { return _generation; }
    // A unique id of this object for the run (slot and generation).
    uint64_t InstanceId() const { return (uint64_t(_generation) << 32) | _slot; }

private:
    uint32_t _slot;
    uint32_t _generation;
};

// A weak reference to an engine object. Reads as none once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    T* Get() const {
        if (!_ptr) return nullptr;
        const auto& slots = detail::Objects().slots;
        return (_slot < slots.size() && slots[_slot].generation == _generation) ? _ptr : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset(T* p = nullptr) {
        _ptr = p;
        if (p) {
            const Object* o = p;
            _slot = o->SlotIndex();
            _generation = o->Generation();
        }
    }

private:
    T* _ptr = nullptr;
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

// The same reference seen as another type; none if the object is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& r) {
    return Ref<U>(dynamic_cast<U*>(r.Get()));
}

}  // namespace engine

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
    uint32_t Add(Object* o);
    void Remove(uint32_t index);
};
// One table for the process, set up before any code runs (no first-use check): every
// Ref dereference reads it, so reaching it is a plain load.
inline constinit ObjectTable g_objects{};
inline ObjectTable& Objects() { return g_objects; }

// Blocks from the engine objects' free lists by size (see Object::operator new): the
// storage of the lists that every object holds (its components, its children) comes
// and goes with the objects, by the thousand when a scene is rebuilt.
void* PoolAllocate(std::size_t bytes);
void PoolFree(void* p, std::size_t bytes) noexcept;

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
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Engine objects are made and freed by the thousand when a scene is rebuilt; their
    // memory comes from free lists by size that keep it for the next objects (main
    // thread only, like the slot table). Over-aligned types use the global allocator.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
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

#pragma once
// Trigger pairs: a sweep-and-prune over the colliders' world bounds, exact shape tests
// for the candidates, and the comparison with the previous step that turns overlapping
// pairs into enter, stay and exit events. Internal to the physics module.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/physics/Shapes.h"

namespace engine {

class Collider;
class GameObject;

namespace detail {

// Bit b of row a: layers a and b collide.
struct LayerMatrix {
    std::array<uint32_t, 32> rows;
    LayerMatrix() { rows.fill(~0u); }
    bool operator==(const LayerMatrix&) const = default;
    bool Collide(int a, int b) const { return (rows[size_t(a)] >> b) & 1u; }
    void Set(int a, int b, bool collide) {
        if (collide) {
            rows[size_t(a)] |= 1u << b;
            rows[size_t(b)] |= 1u << a;
        } else {
            rows[size_t(a)] &= ~(1u << b);
            rows[size_t(b)] &= ~(1u << a);
        }
    }
};

// What the world knows of one registered collider.
struct ColliderProxy {
    Collider* collider = nullptr;  // none: a free slot
    GameObject* object = nullptr;
    uint32_t serial = 0;  // registration number, unique for the run; orders pairs and events
    WorldShape shape;     // in world space, as of the last refresh
    Aabb box;
    uint32_t shapeVersion = 0, shapeRevision = 0;  // Transform version and settings revision of `shape`
    uint32_t syncVersion = 0, syncRevision = 0;    // the same, as last taken into the simulation
    uint64_t chain = 0;                            // identity of the ancestor chain when the body was looked up
    bool reattach = true;  // a body came or went at or above it: its body is looked up again
    bool relook = true;  // its object's layer or a destruction mark changed since last resolved
    int32_t body = -1;  // slot of the attached body, or -1 when static
    WorldShape local;   // the shape in the attached body's object frame
    int layer = 0;
    bool trigger = false;
    bool live = false;  // takes part: registered and not being destroyed
    bool staticSolid = false;
};

// A set of slots: a flag per slot and the slots in the order they were added.
struct SlotSet {
    std::vector<uint32_t> list;
    std::vector<uint8_t> flags;
    void Add(uint32_t slot) {
        if (flags.size() <= slot) flags.resize(size_t(slot) + 1, 0);
        if (flags[slot]) return;
        flags[slot] = 1;
        list.push_back(slot);
    }
    bool Has(uint32_t slot) const { return slot < flags.size() && flags[slot]; }
    void Clear() {
        for (uint32_t slot : list) flags[slot] = 0;
        list.clear();
    }
    // Keeps the slots for which keep(slot) is true, in their order.
    template <class Keep>
    void KeepIf(Keep keep) {
        size_t kept = 0;
        for (uint32_t slot : list)
            if (keep(slot))
                list[kept++] = slot;
            else
                flags[slot] = 0;
        list.resize(kept);
    }
};

enum class TriggerPhase : uint8_t { Enter, Stay, Exit };

struct TriggerEvent {
    TriggerPhase phase;
    uint32_t a, b;              // collider slots, `a` enabled first
    uint32_t serialA, serialB;  // to tell whether the slots still hold the same colliders
};

// Whether two colliders form a trigger pair at all (overlap aside).
bool TriggerEligible(const ColliderProxy& a, const ColliderProxy& b, const LayerMatrix& layers);

class TriggerPairs {
public:
    // Finds this step's overlapping pairs among the live proxies and appends, in pair
    // order, an enter, stay or exit event for each pair that has one. A pair that has
    // stopped existing (a collider gone, layers now ignored) ends without an event.
    // `touched` lists the slots whose proxies may have changed since the last call
    // (registered, unregistered, resolved or re-shaped); the others are as they were.
    //
    // Only colliders that changed (moved, re-shaped, switched layer, trigger flag or
    // body, newly live) look for partners, among the colliders in the ground cells
    // their bounds cover; a pair of two unchanged colliders keeps last step's answer,
    // which the same shapes and settings would give again.
    void Update(const std::vector<ColliderProxy>& proxies, const LayerMatrix& layers,
                const std::vector<uint32_t>& touched, std::vector<TriggerEvent>& events);

private:
    struct Pair {
        uint64_t key;  // lower serial in the high half
        uint32_t a, b;
    };
    // What the pair search reads of a live collider, per slot.
    struct Entry {
        float lo[3], hi[3];
        uint32_t serial;
        int32_t body;
        uint8_t layer;
        bool trigger;
        const GameObject* object;
    };
    // What decided a slot's pairs in the last step.
    struct Seen {
        uint32_t serial = 0;  // 0: the slot is not live
        uint32_t shapeVersion = 0, shapeRevision = 0;
        int32_t body = -1;
        int layer = 0;
        bool trigger = false;
        bool operator==(const Seen&) const = default;
    };
    // The ground cells (x, z) a slot is filed under: a rectangle of cells, or the list
    // of colliders too large (or too far out) for cells.
    struct Filed {
        int32_t x0 = 0, z0 = 0, x1 = -1, z1 = -1;
        bool large = false;
        bool filed = false;
        // Whether bounds from lx to hx and lz to hz cover the same cells as these.
        bool Holds(float lx, float hx, float lz, float hz) const;
    };
    void Look(const ColliderProxy& p, uint32_t slot, bool force);
    static Filed Place(const Entry& e);
    void File(uint32_t slot, const Filed& f);
    void Unfile(uint32_t slot);
    void KeepUnchangedPairs();
    void FindPairs(const std::vector<ColliderProxy>& proxies, const LayerMatrix& layers);
    void SweepAll(const std::vector<ColliderProxy>& proxies, const LayerMatrix& layers);
    // The pair of c and o, whose bounds meet, when it is one.
    void Test(uint32_t c, uint32_t o, const std::vector<ColliderProxy>& proxies, const LayerMatrix& layers);
    void Diff(const std::vector<ColliderProxy>& proxies, const LayerMatrix& layers, std::vector<TriggerEvent>& events);

    std::vector<Seen> _seen;              // per slot, as of this step
    std::vector<Entry> _entries;          // per slot, valid while it is live
    std::vector<Filed> _filed;            // per slot
    SlotSet _changed;                     // the slots changed in this step
    std::vector<uint32_t> _met;           // per slot: the last search that met it
    std::vector<uint32_t> _hits;          // the neighbours one search found to test
    uint32_t _search = 0;
    // The ground cells as a rectangle of lists, grown to take in each collider filed
    // outside it: cell (x, z) is _cells[(z - _cellZ0) * _cellsWide + (x - _cellX0)].
    std::vector<std::vector<uint32_t>> _cells;
    int32_t _cellX0 = 0, _cellZ0 = 0, _cellsWide = 0, _cellsDeep = 0;
    std::vector<uint32_t>& Cell(int32_t x, int32_t z) {
        return _cells[size_t(z - _cellZ0) * size_t(_cellsWide) + size_t(x - _cellX0)];
    }
    bool TakeIn(const Filed& f);
    std::vector<uint32_t> _large;
    uint32_t _filedCount = 0;
    // When most colliders changed, a sweep over all of them along x beats the cells:
    // the filed slots in x order as of the last such step.
    std::vector<uint32_t> _order;
    std::vector<uint8_t> _inOrder;  // per slot
    bool _orderKept = false;        // _order was kept up in every step since it was made
    std::vector<float> _x0, _x1, _z0, _z1;  // the bounds of _order's colliders on x and z
    bool _started = false;
    LayerMatrix _layersSeen;
    std::vector<Pair> _pairs, _previous;
};

}  // namespace detail
}  // namespace engine

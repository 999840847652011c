#pragma once
// A reference for the trigger system: every pair tested in every step with the exact
// shape tests, and events from comparing the overlapping sets of consecutive steps.
#include <set>
#include <utility>
#include <vector>

#include "engine/physics/Shapes.h"

namespace engine::testing {

struct RefCollider {
    WorldShape shape;
    int layer = 0;
    bool trigger = false;
    int object = 0;  // colliders of one object never pair
    int body = -1;   // nor do colliders of one body
};

struct RefEvent {
    char phase;  // 'E'nter, 'S'tay, e'X'it
    int a, b;    // indices in enabling order, a < b
    bool operator==(const RefEvent&) const = default;
};

class BruteForceTriggers {
public:
    // `colliders` in the order they were enabled; collide(l1, l2) is the layer matrix.
    template <class LayersCollide>
    void Step(const std::vector<RefCollider>& colliders, LayersCollide collide, std::vector<RefEvent>& events) {
        auto eligible = [&](int i, int j) {
            const RefCollider &a = colliders[size_t(i)], &b = colliders[size_t(j)];
            if (!a.trigger && !b.trigger) return false;
            if (a.object == b.object || (a.body >= 0 && a.body == b.body)) return false;
            return bool(collide(a.layer, b.layer));
        };
        std::set<std::pair<int, int>> now;
        const int n = int(colliders.size());
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (eligible(i, j) && Overlap(colliders[size_t(i)].shape, colliders[size_t(j)].shape))
                    now.insert({i, j});
        auto p = _previous.begin();
        auto c = now.begin();
        while (p != _previous.end() || c != now.end()) {
            if (c == now.end() || (p != _previous.end() && *p < *c)) {
                if (eligible(p->first, p->second)) events.push_back({'X', p->first, p->second});
                ++p;
            } else if (p == _previous.end() || *c < *p) {
                events.push_back({'E', c->first, c->second});
                ++c;
            } else {
                events.push_back({'S', c->first, c->second});
                ++p;
                ++c;
            }
        }
        _previous = std::move(now);
    }

private:
    std::set<std::pair<int, int>> _previous;
};

}  // namespace engine::testing

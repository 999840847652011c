#pragma once
// A multicast list of callbacks. The list is an immutable snapshot replaced by
// compare-and-swap, so subscribing from two threads loses nothing and raising
// iterates a stable snapshot (handlers added while raising wait for the next raise).
// A handler that throws is logged and the others still run.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Guard.h"

namespace engine {

struct Subscription {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const Subscription&) const = default;
};

namespace detail {
uint64_t NextSubscriptionId();
}

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _list(std::make_shared<const List>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // An empty handler is kept (it counts as a subscriber) and skipped when raising.
    Subscription Subscribe(Handler handler) {
        Subscription sub{detail::NextSubscriptionId()};
        auto current = _list.load();
        for (;;) {
            auto next = std::make_shared<List>(*current);
            next->push_back({sub.id, handler});
            if (_list.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) break;
        }
        return sub;
    }

    // Removes exactly that subscription; an unknown one changes nothing.
    void Unsubscribe(Subscription sub) {
        auto current = _list.load();
        for (;;) {
            auto next = std::make_shared<List>();
            next->reserve(current->size());
            bool found = false;
            for (const auto& e : *current) {
                if (!found && e.id == sub.id) {
                    found = true;
                    continue;
                }
                next->push_back(e);
            }
            if (!found) return;
            if (_list.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return;
        }
    }

    void Clear() { _list.store(std::make_shared<const List>()); }
    size_t SubscriberCount() const { return _list.load()->size(); }
    bool HasSubscribers() const { return SubscriberCount() != 0; }

    template <class... A>
    void Raise(A&&... args) const {
        auto snapshot = _list.load();
        for (const auto& e : *snapshot)
            if (e.handler) Guarded("an event handler", [&] { e.handler(args...); });
    }

private:
    struct Entry {
        uint64_t id;
        Handler handler;
    };
    using List = std::vector<Entry>;
    std::atomic<std::shared_ptr<const List>> _list;
};

}  // namespace engine

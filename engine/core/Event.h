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
        auto current = Load();
        for (;;) {
            auto next = std::make_shared<List>(*current);
            next->push_back({sub.id, handler});
            if (Swap(current, std::move(next))) break;
        }
        return sub;
    }

    // Removes exactly that subscription; an unknown one changes nothing.
    void Unsubscribe(Subscription sub) {
        auto current = Load();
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
            if (Swap(current, std::move(next))) return;
        }
    }

    void Clear() { Store(std::make_shared<const List>()); }
    size_t SubscriberCount() const { return Load()->size(); }
    bool HasSubscribers() const { return SubscriberCount() != 0; }

    template <class... A>
    void Raise(A&&... args) const {
        auto snapshot = Load();
        for (const auto& e : *snapshot)
            if (e.handler) Guarded("an event handler", [&] { e.handler(args...); });
    }

private:
    struct Entry {
        uint64_t id;
        Handler handler;
    };
    using List = std::vector<Entry>;
    using ListPtr = std::shared_ptr<const List>;

    // The snapshot is read and replaced with the standard library's atomic operations on
    // a shared_ptr (a lock from its pool). std::atomic<std::shared_ptr> is not used: the
    // one in libstdc++ 12 drops its internal lock after a load with relaxed ordering, so
    // on a weakly ordered processor (a phone's) a reader could pair one list's pointer
    // with another list's count, and ThreadSanitizer reports the race.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ListPtr Load() const { return std::atomic_load(&_list); }
    void Store(ListPtr list) { std::atomic_store(&_list, std::move(list)); }
    bool Swap(ListPtr& expected, std::shared_ptr<List> next) {
        return std::atomic_compare_exchange_weak(&_list, &expected, ListPtr(std::move(next)));
    }
#pragma GCC diagnostic pop
    ListPtr _list;
};

}  // namespace engine

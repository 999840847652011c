#pragma once
// Hands the network libraries' notifications, which arrive on the library's own
// thread, to the main thread before anything of the game is touched. A wrapped handler
// runs on the main thread only while its relay lives and only for the library object it
// was made for (NewGeneration drops what a replaced object still sends).
#include <cstdint>
#include <memory>

#include "platform/adsdk/Sandbox.h"

namespace AdsSystem {

class MainThreadRelay {
public:
    template <class F>
    auto Wrap(F handler) {
        return [alive = std::weak_ptr<uint64_t>(_token), generation = *_token, handler](auto... args) {
            adsdk::Sandbox::ToMainThread([alive, generation, handler, args...] {
                auto token = alive.lock();
                if (token && *token == generation) handler(args...);
            });
        };
    }
    void NewGeneration() { ++*_token; }

private:
    std::shared_ptr<uint64_t> _token = std::make_shared<uint64_t>(0);
};

}  // namespace AdsSystem

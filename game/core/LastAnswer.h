#pragma once
// The last answer of a pure function, kept with the argument it was worked out for: asked
// again with the same argument (bit for bit, so -0 and 0 are different arguments) it is
// answered without the work. For values asked for every step that rarely change, such as
// the rotation of a fixed direction.
#include <cstring>
#include <type_traits>

template <class Arg, class Result>
class LastAnswer {
    // Compared byte for byte: a type of floats without padding.
    static_assert(std::is_trivially_copyable_v<Arg> && sizeof(Arg) % sizeof(float) == 0);

public:
    template <class Work>
    const Result& Get(const Arg& arg, Work&& work) {
        if (!_held || std::memcmp(&arg, &_arg, sizeof(Arg)) != 0) {
            _result = work(arg);
            _arg = arg;
            _held = true;
        }
        return _result;
    }

private:
    Arg _arg{};
    Result _result{};
    bool _held = false;
};

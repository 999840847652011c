// Command-line numbers: any text is either refused with a reason or gives a finite
// number inside the option's range (whole where a whole number is asked).
#include <cmath>
#include <cstdlib>
#include <string>

#include "src/cli/Numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (cli::NumberRange range : {cli::NumberRange{1, 1e9, true}, cli::NumberRange{1e-3, 1e7, false},
                                   cli::NumberRange{0, 9e15, true}}) {
        cli::ParsedNumber p = cli::ParseNumber(text, range);
        if (p.value.has_value() == !p.error.empty()) std::abort();  // exactly one of the two
        if (!p.value) continue;
        const double v = *p.value;
        if (!std::isfinite(v) || v < range.min || v > range.max) std::abort();
        if (range.whole && v != std::floor(v)) std::abort();
    }
    return 0;
}

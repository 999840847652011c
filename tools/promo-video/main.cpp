// promo-video: writes a promo video made in code (the built-in promo's
// content/LocalAd/LocalVideo.mp4 is made with it).
//   promo-video OUT.mp4 [--hue 0.3] [--seconds 3] [--size 320x240] [--no-sound]
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "tools/promo-video/PromoVideo.h"

int main(int argc, char** argv) {
    CLI::App cli{"promo-video: writes a promo video made in code"};
    // The default text goes through the same parsing as a given size, and so replaces the width
    // and height set in the struct.
    std::string out, size = "320x240";
    tools::PromoVideoSettings s;
    bool noSound = false;
    cli.add_option("out", out, "The video file to write (.mp4)")->required();
    cli.add_option("--hue", s.hue, "Colour of the field, 0..1")->check(CLI::Range(0.0f, 1.0f));
    cli.add_option("--seconds", s.seconds, "Length")->check(CLI::Range(0.1f, 600.0f));
    cli.add_option("--size", size, "WIDTHxHEIGHT, both even");
    cli.add_flag("--no-sound", noSound, "Leave out the sound track");
    CLI11_PARSE(cli, argc, argv);
    // Both numbers must be read, be at least 16 and be even: 320x180 passes, while 321x180 and
    // "320x" are refused. The check comes before any writing, so a bad size creates no file and
    // exits with 2, whereas a failed write exits with 1.
    if (std::sscanf(size.c_str(), "%dx%d", &s.width, &s.height) != 2 || s.width < 16 || s.height < 16 ||
        s.width % 2 || s.height % 2) {
        std::fprintf(stderr, "promo-video: bad --size %s\n", size.c_str());
        return 2;
    }
    s.sound = !noSound;
    std::string error;
    if (!tools::WritePromoVideo(out, s, &error)) {
        std::fprintf(stderr, "promo-video: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

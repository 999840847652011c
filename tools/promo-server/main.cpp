// promo-server: serves a promo catalogue and its videos from a folder on 127.0.0.1,
// for playing against a local promo server (farmherd --promo-server URL).
//
//   promo-server DIR [--port 8642]      serve DIR
//   promo-server DIR --sample           first write a sample DIR, then serve it
//
// DIR/catalogue.json answers every promo-list request
// (/rest/games/getPromoList/<version>/<bundle id>/<device id>); the text "{server}"
// in it becomes the server's own address, so video addresses can point here.
// DIR/videos/<name> is served at /videos/<name>.
#include <httplib.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/promo-video/PromoVideo.h"

namespace fs = std::filesystem;

namespace {

// Accepts only ASCII-style plain file names: letters, digits, dot, underscore and hyphen. A slash
// is not in that set, so a name stays a single path component, and refusing a leading dot rules
// out "." and ".." as well as hidden files. An empty name is refused before its first character is
// looked at.
bool SafeName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
    return true;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Edits the text in place. The search resumes after the inserted text, so a replacement that
// itself contains `what` is not expanded again and the loop ends. `what` must not be empty, since
// an empty string is found at every position.
void Replace(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Overwrites the catalogue and both videos if they are already there. False means a video could
// not be written; the catalogue is on disk by then.
bool WriteSample(const fs::path& dir) {
    fs::create_directories(dir / "videos");
    // The file names in the videoUrl entries must match the two written below, and "{server}"
    // stays as text here because the address is filled in per request.
    const char* catalogue = R"({
  "EN": [[
    {"id": "101", "type": "big", "name": "Harvest Heroes", "appUrl": "https://play.google.com/store/apps/details?id=com.example.harvest",
     "packageName": "com.example.harvest", "videoUrl": "{server}/videos/harvest.mp4", "callToAction": "INSTALL",
     "btnColor": "3FA34D", "btnTextColor": "FFFFFF", "title": ["Grow it all", "Sell at the market"]},
    {"id": "102", "type": "small", "name": "Sheep Sprint", "appUrl": "https://play.google.com/store/apps/details?id=com.example.sheep",
     "packageName": "com.example.sheep", "videoUrl": "{server}/videos/sheep.mp4", "callToAction": "PLAY",
     "title": ["Run, sheep, run!", "Jump the fences", "Beat your friends"]}
  ]]
})";
    std::ofstream(dir / "catalogue.json") << catalogue;
    std::string error;
    tools::PromoVideoSettings s;
    s.hue = 0.25f;
    if (!tools::WritePromoVideo((dir / "videos/harvest.mp4").string(), s, &error)) {
        std::fprintf(stderr, "promo-server: %s\n", error.c_str());
        return false;
    }
    // The settings are reused, so length, frame rate and sound carry over from the first video;
    // only hue and size change.
    s.hue = 0.6f;
    s.width = 320;
    s.height = 180;
    if (!tools::WritePromoVideo((dir / "videos/sheep.mp4").string(), s, &error)) {
        std::fprintf(stderr, "promo-server: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"promo-server: serves a promo catalogue and its videos on 127.0.0.1"};
    std::string dirText;
    int port = 8642;
    bool sample = false;
    cli.add_option("dir", dirText, "Folder with catalogue.json and videos/")->required();
    // Port 0 is refused: the system would then pick a port, and the address built from this number
    // would be wrong.
    cli.add_option("--port", port, "Port on 127.0.0.1")->check(CLI::Range(1, 65535));
    cli.add_flag("--sample", sample, "Write a sample catalogue and videos into the folder first");
    CLI11_PARSE(cli, argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // one line per request, as it happens

    const fs::path dir(dirText);
    // The sample is written before the catalogue check, so --sample works on a folder that does
    // not exist yet.
    if (sample && !WriteSample(dir)) return 1;
    if (!fs::is_regular_file(dir / "catalogue.json")) {
        std::fprintf(stderr, "promo-server: no %s (try --sample)\n", (dir / "catalogue.json").c_str());
        return 1;
    }
    const std::string self = "http://127.0.0.1:" + std::to_string(port);

    httplib::Server server;
    // The catalogue is read again on each request, so edits show without a restart. Capturing by
    // reference works because `dir` and `self` live in main, which stays inside listen while
    // handlers run.
    server.Get(R"(/rest/games/getPromoList/([^/]*)/([^/]*)/([^/]*))", [&](const httplib::Request& req, httplib::Response& res) {
        std::string body = ReadFile(dir / "catalogue.json");
        Replace(body, "{server}", self);
        res.set_content(body, "application/json");
        std::printf("promo list for %s %s (device %s)\n", req.matches[2].str().c_str(), req.matches[1].str().c_str(),
                    req.matches[3].str().c_str());
    });
    server.Get(R"(/videos/([^/]+))", [&](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        const fs::path file = dir / "videos" / name;
        std::error_code ec;
        // The name is checked first, so a refused one never reaches the file system. The
        // error_code overload makes a failed lookup a 404 instead of an exception.
        if (!SafeName(name) || !fs::is_regular_file(file, ec)) {
            res.status = 404;
            return;
        }
        const auto size = size_t(fs::file_size(file, ec));
        // Shared ownership keeps the file open after this handler returns, as the provider below
        // runs later, while the response is being sent.
        auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
        // Streamed in pieces: a large video is never read whole.
        res.set_content_provider(size, "video/mp4", [in](size_t offset, size_t length, httplib::DataSink& sink) {
            // Each call sends at most 64 KiB and httplib calls again with the next offset: 150000
            // bytes go out as 65536, 65536 and 18928.
            char buffer[64 * 1024];
            in->seekg(std::streamoff(offset));
            in->read(buffer, std::streamsize(std::min(length, sizeof buffer)));
            // Returning false ends the transfer, either when nothing could be read or when the
            // client no longer accepts data.
            return in->gcount() > 0 && sink.write(buffer, size_t(in->gcount()));
        });
        std::printf("video %s (%zu bytes)\n", name.c_str(), size);
    });
    std::printf("promo-server: %s serves %s\n", self.c_str(), dir.c_str());
    // Blocks while serving, which is why the address is printed beforehand; false here covers a
    // port already in use.
    if (!server.listen("127.0.0.1", port)) {
        std::fprintf(stderr, "promo-server: cannot listen on %s\n", self.c_str());
        return 1;
    }
    return 0;
}

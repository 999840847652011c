/*
 * Tests video playback with a generated file whose pictures reveal their index, so that the frame
 * a player reports can be compared with what its texture really shows. The fixture writes the file
 * and uses up the frame without delta; a test then makes a player, sets its options and callbacks,
 * calls Prepare or Play and steps the engine. A good file is ready in the next frame, with the
 * clock still at 0, so tests run one frame before they measure time. From then on a frame adds
 * 1/60 s times the time scale.
 */
#include "engine/media/VideoPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioStream.h"
#include "engine/media/Texture.h"
#include "engine/media/VideoClip.h"
#include "tests/engine/media/MediaProbes.h"
#include "tests/engine/media/TestVideo.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

using testing::FrameShown;

// A 64 × 48, 10 frames per second, 1 s video with a 440 Hz sound track.
class VideoPlayerTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = testing::FreshTempDir("video");
        path = testing::WriteTestVideo(dir);
        RunFrames(1);  // the fixture's first frame has no delta
    }
    VideoPlayer* MakePlayer(const std::string& url) {
        GameObject* go = GameObject::Create("Screen");
        VideoPlayer* vp = go->AddComponent<VideoPlayer>();
        // Keeps the player idle until the test calls Prepare or Play, so options and callbacks can
        // be set first.
        vp->SetPlayOnAwake(false);
        vp->SetUrl(url);
        return vp;
    }
    std::string dir;
    std::string path;
};

TEST_F(VideoPlayerTest, PrepareShowsTheFirstPictureInTheNextFrame) {
    VideoPlayer* vp = MakePlayer(path);
    int completed = 0;
    vp->prepareCompleted().Subscribe([&](VideoPlayer& p) {
        ++completed;
        EXPECT_TRUE(p.isPrepared());
    });
    vp->Prepare();
    // Prepare only starts the work: isPrepared turns true, and the callback fires, while the next
    // frame runs.
    EXPECT_FALSE(vp->isPrepared());
    EXPECT_TRUE(vp->isPreparing());
    RunFrames(1);
    ASSERT_TRUE(vp->isPrepared());
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(vp->isPlaying());
    EXPECT_EQ(vp->width(), 64);
    EXPECT_EQ(vp->height(), 48);
    EXPECT_EQ(vp->frameCount(), 10u);
    EXPECT_NEAR(vp->length(), 1.0, 1e-6);
    EXPECT_NEAR(vp->frameRate(), 10.0, 1e-6);
    EXPECT_EQ(vp->frame(), 0);

    auto tex = vp->texture();
    ASSERT_TRUE(tex);
    ASSERT_EQ(tex->width(), 64);
    ASSERT_EQ(tex->height(), 48);
    // Bottom-left red, bottom-right green, top grey at the first level; rows bottom first.
    Color bottomLeft = tex->GetPixel(12, 10), bottomRight = tex->GetPixel(52, 10);
    // The sampled points lie well inside their quarters, and 0.07 allows about 18 of 255 levels
    // for changes made by encoding and colour conversion.
    EXPECT_NEAR(bottomLeft.r, 220 / 255.0f, 0.07f);
    EXPECT_LT(bottomLeft.g, 0.1f);
    EXPECT_NEAR(bottomRight.g, 220 / 255.0f, 0.07f);
    EXPECT_LT(bottomRight.r, 0.1f);
    EXPECT_EQ(FrameShown(*tex), 0);
    RunFrames(5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(FrameShown(*tex), 0);  // prepared, not playing
}

// Pictures follow the game clock, the time scale included.
TEST_F(VideoPlayerTest, PlayAdvancesOnGameTime) {
    VideoPlayer* vp = MakePlayer(path);
    auto target = std::make_shared<RenderTexture>(64, 48);
    vp->SetTargetTexture(target);
    int started = 0;
    vp->started().Subscribe([&](VideoPlayer&) { ++started; });
    vp->Play();  // prepares first, then plays from the first picture
    RunFrames(1);
    ASSERT_TRUE(vp->isPlaying());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(vp->texture(), target);
    EXPECT_EQ(FrameShown(*target), 0);

    struct Step {
        int frames;
        double time;
        int picture;
    };
    // The frames add up to 3, 9, 27 and 39 sixtieths of a second. At ten pictures per second, 0.45
    // s is 4.5 pictures in, so picture 4 shows. The times fall midway between picture changes, so
    // a small rounding error cannot alter the expected picture.
    const Step steps[] = {{3, 0.05, 0}, {6, 0.15, 1}, {18, 0.45, 4}, {12, 0.65, 6}};
    for (const Step& s : steps) {
        uint32_t version = target->version();
        RunFrames(s.frames);
        SCOPED_TRACE(::testing::Message() << "at " << s.time << " s");
        EXPECT_NEAR(vp->time(), s.time, 1e-4);
        EXPECT_EQ(vp->frame(), s.picture);
        EXPECT_EQ(FrameShown(*target), s.picture);
        // Picture 0 is still up after the first step, so a new version is required only once the
        // picture has moved on.
        if (s.picture > 0) {
            EXPECT_GT(target->version(), version);
        }
    }
    Time::SetTimeScale(0.5f);
    RunFrames(12);  // 0.1 s of game time
    // 12 / 60 * 0.5 adds 0.1 s to the 0.65 s reached above, which lands in the middle of picture
    // 7.
    EXPECT_NEAR(vp->time(), 0.75, 1e-4);
    EXPECT_EQ(FrameShown(*target), 7);

    vp->Pause();
    RunFrames(30);
    EXPECT_TRUE(vp->isPaused());
    EXPECT_NEAR(vp->time(), 0.75, 1e-4);
    EXPECT_EQ(FrameShown(*target), 7);
}

TEST_F(VideoPlayerTest, EndOfVideoLoopsOrStops) {
    VideoPlayer* looping = MakePlayer(path);
    looping->SetLooping(true);
    VideoPlayer* once = MakePlayer(path);
    int loops = 0, ends = 0;
    looping->loopPointReached().Subscribe([&](VideoPlayer&) { ++loops; });
    once->loopPointReached().Subscribe([&](VideoPlayer&) { ++ends; });
    looping->Play();
    once->Play();
    RunFrames(1);
    // Runs a quarter of a second past the end: the looping player wraps to 0.25 s, inside picture
    // 2. loopPointReached fires for both players, at the wrap for one and at the final end for the
    // other.
    RunSeconds(1.25);
    EXPECT_EQ(loops, 1);
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_NEAR(looping->time(), 0.25, 1e-3);
    EXPECT_EQ(looping->frame(), 2);
    EXPECT_EQ(FrameShown(*looping->texture()), 2);

    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->frame(), 9);
    EXPECT_EQ(FrameShown(*once->texture()), 9);  // the last picture stays

    // Takes the looping player past its end again, from 0.25 s to 1.25 s, while the finished one
    // must not report its end twice.
    RunSeconds(1.0);
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(ends, 1);
    // Reaching the end keeps picture 9 current, whereas Stop gives up the preparation and the
    // frame reads -1.
    once->Stop();
    EXPECT_FALSE(once->isPrepared());
    EXPECT_EQ(once->frame(), -1);
}

// The clock waits for each picture instead of skipping any.
TEST_F(VideoPlayerTest, WithoutSkippingEveryPictureIsShown) {
    VideoPlayer* vp = MakePlayer(path);
    vp->SetSkipOnDrop(false);
    vp->Play();
    RunFrames(1);
    Time::SetTimeScale(20.0f);  // 1/3 s of game time per frame: over three pictures
    // By the clock alone the first of these frames would land at 0.33 s, on picture 3; with
    // skipping off it must show picture 1, and the next ones 2, 3 and 4.
    for (int i = 1; i <= 4; ++i) {
        RunFrames(1);
        EXPECT_EQ(vp->frame(), i);
        EXPECT_EQ(FrameShown(*vp->texture()), i);
    }
}

TEST_F(VideoPlayerTest, FirstAudioTrackGoesToTheAudioSource) {
    VideoPlayer* vp = MakePlayer(path);
    AudioSource* src = vp->gameObject().AddComponent<AudioSource>();
    src->SetPlayOnAwake(false);
    vp->SetAudioOutputMode(VideoAudioOutputMode::AudioSource);
    vp->EnableAudioTrack(0, true);
    vp->SetTargetAudioSource(0, src);
    vp->Play();
    RunFrames(1);
    ASSERT_TRUE(vp->isPlaying());
    EXPECT_EQ(vp->audioTrackCount(), 1);
    ASSERT_TRUE(src->stream());
    EXPECT_TRUE(src->isPlaying());
    RunSeconds(0.4);
    // Asks for more than 13230 sample frames after 0.4 s of play; the 0.1 s of slack leaves room
    // for sound that arrives in portions.
    EXPECT_GT(src->stream()->pushedFrames(), uint64_t(44100 * 0.3));

    AudioMixer::SetOutputFormat(48000, 2);
    // Room for 0.1 s of stereo, 44 periods of the tone. The track has 44100 samples per second, so
    // played at 48000 without conversion it would sound near 479 Hz and miss the tolerance of 10.
    std::vector<float> out(size_t(4800) * 2);
    AudioMixer::Mix(out.data(), 4800);
    EXPECT_NEAR(testing::ToneFrequency(out, 2, 48000), 440.0, 10.0);
    EXPECT_GT(testing::Peak(out), 0.3f);

    src->SetVolume(0.0f);  // what a sound switch does
    // No engine frame runs between the two mixes, so the volume must take effect in the mixer at
    // once, sound already pushed included.
    AudioMixer::Mix(out.data(), 4800);
    EXPECT_EQ(testing::Peak(out), 0.0f);

    vp->Pause();
    EXPECT_FALSE(src->isPlaying());
}

// Noise, an absent file and a cut-off video must all fail alike: one error that names the file,
// one log line, and no retry in the frames that follow, although Play was asked for.
TEST_F(VideoPlayerTest, BrokenOrMissingFilesNeverPrepare) {
    std::string broken = dir + "/broken.mp4";
    {
        // The fixed seed gives the same 64 KiB of noise in every run. The enclosing block closes
        // the file, so its bytes are written out before a player opens it.
        std::mt19937 gen(12345);
        std::ofstream f(broken, std::ios::binary);
        for (int i = 0; i < 64 * 1024; ++i) f.put(char(gen() & 0xff));
    }
    std::string truncated = dir + "/truncated.mp4";
    {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The temporary stream closes at the end of this statement, which writes out the first
        // third of the video.
        std::ofstream(truncated, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() / 3));
    }
    std::string missing = dir + "/missing.mp4";
    for (const std::string& file : {broken, missing, truncated}) {
        SCOPED_TRACE(file);
        VideoPlayer* vp = MakePlayer(file);
        int errors = 0, prepared = 0;
        vp->errorReceived().Subscribe([&](VideoPlayer&, const std::string& message) {
            ++errors;
            EXPECT_NE(message.find(file), std::string::npos);
        });
        vp->prepareCompleted().Subscribe([&](VideoPlayer&) { ++prepared; });
        vp->Play();
        RunFrames(10);
        EXPECT_FALSE(vp->isPrepared());
        EXPECT_FALSE(vp->isPlaying());
        EXPECT_EQ(prepared, 0);
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(LogCount("VideoPlayer: cannot open '" + file + "'"), 1);
    }
}

TEST_F(VideoPlayerTest, ClipsAreFoundAmongTheContent) {
    std::filesystem::create_directories(dir + "/LocalAd");
    std::filesystem::copy_file(path, dir + "/LocalAd/promo.mp4");
    Resources::SetContentRoot(dir);
    // Names are relative to the content root and leave out the extension, so LocalAd/promo finds
    // LocalAd/promo.mp4.
    auto clip = VideoClip::Load("LocalAd/promo");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->originalPath(), dir + "/LocalAd/promo.mp4");
    EXPECT_EQ(VideoClip::Load("LocalAd/none"), nullptr);
    EXPECT_EQ(LogCount("no video named 'LocalAd/none'"), 1);

    VideoPlayer* vp = MakePlayer("");
    vp->SetClip(clip);
    // MakePlayer has already called SetUrl, so this checks that SetClip switches the source over
    // to the clip.
    EXPECT_EQ(vp->source(), VideoSource::VideoClip);
    vp->Prepare();
    RunFrames(1);
    EXPECT_TRUE(vp->isPrepared());
    EXPECT_EQ(FrameShown(*vp->texture()), 0);
}

}  // namespace
}  // namespace engine

/*
 * Tests sound from two sides: running game frames moves a source's state and reported time, while
 * pulling from the mixer yields samples whose peak and pitch are measured. Clips are generated in
 * code, so the expected lengths, levels and frequencies follow from their arguments. Output
 * format, master volume and pause are static mixer state, so the tests that pull mixed sound set
 * the format first. Each pull also uses up clip or stream data, so the lengths of successive pulls
 * add up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioStream.h"
#include "tests/engine/media/MediaProbes.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

using testing::Peak;
using testing::ToneFrequency;

class AudioTest : public testing::EngineTest {
protected:
    AudioSource* MakeSource(std::shared_ptr<const AudioClip> clip, bool playOnAwake = false) {
        GameObject* go = GameObject::Create("Speaker");
        AudioSource* src = go->AddComponent<AudioSource>();
        // A source plays on awake unless told otherwise, so this must be set before the first
        // frame runs.
        src->SetPlayOnAwake(playOnAwake);
        src->SetClip(std::move(clip));
        return src;
    }
    // What the audio device would get for `seconds`.
    std::vector<float> Pull(float seconds) {
        // The cast cuts to whole frames before multiplying by the channels, so no frame is split:
        // 0.05 s at 48000 Hz stereo is 2400 frames, 4800 floats.
        std::vector<float> out(size_t(seconds * AudioMixer::outputSampleRate()) * AudioMixer::outputChannels());
        AudioMixer::Mix(out.data(), int(out.size() / size_t(AudioMixer::outputChannels())));
        return out;
    }
};

TEST_F(AudioTest, GeneratedClips) {
    auto tone = AudioClip::Tone(440.0f, 0.5f, 0.8f, 22050);
    EXPECT_EQ(tone->samples(), 11025);
    EXPECT_EQ(tone->frequency(), 22050);
    EXPECT_FLOAT_EQ(tone->length(), 0.5f);
    EXPECT_NEAR(ToneFrequency(tone->data(), 1, 22050), 440.0, 1.0);
    EXPECT_NEAR(Peak(tone->data()), 0.8f, 0.01f);

    ToneSettings sweep;
    sweep.frequency = 200.0f;
    sweep.endFrequency = 800.0f;
    sweep.seconds = 1.0f;
    sweep.channels = 2;
    auto s = AudioClip::Generate(sweep);
    const auto& d = s->data();
    // Each slice is 4410 stereo frames, 0.1 s. An even climb from 200 to 800 Hz averages 230 Hz
    // over the first slice and 770 Hz over the last.
    std::vector<float> start(d.begin(), d.begin() + 2 * 4410), end(d.end() - 2 * 4410, d.end());
    EXPECT_NEAR(ToneFrequency(start, 2, 44100), 230.0, 15.0);
    EXPECT_NEAR(ToneFrequency(end, 2, 44100, 1), 770.0, 15.0);

    // The third argument seeds the noise: equal seeds must give identical samples, not merely
    // similar ones.
    EXPECT_EQ(AudioClip::Noise(0.1f, 0.5f, 3)->data(), AudioClip::Noise(0.1f, 0.5f, 3)->data());
    EXPECT_NE(AudioClip::Noise(0.1f, 0.5f, 3)->data(), AudioClip::Noise(0.1f, 0.5f, 4)->data());
    EXPECT_LE(Peak(AudioClip::Noise(0.1f, 0.5f, 3)->data()), 0.5f);

    auto joined = AudioClip::Concat("beep-beep", {tone, AudioClip::Silence(0.25f, 22050), tone});
    ASSERT_TRUE(joined);
    // A quarter second at 22050 Hz is 5512.5 samples, which is rounded up to 5513.
    EXPECT_EQ(joined->samples(), 11025 * 2 + 5513);
    // The second tone keeps the default sample rate, and clips of different rates are refused with
    // null and one log entry.
    EXPECT_EQ(AudioClip::Concat("mixed", {tone, AudioClip::Tone(440.0f, 0.1f)}), nullptr);
    EXPECT_EQ(LogCount("AudioClip mixed: cannot join"), 1);
}

TEST_F(AudioTest, PlaybackTimeStopAndPause) {
    AudioSource* src = MakeSource(AudioClip::Tone(300.0f, 0.5f));
    RunFrames(1);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    RunFrames(15);
    EXPECT_NEAR(src->time(), 0.25f, 1e-4f);
    src->Pause();
    RunFrames(10);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.25f, 1e-4f);
    src->UnPause();
    RunFrames(12);  // 0.45 s
    EXPECT_TRUE(src->isPlaying());
    // 0.45 s plus six frames is 0.55 s, beyond the 0.5 s clip. Finishing rewinds the time to zero
    // instead of leaving it at the clip's length.
    RunFrames(6);  // past the end of the clip
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);

    src->Play();
    RunFrames(6);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);
}

TEST_F(AudioTest, LoopingWrapsAndIgnoresTheTimeScale) {
    AudioSource* src = MakeSource(AudioClip::Tone(300.0f, 0.5f));
    src->SetLoop(true);
    RunFrames(1);
    src->Play();
    Time::SetTimeScale(0.0f);  // sound keeps playing while the game stands still
    RunFrames(42);  // 0.7 s
    EXPECT_TRUE(src->isPlaying());
    // 0.7 s into a 0.5 s loop is 0.2 s into the second pass. Pitch then scales the advance: 0.1 s
    // at pitch 2 adds 0.2 s.
    EXPECT_NEAR(src->time(), 0.2f, 1e-3f);
    src->SetPitch(2.0f);
    RunFrames(6);  // 0.1 s at double speed
    EXPECT_NEAR(src->time(), 0.4f, 1e-3f);
}

TEST_F(AudioTest, PlayOnAwakeAndDeactivation) {
    GameObject* go = GameObject::Create("Speaker");
    AudioSource* src = go->AddComponent<AudioSource>();
    src->SetClip(AudioClip::Tone(300.0f, 2.0f));  // set after creation, as a template does
    RunFrames(1);
    EXPECT_TRUE(src->isPlaying());
    go->SetActive(false);
    // Deactivation silences the source at once, but starting again is only expected after a frame
    // has run.
    EXPECT_FALSE(src->isPlaying());
    go->SetActive(true);
    RunFrames(1);
    EXPECT_TRUE(src->isPlaying());

    AudioSource* quiet = MakeSource(AudioClip::Tone(300.0f, 2.0f), false);
    RunFrames(3);
    EXPECT_FALSE(quiet->isPlaying());
}

// The device's view: sources resampled to the output rate, scaled by their volume,
// mono spread to both channels, silence when stopped or past the end.
TEST_F(AudioTest, MixerHearsPlayingSources) {
    AudioMixer::SetOutputFormat(48000, 2);
    AudioSource* a = MakeSource(AudioClip::Tone(440.0f, 0.3f, 0.5f, 44100));
    AudioSource* b = MakeSource(AudioClip::Tone(440.0f, 5.0f, 0.5f, 22050));
    RunFrames(1);
    EXPECT_EQ(Peak(Pull(0.05f)), 0.0f);

    a->Play();
    a->SetVolume(0.5f);
    std::vector<float> out = Pull(0.1f);
    // Clip amplitude times source volume: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(Peak(out), 0.25f, 0.01f);
    EXPECT_NEAR(ToneFrequency(out, 2, 48000, 0), 440.0, 5.0);
    EXPECT_NEAR(ToneFrequency(out, 2, 48000, 1), 440.0, 5.0);
    EXPECT_EQ(AudioMixer::playingVoiceCount(), 1);

    b->Play();
    b->SetMute(true);
    // Only the unmuted source may contribute; both together could exceed 0.25. The first clip has
    // 0.15 s of its 0.3 s left here, so it sounds throughout this pull.
    EXPECT_NEAR(Peak(Pull(0.05f)), 0.25f, 0.01f);
    b->SetMute(false);
    a->Stop();
    out = Pull(0.1f);
    EXPECT_NEAR(Peak(out), 0.5f, 0.01f);
    EXPECT_NEAR(ToneFrequency(out, 2, 48000), 440.0, 5.0);  // a 22 kHz clip keeps its pitch

    AudioMixer::SetMasterVolume(0.5f);
    EXPECT_NEAR(Peak(Pull(0.05f)), 0.25f, 0.01f);
    AudioMixer::SetPaused(true);
    EXPECT_EQ(Peak(Pull(0.05f)), 0.0f);
    AudioMixer::SetPaused(false);
    AudioMixer::SetMasterVolume(1.0f);

    // A clip that is not looping falls silent at its end, a looping one goes on.
    b->Stop();
    a->Play();
    Pull(0.25f);
    out = Pull(0.1f);
    // The clip ends 0.05 s into this buffer. The first 200 floats are 100 stereo frames, nearly a
    // full 440 Hz cycle and so enough to contain a peak; the last 200 lie well past the end.
    EXPECT_GT(Peak(std::vector<float>(out.begin(), out.begin() + 200)), 0.2f);
    EXPECT_EQ(Peak(std::vector<float>(out.end() - 200, out.end())), 0.0f);
    a->SetLoop(true);
    a->Play();
    Pull(0.55f);
    EXPECT_NEAR(Peak(Pull(0.05f)), 0.25f, 0.01f);
}

TEST_F(AudioTest, StreamsKeepOrderAndDropTheOldestWhenFull) {
    AudioStream s(100, 2, 0.1f);  // 10 frames
    ASSERT_EQ(s.capacityFrames(), 10);
    std::vector<float> in(2 * 14);
    // Each sample holds its own index, so frame f carries 2f and 2f + 1 and any loss or swap shows
    // in the values.
    for (size_t i = 0; i < in.size(); ++i) in[i] = float(i);
    s.Push(in.data(), 6);
    s.Push(in.data() + 12, 8);  // 4 frames too many
    EXPECT_EQ(s.bufferedFrames(), 10);
    EXPECT_EQ(s.droppedFrames(), 4u);
    EXPECT_EQ(s.pushedFrames(), 14u);
    std::vector<float> out(2 * 12, -1.0f);
    EXPECT_EQ(s.Pull(out.data(), 12), 10);
    for (int f = 0; f < 10; ++f) {
        // Frames 0 to 3 were dropped, so the first frame out is frame 4, with values 8 and 9.
        EXPECT_EQ(out[size_t(f) * 2], float((f + 4) * 2));
        EXPECT_EQ(out[size_t(f) * 2 + 1], float((f + 4) * 2 + 1));
    }
    EXPECT_EQ(s.bufferedFrames(), 0);
}

TEST_F(AudioTest, StreamSourcesPlayWhatIsPushed) {
    AudioMixer::SetOutputFormat(48000, 1);
    auto stream = std::make_shared<AudioStream>(24000, 2);
    AudioSource* src = MakeSource(nullptr);
    src->SetStream(stream);
    src->Play();
    // A stream source counts as playing even before any data arrives.
    EXPECT_TRUE(src->isPlaying());
    auto tone = AudioClip::Tone(500.0f, 0.2f, 0.6f, 24000);
    std::vector<float> stereo;
    for (float v : tone->data()) stereo.insert(stereo.end(), {v, v});
    stream->Push(stereo.data(), tone->samples());
    std::vector<float> out = Pull(0.15f);
    EXPECT_NEAR(ToneFrequency(out, 1, 48000), 500.0, 5.0);
    // Both stream channels carry the same signal, so folding them into mono must keep 0.6 rather
    // than add them up.
    EXPECT_NEAR(Peak(out), 0.6f, 0.02f);
    // The stream runs dry: silence, not a stale repeat.
    Pull(0.1f);
    EXPECT_EQ(Peak(Pull(0.05f)), 0.0f);
}

}  // namespace
}  // namespace engine

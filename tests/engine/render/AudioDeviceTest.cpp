// The SDL audio device pulls the mixer: SDL's "disk" driver writes what it is given
// to a file, so the samples that would reach the speakers can be read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/render/AudioDevice.h"
#include "tests/support/EngineFixture.h"

namespace engine::render {
namespace {

class AudioDeviceTest : public engine::testing::EngineTest {};

float Peak(const std::vector<float>& samples, size_t from, size_t to) {
    float peak = 0.0f;
    for (size_t i = from; i < std::min(to, samples.size()); ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

TEST_F(AudioDeviceTest, APlayingSourceReachesTheDeviceAtItsVolume) {
    std::string file = engine::testing::FreshTempDir("audio") + "/out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    std::string error;
    std::unique_ptr<AudioDevice> device = AudioDevice::Open(&error);
    ASSERT_TRUE(device) << error;

    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetClip(AudioClip::Tone(440.0f, 10.0f, 0.8f));
    source->SetVolume(0.5f);
    source->SetLoop(true);
    source->Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    source->Stop();
    // Whatever the device was mixing when Stop came is written; then only silence.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    std::ifstream counted(file, std::ios::binary | std::ios::ate);
    size_t stoppedAt = size_t(counted.tellg()) / sizeof(float);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    device->Close();

    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::vector<float> samples(size_t(in.tellg()) / sizeof(float));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
    ASSERT_GT(samples.size(), stoppedAt);
    float peak = Peak(samples, 0, stoppedAt);
    EXPECT_NEAR(peak, 0.4f, 0.02f) << "the tone at half volume";
    EXPECT_EQ(Peak(samples, stoppedAt, samples.size()), 0.0f) << "sound after Stop";
}

}  // namespace
}  // namespace engine::render

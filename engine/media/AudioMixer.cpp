/*
 * Sums the registered voices into one interleaved float buffer, resampling each by linear
 * interpolation between neighbouring source frames. The voice list, output format, master volume
 * and pause flag live in one shared state guarded by a single non-recursive mutex, so code holding
 * that lock must not call another function that takes it. Mix clears the buffer, lets the playing
 * voices add themselves through MixStream or MixClip, then scales and clamps the total. Fractional
 * read positions stay in the voices between calls, so consecutive buffers join up.
 */
#include "engine/media/AudioMixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/media/AudioClip.h"
#include "engine/media/AudioStream.h"

namespace engine {

namespace {
// The voice pointers are not owned: a voice has to be unregistered before it is freed.
struct MixerState {
    std::vector<detail::Voice*> voices;
    int rate = AudioMixer::kDefaultSampleRate;
    int channels = AudioMixer::kDefaultChannels;
    float master = 1.0f;
    bool paused = false;
};

// Built on first use, so a voice may register during static initialisation. Callers hold
// MixerMutex().
MixerState& State() {
    static MixerState s;
    return s;
}

// The source value of output channel `c` from one frame of `src` with `srcChannels`.
float ChannelValue(const float* frame, int srcChannels, int outChannels, int c) {
    if (srcChannels == 1) return frame[0];
    // The average, unlike a plain sum, cannot exceed the loudest source channel.
    if (outChannels == 1) {
        float sum = 0.0f;
        for (int i = 0; i < srcChannels; ++i) sum += frame[i];
        return sum / float(srcChannels);
    }
    // With stereo output, a source of more than two channels contributes only its first two.
    return frame[std::min(c, srcChannels - 1)];
}

void MixClip(detail::Voice& v, float* out, int frames, int outRate, int outCh, float gain) {
    const AudioClip& clip = *v.clip;
    const int n = clip.samples();
    const int ch = clip.channels();
    const float* data = clip.data().data();
    // Besides having nothing to play, a length of zero would turn the fmod below into NaN.
    if (n == 0) {
        v.playing = false;
        return;
    }
    // Source frames per output frame: a 24000 Hz clip on a 48000 Hz output at pitch 2 gives 0.5 *
    // 2 = 1. Pitch 0 gives 0 and repeats the same frame.
    const double step = double(clip.frequency()) / outRate * v.pitch;
    for (int i = 0; i < frames; ++i) {
        if (v.position >= n) {
            if (!v.loop) {
                v.playing = false;
                return;
            }
            // Keeps the overshoot so that the loop stays in time: with 100 frames, position 100.5
            // becomes 0.5. It also covers a step longer than the whole clip.
            v.position = std::fmod(v.position, double(n));
        }
        int i0 = int(v.position);
        // The last frame blends into the first when looping; otherwise it blends with itself,
        // which avoids reading past the end.
        int i1 = i0 + 1 < n ? i0 + 1 : (v.loop ? 0 : i0);
        float f = float(v.position - i0);
        for (int c = 0; c < outCh; ++c) {
            float a = ChannelValue(data + size_t(i0) * ch, ch, outCh, c);
            float b = ChannelValue(data + size_t(i1) * ch, ch, outCh, c);
            out[size_t(i) * outCh + c] += (a + (b - a) * f) * gain;
        }
        v.position += step;
    }
}

// Here the position is an index into `pending`, not into the whole stream. Frames pulled but not
// yet finished with stay there for the next call.
void MixStream(detail::Voice& v, float* out, int frames, int outRate, int outCh, float gain) {
    AudioStream& s = *v.stream;
    const int ch = s.channels();
    std::vector<float>& buf = v.pending;
    const double step = double(s.sampleRate()) / outRate * v.pitch;
    // Frames needed to interpolate every output frame of this call.
    const int need = int(std::ceil(v.position + step * frames)) + 1;
    // At step 0.5 from position 0, 480 frames need 240 + 1 = 241: the last one reads at 239.5,
    // between frames 239 and 240.
    int have = int(buf.size() / size_t(ch));
    if (have < need) {
        // Grow first so that Pull can write straight behind the kept frames, then trim to what
        // arrived. Pull takes the stream's own lock while the mixer's is held, so the opposite
        // order elsewhere could deadlock.
        buf.resize(size_t(need) * ch);
        have += s.Pull(buf.data() + size_t(have) * ch, need - have);
        buf.resize(size_t(have) * ch);
    }
    for (int i = 0; i < frames; ++i) {
        int i0 = int(v.position);
        // An empty stream is an underrun: the rest of this call stays silent.
        if (i0 + 1 >= have) break;
        float f = float(v.position - i0);
        for (int c = 0; c < outCh; ++c) {
            float a = ChannelValue(&buf[size_t(i0) * ch], ch, outCh, c);
            float b = ChannelValue(&buf[size_t(i0 + 1) * ch], ch, outCh, c);
            out[size_t(i) * outCh + c] += (a + (b - a) * f) * gain;
        }
        v.position += step;
    }
    // A large step can carry the position past the buffer: with 10 frames and position 11, 10 are
    // erased and the remaining 1 skips a frame of the next pull.
    int used = std::min(int(v.position), have);
    buf.erase(buf.begin(), buf.begin() + ptrdiff_t(used) * ch);
    v.position -= used;
}
}  // namespace

namespace detail {
std::mutex& MixerMutex() {
    static std::mutex m;
    return m;
}

// Registering twice has no effect; a second entry would be mixed and advanced twice per call.
void RegisterVoice(Voice* v) {
    std::lock_guard lock(MixerMutex());
    auto& list = State().voices;
    if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
}

// The lock waits for a running Mix to finish, so once this returns the mixer no longer holds the
// pointer and the owner may free the voice.
void UnregisterVoice(Voice* v) {
    std::lock_guard lock(MixerMutex());
    auto& list = State().voices;
    list.erase(std::remove(list.begin(), list.end(), v), list.end());
}
}  // namespace detail

void AudioMixer::SetOutputFormat(int sampleRate, int channels) {
    std::lock_guard lock(detail::MixerMutex());
    // The rate is a divisor in the resampling step, hence at least 1.
    State().rate = std::max(sampleRate, 1);
    State().channels = std::clamp(channels, 1, 2);
}

int AudioMixer::outputSampleRate() {
    std::lock_guard lock(detail::MixerMutex());
    return State().rate;
}

int AudioMixer::outputChannels() {
    std::lock_guard lock(detail::MixerMutex());
    return State().channels;
}

void AudioMixer::Mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::lock_guard lock(detail::MixerMutex());
    MixerState& st = State();
    const size_t count = size_t(frames) * st.channels;
    // Cleared before the pause check, so a paused mixer delivers silence and not the buffer's old
    // contents. Voice positions stand still meanwhile.
    std::fill(out, out + count, 0.0f);
    if (st.paused) return;
    for (detail::Voice* v : st.voices) {
        if (!v->playing) continue;
        // A muted voice is mixed at zero gain, not skipped, so its position keeps moving and
        // unmuting lands at the right place.
        float gain = v->mute ? 0.0f : v->volume;
        if (v->stream)
            MixStream(*v, out, frames, st.rate, st.channels, gain);
        else if (v->clip)
            MixClip(*v, out, frames, st.rate, st.channels, gain);
    }
    // Clamping waits for the full sum: two voices at 0.8 make 1.6, which a master volume of 0.5
    // brings to 0.8 without clipping.
    for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i] * st.master, -1.0f, 1.0f);
}

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard lock(detail::MixerMutex());
    State().master = std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::masterVolume() {
    std::lock_guard lock(detail::MixerMutex());
    return State().master;
}

void AudioMixer::SetPaused(bool paused) {
    std::lock_guard lock(detail::MixerMutex());
    State().paused = paused;
}

bool AudioMixer::paused() {
    std::lock_guard lock(detail::MixerMutex());
    return State().paused;
}

// Muted voices count, and the mixer's own pause makes no difference.
int AudioMixer::playingVoiceCount() {
    std::lock_guard lock(detail::MixerMutex());
    int n = 0;
    for (const detail::Voice* v : State().voices)
        if (v->playing && (v->stream || v->clip)) ++n;
    return n;
}

}  // namespace engine

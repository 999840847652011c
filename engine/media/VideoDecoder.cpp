/*
 * Demuxes and decodes one video file with FFmpeg, whose functions are reached through Av(). Open
 * picks the streams and prepares the codecs; Next then feeds packets until the video codec yields
 * a picture, which is converted into the caller's VideoFrame. Audio packets met on the way are
 * decoded and resampled into the AudioStream, so sound is produced only while pictures are being
 * requested. Video and audio share one packet and one frame, which are unreferenced after use so
 * the next step can fill them. Rewind needs a decoder that has been opened successfully.
 */
#include "engine/media/VideoDecoder.h"

#include "engine/media/Ffmpeg.h"

#include <algorithm>
#include <cmath>

#include "engine/media/AudioStream.h"

namespace engine {

using ffmpeg::Av;

using ffmpeg::AvError;

// Owns the FFmpeg objects as raw pointers that Close frees. Null means not made yet, which lets
// Close clean up after an Open that stopped half way.
struct VideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    bool demuxEnded = false;
    // Set once the video codec has been told that no more packets will come.
    bool videoFlushed = false;
    // Time of the last converted picture, or -1 before the first; frames without a timestamp are
    // placed after it.
    double lastTime = -1.0;
    std::string path;
    VideoInfo info;
    std::shared_ptr<AudioStream> stream;
    // Interleaved output of the resampler, kept between calls so its memory is reused.
    std::vector<float> audioBuffer;
    std::string error;

    ~Impl() { Close(); }

    void Close() {
        // Nothing can have been made before the libraries were there.
        if (ffmpeg::Loaded()) {
            // sws_freeContext takes the pointer by value, so it is nulled by hand; the calls below
            // take its address and null it themselves. A second Close therefore frees nothing
            // twice.
            Av().sws_freeContext(sws);
            sws = nullptr;
            Av().swr_free(&swr);
            Av().av_frame_free(&frame);
            Av().av_packet_free(&packet);
            Av().avcodec_free_context(&video);
            Av().avcodec_free_context(&audio);
            Av().avformat_close_input(&format);
        }
        videoIndex = audioIndex = -1;
        demuxEnded = videoFlushed = false;
        lastTime = -1.0;
        info = {};
        stream.reset();
    }

    // Relies on Close leaving `error` alone: a failed Open ends up closed with its reason still
    // readable.
    bool Fail(std::string message) {
        error = std::move(message);
        Close();
        return false;
    }

    AVCodecContext* OpenCodec(AVStream* st, std::string& why) {
        const AVCodec* codec = Av().avcodec_find_decoder(st->codecpar->codec_id);
        if (!codec) {
            why = std::string("no decoder for ") + Av().avcodec_get_name(st->codecpar->codec_id);
            return nullptr;
        }
        AVCodecContext* ctx = Av().avcodec_alloc_context3(codec);
        // A failed allocation is turned into an error code so that one branch below handles all
        // three failures; avcodec_free_context accepts a null context.
        int r = ctx ? Av().avcodec_parameters_to_context(ctx, st->codecpar) : AVERROR(ENOMEM);
        if (r >= 0) {
            // Tells the decoder the unit of the packet timestamps, which is the stream's time
            // base.
            ctx->pkt_timebase = st->time_base;
            r = Av().avcodec_open2(ctx, codec, nullptr);
        }
        if (r < 0) {
            why = AvError(r);
            Av().avcodec_free_context(&ctx);
            return nullptr;
        }
        return ctx;
    }

    bool Open(const std::string& file, bool withAudio) {
        Close();
        error.clear();
        path = file;
        if (std::string why; !ffmpeg::Load(&why)) return Fail("no video support: " + why);
        int r = Av().avformat_open_input(&format, file.c_str(), nullptr, nullptr);
        if (r < 0) return Fail(AvError(r));
        r = Av().avformat_find_stream_info(format, nullptr);
        if (r < 0) return Fail(AvError(r));
        // Takes the first stream of each kind. Cover art is also reported as a video stream,
        // marked as an attached picture, and would otherwise be chosen as a video of one picture.
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            AVMediaType type = format->streams[i]->codecpar->codec_type;
            if (type == AVMEDIA_TYPE_VIDEO && videoIndex < 0 &&
                !(format->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC))
                videoIndex = int(i);
            else if (type == AVMEDIA_TYPE_AUDIO && audioIndex < 0)
                audioIndex = int(i);
        }
        if (videoIndex < 0) return Fail("no video stream");
        if (!withAudio) audioIndex = -1;
        // The demuxer drops packets of discarded streams, so Next does not have to read through
        // them.
        for (unsigned i = 0; i < format->nb_streams; ++i)
            if (int(i) != videoIndex && int(i) != audioIndex) format->streams[i]->discard = AVDISCARD_ALL;

        AVStream* vs = format->streams[videoIndex];
        std::string why;
        video = OpenCodec(vs, why);
        if (!video) return Fail(why);
        if (video->width <= 0 || video->height <= 0) return Fail("the video has no picture size");
        info.width = video->width;
        info.height = video->height;
        // r_frame_rate is FFmpeg's own estimate, used when the average rate is not known.
        AVRational rate = vs->avg_frame_rate.num > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
        info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
        double seconds = 0.0;
        // A stream's duration counts in its time base, the container's in units of 1 /
        // AV_TIME_BASE seconds. For example, 900000 at a time base of 1/90000 is 10 seconds.
        if (vs->duration != AV_NOPTS_VALUE && vs->duration > 0)
            seconds = double(vs->duration) * av_q2d(vs->time_base);
        else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
            seconds = double(format->duration) / AV_TIME_BASE;
        // Without a stored count it is estimated: 10 s at 29.97 pictures per second gives 299.7,
        // rounded to 300. The length is then taken from the count so that the two agree, here
        // about 10.01 s. With no known rate the duration is used as it is.
        info.frameCount = vs->nb_frames > 0 ? vs->nb_frames : int64_t(std::llround(seconds * info.frameRate));
        info.length = info.frameRate > 0.0 && info.frameCount > 0 ? double(info.frameCount) / info.frameRate : seconds;

        if (audioIndex >= 0 && !OpenAudio()) audioIndex = -1;
        packet = Av().av_packet_alloc();
        frame = Av().av_frame_alloc();
        if (!packet || !frame) return Fail("out of memory");
        return true;
    }

    // A sound track that cannot be decoded leaves the video playing silently.
    bool OpenAudio() {
        std::string why;
        audio = OpenCodec(format->streams[audioIndex], why);
        if (!audio) return false;
        // Tracks with more than two channels are mixed down to stereo by the resampler; the sample
        // rate is left unchanged.
        const int channels = std::clamp(audio->ch_layout.nb_channels, 1, 2);
        AVChannelLayout out;
        Av().av_channel_layout_default(&out, channels);
        int r = Av().swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, audio->sample_rate, &audio->ch_layout,
                                    audio->sample_fmt, audio->sample_rate, 0, nullptr);
        Av().av_channel_layout_uninit(&out);
        if (r < 0 || Av().swr_init(swr) < 0) {
            Av().swr_free(&swr);
            Av().avcodec_free_context(&audio);
            return false;
        }
        info.hasAudio = true;
        info.audioSampleRate = audio->sample_rate;
        info.audioChannels = channels;
        stream = std::make_shared<AudioStream>(audio->sample_rate, channels);
        return true;
    }

    void PushAudio(const AVFrame* in) {
        // An upper bound per channel that includes samples the resampler still holds. A null `in`
        // adds no input and only drains those.
        int capacity = Av().swr_get_out_samples(swr, in ? in->nb_samples : 0);
        if (capacity <= 0) return;
        // The capacity counts samples per channel, so 1024 in stereo need 2048 floats.
        audioBuffer.resize(size_t(capacity) * size_t(info.audioChannels));
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(audioBuffer.data())};
        int n = Av().swr_convert(swr, out, capacity, in ? const_cast<const uint8_t**>(in->extended_data) : nullptr,
                            in ? in->nb_samples : 0);
        if (n > 0) stream->Push(audioBuffer.data(), n);
    }

    // A null `pkt` starts draining: the codec then returns the frames it had held back, and the
    // resampler is emptied after them.
    void DecodeAudio(const AVPacket* pkt) {
        if (Av().avcodec_send_packet(audio, pkt) < 0) return;
        while (Av().avcodec_receive_frame(audio, frame) >= 0) {
            PushAudio(frame);
            Av().av_frame_unref(frame);
        }
        if (!pkt) PushAudio(nullptr);  // what the resampler still holds
    }

    bool Convert(VideoFrame& out) {
        const int w = frame->width, h = frame->height;
        // Reuses the scaler while size and pixel format stay the same, and replaces it when they
        // change in the middle of a stream.
        sws = Av().sws_getCachedContext(sws, w, h, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_RGBA, SWS_BILINEAR,
                                   nullptr, nullptr, nullptr);
        if (!sws) {
            error = "cannot convert the picture format";
            return false;
        }
        out.width = w;
        out.height = h;
        out.rgba.resize(size_t(w) * size_t(h) * 4);
        // Writing from the last row up with a negative stride turns the picture's
        // top-first rows into the textures' bottom-first order in the same pass.
        uint8_t* dst[4] = {out.rgba.data() + size_t(h - 1) * size_t(w) * 4, nullptr, nullptr, nullptr};
        // In a 4 × 3 picture the first source row goes to byte 32, the next to 16 and the last to
        // 0.
        int dstStride[4] = {-w * 4, 0, 0, 0};
        Av().sws_scale(sws, frame->data, frame->linesize, 0, h, dst, dstStride);

        AVStream* vs = format->streams[videoIndex];
        int64_t ts = frame->best_effort_timestamp;
        double frameLength = info.frameRate > 0.0 ? 1.0 / info.frameRate : 0.0;
        if (ts != AV_NOPTS_VALUE) {
            // Streams need not start at zero. With a start of 3600 and a time base of 1/90000,
            // timestamp 93600 is (93600 - 3600) / 90000 = 1 s. Frames stamped before the start are
            // raised to 0.
            int64_t start = vs->start_time != AV_NOPTS_VALUE ? vs->start_time : 0;
            out.time = std::max(0.0, double(ts - start) * av_q2d(vs->time_base));
        } else {
            // At 25 pictures per second a frame without a timestamp that follows one at 0.40 gets
            // 0.44. With no known rate it repeats the previous time.
            out.time = lastTime < 0.0 ? 0.0 : lastTime + frameLength;
        }
        lastTime = out.time;
        return true;
    }

    // Asks the codec for a picture before feeding it, because one packet can yield several
    // pictures or none. EAGAIN means that it needs more input, and only then is another packet
    // read.
    Result Next(VideoFrame& out) {
        if (!video) {
            error = "not open";
            return Result::Error;
        }
        for (;;) {
            int r = Av().avcodec_receive_frame(video, frame);
            if (r == 0) {
                bool ok = Convert(out);
                Av().av_frame_unref(frame);
                return ok ? Result::Frame : Result::Error;
            }
            if (r == AVERROR_EOF) return Result::End;
            if (r != AVERROR(EAGAIN)) {
                error = AvError(r);
                return Result::Error;
            }
            if (demuxEnded) {
                // Ends the loop if the codec still asks for input after the flush, when there is
                // nothing left to give it.
                if (videoFlushed) return Result::End;
                videoFlushed = true;
                // The null packet makes the codec release the pictures it holds for reordering;
                // later passes receive them one by one until AVERROR_EOF.
                Av().avcodec_send_packet(video, nullptr);
                continue;
            }
            r = Av().av_read_frame(format, packet);
            if (r == AVERROR_EOF) {
                demuxEnded = true;
                // The rest of the sound is pushed as soon as the file ends, ahead of the pictures
                // still waiting in the video codec.
                if (audio) DecodeAudio(nullptr);
                continue;
            }
            if (r < 0) {
                error = AvError(r);
                return Result::Error;
            }
            if (packet->stream_index == videoIndex) {
                r = Av().avcodec_send_packet(video, packet);
                // A damaged packet is skipped, as players do; a broken file shows up
                // as no picture at all.
                if (r < 0 && r != AVERROR(EAGAIN) && r != AVERROR_INVALIDDATA) {
                    Av().av_packet_unref(packet);
                    error = AvError(r);
                    return Result::Error;
                }
            } else if (packet->stream_index == audioIndex && audio) {
                DecodeAudio(packet);
            }
            Av().av_packet_unref(packet);
        }
    }

    bool Rewind() {
        AVStream* vs = format->streams[videoIndex];
        int64_t start = vs->start_time != AV_NOPTS_VALUE ? vs->start_time : 0;
        if (Av().av_seek_frame(format, videoIndex, start, AVSEEK_FLAG_BACKWARD) < 0) {
            // Not seekable: read it again from the top.
            bool withAudio = audio != nullptr;
            // Open closes everything first and drops its reference to the stream, so a second one
            // is held here. Putting the old stream back when the format matches lets whoever plays
            // it go on receiving samples.
            auto keep = stream;
            if (!Open(path, withAudio)) return false;
            if (keep && stream && keep->sampleRate() == stream->sampleRate() && keep->channels() == stream->channels())
                stream = keep;
            return true;
        }
        // After the seek the codecs still hold data from the old position, and once drained they
        // accept no more packets; flushing clears both conditions.
        Av().avcodec_flush_buffers(video);
        if (audio) Av().avcodec_flush_buffers(audio);
        demuxEnded = videoFlushed = false;
        lastTime = -1.0;
        return true;
    }
};

VideoDecoder::VideoDecoder() : _impl(std::make_unique<Impl>()) {}
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::string& path, bool withAudio) { return _impl->Open(path, withAudio); }
void VideoDecoder::Close() { _impl->Close(); }
// The video codec stands for the whole decoder, because an Open that fails after making it closes
// it again.
bool VideoDecoder::isOpen() const { return _impl->video != nullptr; }
const VideoInfo& VideoDecoder::info() const { return _impl->info; }
const std::shared_ptr<AudioStream>& VideoDecoder::audio() const { return _impl->stream; }
VideoDecoder::Result VideoDecoder::Next(VideoFrame& out) { return _impl->Next(out); }
bool VideoDecoder::Rewind() { return _impl->Rewind(); }
const std::string& VideoDecoder::error() const { return _impl->error; }

}  // namespace engine

/*
 * Encodes RGBA pictures and interleaved float sound through FFmpeg and muxes them into one
 * container file. The public methods forward to Impl, which owns the FFmpeg objects. Open sets up
 * the container, encoders and converters and writes the header; pictures are then converted and
 * encoded one by one, while sound is collected until a whole encoder frame is there. Both paths
 * end in Drain, which moves finished packets into the file. Close flushes the encoders and writes
 * the trailer. Errors inside Impl go through Fail, which releases everything, so a non-null format
 * means that a file is open.
 */
#include "engine/media/VideoWriter.h"

#include "engine/media/Ffmpeg.h"

#include <algorithm>
#include <vector>

#include "engine/media/Texture.h"

namespace engine {

using ffmpeg::Av;

using ffmpeg::AvError;

namespace {
// The encoder's first supported pixel format, preferring plain 4:2:0.
AVPixelFormat PickPixelFormat(const AVCodec* codec) {
    // A null list means the codec does not say what it takes, so 4:2:0 is tried and avcodec_open2
    // has the last word.
    if (!codec->pix_fmts) return AV_PIX_FMT_YUV420P;
    for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
        if (*p == AV_PIX_FMT_YUV420P) return *p;
    return codec->pix_fmts[0];
}

AVSampleFormat PickSampleFormat(const AVCodec* codec) {
    if (!codec->sample_fmts) return AV_SAMPLE_FMT_FLTP;
    // Planar or packed float, whichever the codec lists first, because the input is float already.
    // With neither, the codec's first format is used and the resampler converts.
    for (const AVSampleFormat* p = codec->sample_fmts; *p != AV_SAMPLE_FMT_NONE; ++p)
        if (*p == AV_SAMPLE_FMT_FLTP || *p == AV_SAMPLE_FMT_FLT) return *p;
    return codec->sample_fmts[0];
}

// An encoder's first supported sample rate nearest to the one asked for.
int PickSampleRate(const AVCodec* codec, int wanted) {
    if (!codec->supported_samplerates) return wanted;
    int best = codec->supported_samplerates[0];
    // The list ends with 0. The strict comparison keeps the earlier entry on a tie: with 46050
    // wanted and 48000, 44100 listed, both are 1950 away and 48000 stays.
    for (const int* r = codec->supported_samplerates; *r; ++r)
        if (std::abs(*r - wanted) < std::abs(best - wanted)) best = *r;
    return best;
}
}  // namespace

struct VideoWriter::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    // The streams belong to format and go with it, so Free only clears these pointers.
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    VideoWriterSettings settings;
    // Pictures handed to the encoder, which is also the next picture's timestamp. Free leaves it
    // alone, so the count can still be read after Close.
    int64_t frames = 0;
    // Samples per channel sent to the encoder, counted at the encoder's rate: the next sound
    // frame's timestamp.
    int64_t audioSamples = 0;
    int audioFrameSize = 0;
    std::vector<float> pendingAudio;  // interleaved, waiting for a whole encoder frame
    bool headerWritten = false;
    std::string error;

    ~Impl() {
        if (format) (void)Close();
    }

    // Keeps the message, releases everything and returns false, so callers can return its result
    // directly. No trailer is written, and writing needs a new Open afterwards. A repeated call
    // finds only null pointers to free.
    bool Fail(const std::string& what) {
        error = what;
        Free();
        return false;
    }

    void Free() {
        // Nothing can have been made before the libraries were there.
        if (!ffmpeg::Loaded()) return;
        Av().sws_freeContext(sws);
        // Cleared by hand because sws_freeContext takes the pointer by value; the calls below that
        // take an address null it themselves.
        sws = nullptr;
        Av().swr_free(&swr);
        Av().av_frame_free(&picture);
        Av().av_packet_free(&packet);
        Av().avcodec_free_context(&video);
        Av().avcodec_free_context(&audio);
        if (format) {
            // The file handle hangs on format, so it is closed before the context is freed. For
            // AVFMT_NOFILE containers Open opened no file.
            if (!(format->oformat->flags & AVFMT_NOFILE)) Av().avio_closep(&format->pb);
            Av().avformat_free_context(format);
        }
        format = nullptr;
        videoStream = audioStream = nullptr;
        headerWritten = false;
    }

    AVCodecContext* NewEncoder(const std::string& name, AVMediaType type, const AVCodec*& codec) {
        codec = Av().avcodec_find_encoder_by_name(name.c_str());
        // The type check rejects, for example, an audio codec given as videoCodec. The message is
        // only stored here; Open passes it on to Fail.
        if (!codec || codec->type != type) {
            error = "no encoder named " + name;
            return nullptr;
        }
        AVCodecContext* ctx = Av().avcodec_alloc_context3(codec);
        // Containers such as MP4 keep the codec headers once in the stream description rather than
        // in the packets. The encoder has to know this before avcodec_open2.
        if (ctx && (format->oformat->flags & AVFMT_GLOBALHEADER)) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        return ctx;
    }

    bool OpenVideo() {
        const AVCodec* codec = nullptr;
        video = NewEncoder(settings.videoCodec, AVMEDIA_TYPE_VIDEO, codec);
        if (!video) return false;
        video->width = settings.width;
        video->height = settings.height;
        // One tick is one picture, so a picture's index is its timestamp: at 10 pictures a second,
        // index 25 is shown at 2.5 seconds.
        video->time_base = AVRational{1, settings.frameRate};
        video->framerate = AVRational{settings.frameRate, 1};
        video->pix_fmt = PickPixelFormat(codec);
        // At most one second between key frames, which limits how much a seek has to decode.
        video->gop_size = settings.frameRate;
        video->color_range = AVCOL_RANGE_MPEG;
        if (settings.quality > 0) {
            video->flags |= AV_CODEC_FLAG_QSCALE;
            // global_quality is in lambda units, hence the factor; the QSCALE flag makes the
            // encoder use it as a fixed quantiser.
            video->global_quality = FF_QP2LAMBDA * settings.quality;
        }
        int r = Av().avcodec_open2(video, codec, nullptr);
        if (r < 0) return Fail("cannot open the " + settings.videoCodec + " encoder: " + AvError(r));
        videoStream = Av().avformat_new_stream(format, nullptr);
        if (!videoStream) return Fail("out of memory");
        // Copied only after avcodec_open2, because opening fills in the extradata that the
        // container's header may need.
        Av().avcodec_parameters_from_context(videoStream->codecpar, video);
        videoStream->time_base = video->time_base;
        videoStream->avg_frame_rate = video->framerate;

        picture = Av().av_frame_alloc();
        if (!picture) return Fail("out of memory");
        picture->format = video->pix_fmt;
        picture->width = video->width;
        picture->height = video->height;
        if (Av().av_frame_get_buffer(picture, 0) < 0) return Fail("out of memory");
        sws = Av().sws_getContext(settings.width, settings.height, AV_PIX_FMT_RGBA, settings.width, settings.height,
                             video->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws) return Fail("cannot convert RGBA pictures for the encoder");
        return true;
    }

    bool OpenAudio() {
        const AVCodec* codec = nullptr;
        audio = NewEncoder(settings.audioCodec, AVMEDIA_TYPE_AUDIO, codec);
        if (!audio) return false;
        // Mono or stereo: 0 becomes 1 and 6 becomes 2. WriteAudio counts its input by this clamped
        // number, so samples must be interleaved that way.
        const int channels = std::clamp(settings.audioChannels, 1, 2);
        audio->sample_fmt = PickSampleFormat(codec);
        audio->sample_rate = PickSampleRate(codec, settings.audioSampleRate);
        Av().av_channel_layout_default(&audio->ch_layout, channels);
        audio->bit_rate = 96000;
        audio->time_base = AVRational{1, audio->sample_rate};
        int r = Av().avcodec_open2(audio, codec, nullptr);
        if (r < 0) return Fail("cannot open the " + settings.audioCodec + " encoder: " + AvError(r));
        audioStream = Av().avformat_new_stream(format, nullptr);
        if (!audioStream) return Fail("out of memory");
        Av().avcodec_parameters_from_context(audioStream->codecpar, audio);
        audioStream->time_base = audio->time_base;
        // Codecs that take any frame length report 0; sound is then cut into pieces of 1024
        // samples.
        audioFrameSize = audio->frame_size > 0 ? audio->frame_size : 1024;

        AVChannelLayout in;
        Av().av_channel_layout_default(&in, channels);
        // Converts sample format and rate only; the channel count is the same on both sides.
        r = Av().swr_alloc_set_opts2(&swr, &audio->ch_layout, audio->sample_fmt, audio->sample_rate, &in, AV_SAMPLE_FMT_FLT,
                                settings.audioSampleRate, 0, nullptr);
        Av().av_channel_layout_uninit(&in);
        if (r < 0 || Av().swr_init(swr) < 0) return Fail("cannot convert float samples for the encoder");
        return true;
    }

    bool Open(const std::string& path, const VideoWriterSettings& s) {
        // Opening over an open file finishes that file first; whether that worked is not reported.
        if (format) (void)Close();
        error.clear();
        if (std::string why; !ffmpeg::Load(&why)) return Fail("no video support: " + why);
        settings = s;
        frames = audioSamples = 0;
        pendingAudio.clear();
        // 4:2:0 stores colour at half the width and height: a 64 x 48 picture has 32 x 24 colour
        // samples, which an odd size could not give.
        if (s.width < 2 || s.height < 2 || s.width % 2 || s.height % 2) return Fail("the picture size must be even");
        if (s.frameRate < 1) return Fail("the frame rate must be positive");
        int r = Av().avformat_alloc_output_context2(&format, nullptr, nullptr, path.c_str());
        if (r < 0 || !format) {
            format = nullptr;
            return Fail("no container for " + path);
        }
        if (!OpenVideo()) return Fail(error);
        if (s.audioSampleRate > 0 && !OpenAudio()) return Fail(error);
        packet = Av().av_packet_alloc();
        if (!packet) return Fail("out of memory");
        if (!(format->oformat->flags & AVFMT_NOFILE)) {
            r = Av().avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE);
            if (r < 0) return Fail("cannot write " + path + ": " + AvError(r));
        }
        // All streams must exist by now. The muxer may replace their time_base here, which is why
        // Drain rescales each packet.
        r = Av().avformat_write_header(format, nullptr);
        if (r < 0) return Fail("cannot write the header of " + path + ": " + AvError(r));
        headerWritten = true;
        return true;
    }

    // Sends one frame, or null to flush, then writes packets until the encoder has no more. A
    // frame may yield none or several, as encoders can hold pictures back. EAGAIN means it wants
    // more input, EOF that the flush is complete. Emptying it each time leaves room for the next
    // send.
    bool Drain(AVCodecContext* ctx, AVStream* st, const AVFrame* f) {
        int r = Av().avcodec_send_frame(ctx, f);
        if (r < 0 && r != AVERROR_EOF) return Fail("cannot encode: " + AvError(r));
        for (;;) {
            r = Av().avcodec_receive_packet(ctx, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return Fail("cannot encode: " + AvError(r));
            // From encoder ticks to stream ticks: with time bases of 1/10 and 1/1000, timestamp 25
            // becomes 2500.
            Av().av_packet_rescale_ts(packet, ctx->time_base, st->time_base);
            packet->stream_index = st->index;
            // Takes over the packet's data and leaves the packet blank, so it can be reused
            // without an unref.
            r = Av().av_interleaved_write_frame(format, packet);
            if (r < 0) return Fail("cannot write: " + AvError(r));
        }
    }

    bool WriteFrame(const uint8_t* rgba) {
        if (!format) return Fail("not open");
        // The encoder may still hold a reference to the previous picture's buffer. In that case
        // this gives the frame a new one, so pixels still in use are not overwritten.
        if (Av().av_frame_make_writable(picture) < 0) return Fail("out of memory");
        const int w = settings.width, h = settings.height;
        // Bottom-first rows: read from the last row up with a negative stride.
        const uint8_t* src[4] = {rgba + size_t(h - 1) * size_t(w) * 4, nullptr, nullptr, nullptr};
        // For 64 x 48, reading starts at byte 47 * 64 * 4 = 12032 and goes back 256 bytes a row.
        const int srcStride[4] = {-w * 4, 0, 0, 0};
        Av().sws_scale(sws, src, srcStride, 0, h, picture->data, picture->linesize);
        picture->pts = frames++;
        return Drain(video, videoStream, picture);
    }

    bool EncodeAudio(const float* in, int count) {
        AVFrame* f = Av().av_frame_alloc();
        if (!f) return Fail("out of memory");
        f->format = audio->sample_fmt;
        f->sample_rate = audio->sample_rate;
        f->nb_samples = audioFrameSize;
        Av().av_channel_layout_copy(&f->ch_layout, &audio->ch_layout);
        bool ok = Av().av_frame_get_buffer(f, 0) >= 0;
        if (ok) {
            const uint8_t* src[1] = {reinterpret_cast<const uint8_t*>(in)};
            int n = Av().swr_convert(swr, f->data, audioFrameSize, in ? src : nullptr, count);
            ok = n >= 0;
            // The resampler can hold samples back when the rates differ, so n may be below the
            // frame size, or 0 with nothing to send yet. The timestamp advances by what really
            // came out.
            if (ok && n > 0) {
                f->nb_samples = n;
                f->pts = audioSamples;
                audioSamples += n;
                ok = Drain(audio, audioStream, f);
            }
        }
        Av().av_frame_free(&f);
        // If Drain failed it has already set error, and that message is kept.
        return ok || Fail(error.empty() ? "cannot convert the sound" : error);
    }

    bool WriteAudio(const float* in, int count) {
        if (!format) return Fail("not open");
        if (!audio) return Fail("the video has no sound track");
        const int ch = audio->ch_layout.nb_channels;
        pendingAudio.insert(pendingAudio.end(), in, in + size_t(count) * ch);
        const int step = audioFrameSize;
        size_t used = 0;
        // With mono sound and 1024-sample frames, a first call with 1600 samples encodes 1024 and
        // keeps 576; a second one makes 2176, encodes two frames and keeps 128 for later.
        while (pendingAudio.size() - used >= size_t(step) * ch) {
            if (!EncodeAudio(pendingAudio.data() + used, step)) return false;
            used += size_t(step) * ch;
        }
        pendingAudio.erase(pendingAudio.begin(), pendingAudio.begin() + ptrdiff_t(used));
        return true;
    }

    bool Close() {
        // With no file open, the result tells whether an error is on record, so Close after a
        // failed write still returns false.
        if (!format) return error.empty();
        bool ok = true;
        if (audio) {
            const int ch = audio->ch_layout.nb_channels;
            if (!pendingAudio.empty()) {
                // A last, short frame: padded with silence for encoders that need whole frames.
                if (!(audio->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
                    pendingAudio.resize(size_t(audioFrameSize) * ch, 0.0f);
                ok = EncodeAudio(pendingAudio.data(), int(pendingAudio.size() / size_t(ch)));
                pendingAudio.clear();
            }
            // The short circuit matters: after a failure Fail has freed the encoders, and these
            // pointers are null.
            ok = ok && Drain(audio, audioStream, nullptr);
        }
        ok = ok && Drain(video, videoStream, nullptr);
        // The trailer comes last, since it may index packets that the flushes above have just
        // written.
        if (ok && headerWritten) {
            int r = Av().av_write_trailer(format);
            if (r < 0) ok = Fail("cannot finish the file: " + AvError(r));
        }
        Free();
        return ok;
    }
};

VideoWriter::VideoWriter() : _impl(std::make_unique<Impl>()) {}
// Defaulted here rather than in the header because unique_ptr needs the complete Impl to delete
// it.
VideoWriter::~VideoWriter() = default;

bool VideoWriter::Open(const std::string& path, const VideoWriterSettings& settings) {
    return _impl->Open(path, settings);
}

// A null picture returns false without touching the open file or error().
bool VideoWriter::WriteFrame(const uint8_t* rgba) { return rgba && _impl->WriteFrame(rgba); }

bool VideoWriter::WriteFrame(const Texture& t) {
    // A mismatch only sets the message; the file stays open, unlike after Fail.
    if (t.width() != _impl->settings.width || t.height() != _impl->settings.height || !t.hasPixels()) {
        _impl->error = "the picture is not " + std::to_string(_impl->settings.width) + " x " +
                       std::to_string(_impl->settings.height);
        return false;
    }
    return _impl->WriteFrame(t.pixels().data());
}

// Zero frames are accepted and add nothing.
bool VideoWriter::WriteAudio(const float* interleaved, int frames) {
    return interleaved && frames >= 0 && _impl->WriteAudio(interleaved, frames);
}

bool VideoWriter::Close() { return _impl->Close(); }
bool VideoWriter::isOpen() const { return _impl->format != nullptr; }
int64_t VideoWriter::framesWritten() const { return _impl->frames; }
const std::string& VideoWriter::error() const { return _impl->error; }

}  // namespace engine

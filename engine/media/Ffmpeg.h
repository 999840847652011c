#pragma once
// FFmpeg's libraries, opened on first use. Linked in, their codecs' dependencies would
// cost every process tens of megabytes and milliseconds at start, although most runs
// never touch a video. The types and inline helpers come from FFmpeg's headers as
// usual; the functions are called through the table that Load fills.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace engine::ffmpeg {

#define FARMHERD_FFMPEG_FUNCTIONS(X)                                                                       \
    X(av_channel_layout_copy) X(av_channel_layout_default) X(av_channel_layout_uninit) X(av_frame_alloc)   \
    X(av_frame_free) X(av_frame_get_buffer) X(av_frame_make_writable) X(av_frame_unref)                    \
    X(av_interleaved_write_frame) X(av_log_set_level) X(av_packet_alloc) X(av_packet_free)                 \
    X(av_packet_rescale_ts) X(av_packet_unref) X(av_read_frame) X(av_seek_frame) X(av_strerror)            \
    X(av_write_trailer) X(avcodec_alloc_context3) X(avcodec_find_decoder) X(avcodec_find_encoder_by_name)  \
    X(avcodec_flush_buffers) X(avcodec_free_context) X(avcodec_get_name) X(avcodec_open2)                  \
    X(avcodec_parameters_from_context) X(avcodec_parameters_to_context) X(avcodec_receive_frame)           \
    X(avcodec_receive_packet) X(avcodec_send_frame) X(avcodec_send_packet) X(avformat_alloc_output_context2) \
    X(avformat_close_input) X(avformat_find_stream_info) X(avformat_free_context) X(avformat_new_stream)   \
    X(avformat_open_input) X(avformat_write_header) X(avio_closep) X(avio_open) X(swr_alloc_set_opts2)     \
    X(swr_convert) X(swr_free) X(swr_get_out_samples) X(swr_init) X(sws_freeContext)                       \
    X(sws_getCachedContext) X(sws_getContext) X(sws_scale)

struct Api {
#define FARMHERD_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    FARMHERD_FFMPEG_FUNCTIONS(FARMHERD_FFMPEG_POINTER)
#undef FARMHERD_FFMPEG_POINTER
};

// Opens the libraries of the major versions these headers describe, once per process
// (thread-safe). False, with `error` naming what is missing, when they cannot be had;
// the answer is the same on every later call.
bool Load(std::string* error = nullptr);
// Load has succeeded.
bool Loaded();
// The functions; only after Load answered true.
const Api& Av();
// FFmpeg's text for an error code.
std::string AvError(int code);

}  // namespace engine::ffmpeg

/*
 * Encodes palette frames and 16-bit stereo sound into an MP4 through FFmpeg's libraries. open()
 * builds the container, its streams, the codecs and the scaler; add_frame() and add_sound() then
 * feed the two codecs, and write_packets() moves what they give out into the one container they
 * share. finish() drains both codecs, writes the trailer and renames the temporary file to its
 * final name. Until that rename the output exists only under the temporary name, which the
 * destructor removes.
 */
#include "video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/backend.h"

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

// Even sizes: the 4:2:0 pictures of every codec need them.
int scaled_even(int size, double scale) {
    // Adding 0.5 rounds to the nearest pixel and clearing the lowest bit then rounds down to even:
    // 640 at 0.33 gives 211.2, then 211, then 210. Tiny scales end at 2, never at an empty
    // picture.
    const int n = static_cast<int>(size * scale + 0.5);
    return n < 2 ? 2 : n & ~1;
}

std::string av_message(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Owns the FFmpeg objects through raw pointers that stay null until open() reaches them, so
// close() can run after an open() that stopped half-way.
class ffmpeg_encoder : public video_encoder {
  public:
    // temporary_ is built from the member out_path_, as the parameter has been moved from by then;
    // out_path_ must stay declared before it. The process id keeps two runs with the same target
    // apart.
    ffmpeg_encoder(std::string out_path, double scale, int fps, int sound_rate)
        : out_path_(std::move(out_path)),
          temporary_(out_path_ + ".part" + std::to_string(::getpid())),
          width_(scaled_even(WIDTH, scale)),
          height_(scaled_even(HEIGHT, scale)),
          fps_(fps),
          sound_rate_(sound_rate) {}

    ~ffmpeg_encoder() override {
        // The file is closed before it is removed. After a successful finish() the temporary name
        // is gone, and the error_code overload keeps remove() from throwing out of a destructor.
        close();
        if (!finished_) {
            std::error_code ignored;
            std::filesystem::remove(temporary_, ignored);
        }
    }

    bool open();
    bool add_frame(const unsigned char* indices, const unsigned char* palette) override;
    bool add_sound(const std::int16_t* stereo, int frames) override;
    bool finish() override;
    const std::string& error() const override { return error_; }

  private:
    // A negative code is an FFmpeg error whose text is appended; 0 means there is none to add. The
    // result is always false, so callers can return it directly.
    bool fail(const std::string& what, int code) {
        error_ = what + (code < 0 ? ": " + av_message(code) : "");
        return false;
    }
    const AVCodec* choose_codec();
    bool open_sound();
    bool encode_sound_frame(int samples);
    bool write_packets(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
    void close();

    std::string out_path_;
    std::string temporary_;
    int width_;
    int height_;
    int fps_;
    int sound_rate_;
    std::string error_;
    // Set only once the rename has succeeded; until then the destructor deletes the temporary
    // file.
    bool finished_ = false;
    bool file_open_ = false;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    SwsContext* scaler_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    // One unscaled RGB picture, 921600 bytes, filled anew for each frame.
    std::vector<unsigned char> rgb_ = std::vector<unsigned char>(WIDTH * HEIGHT * 3);
    // Counts frames, which is also time in units of 1/fps.
    std::int64_t next_pts_ = 0;
    // The sound track (AAC), when there is one.
    AVCodecContext* sound_codec_ = nullptr;
    AVStream* sound_stream_ = nullptr;
    AVFrame* sound_frame_ = nullptr;
    // Samples still too few for a whole sound frame. The two channels always have the same length
    // and are kept apart because the codec takes planar floats.
    std::vector<float> pending_left_;
    std::vector<float> pending_right_;
    // Counts samples per channel, the unit of the sound codec's time base.
    std::int64_t next_sound_pts_ = 0;
};

// H.264 where the build of FFmpeg has libx264, else MPEG-4 part 2, which
// every FFmpeg has.
const AVCodec* ffmpeg_encoder::choose_codec() {
    if (const AVCodec* h264 = avcodec_find_encoder_by_name("libx264")) {
        return h264;
    }
    return avcodec_find_encoder(AV_CODEC_ID_MPEG4);
}

bool ffmpeg_encoder::open() {
    // The encoders' own reports would break up the progress bar.
    av_log_set_level(AV_LOG_ERROR);
    // The format is named outright because the temporary name ends in .part and a number, from
    // which FFmpeg could not tell it.
    int code = avformat_alloc_output_context2(&format_, nullptr, "mp4", temporary_.c_str());
    if (code < 0 || !format_) {
        return fail("cannot make an MP4 file", code);
    }
    const AVCodec* codec = choose_codec();
    if (!codec) {
        return fail("no H.264 or MPEG-4 encoder in this FFmpeg", 0);
    }
    // The stream belongs to format_ and is freed with it, so close() does not free it separately.
    stream_ = avformat_new_stream(format_, nullptr);
    codec_ = avcodec_alloc_context3(codec);
    if (!stream_ || !codec_) {
        return fail("out of memory", 0);
    }
    codec_->width = width_;
    codec_->height = height_;
    codec_->pix_fmt = AV_PIX_FMT_YUV420P;
    codec_->time_base = AVRational{1, fps_};
    codec_->framerate = AVRational{fps_, 1};
    // At most two seconds between key frames, which bounds how far a player must decode after a
    // seek.
    codec_->gop_size = fps_ * 2;
    // A few threads: the machine may be busy with other work.
    codec_->thread_count = 4;
    // MPEG-4 gets a bit rate; preset and crf are private options of libx264, which aims at a
    // quality instead.
    if (codec->id == AV_CODEC_ID_MPEG4) {
        codec_->bit_rate = 4000000;
    } else {
        av_opt_set(codec_->priv_data, "preset", "medium", 0);
        av_opt_set(codec_->priv_data, "crf", "18", 0);
    }
    // MP4 keeps the codec's headers in the file's header and not in the packets. The flag has to
    // be set before avcodec_open2().
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) {
        codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if ((code = avcodec_open2(codec_, codec, nullptr)) < 0) {
        return fail(std::string("cannot open the encoder ") + codec->name, code);
    }
    // Copied after opening, since opening the codec produces the header data that the stream must
    // carry.
    if ((code = avcodec_parameters_from_context(stream_->codecpar, codec_)) < 0) {
        return fail("cannot describe the video stream", code);
    }
    stream_->time_base = codec_->time_base;
    // Every stream must exist before avformat_write_header(), so the sound is set up here and not
    // at the first add_sound().
    if (sound_rate_ > 0 && !open_sound()) {
        return false;
    }
    // Opened only after the codecs, so a codec that cannot start leaves no file behind.
    if ((code = avio_open(&format_->pb, temporary_.c_str(), AVIO_FLAG_WRITE)) < 0) {
        return fail("cannot write " + temporary_, code);
    }
    file_open_ = true;
    if ((code = avformat_write_header(format_, nullptr)) < 0) {
        return fail("cannot write the file's header", code);
    }
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_) {
        return fail("out of memory", 0);
    }
    frame_->format = codec_->pix_fmt;
    frame_->width = width_;
    frame_->height = height_;
    // The buffer's size follows from the format, width and height set just above.
    if ((code = av_frame_get_buffer(frame_, 0)) < 0) {
        return fail("out of memory", code);
    }
    // Nearest neighbour: the game's pixels stay sharp at any scale.
    scaler_ = sws_getContext(WIDTH, HEIGHT, AV_PIX_FMT_RGB24, width_, height_, AV_PIX_FMT_YUV420P,
                             SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler_) {
        return fail("cannot scale to " + std::to_string(width_) + "x" + std::to_string(height_), 0);
    }
    return true;
}

bool ffmpeg_encoder::add_frame(const unsigned char* indices, const unsigned char* palette) {
    for (int i = 0; i < WIDTH * HEIGHT; ++i) {
        // Each index selects three bytes: index 5 reads palette components 15, 16 and 17.
        const unsigned char* colour = palette + 3 * indices[i];
        for (int c = 0; c < 3; ++c) {
            rgb_[3 * i + c] = palette_to_8bit(colour[c]);
        }
    }
    // The encoder may still hold a reference to the last picture. This gives the frame a buffer of
    // its own when it does, so scaling does not overwrite a picture waiting to be encoded.
    int code = av_frame_make_writable(frame_);
    if (code < 0) {
        return fail("cannot reuse the frame", code);
    }
    const std::uint8_t* source[1] = {rgb_.data()};
    const int source_stride[1] = {WIDTH * 3};
    sws_scale(scaler_, source, source_stride, 0, HEIGHT, frame_->data, frame_->linesize);
    frame_->pts = next_pts_++;
    return write_packets(codec_, stream_, frame_);
}

bool ffmpeg_encoder::open_sound() {
    // Runs inside open(), when format_ exists and the header is not yet written; the sound stream
    // can only be added in between.
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac) {
        return fail("no AAC encoder in this FFmpeg", 0);
    }
    sound_stream_ = avformat_new_stream(format_, nullptr);
    sound_codec_ = avcodec_alloc_context3(aac);
    sound_frame_ = av_frame_alloc();
    if (!sound_stream_ || !sound_codec_ || !sound_frame_) {
        return fail("out of memory", 0);
    }
    sound_codec_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    sound_codec_->sample_rate = sound_rate_;
    av_channel_layout_default(&sound_codec_->ch_layout, 2);
    sound_codec_->bit_rate = 160000;
    sound_codec_->time_base = AVRational{1, sound_rate_};
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) {
        sound_codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    int code = avcodec_open2(sound_codec_, aac, nullptr);
    if (code < 0) {
        return fail("cannot open the AAC encoder", code);
    }
    if ((code = avcodec_parameters_from_context(sound_stream_->codecpar, sound_codec_)) < 0) {
        return fail("cannot describe the sound stream", code);
    }
    sound_stream_->time_base = sound_codec_->time_base;
    return true;
}

bool ffmpeg_encoder::add_sound(const std::int16_t* stereo, int frames) {
    // Without a sound track the samples are dropped and the call succeeds, so callers need not
    // know which case they have.
    if (!sound_codec_) {
        return true;
    }
    for (int i = 0; i < frames; ++i) {
        // Dividing by 32768 maps the 16-bit range to -1.0 up to just under 1.0: -32768 gives -1.0,
        // 16384 gives 0.5.
        pending_left_.push_back(stereo[2 * i] / 32768.0f);
        pending_right_.push_back(stereo[2 * i + 1] / 32768.0f);
    }
    // The codec wants exactly frame_size samples at a time and the remainder waits. With a frame
    // size of 1024 and calls of 800 samples, the first call encodes nothing; the second reaches
    // 1600, encodes 1024 and keeps 576.
    const int frame_size = sound_codec_->frame_size;
    while (static_cast<int>(pending_left_.size()) >= frame_size) {
        if (!encode_sound_frame(frame_size)) {
            return false;
        }
    }
    return true;
}

// The first `samples` pending samples as one frame of the sound track.
bool ffmpeg_encoder::encode_sound_frame(int samples) {
    // Drops the last buffer, which the encoder may still reference, and resets the fields, so
    // format, rate, count and layout are all set again before a new buffer is made.
    av_frame_unref(sound_frame_);
    sound_frame_->format = AV_SAMPLE_FMT_FLTP;
    sound_frame_->sample_rate = sound_rate_;
    sound_frame_->nb_samples = samples;
    int code = av_channel_layout_copy(&sound_frame_->ch_layout, &sound_codec_->ch_layout);
    if (code < 0 || (code = av_frame_get_buffer(sound_frame_, 0)) < 0) {
        return fail("out of memory", code);
    }
    std::memcpy(sound_frame_->data[0], pending_left_.data(), sizeof(float) * samples);
    std::memcpy(sound_frame_->data[1], pending_right_.data(), sizeof(float) * samples);
    pending_left_.erase(pending_left_.begin(), pending_left_.begin() + samples);
    pending_right_.erase(pending_right_.begin(), pending_right_.begin() + samples);
    sound_frame_->pts = next_sound_pts_;
    next_sound_pts_ += samples;
    return write_packets(sound_codec_, sound_stream_, sound_frame_);
}

// Hands a frame (or null, to drain) to an encoder and writes what comes out.
bool ffmpeg_encoder::write_packets(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    // An encoder may hold frames back, so one frame sent can yield no packet, one or several; the
    // loop takes whatever is ready.
    int code = avcodec_send_frame(codec, frame);
    if (code < 0) {
        return fail("cannot encode a frame", code);
    }
    while ((code = avcodec_receive_packet(codec, packet_)) >= 0) {
        if (codec == codec_) {
            // Every frame lasts 1/fps, the last one too (the file's length).
            packet_->duration = 1;
        }
        // The muxer may have changed the stream's time base when the header was written. At 60 fps
        // with a stream counting in 1/15360, time 3 becomes 768. The duration is converted too, so
        // it must be set before this.
        av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        // Takes over the packet's data and leaves packet_ blank for the next round. It also orders
        // sound and video packets by time.
        code = av_interleaved_write_frame(format_, packet_);
        if (code < 0) {
            return fail("cannot write to " + temporary_, code);
        }
    }
    // EAGAIN means the encoder wants more input, EOF that it is drained; both are normal ends of
    // the loop.
    if (code != AVERROR(EAGAIN) && code != AVERROR_EOF) {
        return fail("the encoder failed", code);
    }
    return true;
}

bool ffmpeg_encoder::finish() {
    // Once drained, a codec accepts no more frames, so this comes after the last add_frame() and
    // is not repeatable.
    if (!write_packets(codec_, stream_, nullptr)) {
        return false;
    }
    if (sound_codec_) {
        // The rest of the sound, in a last frame as short as the encoder
        // allows (else filled with silence).
        if (!pending_left_.empty()) {
            const bool short_last =
                sound_codec_->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
            const int samples = static_cast<int>(pending_left_.size());
            // With 576 samples left and a frame size of 1024, a codec that takes short frames gets
            // 576; otherwise 448 zeros fill each channel.
            if (!short_last) {
                pending_left_.resize(sound_codec_->frame_size, 0.0f);
                pending_right_.resize(sound_codec_->frame_size, 0.0f);
            }
            if (!encode_sound_frame(short_last ? samples : sound_codec_->frame_size)) {
                return false;
            }
        }
        if (!write_packets(sound_codec_, sound_stream_, nullptr)) {
            return false;
        }
    }
    // The trailer holds the MP4's index, so all packets of both streams must have been written.
    int code = av_write_trailer(format_);
    if (code < 0) {
        return fail("cannot end the file", code);
    }
    // Closing flushes buffered data, so its result counts as a write. The flag is cleared even on
    // failure, as the handle is gone either way.
    code = avio_closep(&format_->pb);
    file_open_ = false;
    if (code < 0) {
        return fail("cannot close " + temporary_, code);
    }
    std::error_code renamed;
    // The temporary file lies in the same directory, so this is a plain rename, and the final name
    // never shows a half-written file.
    std::filesystem::rename(temporary_, out_path_, renamed);
    if (renamed) {
        return fail("cannot put the video in place as " + out_path_ + ": " + renamed.message(), 0);
    }
    finished_ = true;
    return true;
}

void ffmpeg_encoder::close() {
    // These calls accept null, so the order reached by open() does not matter. format_ goes last
    // because it owns the streams.
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    av_frame_free(&frame_);
    av_frame_free(&sound_frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avcodec_free_context(&sound_codec_);
    if (format_) {
        if (file_open_) {
            avio_closep(&format_->pb);
            file_open_ = false;
        }
        avformat_free_context(format_);
        format_ = nullptr;
    }
}

}  // namespace

std::string video_export_missing() {
    return "";
}

std::unique_ptr<video_encoder> open_video_encoder(const std::string& out_path, double scale,
                                                  int fps, int sound_rate, std::string& why) {
    auto encoder = std::make_unique<ffmpeg_encoder>(out_path, scale, fps, sound_rate);
    // The message is copied before the return destroys the encoder, which also removes any
    // temporary file.
    if (!encoder->open()) {
        why = encoder->error();
        return nullptr;
    }
    return encoder;
}

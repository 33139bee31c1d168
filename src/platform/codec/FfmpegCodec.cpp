// The movie codec over FFmpeg, a library of its own (see platform/VideoCodec.h): reads the
// game's movies from their bytes and writes new ones. It uses nothing of the program but the
// codec's table, so loading it maps FFmpeg and nothing else.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/VideoCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

namespace platform {
namespace {

// FFmpeg's staging buffer between its own code and the callbacks below. It sets how much moves per
// call and puts no limit on the size of a movie.
constexpr int kIoBufferSize = 32768;

// The log level belongs to the whole FFmpeg library, so one call is enough. Both entry points come
// through here before other FFmpeg work, and errors then reach the program through the error
// strings alone.
void QuietFfmpeg() {
    static bool done = false;
    if (!done) av_log_set_level(AV_LOG_QUIET);
    done = true;
}

// Joins the step that failed to FFmpeg's own text for the code, as in "not a movie: Invalid data
// found when processing input".
std::string FfmpegError(const char* what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return std::string(what) + ": " + text;
}

// Bytes in memory as FFmpeg's input or output.
struct MemoryIo {
    // The file being written. It grows in WriteIo and is moved out by Finish; reading does not use
    // it.
    std::vector<uint8_t> bytes;
    // The file being read, borrowed from the caller: it must stay valid as long as the context
    // that reads it.
    const uint8_t* data = nullptr;
    size_t size = 0;
    // Where the next read or write starts. While reading it stays within size; while writing a
    // seek may put it past the end of bytes.
    size_t pos = 0;
    bool writing = false;
};

// FFmpeg's read callback. It hands out at most what is left: with size 100 and pos 90 a request
// for 32768 bytes returns 10, and the next call reports the end.
int ReadIo(void* opaque, uint8_t* buf, int want) {
    auto* io = static_cast<MemoryIo*>(opaque);
    // Cannot wrap below zero, because SeekIo refuses to move a reader past size.
    size_t left = io->size - io->pos;
    // The end has to be told by this code; a count of 0 does not mean end of file to FFmpeg.
    if (left == 0) return AVERROR_EOF;
    size_t n = std::min(left, static_cast<size_t>(want));
    std::memcpy(buf, io->data + io->pos, n);
    io->pos += n;
    return static_cast<int>(n);
}

// FFmpeg's write callback. It overwrites what is there and grows the file only past its end: with
// 1000 bytes written, 4 bytes at position 4 leave the size at 1000. The AVI writer needs this to
// go back and fill in sizes in its header.
int WriteIo(void* opaque, uint8_t* buf, int count) {
    auto* io = static_cast<MemoryIo*>(opaque);
    if (count < 0) return AVERROR(EINVAL);
    size_t end = io->pos + static_cast<size_t>(count);
    // If a seek left pos beyond the end, resize also fills the gap with zeros.
    if (end > io->bytes.size()) io->bytes.resize(end);
    std::memcpy(io->bytes.data() + io->pos, buf, static_cast<size_t>(count));
    io->pos = end;
    return count;
}

// FFmpeg's seek callback. It returns the new position or a negative error, and a refused seek
// leaves pos as it was.
int64_t SeekIo(void* opaque, int64_t offset, int whence) {
    auto* io = static_cast<MemoryIo*>(opaque);
    size_t size = io->writing ? io->bytes.size() : io->size;
    // A question for the total size, not a move, so it is answered before whence is taken as a
    // direction.
    if (whence & AVSEEK_SIZE) return static_cast<int64_t>(size);
    int64_t base = 0;
    // The force bit can come along with any direction and is masked off so that the cases still
    // match.
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<int64_t>(io->pos); break;
    case SEEK_END: base = static_cast<int64_t>(size); break;
    default: return AVERROR(EINVAL);
    }
    int64_t to = base + offset;
    // A reader may stand at the end but not beyond it. A writer may go beyond, and WriteIo then
    // fills the gap.
    if (to < 0 || (!io->writing && to > static_cast<int64_t>(size))) return AVERROR(EINVAL);
    io->pos = static_cast<size_t>(to);
    return to;
}

// Wraps io in an FFmpeg context, or returns null with nothing left allocated. The context keeps
// the pointer to io, so io must outlive it and must not move.
AVIOContext* MakeIo(MemoryIo* io, bool write) {
    // Has to come from FFmpeg's allocator, since FFmpeg may free or replace this buffer itself.
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer) return nullptr;
    io->writing = write;
    AVIOContext* ctx = avio_alloc_context(buffer, kIoBufferSize, write ? 1 : 0, io, write ? nullptr : ReadIo,
                                          write ? WriteIo : nullptr, SeekIo);
    if (!ctx) av_free(buffer);
    return ctx;
}

// Frees the buffer through the context, as FFmpeg may have swapped the one MakeIo gave it; freeing
// the context alone would leak it. A null context is accepted, and *ctx is null afterwards.
void FreeIo(AVIOContext** ctx) {
    if (!*ctx) return;
    av_freep(&(*ctx)->buffer);
    avio_context_free(ctx);
}

// The FFmpeg source: the file's packets are kept and a frame is decoded from its packet
// when it is asked for.
class FfmpegSource final : public VideoSource {
public:
    // Both calls accept null pointers, so a source whose Load stopped half way can be destroyed
    // too.
    ~FfmpegSource() override {
        avcodec_free_context(&codec_);
        av_frame_free(&frame_);
    }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int FrameCount() const override { return static_cast<int>(packets_.size()); }
    uint32_t FrameMs() const override { return frameMs_; }

    // Writes Width() x Height() palette indices without row padding and 768 bytes of RGB palette.
    // Frames can be asked for in any order because each packet decodes without its neighbours. On
    // false the two buffers are left untouched.
    bool Decode(int index, uint8_t* pixels, uint8_t* palette) override {
        if (index < 0 || index >= FrameCount()) return false;
        const std::vector<uint8_t>& bytes = packets_[static_cast<size_t>(index)];
        AVPacket* packet = av_packet_alloc();
        if (!packet) return false;
        // The bytes are copied into a packet of FFmpeg's own, which has the padding after the data
        // that decoders read into.
        bool ok = av_new_packet(packet, static_cast<int>(bytes.size())) == 0;
        if (ok) {
            std::memcpy(packet->data, bytes.data(), bytes.size());
            packet->flags |= AV_PKT_FLAG_KEY;
            // The call before this one ended by draining the decoder, and a drained decoder takes
            // no more packets until it is flushed.
            avcodec_flush_buffers(codec_);
            // The null packet tells the decoder that nothing follows, so it gives out this frame
            // now and does not wait for more input.
            ok = avcodec_send_packet(codec_, packet) == 0 && avcodec_send_packet(codec_, nullptr) == 0 &&
                 avcodec_receive_frame(codec_, frame_) == 0;
        }
        av_packet_free(&packet);
        if (!ok) return false;
        // Checks the decoded frame itself, not the file's header: a PNG may turn out to be true
        // colour or of another size, and the copy below would then read the wrong layout.
        ok = frame_->format == AV_PIX_FMT_PAL8 && frame_->width == width_ && frame_->height == height_ &&
             frame_->data[0] && frame_->data[1] && frame_->linesize[0] >= width_;
        if (ok) {
            // Row by row, since FFmpeg may pad its rows: linesize can be larger than the width.
            for (int y = 0; y < height_; ++y)
                std::memcpy(pixels + static_cast<size_t>(y) * static_cast<size_t>(width_),
                            frame_->data[0] + static_cast<ptrdiff_t>(y) * frame_->linesize[0],
                            static_cast<size_t>(width_));
            // FFmpeg keeps the palette as native 0xAARRGGBB words.
            const auto* words = reinterpret_cast<const uint32_t*>(frame_->data[1]);
            // Alpha is dropped: the word 0xFF204060 becomes the bytes 0x20, 0x40, 0x60.
            for (int i = 0; i < 256; ++i) {
                palette[i * 3 + 0] = static_cast<uint8_t>(words[i] >> 16);
                palette[i * 3 + 1] = static_cast<uint8_t>(words[i] >> 8);
                palette[i * 3 + 2] = static_cast<uint8_t>(words[i]);
            }
        }
        av_frame_unref(frame_);
        return ok;
    }

    // Copies every video packet out of data, which therefore need not outlive the call. On false
    // *error holds the reason and the source is only good for destroying.
    bool Load(const uint8_t* data, size_t size, std::string* error) {
        QuietFfmpeg();
        MemoryIo io;
        io.data = data;
        io.size = size;
        AVIOContext* avio = MakeIo(&io, false);
        AVFormatContext* format = avformat_alloc_context();
        // One of the two may exist while the other failed; both release calls accept null.
        if (!avio || !format) {
            FreeIo(&avio);
            avformat_free_context(format);
            *error = "out of memory";
            return false;
        }
        format->pb = avio;
        // Tells FFmpeg that pb is ours, so closing the input leaves it alone and FreeIo can
        // release it afterwards.
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        // The context goes by reference because a failed avformat_open_input frees it and nulls
        // the pointer; the close below then has nothing to do.
        bool ok = ReadPackets(format, error);
        avformat_close_input(&format);
        FreeIo(&avio);
        return ok;
    }

private:
    // Opens the container, picks its video stream, starts the decoder and collects the packets. It
    // frees only its own packet on failure; Load and the destructor release the rest.
    bool ReadPackets(AVFormatContext*& format, std::string* error) {
        int rc = avformat_open_input(&format, nullptr, nullptr, nullptr);
        if (rc < 0) {
            *error = FfmpegError("not a movie", rc);
            return false;
        }
        rc = avformat_find_stream_info(format, nullptr);
        if (rc < 0) {
            *error = FfmpegError("unreadable movie", rc);
            return false;
        }
        int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream < 0) {
            *error = "no video in the movie";
            return false;
        }
        const AVCodecParameters* par = format->streams[stream]->codecpar;
        // Paletted PNG frames, as our writer makes them: each decodes on its own.
        const AVCodec* decoder =
            par->codec_id == AV_CODEC_ID_PNG ? avcodec_find_decoder(par->codec_id) : nullptr;
        // Any codec but PNG ends here, even one FFmpeg could decode, because Decode relies on
        // packets that stand alone.
        if (!decoder) {
            *error = "the movie's video is not in a format for the game";
            return false;
        }
        width_ = par->width;
        height_ = par->height;
        if (width_ < 1 || height_ < 1 || width_ > kMaxVideoSide || height_ > kMaxVideoSide) {
            *error = "the movie has no usable size";
            return false;
        }
        // The average rate may be unknown, with a zero in it; the stream's base rate is the second
        // choice.
        AVRational rate = format->streams[stream]->avg_frame_rate;
        if (rate.num <= 0 || rate.den <= 0) rate = format->streams[stream]->r_frame_rate;
        // Used when neither rate is known: about 15 frames a second.
        frameMs_ = 67;
        if (rate.num > 0 && rate.den > 0) {
            // Rounded to the nearest millisecond: 15/1 gives 67, 30000/1001 gives 33.
            int64_t ms = av_rescale(1000, rate.den, rate.num);
            // A rate above 2000 frames a second would round to 0 ms, so the time is held to at
            // least 1.
            frameMs_ = static_cast<uint32_t>(std::clamp<int64_t>(ms, 1, 10000));
        }
        codec_ = avcodec_alloc_context3(decoder);
        frame_ = av_frame_alloc();
        // One thread, as frame threading would delay output by some packets, while Decode expects
        // a frame right after its packet.
        if (codec_) codec_->thread_count = 1;
        if (!codec_ || !frame_ || avcodec_parameters_to_context(codec_, par) < 0 ||
            avcodec_open2(codec_, decoder, nullptr) < 0) {
            *error = "the movie's decoder cannot start";
            return false;
        }
        AVPacket* packet = av_packet_alloc();
        if (!packet) {
            *error = "out of memory";
            return false;
        }
        while ((rc = av_read_frame(format, packet)) >= 0) {
            // Sound and other streams are passed over, and so are empty packets: neither counts as
            // a frame.
            if (packet->stream_index == stream && packet->size > 0) {
                // Tested before adding, so the list cannot grow past the limit however long the
                // file is.
                if (packets_.size() >= kMaxVideoFrames) {
                    av_packet_unref(packet);
                    av_packet_free(&packet);
                    *error = "the movie has too many frames";
                    return false;
                }
                // A copy, because the packet's data goes away with the unref below.
                packets_.emplace_back(packet->data, packet->data + packet->size);
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        // The loop ends on any negative code. Only end of file counts as a whole movie; a read
        // error rejects it even when frames were found.
        if (rc != AVERROR_EOF || packets_.empty()) {
            *error = packets_.empty() ? "the movie has no frames" : FfmpegError("the movie is cut short", rc);
            return false;
        }
        return true;
    }

    // One compressed frame each, in file order; the index is the frame number.
    std::vector<std::vector<uint8_t>> packets_;
    AVCodecContext* codec_ = nullptr;
    // Reused by every Decode, so one source cannot decode two frames at the same time.
    AVFrame* frame_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    uint32_t frameMs_ = 67;
};

// Returns a source the caller owns, or null with a reason in *error, which must not be a null
// pointer.
VideoSource* OpenMovie(const uint8_t* data, size_t size, std::string* error) {
    auto source = std::make_unique<FfmpegSource>();
    if (!data || size == 0 || !source->Load(data, size, error)) {
        // Missing or zero-length data never reaches Load, so the reason is filled in here.
        if (error->empty()) *error = "empty movie";
        return nullptr;
    }
    return source.release();
}

class FfmpegEncoder final : public MovieEncoder {
public:
    // Holds the output that avio writes to. The destructor's body frees avio before members are
    // destroyed, so the context never outlives it.
    MemoryIo io;
    AVIOContext* avio = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::string error;
    // Number of the next frame, in ticks of 1/fps; also the count of frames sent so far.
    int64_t next = 0;
    // Once set it stays set: later frames are refused, and Finish reports the first reason.
    bool failed = false;

    // Copes with a partly built encoder, which is how CreateEncoder cleans up when a step fails.
    // The format goes before the I/O context it points to.
    ~FfmpegEncoder() override {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_free_context(format);
        FreeIo(&avio);
    }

    // Takes width x height indices without row padding and 768 bytes of RGB palette, and copies
    // both before returning.
    bool WriteFrame(const uint8_t* pixels, const uint8_t* palette) override {
        if (failed) return false;
        if (!pixels || !palette) return Fail("no frame given");
        // The encoder may still hold the buffers of the frame before; this gives the frame buffers
        // of its own in that case, so the old picture is not overwritten.
        if (av_frame_make_writable(frame) < 0) return Fail("out of memory");
        for (int y = 0; y < codec->height; ++y)
            std::memcpy(frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0],
                        pixels + static_cast<size_t>(y) * static_cast<size_t>(codec->width),
                        static_cast<size_t>(codec->width));
        // The palette plane, as native words with full alpha: 0x20, 0x40, 0x60 becomes 0xFF204060.
        auto* words = reinterpret_cast<uint32_t*>(frame->data[1]);
        for (int i = 0; i < 256; ++i)
            words[i] = 0xFF000000u | (uint32_t{palette[i * 3]} << 16) | (uint32_t{palette[i * 3 + 1]} << 8) |
                       palette[i * 3 + 2];
        // Counted in the encoder's time base of 1/fps: at 15 frames a second frame 30 is shown at
        // 2 seconds.
        frame->pts = next++;
        int rc = avcodec_send_frame(codec, frame);
        if (rc < 0) return Fail(FfmpegError("cannot encode a frame", rc));
        return Drain();
    }

    // Ends the movie and moves its bytes to the caller, so it is to be called once, after the last
    // frame. On false *why holds the first error and *bytes is untouched.
    bool Finish(std::vector<uint8_t>* bytes, std::string* why) override {
        if (!failed && next == 0) Fail("a movie needs at least one frame");
        if (!failed) {
            // A null frame makes the encoder give out what it still holds; Drain then writes it.
            int rc = avcodec_send_frame(codec, nullptr);
            if (rc < 0) Fail(FfmpegError("cannot finish encoding", rc));
            Drain();
        }
        // Asked again because the flush above may have failed; the trailer is for a complete
        // movie.
        if (!failed) {
            int rc = av_write_trailer(format);
            if (rc < 0) Fail(FfmpegError("cannot finish the movie", rc));
            // Pushes what is left in the staging buffer into io.bytes before those are moved out.
            avio_flush(avio);
        }
        if (failed) {
            *why = error;
            return false;
        }
        *bytes = std::move(io.bytes);
        return true;
    }

    // Writes out every packet the encoder has ready. Called after each frame and once more at the
    // end.
    bool Drain() {
        int rc;
        while ((rc = avcodec_receive_packet(codec, packet)) == 0) {
            // From ticks of 1/fps to the stream's own time base, which avformat_write_header may
            // have changed from the one asked for.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            rc = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            if (rc < 0) return Fail(FfmpegError("cannot write a frame", rc));
        }
        // Wanting more input and being fully flushed are the two normal ways for the loop to end.
        return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF || Fail(FfmpegError("cannot encode a frame", rc));
    }

    // Records the first reason and returns false, so callers can write return Fail(...). A later
    // error does not hide the one that caused it.
    bool Fail(std::string why) {
        if (!failed) error = std::move(why);
        failed = true;
        return false;
    }
};

// Paletted PNG frames in AVI: lossless, each frame with its own palette, and every frame
// decodes on its own.
MovieEncoder* CreateEncoder(int width, int height, int fps, std::string* error) {
    QuietFfmpeg();
    // Checked before anything is allocated. The rate goes into the time base below as a divisor,
    // so it must not be 0.
    if (width < 1 || height < 1 || width > kMaxVideoSide || height > kMaxVideoSide || fps < 1 || fps > 100) {
        *error = "bad movie size or rate";
        return nullptr;
    }
    auto w = std::make_unique<FfmpegEncoder>();
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_PNG);
    const AVOutputFormat* container = av_guess_format("avi", nullptr, nullptr);
    if (!encoder || !container) {
        *error = "this FFmpeg cannot write paletted movies";
        return nullptr;
    }
    if (avformat_alloc_output_context2(&w->format, container, nullptr, nullptr) < 0 || !w->format) {
        *error = "out of memory";
        return nullptr;
    }
    w->avio = MakeIo(&w->io, true);
    w->codec = avcodec_alloc_context3(encoder);
    w->frame = av_frame_alloc();
    w->packet = av_packet_alloc();
    w->stream = avformat_new_stream(w->format, nullptr);
    // The early returns from here on let the unique_ptr destroy whatever was made.
    if (!w->avio || !w->codec || !w->frame || !w->packet || !w->stream) {
        *error = "out of memory";
        return nullptr;
    }
    w->format->pb = w->avio;
    w->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    w->codec->width = width;
    w->codec->height = height;
    w->codec->pix_fmt = AV_PIX_FMT_PAL8;
    w->codec->time_base = AVRational{1, fps};
    w->codec->framerate = AVRational{fps, 1};
    // Some containers keep codec headers in the file header, and the encoder must know that before
    // it is opened.
    if (w->format->oformat->flags & AVFMT_GLOBALHEADER) w->codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(w->codec, encoder, nullptr);
    if (rc < 0) {
        *error = FfmpegError("cannot start the encoder", rc);
        return nullptr;
    }
    // A wish only: writing the header may settle on another time base, hence the rescaling in
    // Drain.
    w->stream->time_base = w->codec->time_base;
    w->stream->avg_frame_rate = w->codec->framerate;
    // The encoder must be open by now so that its final parameters are copied, and the header has
    // to come before any packet.
    if (avcodec_parameters_from_context(w->stream->codecpar, w->codec) < 0 ||
        (rc = avformat_write_header(w->format, nullptr)) < 0) {
        *error = FfmpegError("cannot start the movie", rc);
        return nullptr;
    }
    w->frame->format = AV_PIX_FMT_PAL8;
    w->frame->width = width;
    w->frame->height = height;
    // Format, width and height above decide the size of these buffers, which for this format
    // include the palette plane.
    if (av_frame_get_buffer(w->frame, 0) < 0) {
        *error = "out of memory";
        return nullptr;
    }
    return w.release();
}

const VideoCodec kFfmpegCodec = {kVideoCodecVersion, OpenMovie, CreateEncoder};

}  // namespace
}  // namespace platform

// An unmangled, exported name, so that a program loading the library can find the table by name.
// The table is static and is not to be freed.
extern "C" __attribute__((visibility("default"))) const platform::VideoCodec* tolvar2_video_codec() {
    return &platform::kFfmpegCodec;
}

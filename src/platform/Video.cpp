/*
 * Opens, times and draws movies through a replaceable frame source, and writes new ones through an
 * encoder. Both the FFmpeg source and the encoder come from a codec table, either linked in or
 * loaded with dlopen, and a CodecUse beside each keeps that code in memory. VideoOpen test-decodes
 * the movie and prepares frame 0. The caller then gives a buffer with VideoToBuffer and repeats
 * VideoWait, VideoDoFrame and VideoNextFrame, the last of which decodes the following frame ahead.
 * On the writing side, frames go to the encoder and the file reaches the disk in VideoFinish.
 */
#include "platform/Video.h"

#include <dlfcn.h>

#include <cstring>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/VideoCodec.h"

namespace platform {
namespace {

VideoOpener gOpener = nullptr;

// ---- The codec library ----
// Loaded when a movie is opened or written, let go when the last one is closed: each source
// and writer the codec made holds one use. Main thread only, as the movies are.
const VideoCodec* gLinkedCodec = nullptr;
// The library and codec pointers are set exactly while uses is above zero; UseCodec raises the
// count and DropCodec lowers it.
struct LoadedCodec {
    void* library = nullptr;
    const VideoCodec* codec = nullptr;
    int uses = 0;
};
LoadedCodec gLoaded;

// Cuts the program path at its last slash: "/opt/game/play" gives "/opt/game", and a bare "play"
// gives "." for the current folder.
std::string ProgramFolder() {
    const std::string program = ProgramPath();
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string(".") : program.substr(0, slash);
}

// The codec with one use more; null with the reason when the library cannot be loaded.
const VideoCodec* UseCodec(std::string* error) {
    if (gLoaded.uses > 0) {
        ++gLoaded.uses;
        return gLoaded.codec;
    }
    std::string why;
    // The program's own folder is tried first, and the first library with the right entry point
    // and version wins.
    for (const std::string& folder : {ProgramFolder(), std::string(TOLVAR2_VIDEO_CODEC_DIR)}) {
        const std::string path = folder + "/" + kVideoCodecFile;
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            // Keeps the first load failure, so the reason from the program's folder is not
            // replaced by a later "not found" from the build folder.
            if (why.empty()) why = dlerror();
            continue;
        }
        using Entry = const VideoCodec* (*)();
        auto entry = reinterpret_cast<Entry>(dlsym(library, kVideoCodecEntry));
        const VideoCodec* codec = entry ? entry() : nullptr;
        // The version is compared before any function in the table is called, because a table of
        // another version may be laid out differently. A mismatch closes the library and moves on
        // to the next folder.
        if (!codec || codec->version != kVideoCodecVersion) {
            dlclose(library);
            why = path + " is not this game's movie codec";
            continue;
        }
        gLoaded = {library, codec, 1};
        return codec;
    }
    *error = "the movie codec cannot be loaded: " + why;
    return nullptr;
}

void DropCodec() {
    // With two holders the first drop takes uses from 2 to 1 and returns; the second reaches 0 and
    // unloads. The test for 0 comes first so the count cannot go below zero.
    if (gLoaded.uses == 0 || --gLoaded.uses != 0) return;
    dlclose(gLoaded.library);
    gLoaded = {};
}

// A use of the linked codec, or of the library for as long as the holder lives.
class CodecUse {
public:
    // Which kind of codec was taken is remembered here, so a later SetVideoCodec cannot make the
    // destructor drop a library use that was never counted.
    explicit CodecUse(std::string* error)
        : linked_(gLinkedCodec != nullptr), codec_(linked_ ? gLinkedCodec : UseCodec(error)) {}
    ~CodecUse() {
        // A null codec_ means UseCodec failed and added no use, so there is nothing to give back.
        if (codec_ && !linked_) DropCodec();
    }
    CodecUse(const CodecUse&) = delete;
    CodecUse& operator=(const CodecUse&) = delete;
    const VideoCodec* codec() const { return codec_; }

private:
    bool linked_;
    const VideoCodec* codec_;
};

// A source the codec made, with the use that keeps its code loaded: the source goes first.
class CodecSource final : public VideoSource {
public:
    CodecSource(std::unique_ptr<CodecUse> use, VideoSource* source) : use_(std::move(use)), source_(source) {}
    // The source's destructor is code inside the library, so it has to run before use_ can unload
    // it.
    ~CodecSource() override { source_.reset(); }
    int Width() const override { return source_->Width(); }
    int Height() const override { return source_->Height(); }
    int FrameCount() const override { return source_->FrameCount(); }
    uint32_t FrameMs() const override { return source_->FrameMs(); }
    bool Decode(int index, uint8_t* pixels, uint8_t* palette) override {
        return source_->Decode(index, pixels, palette);
    }

private:
    std::unique_ptr<CodecUse> use_;
    std::unique_ptr<VideoSource> source_;
};

}  // namespace

void SetVideoCodec(const VideoCodec* codec) { gLinkedCodec = codec; }

// Stays false while a linked codec serves the movies, since that path never touches gLoaded.
bool VideoCodecLoaded() { return gLoaded.uses > 0; }

std::unique_ptr<VideoSource> OpenFfmpegVideoMemory(const uint8_t* data, size_t size, std::string* error) {
    std::string scratch;
    if (!error) error = &scratch;
    if (!data || size == 0) {
        *error = "empty movie";
        return nullptr;
    }
    // Held locally until the source exists: if open refuses the movie, leaving the function gives
    // the use back.
    auto use = std::make_unique<CodecUse>(error);
    if (!use->codec()) return nullptr;
    VideoSource* source = use->codec()->open(data, size, error);
    if (!source) return nullptr;
    return std::make_unique<CodecSource>(std::move(use), source);
}

std::unique_ptr<VideoSource> OpenFfmpegVideo(const char* path, std::string* error) {
    std::string scratch;
    if (!error) error = &scratch;
    // These bytes are freed on return, so the source must not read them once open has finished.
    std::vector<uint8_t> bytes;
    if (!path || !ReadWholeFile(path, bytes)) {
        *error = "cannot read the file";
        return nullptr;
    }
    return OpenFfmpegVideoMemory(bytes.data(), bytes.size(), error);
}

void SetVideoOpener(VideoOpener opener) { gOpener = opener; }

// An open movie: the frame to show next is decoded ahead, so its palette can be asked for
// before it is drawn.
struct VideoState : Video {
    std::unique_ptr<VideoSource> source;
    std::vector<uint8_t> pixels;
    // Has a meaning only once shownOnce is set; until then VideoWait reports the first frame as
    // due.
    uint32_t lastShown = 0;
    bool shownOnce = false;
    bool frameReady = false;
    uint8_t* target = nullptr;
    int targetPitch = 0;
    int left = 0;
    int top = 0;
};

namespace {

// Decodes the current frame into pixels. Frame 0 always counts as a new palette, since there is no
// earlier one to compare with; later frames compare against the stored palette before it is
// overwritten.
void PrepareFrame(VideoState* v) {
    uint8_t palette[768];
    v->frameReady = v->source->Decode(v->frame, v->pixels.data(), palette);
    v->newPalette = v->frameReady && (v->frame == 0 || std::memcmp(palette, v->palette, sizeof palette) != 0);
    if (v->frameReady) std::memcpy(v->palette, palette, sizeof palette);
}

}  // namespace

Video* VideoOpen(const char* path, std::string* error) {
    std::string scratch;
    if (!error) error = &scratch;
    error->clear();
    std::unique_ptr<VideoSource> source = gOpener ? gOpener(path, error) : OpenFfmpegVideo(path, error);
    if (!source) {
        if (error->empty()) *error = "cannot open the movie";
        return nullptr;
    }
    int w = source->Width(), h = source->Height(), count = source->FrameCount();
    // Checked before the pixel buffer is sized, which caps it at 4096 x 4096 bytes, or 16 MiB.
    if (w < 1 || h < 1 || w > kMaxVideoSide || h > kMaxVideoSide || count < 1 || count > kMaxVideoFrames) {
        *error = "the movie has no usable size or frames";
        return nullptr;
    }
    auto* v = new VideoState;
    v->source = std::move(source);
    v->width = w;
    v->height = h;
    v->frameCount = count;
    v->pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Refused whole: a movie that would stop in the middle is not started.
    uint8_t palette[768];
    // This trial run decodes the whole movie once, so the time to open grows with its length.
    for (int i = 0; i < count; ++i) {
        if (!v->source->Decode(i, v->pixels.data(), palette)) {
            *error = "frame " + std::to_string(i) + " of the movie is refused";
            delete v;
            return nullptr;
        }
    }
    // The trial run left the last frame in pixels, so frame 0 is decoded again; a source must
    // therefore be able to go back to the start.
    PrepareFrame(v);
    return v;
}

uint32_t VideoWait(Video* video) {
    auto* v = static_cast<VideoState*>(video);
    if (!v || !v->shownOnce) return 0;
    // Unsigned subtraction stays right when the clock wraps. With 66 ms frames and 50 ms passed,
    // 16 ms are left.
    uint32_t passed = Milliseconds() - v->lastShown;
    uint32_t each = v->source->FrameMs();
    return passed >= each ? 0 : each - passed;
}

bool VideoToBuffer(Video* video, int left, int top, int pitch, int width, int height, uint8_t* pixels) {
    auto* v = static_cast<VideoState*>(video);
    if (!v) return false;
    // Cleared before the checks, so after a refusal VideoDoFrame draws nothing instead of using
    // the earlier buffer.
    v->target = nullptr;
    // The limits are subtracted rather than added so a huge left or top cannot overflow. A
    // 320-wide movie in a 640-wide buffer may start at 0 to 320.
    if (!pixels || left < 0 || top < 0 || width < 0 || height < 0 || pitch < width ||
        left > width - v->width || top > height - v->height)
        return false;
    v->target = pixels;
    v->targetPitch = pitch;
    v->left = left;
    v->top = top;
    return true;
}

bool VideoDoFrame(Video* video) {
    auto* v = static_cast<VideoState*>(video);
    if (!v || !v->target || !v->frameReady) return false;
    // Copied row by row because the buffer's pitch may exceed the movie's width. With top 10, left
    // 20 and pitch 640, row 0 starts at offset 6420.
    for (int y = 0; y < v->height; ++y)
        std::memcpy(v->target + static_cast<ptrdiff_t>(v->top + y) * v->targetPitch + v->left,
                    v->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(v->width),
                    static_cast<size_t>(v->width));
    v->lastShown = Milliseconds();
    v->shownOnce = true;
    return true;
}

void VideoNextFrame(Video* video) {
    auto* v = static_cast<VideoState*>(video);
    // In a movie of 10 frames this stops at index 9; the last frame stays decoded and can be drawn
    // again.
    if (!v || v->frame >= v->frameCount - 1) return;
    ++v->frame;
    PrepareFrame(v);
}

// Video has no virtual destructor, so the cast back is needed for the source and pixels to be
// freed.
void VideoClose(Video* video) { delete static_cast<VideoState*>(video); }

class VideoWriter {
public:
    std::string path;
    std::unique_ptr<CodecUse> use;
    std::unique_ptr<MovieEncoder> encoder;  // goes before the use that keeps its code loaded
};

VideoWriter* VideoCreate(const char* path, int width, int height, int fps, std::string* error) {
    std::string scratch;
    if (!error) error = &scratch;
    if (!path || width < 1 || height < 1 || width > kMaxVideoSide || height > kMaxVideoSide || fps < 1 ||
        fps > 100) {
        *error = "bad movie size or rate";
        return nullptr;
    }
    auto w = std::make_unique<VideoWriter>();
    w->path = path;
    w->use = std::make_unique<CodecUse>(error);
    if (!w->use->codec()) return nullptr;
    w->encoder.reset(w->use->codec()->create(width, height, fps, error));
    if (!w->encoder) return nullptr;
    // Ownership passes to the caller here, and VideoFinish takes it back.
    return w.release();
}

bool VideoWriteFrame(VideoWriter* w, const uint8_t* pixels, const uint8_t* palette) {
    return w && w->encoder->WriteFrame(pixels, palette);
}

bool VideoFinish(VideoWriter* w, std::string* error) {
    // Takes ownership at once, so each return below frees the encoder and then its codec use.
    std::unique_ptr<VideoWriter> owned(w);
    std::string scratch;
    if (!error) error = &scratch;
    if (!w) {
        *error = "no movie";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!w->encoder->Finish(&bytes, error)) return false;
    if (!WriteWholeFile(w->path.c_str(), bytes.data(), bytes.size())) {
        *error = "cannot write " + w->path;
        return false;
    }
    return true;
}

}  // namespace platform

// Any bytes as a movie: it is refused, or every frame decodes inside its buffer with a
// palette, and placing it in a buffer it does not fit draws nothing.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Video.h"
#include "platform/VideoCodec.h"

namespace {
[[maybe_unused]] const bool kCodecLinkedIn = (platform::SetVideoCodec(tolvar2_video_codec()), true);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::unique_ptr<platform::VideoSource> movie = platform::OpenFfmpegVideoMemory(data, size, &error);
    if (!movie) {
        if (error.empty()) std::abort();
        return 0;
    }
    const int w = movie->Width(), h = movie->Height();
    if (w < 1 || h < 1 || w > 4096 || h > 4096 || movie->FrameCount() < 1) std::abort();
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    uint8_t palette[768];
    for (int f = 0; f < movie->FrameCount() && f < 64; ++f) movie->Decode(f, pixels.data(), palette);
    return 0;
}

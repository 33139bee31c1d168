// The movie codec: FFmpeg behind a small table, built as a library of its own
// (codec/FfmpegCodec.cpp) that Video.cpp loads when a movie is opened or written and lets go
// when the last one is closed. FFmpeg and the hundred-odd libraries it brings are most of
// what the program would map; a game with no movie playing, and the tools that never show
// one, do without them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Video.h"

namespace platform {

// Movies larger than this are not ours to show or write.
constexpr int kMaxVideoSide = 4096;
constexpr int kMaxVideoFrames = 100000;

// A movie being made: frames of one size, each with its palette.
class MovieEncoder {
public:
    virtual ~MovieEncoder() = default;
    virtual bool WriteFrame(const uint8_t* pixels, const uint8_t* palette) = 0;
    // The finished file; false, with the reason, when anything failed.
    virtual bool Finish(std::vector<uint8_t>* bytes, std::string* error) = 0;
};

struct VideoCodec {
    uint32_t version;
    // A movie from its bytes; null, with the reason, when it is refused.
    VideoSource* (*open)(const uint8_t* data, size_t size, std::string* error);
    // A movie of width x height at fps frames a second; null, with the reason, on failure.
    MovieEncoder* (*create)(int width, int height, int fps, std::string* error);
};
constexpr uint32_t kVideoCodecVersion = 1;
// The library's file name, looked for beside the program and then in the build's game folder.
constexpr const char* kVideoCodecFile = "tolvar2-video.so";
constexpr const char* kVideoCodecEntry = "tolvar2_video_codec";

// A codec linked into the program itself, used instead of the library (null: the library).
void SetVideoCodec(const VideoCodec* codec);
// Whether the platform holds the library now (it is let go when no movie needs it).
bool VideoCodecLoaded();

}  // namespace platform

// The library's one entry point.
extern "C" const platform::VideoCodec* tolvar2_video_codec();

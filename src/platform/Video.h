// Movies: open, frame timing, decode a frame and its palette into an 8-bit buffer, next
// frame, close; and the writer that makes the game's own movies. Files are 8-bit paletted
// video (each frame carries its 256-colour palette), read and written through FFmpeg, which
// lives in the movie codec library (VideoCodec.h): loaded while a movie is open or being
// written, and let go again after.
//
// A movie is checked whole when it opens: every frame must decode to the movie's size with
// a palette, or the movie is refused, so playback never meets a frame it cannot show.
// Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Where the frames come from. The FFmpeg source is the real one; tests give their own.
class VideoSource {
public:
    virtual ~VideoSource() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual int FrameCount() const = 0;
    virtual uint32_t FrameMs() const = 0;  // time each frame stays on the screen
    // Frame index (0 .. FrameCount - 1) into pixels (Width x Height, row after row) and
    // palette (256 RGB triples). False when the frame is refused.
    virtual bool Decode(int index, uint8_t* pixels, uint8_t* palette) = 0;
};

using VideoOpener = std::unique_ptr<VideoSource> (*)(const char* path, std::string* error);
// Replaces the source behind VideoOpen (null: the FFmpeg source again).
void SetVideoOpener(VideoOpener opener);

// The FFmpeg source over a file (resolved case-insensitively) or over bytes in memory.
std::unique_ptr<VideoSource> OpenFfmpegVideo(const char* path, std::string* error);
std::unique_ptr<VideoSource> OpenFfmpegVideoMemory(const uint8_t* data, size_t size, std::string* error);

struct Video {
    int width = 0;
    int height = 0;
    int frameCount = 0;
    int frame = 0;              // the frame the next decode shows
    bool newPalette = false;    // that frame's palette differs from the one before it
    uint8_t palette[768] = {};  // its palette, RGB
};

// Opens and checks a movie; null with a reason in error on failure.
Video* VideoOpen(const char* path, std::string* error);
// 0 when the next frame is due, otherwise the milliseconds left.
uint32_t VideoWait(Video* video);
// Where the next frame goes: its top left at (left, top) of a buffer of width x height
// pixels with the given pitch. False, and nothing will be drawn, when it does not fit.
bool VideoToBuffer(Video* video, int left, int top, int pitch, int width, int height, uint8_t* pixels);
// Draws the frame into the buffer given last; its display time starts now.
bool VideoDoFrame(Video* video);
// Moves on to the following frame (nothing after the last).
void VideoNextFrame(Video* video);
void VideoClose(Video* video);

// The writer: frames of one size, each with its palette, fps frames a second.
class VideoWriter;
VideoWriter* VideoCreate(const char* path, int width, int height, int fps, std::string* error);
bool VideoWriteFrame(VideoWriter* writer, const uint8_t* pixels, const uint8_t* palette);
// Finishes and writes the file; false when anything failed. Frees the writer either way.
bool VideoFinish(VideoWriter* writer, std::string* error);

}  // namespace platform

/*
 * Formats printf-style messages into fixed buffers and hands them to an optional sink and, when
 * the environment asks for it, to standard error. DebugLog and DebugLogAlt share one path through
 * WriteDiagnostic. DebugOutput keeps its text in gDebugText and bypasses the sink.
 */
#include "base/Debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

char gDebugText[1000];

bool DebugLogEnabled() {
    static const bool enabled = std::getenv("TOLVAR2_LOG") != nullptr;
    return enabled;
}

static DebugLogSink gDebugLogSink = nullptr;

void SetDebugLogSink(DebugLogSink sink) { gDebugLogSink = sink; }

static void WriteDiagnostic(const char* format, va_list args) {
    // With neither reader present nothing is formatted; otherwise text is cut to 2047 characters.
    if (!format || (!DebugLogEnabled() && !gDebugLogSink)) return;
    char text[2048];
    std::vsnprintf(text, sizeof text, format, args);
    if (gDebugLogSink) gDebugLogSink(text);
    if (DebugLogEnabled()) {
        std::fputs(text, stderr);
        std::fflush(stderr);
    }
}

void DebugLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteDiagnostic(format, args);
    va_end(args);
}

void DebugLogAlt(const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteDiagnostic(format, args);
    va_end(args);
}

void DebugOutput(const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(gDebugText, sizeof gDebugText, format, args);
    va_end(args);
    if (DebugLogEnabled()) {
        std::fputs(gDebugText, stderr);
        std::fflush(stderr);
    }
}

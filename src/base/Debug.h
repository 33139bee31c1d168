// Diagnostics: printf-style sinks that write to standard error when TOLVAR2_LOG is set.
#pragma once

extern char gDebugText[1000];

void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugLogAlt(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into gDebugText (cut to 999 characters) and passes it to the debugger output.
void DebugOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Whether diagnostics are written to standard error; read once from the environment.
bool DebugLogEnabled();
// Receives every formatted diagnostic of DebugLog and DebugLogAlt, whether or not they are
// written out (tests read them through it); null to stop.
using DebugLogSink = void (*)(const char* text);
void SetDebugLogSink(DebugLogSink sink);

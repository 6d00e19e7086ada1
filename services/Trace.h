// The diagnostic trace: one text file of dated lines, set up once at start. Lines written before the set-up,
// or when the file cannot be opened, are dropped.
#pragma once

#include <string>

// Opens `path` for appending and writes a start line with `text`. A file grown past 1 MB is started afresh,
// so the trace never fills the disk. A second call moves the trace to the new path.
void InitTrace(const std::string& path, const std::u16string& text);
// Appends one line (its line breaks turned into spaces) with the time of day; safe from any thread.
void TraceText(const std::string& text);
// The trace file's path, or "" before InitTrace.
std::string GetTracePath();

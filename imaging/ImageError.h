// Failure reasons and the trace line of the image service. The place that finds a fault calls Fail once;
// callers read LastImageError() and pass the failure on without tracing again.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace imaging {

// Receives each trace line ("imaging/png: bad header in holiday.png"). The program connects its trace here;
// an empty hook (the default) drops the lines.
using TraceHook = std::function<void(const std::string& line)>;
void SetTraceHook(TraceHook hook);

// Sets this thread's reason to "imaging/<component>: <what> in <name>" (without " in " when name is empty),
// writes it as one trace line and returns false.
bool Fail(std::string_view component, std::string_view what, std::string_view name);
// Writes the same line for a fault that the caller works around; the reason of this thread stays as it was.
void Trace(std::string_view component, std::string_view what, std::string_view name);

// The file name part of a path, for messages.
std::string DisplayName(const std::string& path);

}  // namespace imaging

// The reason of the last failure of the image service on this thread; empty after a success that cleared it.
const std::string& LastImageError();
void ClearImageError();

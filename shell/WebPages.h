// The program's web pages opened by the shell's commands (help, the guide, more languages ...). Where there
// is no page to open or no browser starts, the user is told so in a message instead of nothing happening.
#pragma once

#include <string>

// True for an address on a reserved ".invalid" host: the program's web address in a build that has no web
// pages yet.
bool IsPlaceholderAddress(const std::string& url);

// Opens `url` in the browser. False, after a message that says why, for a placeholder or malformed address
// or when no browser could be started.
bool OpenWebPage(const std::string& url);

// Tests of the commands that open pages let a placeholder address through (true) or not (false, the
// default).
void AcceptPlaceholderAddressForTesting(bool accept);

// Opening web addresses in the user's browser, and reading a key's default value from the registry store.
//
// Only http and https addresses are ever opened, besides pages the program wrote itself; the browser is started with an argument vector, no shell,
// and the address as one argument of its own, so no address can add arguments or run anything else.
#pragma once

#include "platform/system/PlatformTypes.h"
#include "platform/system/Registry.h"

#include <string>
#include <vector>

// "http://" or "https://" (the scheme in any case) and a host, with no quote, space, backslash, control
// character or non-ASCII byte anywhere (percent-encoded forms of them are fine).
bool IsWebAddress(const std::string& url);

// The command for a $BROWSER setting: its first non-empty ':'-separated entry split into words on spaces,
// each
// "%s" replaced by the address and "%%" by "%", or the address appended as the last word when no "%s" was
// there; "xdg-open <address>" for an empty setting.
std::vector<std::string> BuildBrowserCommand(const std::string& browserSetting, const std::string& url);

// Opens a web address with the $BROWSER command, else (or when that does not start) with xdg-open. False for
// an address that IsWebAddress refuses, with nothing started. The show command cannot reach the browser's
// window on this system and is not used.
bool OpenUrl(const std::string& url, int showCommand);
inline bool OpenLink(const std::string& url, [[maybe_unused]] int ignored = 0) {
    return OpenUrl(url, SW_SHOW);
}

// The file address of an absolute local path, every byte outside the unreserved set percent-encoded.
std::string MakeFileUrl(const std::string& path);

// Opens a page the program wrote itself in the browser, by its file address, as OpenUrl starts the browser.
// False, with nothing started, unless `path` is absolute and names an existing file.
bool OpenLocalPageInBrowser(const std::string& path);

// Reads the default value (the value with the empty name) of root\subKey, a string of at most 260 bytes with
// its terminating zero. ERROR_SUCCESS, the registry's error code, or ERROR_INVALID_DATA for a value that is
// no string.
LONG ReadRegistryDefault(HKEY root, const std::string& subKey, std::string* out);

// Web addresses: the acceptance rule, the browser command and its launch.
#include "common/Browser.h"

#include "common/Files.h"

#include "platform/system/FileSystem.h"

#include <cstdlib>
#include <cstring>

namespace {

// Decides which web addresses may be opened, turns the browser setting into an argument vector and
// launches it detached, with xdg-open as the second try. OpenUrl puts an address through
// IsWebAddress before StartBrowser sees it. A local page takes its own path: an existing absolute
// path is percent-encoded into a file address and handed straight to StartBrowser. The registry
// reader at the end stands alone and shares no state with the rest.
bool StartsWithIgnoringCase(const std::string& text, const char* prefix) {
    const std::size_t length = std::strlen(prefix);
    if (text.size() < length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        char c = text[i];
        // Only the text is lowered, so the prefix must be given in lower case.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

}  // namespace

bool IsWebAddress(const std::string& url) {
    std::size_t rest = 0;
    if (StartsWithIgnoringCase(url, "http://")) {
        rest = 7;
    } else if (StartsWithIgnoringCase(url, "https://")) {
        rest = 8;
    } else {
        return false;
    }
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '\'' || c == '\\')
            return false;
    }
    // Without a path, query or fragment the search gives npos, and the minimum turns that into the
    // end of the address.
    const std::size_t authorityEnd = std::min(url.find_first_of("/?#", rest), url.size());
    std::string host = url.substr(rest, authorityEnd - rest);
    if (const auto at = host.rfind('@'); at != std::string::npos)
        host.erase(0, at + 1);
    if (!host.empty() && host[0] == '[') {
        const auto close = host.find(']');
        // A bracketed host needs something between the brackets; "[]" has its close at 1 and
        // fails.
        return close != std::string::npos && close > 1;
    }
    return !host.empty() && host[0] != ':';
}

std::vector<std::string> BuildBrowserCommand(const std::string& browserSetting, const std::string& url) {
    std::vector<std::string> words;
    std::size_t start = 0;
    // Entries of nothing but blanks give no words and are passed over: " :lynx %s" yields "lynx"
    // and "%s". An empty setting runs the loop once and falls through to xdg-open.
    while (words.empty() && start <= browserSetting.size()) {
        auto end = browserSetting.find(':', start);
        if (end == std::string::npos)
            end = browserSetting.size();
        words = SplitWords(browserSetting.substr(start, end - start));
        start = end + 1;
    }
    if (words.empty())
        return {"xdg-open", url};
    bool placed = false;
    // Splitting came first, so the inserted address is never cut into further arguments. With "app
    // --url=%s 5%%" the words become "app", "--url=" plus the address, and "5%".
    for (std::string& word : words) {
        std::string built;
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (word[i] == '%' && i + 1 < word.size() && (word[i + 1] == 's' || word[i + 1] == '%')) {
                if (word[i + 1] == 's') {
                    built += url;
                    placed = true;
                } else {
                    built += '%';
                }
                ++i;
            } else {
                built += word[i];
            }
        }
        word = std::move(built);
    }
    if (!placed)
        words.push_back(url);
    return words;
}

namespace {

// The $BROWSER command for an address, else xdg-open.
bool StartBrowser(const std::string& url) {
    const std::vector<std::string> fallback = {"xdg-open", url};
    const char* setting = std::getenv("BROWSER");
    const std::vector<std::string> command = BuildBrowserCommand(setting ? setting : "", url);
    if (platform::LaunchDetached(command))
        return true;
    // When the setting already produced the xdg-open command, a failed launch is not repeated.
    return command != fallback && platform::LaunchDetached(fallback);
}

}  // namespace

bool OpenUrl(const std::string& url, int showCommand) {
    if (!IsWebAddress(url))
        return false;
    return StartBrowser(url);
}

std::string MakeFileUrl(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "file://";
    // The unsigned type keeps both hex digit indexes within 0..15 for bytes above 0x7F. A space
    // (0x20) becomes "%20", and '%' itself becomes "%25".
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool OpenLocalPageInBrowser(const std::string& path) {
    if (path.empty() || path[0] != '/' || !FileExists(path))
        return false;
    // OpenUrl would refuse this address, since IsWebAddress accepts only http and https.
    return StartBrowser(MakeFileUrl(path));
}

LONG ReadRegistryDefault(HKEY root, const std::string& subKey, std::string* out) {
    if (out)
        out->clear();
    HKEY key = nullptr;
    LONG status = RegOpenKeyEx(root, subKey.c_str(), 0, KEY_QUERY_VALUE, &key);
    if (status != ERROR_SUCCESS)
        return status;
    char buffer[260];
    DWORD size = sizeof buffer;
    DWORD type = REG_NONE;
    status = RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    // Closed before the status is looked at, so a failed query releases the key too.
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return status;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return ERROR_INVALID_DATA;
    // The stored bytes may lack a terminating zero, so the length is bounded by the size the query
    // returned.
    if (out)
        out->assign(buffer, ::strnlen(buffer, size));
    return ERROR_SUCCESS;
}

// Opening a web page, or the message that says why it cannot be opened.
#include "shell/WebPages.h"

#include "common/Browser.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "services/Trace.h"

#include <algorithm>
#include <cctype>

namespace {

bool acceptPlaceholder = false;

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

}  // namespace

bool IsPlaceholderAddress(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return false;
    const std::size_t start = scheme + 3;
    // With nothing after the host the search yields npos, so the end is held to the length of the
    // address.
    const std::size_t end = std::min(url.find_first_of("/?#:", start), url.size());
    std::string host = url.substr(start, end - start);
    for (char& c : host)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!host.empty() && host.back() == '.')
        host.pop_back();
    // The dot is part of the suffix, so "notinvalid" does not match.
    return host == "invalid" || host.ends_with(".invalid");
}

bool OpenWebPage(const std::string& url) {
    // The test switch lifts the placeholder check alone; the address must still pass IsWebAddress.
    if ((IsPlaceholderAddress(url) && !acceptPlaceholder) || !IsWebAddress(url)) {
        TraceText("shell: no web page to open at " + url);
        ShowMessage(Text("Shell.Web.NoPages"));
        return false;
    }
    if (!OpenUrl(url, SW_SHOW)) {
        TraceText("shell: no browser started for " + url);
        ShowMessage(FormatString(Text("Shell.Web.NoBrowser"), url));
        return false;
    }
    return true;
}

void AcceptPlaceholderAddressForTesting(bool accept) {
    acceptPlaceholder = accept;
}

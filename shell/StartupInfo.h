// The start-up information request of the home page and what its reply drives: the banner with its cache,
// the news in the ticker and the update notice. CStartupInfo is owned by the home page, which hands it the
// page window (for DownloadDoneMessage), the ticker and a small host interface for the banner controls.
//
// Every reply is untrusted: each part is checked for its exact shape, every address in it must be an http or
// https address (IsWebAddress), and anything else is dropped without a trace on screen.
#pragma once

#include "platform/system/PlatformTypes.h"
#include "services/Downloader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CImageBuffer;
class CNewsTicker;
class CWnd;

// The program's version text.
std::string GetVersionText();

// The environment value that replaces the web service's address (tests point it at a local server).
inline constexpr char WebServiceVariable[] = "ORVENLY_WEB_SERVICE";
// `url` with the program's web address at its start replaced by the web service's address: the value of
// ORVENLY_WEB_SERVICE when that is an http or https address, else the address is left as it is.
std::string ToWebServiceUrl(const std::string& url);

// ---- The request --------------------------------------------------------------------------------------

struct InfoQuery {
    std::string query;         // name=value pairs joined by '&', every value percent-encoded
    std::string cleanVersion;  // the version text as it is stored and sent
};
// `version` is the trimmed version text, `lastVersion` the stored one. The query starts with the first-run
// marker when nothing is stored, with the update marker when the stored version differs from the clean
// version, and carries the language and the language id (primary = id & 0x3FF, sub = id >> 10).
InfoQuery BuildInfoQuery(const std::string& version, const std::string& lastVersion,
                         const std::string& language, LANGID languageId);

// ---- The reply ----------------------------------------------------------------------------------------

struct InfoReply {
    std::vector<std::string> lines;  // the reply cut into non-empty lines
    std::string noticeLine;          // line 1
    std::string bannerSection;       // the banner section's lines joined with "\n"
    std::string newsSection;         // the news section's lines joined with "\n"
};
InfoReply ParseInfoReply(const std::string& text);

struct BannerAddresses {
    std::string pictureUrl;
    std::string linkUrl;
};
// Exactly two lines, both web addresses.
std::optional<BannerAddresses> ParseBannerSection(const std::string& text);

struct NewsItem {
    std::string title;
    std::string link;
    std::string date;
    std::string style;
};
// Empty when the section does not start with the news tag; otherwise its well-formed items (possibly none).
// An item whose link is not a web address is skipped.
std::optional<std::vector<NewsItem>> ParseNewsSection(const std::string& text);

// The address of a well-formed notice line (three fields, the notice tag first, a web address second).
std::optional<std::string> ParseNoticeLine(const std::string& line);

// ---- Texts of the reply format (the service writes them; tests build replies from them) ---------------

namespace infotext {
inline constexpr char SectionPrefix[] = "[";
inline constexpr char BannerHeader[] = "[banner]";
inline constexpr char NewsHeader[] = "[news]";
inline constexpr char NoticeTag[] = "update";
inline constexpr char NewsTag[] = "news";
inline constexpr char FirstRunMarker[] = "first=1&";
inline constexpr char NewVersionMarker[] = "new=1&";
}  // namespace infotext

// The banner picture's cache file in the data folder.
std::string GetBannerCachePath();
// The cached banner for the home page's first layout: the picture, and the stored link when it is a web
// address (else empty). False when there is no cached picture that decodes.
bool LoadCachedBanner(CImageBuffer* picture, std::string* link);

// ---- The component ------------------------------------------------------------------------------------

// What the component needs of the home page.
class IStartupInfoHost {
public:
    virtual ~IStartupInfoHost() = default;
    // The page window; DownloadDoneMessage goes there, and the page hands it to OnDownloadDone.
    virtual CWnd* GetMessageWindow() = 0;
    // A new banner picture and its link (a web address).
    virtual void ShowBanner(const CImageBuffer& picture, const std::string& link) = 0;
    // The banner picture shown or hidden, the banner-request button (1617) enabled or not.
    virtual void SetBannerControls(bool bannerVisible, bool requestEnabled) = 0;
    // The banner toggle's (1619) picture for the show-banner flag.
    virtual void SetBannerToggleImage(bool bannerShown) = 0;
    // The user accepted the update notice and its page is open in the browser: the program ends.
    virtual void QuitForUpdate() = 0;
};

class CStartupInfo {
public:
    // Download kinds, handed back as DownloadDoneMessage's wParam.
    enum Kind { InfoKind = 0, BannerKind = 1, BannerPictureKind = 3 };

    // `ticker` may be null (no news shown).
    CStartupInfo(IStartupInfoHost& host, CNewsTicker* ticker);
    ~CStartupInfo();
    CStartupInfo(const CStartupInfo&) = delete;
    CStartupInfo& operator=(const CStartupInfo&) = delete;

    // The version text sent; GetVersionText() unless a test sets another.
    void SetVersionText(const std::string& text) { versionText = text; }

    // Sends the information request (once, from the page's OnInitDialog).
    void StartInfoRequest();
    // Asks the service for a new banner, unless a request is under way.
    void RequestBanner();
    // Clicks on the banner-request (1617) and banner-toggle (1619) buttons.
    void OnBannerRequestClicked();
    void OnBannerToggleClicked();
    // Banner visible exactly when the show-banner flag is set; 1617 enabled exactly while no request runs.
    void UpdateBannerControls();
    void UpdateBannerToggleImage();
    // The page's handler of DownloadDoneMessage.
    LRESULT OnDownloadDone(WPARAM kind, LPARAM);
    // Stops both downloads (the page's OnDestroy).
    void Stop();

    bool IsRequestMade() const { return requestMade; }
    const std::string& GetBannerImageUrl() const { return bannerImageUrl; }
    const std::string& GetBannerLinkUrl() const { return bannerLinkUrl; }
    CDownloader& GetInfoDownloader() { return infoDownloader; }
    CDownloader& GetBannerDownloader() { return bannerDownloader; }

private:
    void HandleBannerSection(const std::string& text);
    void StoreBannerImage();
    void ShowNewsSection(const std::string& text);
    void ShowUpdateNotice(const std::string& line);

    IStartupInfoHost& host;
    CNewsTicker* ticker;
    std::string versionText;
    CDownloader infoDownloader;
    CDownloader bannerDownloader;
    std::string bannerImageUrl;
    std::string bannerLinkUrl;
    bool requestMade = false;
};

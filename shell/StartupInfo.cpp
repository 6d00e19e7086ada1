// CStartupInfo: the request, the reply's parts, the banner's states and cache, the news and the notice.
#include "shell/StartupInfo.h"

#include "common/AppSettings.h"
#include "common/DataFiles.h"
#include "common/Browser.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "imaging/ImageBuffer.h"
#include "platform/system/FileSystem.h"
#include "platform/system/LanguageId.h"
#include "platform/system/Unicode.h"
#include "services/NewsTicker.h"
#include "services/Trace.h"
#include "shell/NoticeDlg.h"

#include <cstdlib>

namespace {

constexpr char kProgramVersion[] = "1.0.0";

constexpr char kLineSeparators[] = "\r\n";
constexpr char kLineJoiner[] = "\n";
constexpr char kWhitespace[] = " \t";
// Characters the stored and sent version never holds.
constexpr char kVersionDropChars[] = " ()[]";
constexpr char kAddressPrefix[] = "http";
constexpr const char* kBannerCacheName = BannerCacheFileName;
// A banner picture is a small picture; larger replies are refused by the downloader.
constexpr std::size_t kBannerPictureLimit = 2u << 20;
// 256 << 10 is 262144 bytes, the cap for the information reply alone; the banner downloader has
// its own.
constexpr std::size_t kInfoReplyLimit = 256u << 10;

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    SplitTokens(text, lines, kLineSeparators);
    return lines;
}

// The parsers demand an exact number of fields, so a ';' inside a title adds a field and gets that
// news line dropped.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    SplitFields(line, fields, ';');
    return fields;
}

// The joiner goes before each line but the first, so nothing trails. No lines give an empty text,
// which both section parsers reject.
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += kLineJoiner;
        text += lines[i];
    }
    return text;
}

CAppSettings& Settings() {
    return *CAppSettings::GetInstance(true);
}

}  // namespace

std::string GetVersionText() {
    return kProgramVersion;
}

std::string ToWebServiceUrl(const std::string& url) {
    const char* service = std::getenv(WebServiceVariable);
    if (!service || !IsWebAddress(service))
        return url;
    // Trailing slashes go from both the base and the replacement, so the slash that starts the
    // path comes from `url` itself and appears once in the result.
    std::string base = CTranslationTable::GetHomePageUrl();
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    if (!StartsWith(url, base))
        return url;
    std::string replacement = service;
    while (!replacement.empty() && replacement.back() == '/')
        replacement.pop_back();
    return replacement + url.substr(base.size());
}

InfoQuery BuildInfoQuery(const std::string& version, const std::string& lastVersion,
                         const std::string& language, LANGID languageId) {
    InfoQuery result;
    // With the drop characters removed, "1.2 (beta)" becomes "1.2beta".
    result.cleanVersion = RemoveChars(version, kVersionDropChars);
    // A LANGID packs the primary language in its low 10 bits and the sublanguage above them:
    // 0x0409 gives 9 and 1, sent as "9.1".
    const int primary = languageId & 0x3FF;
    const int sub = languageId >> 10;
    const std::string parameters = "lang=" + platform::PercentEncode(language) +
                                   "&langid=" + platform::PercentEncode(FormatString("%d.%d", primary, sub));
    // The comparison uses the clean version because that is what StartInfoRequest stores. Compared
    // with the raw text, a version such as "1.2 (beta)" would look new at every start.
    if (lastVersion.empty())
        result.query = infotext::FirstRunMarker + parameters;
    else if (lastVersion != result.cleanVersion)
        result.query = infotext::NewVersionMarker + parameters;
    else
        result.query = parameters;
    return result;
}

InfoReply ParseInfoReply(const std::string& text) {
    InfoReply reply;
    reply.lines = SplitLines(text);
    if (reply.lines.empty())
        return reply;
    reply.noticeLine = reply.lines[0];
    // Content is kept only while a known section is open. Lines before the first header or below
    // an unknown one are dropped.
    enum { None, Banner, News } open = None;
    std::vector<std::string> banner, news;
    for (std::size_t i = 1; i < reply.lines.size(); ++i) {
        const std::string& line = reply.lines[i];
        // The test runs on the untrimmed line: an indented header counts as content, while a
        // content line that begins with "[" closes the open section.
        if (StartsWith(line, infotext::SectionPrefix)) {
            if (line == infotext::BannerHeader)
                open = Banner;
            else if (line == infotext::NewsHeader)
                open = News;
            else
                open = None;
            continue;
        }
        const std::string content = Trim(line, kWhitespace);
        if (content.empty())
            continue;
        if (open == Banner)
            banner.push_back(content);
        else if (open == News)
            news.push_back(content);
    }
    // A header that comes twice adds to the same list, so both parts end up in one section. For
    // the banner this breaks the two-line rule of ParseBannerSection.
    reply.bannerSection = Join(banner);
    reply.newsSection = Join(news);
    return reply;
}

std::optional<BannerAddresses> ParseBannerSection(const std::string& text) {
    const std::vector<std::string> lines = SplitLines(text);
    if (lines.size() != 2)
        return std::nullopt;
    for (const std::string& line : lines) {
        if (!StartsWith(line, kAddressPrefix) || !IsWebAddress(line))
            return std::nullopt;
    }
    // The order is fixed: the picture's address comes first, the address to open on a click
    // second.
    return BannerAddresses{lines[0], lines[1]};
}

std::optional<std::vector<NewsItem>> ParseNewsSection(const std::string& text) {
    // No value and an empty list mean different things to ShowNewsSection: the first keeps the
    // news on show, the second clears it.
    if (!StartsWith(text, infotext::NewsTag))
        return std::nullopt;
    std::vector<NewsItem> items;
    for (const std::string& line : SplitLines(text)) {
        const std::vector<std::string> f = Fields(line);
        // The fields are tag, title, link, date and style. A bad line is skipped alone and the
        // items around it stay.
        if (f.size() != 5 || f[0] != infotext::NewsTag || !IsWebAddress(f[2]))
            continue;
        items.push_back({f[1], f[2], f[3], f[4]});
    }
    return items;
}

std::optional<std::string> ParseNoticeLine(const std::string& line) {
    const std::vector<std::string> f = Fields(line);
    // The third field has to be there for the line to count, but its content is not used.
    if (f.size() != 3 || f[0] != infotext::NoticeTag || !IsWebAddress(f[1]))
        return std::nullopt;
    return f[1];
}

std::string GetBannerCachePath() {
    return JoinPath(GetAppDataFolder(), kBannerCacheName);
}

bool LoadCachedBanner(CImageBuffer* picture, std::string* link) {
    // On failure `link` is left as the caller set it.
    if (!picture || !picture->LoadFromFile(GetBannerCachePath()))
        return false;
    if (link) {
        // A stored value that is no web address only empties the link; the picture is still shown
        // and the result is true.
        const std::string stored = Settings().GetBannerId();
        *link = IsWebAddress(stored) ? stored : std::string();
    }
    return true;
}

CStartupInfo::CStartupInfo(IStartupInfoHost& host, CNewsTicker* ticker)
    : host(host), ticker(ticker), versionText(GetVersionText()) {
    // The limits are set here, before a transfer can start. The banner downloader fetches both the
    // banner section and the picture, so its 2 MiB limit holds for both.
    DownloadLimits infoLimits;
    infoLimits.maxBytes = kInfoReplyLimit;
    infoDownloader.SetLimits(infoLimits);
    DownloadLimits bannerLimits;
    bannerLimits.maxBytes = kBannerPictureLimit;
    bannerDownloader.SetLimits(bannerLimits);
    // The opener captures nothing, so the ticker can call it even after this object is gone.
    if (ticker)
        ticker->SetLinkOpener([](const std::string& link) { return OpenLink(link); });
}

CStartupInfo::~CStartupInfo() {
    Stop();
}

void CStartupInfo::StartInfoRequest() {
    const std::string version = Trim(versionText, kWhitespace);
    if (version.empty()) {
        TraceText("home: no version text, no information request");
        return;
    }
    CAppSettings& settings = Settings();
    const InfoQuery query =
        BuildInfoQuery(version, settings.LastVersionText, CTranslationTable::GetEffectiveLanguage(),
                       GetUserDefaultUILanguage());
    // Stored before the request is sent and whatever its outcome, so the first-run or new-version
    // marker goes out with one request only. The query has to be built first, as it needs the old
    // value.
    settings.LastVersionText = query.cleanVersion;
    const std::string url = ToWebServiceUrl(settings.BuildInfoRequestUrl(query.query));
    // The outcome arrives later as DownloadDoneMessage with InfoKind, which the page passes to
    // OnDownloadDone.
    if (infoDownloader.Start(url, host.GetMessageWindow(), DownloadDoneMessage, InfoKind, 0)) {
        requestMade = true;
    } else {
        // No completion can follow, so the banner button must not stay disabled.
        TraceText("home: the information request could not be started");
        requestMade = false;
    }
}

void CStartupInfo::RequestBanner() {
    // requestMade covers the whole chain from request to picture. Without this test a click could
    // restart the banner downloader while it is still in use.
    if (requestMade)
        return;
    const std::string url = ToWebServiceUrl(Settings().GetBannerRequestUrl(Settings().HomeBannerCounter));
    requestMade = bannerDownloader.Start(url, host.GetMessageWindow(), DownloadDoneMessage, BannerKind, 0);
    if (!requestMade)
        TraceText("home: the banner request could not be started");
}

void CStartupInfo::OnBannerRequestClicked() {
    // Asking for a banner also makes the banner visible. The controls are updated last, so that
    // they show the requestMade value RequestBanner has just set.
    Settings().HomeBannerFlag = true;
    RequestBanner();
    UpdateBannerControls();
}

void CStartupInfo::OnBannerToggleClicked() {
    Settings().HomeBannerFlag = !Settings().HomeBannerFlag;
    UpdateBannerToggleImage();
    UpdateBannerControls();
}

void CStartupInfo::UpdateBannerControls() {
    // The host learns of a change to requestMade only through this call, so code that changes the
    // flag has to see that it follows.
    host.SetBannerControls(Settings().HomeBannerFlag, !requestMade);
}

void CStartupInfo::UpdateBannerToggleImage() {
    host.SetBannerToggleImage(Settings().HomeBannerFlag);
}

LRESULT CStartupInfo::OnDownloadDone(WPARAM kind, LPARAM) {
    switch (kind) {
        case InfoKind:
            // A message left from a stopped or restarted transfer has no result to read.
            if (!infoDownloader.IsFinished())
                break;
            if (!infoDownloader.Succeeded()) {
                requestMade = false;
            } else {
                const InfoReply reply = ParseInfoReply(infoDownloader.GetResult());
                // The reply is already parsed into its own strings, so the downloader can be reset
                // before the parts are used.
                infoDownloader.Reset();
                // A transfer can succeed and still bring no lines. No banner step follows then, so
                // the flag is cleared here.
                if (reply.lines.empty()) {
                    requestMade = false;
                } else {
                    // Either starts the picture download, which leaves requestMade set until
                    // BannerPictureKind arrives, or clears the flag.
                    HandleBannerSection(reply.bannerSection);
                    ShowNewsSection(reply.newsSection);
                    // The notice below is a modal dialog. Without this call the banner controls
                    // would keep their old state for as long as it is open.
                    UpdateBannerControls();
                    ShowUpdateNotice(reply.noticeLine);
                }
            }
            break;
        case BannerKind:
            if (!bannerDownloader.IsFinished())
                break;
            // A failed request is passed on as an empty text, which fails the parse and so takes
            // the same path as a malformed section.
            HandleBannerSection(bannerDownloader.Succeeded() ? bannerDownloader.GetResult() : std::string());
            break;
        case BannerPictureKind:
            if (!bannerDownloader.IsFinished())
                break;
            StoreBannerImage();
            break;
        default:
            break;
    }
    UpdateBannerControls();
    return 0;
}

void CStartupInfo::HandleBannerSection(const std::string& text) {
    const std::optional<BannerAddresses> addresses = ParseBannerSection(text);
    if (addresses) {
        // Both addresses change together and only for a well-formed section; a bad one keeps the
        // previous pair.
        bannerImageUrl = addresses->pictureUrl;
        bannerLinkUrl = addresses->linkUrl;
    }
    // For BannerKind the same downloader has just delivered this section, and it is needed again
    // at once for the picture.
    bannerDownloader.Reset();
    if (!addresses) {
        requestMade = false;
        return;
    }
    if (!bannerDownloader.Start(bannerImageUrl, host.GetMessageWindow(), DownloadDoneMessage,
                                BannerPictureKind, 0)) {
        TraceText("home: the banner picture download could not be started");
        requestMade = false;
    }
}

void CStartupInfo::StoreBannerImage() {
    // The cache, the link and the counter change only for bytes that decode: an error page or a cut body
    // keeps the previous banner.
    if (bannerDownloader.Succeeded() && bannerDownloader.GetSize() > 0) {
        const std::string& bytes = bannerDownloader.GetData();
        CImageBuffer picture;
        // The decode is the test for a usable picture; what goes into the cache are the received
        // bytes, not a re-encoded copy.
        if (picture.LoadFromMemory(bytes.data(), bytes.size())) {
            platform::MakeFolders(GetAppDataFolder());
            // A failed write is only traced: the banner still appears now, but the cache is not
            // renewed for the next start.
            if (!platform::WriteFileAtomically(GetBannerCachePath(), bytes))
                TraceText("home: cannot write the banner cache: " + platform::LastFileError());
            host.ShowBanner(picture, bannerLinkUrl);
            CAppSettings& settings = Settings();
            settings.HomeBannerId = bannerLinkUrl;
            // RequestBanner sends this counter with its next request, so it moves on only after a
            // banner has really been shown.
            settings.HomeBannerCounter += 1;
        } else {
            TraceText("home: the banner picture does not decode");
        }
    }
    bannerDownloader.Reset();
    requestMade = false;
}

void CStartupInfo::ShowNewsSection(const std::string& text) {
    const std::optional<std::vector<NewsItem>> items = ParseNewsSection(text);
    if (!items || !ticker)
        return;
    // Read before Stop, so that a ticker which was standing still is refilled without being set in
    // motion.
    const bool wasRunning = ticker->IsRunning();
    ticker->Stop();
    ticker->Clear();
    for (const NewsItem& item : *items)
        ticker->AddItem(item.title, item.link, item.date, item.style);
    if (wasRunning)
        ticker->Start(true);
}

void CStartupInfo::ShowUpdateNotice(const std::string& line) {
    // The cheap checks come first: no dialog is built unless the line is well-formed and the
    // notice is due.
    const std::optional<std::string> url = ParseNoticeLine(line);
    if (!url)
        return;
    if (!IsNoticeDue(GetNoticeTime(), GetNoticeSuppressedUntil()))
        return;
    CNoticeDlg notice(nullptr);
    if (notice.DoModal() != IDOK)
        return;
    // Quitting makes sense only when the page to update from did open.
    if (OpenUrl(*url, SW_SHOW))
        host.QuitForUpdate();
    else
        TraceText("home: the update page could not be opened");
}

void CStartupInfo::Stop() {
    // requestMade keeps its value, and a completion message already on its way is dropped by the
    // IsFinished tests in OnDownloadDone.
    infoDownloader.Stop();
    bannerDownloader.Stop();
}

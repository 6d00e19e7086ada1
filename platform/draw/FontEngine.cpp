// Internal: face-name fallback, GDI fonts realised as Qt fonts, text metrics and font enumeration.
#include "platform/draw/FontEngine.h"

#include "platform/draw/DC.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRawFont>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace platform::draw::detail {

namespace {

// Guards the two caches below, the family cache in ResolveFamily and the character ranges in
// MetricsOf. It is not recursive, so both functions release it before they ask Qt for anything.
std::mutex fontMutex;

// The list is in order of preference, so the first installed name wins. The system font of the
// given role is the last resort, which means a result even on a machine with none of the listed
// families.
QString FirstInstalled(std::initializer_list<const char*> names, QFontDatabase::SystemFont fallback) {
    for (const char* n : names) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(n)))
            return QString::fromLatin1(n);
    }
    return QFontDatabase::systemFont(fallback).family();
}

enum class Kind { Sans, Serif, Mono };

// The platform's well-known faces and the kind that stands in for them.
Kind KnownKind(const QString& lower, bool* known) {
    // Keys are lower case because the lookup is exact; callers pass the name already lowered.
    static const std::map<QString, Kind> table = {
        {"ms shell dlg", Kind::Sans},   {"ms shell dlg 2", Kind::Sans}, {"ms sans serif", Kind::Sans},
        {"tahoma", Kind::Sans},         {"arial", Kind::Sans},          {"segoe ui", Kind::Sans},
        {"verdana", Kind::Sans},        {"system", Kind::Sans},         {"helvetica", Kind::Sans},
        {"calibri", Kind::Sans},        {"trebuchet ms", Kind::Sans},   {"times new roman", Kind::Serif},
        {"times", Kind::Serif},         {"georgia", Kind::Serif},       {"cambria", Kind::Serif},
        {"courier new", Kind::Mono},    {"courier", Kind::Mono},        {"consolas", Kind::Mono},
        {"lucida console", Kind::Mono}, {"fixedsys", Kind::Mono},       {"terminal", Kind::Mono},
    };
    auto it = table.find(lower);
    *known = it != table.end();
    // An unknown face also yields Sans, so the caller has to look at the known flag before it
    // relies on the kind.
    return *known ? it->second : Kind::Sans;
}

QString FamilyOf(Kind kind) {
    switch (kind) {
        case Kind::Serif:
            return DefaultSerifFamily();
        case Kind::Mono:
            return DefaultMonoFamily();
        case Kind::Sans:
            break;
    }
    return DefaultSansFamily();
}

// Vertical dots per inch of the primary screen, or 96 while there is no Gui application or no
// screen. The default fonts below turn their point sizes into pixels with it.
double ScreenDpiY() {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* s = app->primaryScreen())
            return s->logicalDotsPerInchY();
    }
    return 96.0;
}

}  // namespace

// Without a Gui application the font database cannot be asked; the first choice stands in, uncached.
bool HaveFontDatabase() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QString DefaultSansFamily() {
    // This test must stay ahead of the static below. The static is initialised once per process,
    // so a lookup made before the application exists would fix a wrong family for good.
    if (!HaveFontDatabase())
        return QStringLiteral("DejaVu Sans");
    static const QString family =
        FirstInstalled({"DejaVu Sans", "Liberation Sans", "Noto Sans"}, QFontDatabase::GeneralFont);
    return family;
}
QString DefaultSerifFamily() {
    if (!HaveFontDatabase())
        return QStringLiteral("DejaVu Serif");
    // Qt has no system font role for serif faces, so the last resort here is the general interface
    // font.
    static const QString family =
        FirstInstalled({"DejaVu Serif", "Liberation Serif", "Noto Serif"}, QFontDatabase::GeneralFont);
    return family;
}
QString DefaultMonoFamily() {
    if (!HaveFontDatabase())
        return QStringLiteral("DejaVu Sans Mono");
    static const QString family =
        FirstInstalled({"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono"}, QFontDatabase::FixedFont);
    return family;
}

// Known faces are mapped by kind without a check for the face itself: "Arial" gives the default
// sans family even where Arial is installed. Other names are used as they are when installed, and
// otherwise the pitch and family bits pick the kind.
QString ResolveFamily(const std::string& face, BYTE pitchAndFamily) {
    const QString name = QString::fromUtf8(face.c_str()).trimmed();
    // The bits are part of the key because the same missing face can resolve differently: with
    // FF_ROMAN it becomes serif, with FIXED_PITCH monospace.
    const QString key = name.toLower() + QChar(u'|') + QString::number(pitchAndFamily);
    static std::map<QString, QString> cache;
    {
        std::lock_guard<std::mutex> lock(fontMutex);
        auto it = cache.find(key);
        if (it != cache.end())
            return it->second;
    }
    bool known = false;
    const Kind kind = KnownKind(name.toLower(), &known);
    // Returning before the cache is written lets the same name be looked up properly once the
    // application exists.
    if (!HaveFontDatabase())
        return known ? FamilyOf(kind) : DefaultSansFamily();
    QString family;
    if (known) {
        family = FamilyOf(kind);
    } else if (!name.isEmpty() && QFontDatabase::hasFamily(name)) {
        family = name;
    } else {
        // The low two bits hold the pitch and the high four the family. Fixed pitch is tested
        // first, so FIXED_PITCH with FF_ROMAN gives the monospace family.
        const int ff = pitchAndFamily & 0xF0;
        if ((pitchAndFamily & 0x03) == FIXED_PITCH || ff == FF_MODERN) {
            family = DefaultMonoFamily();
        } else if (ff == FF_ROMAN) {
            family = DefaultSerifFamily();
        } else {
            family = DefaultSansFamily();
        }
    }
    // The lock was free during the lookup, so two threads may have resolved the same key; the
    // later store just replaces the earlier one.
    std::lock_guard<std::mutex> lock(fontMutex);
    cache[key] = family;
    return family;
}

// Family and style come first, then the em height, and the width last, because the stretch is
// measured on the font at its final size.
QFont RealizeFont(const LOGFONT& lf, double scaleX, double scaleY, double deviceDpiY) {
    QFont f(ResolveFamily(lf.lfFaceName, lf.lfPitchAndFamily));
    // Weight 0 means "don't care" in GDI and becomes 400. The clamp keeps other values within the
    // 1 to 1000 that QFont accepts.
    f.setWeight(static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight == 0 ? 400 : lf.lfWeight, 1, 1000)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    f.setKerning(false);
    if (lf.lfQuality == NONANTIALIASED_QUALITY) {
        f.setStyleStrategy(QFont::NoAntialias);
    } else if (lf.lfQuality == ANTIALIASED_QUALITY) {
        f.setStyleStrategy(QFont::PreferAntialias);
    }

    double em;
    if (lf.lfHeight < 0) {
        // A negative height is the em height itself: -12 at a scale of 2 gives 24 pixels. The sign
        // of the scale is dropped, since mapping modes with a flipped axis have a negative one.
        em = -lf.lfHeight * std::abs(scaleY);
    } else if (lf.lfHeight > 0) {
        // A cell height: the em is the part of it that ascent plus descent leave.
        QFont probe(f);
        // Measuring at 100 pixels gives the ratio of cell to em with little rounding error. If
        // ascent plus descent come to 120, a cell height of 24 gives an em of 24 * 100 / 120 = 20.
        probe.setPixelSize(100);
        const QFontMetricsF m(probe);
        const double cell = m.ascent() + m.descent();
        em = lf.lfHeight * std::abs(scaleY) * (cell > 0 ? 100.0 / cell : 1.0);
    } else {
        em = 12.0 * (deviceDpiY > 0 ? deviceDpiY : 96.0) / 96.0;
    }
    // QFont rejects pixel sizes of zero or less, so tiny heights end at 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(em))));

    // Width 0 keeps the natural proportions. Otherwise the stretch is a percentage of the natural
    // average width: 6 wanted pixels against 8 natural ones give 75.
    if (lf.lfWidth != 0) {
        const QFontMetricsF m(f);
        const double natural = m.averageCharWidth();
        const double wanted = std::abs(lf.lfWidth) * std::abs(scaleX);
        if (natural > 0)
            f.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * wanted / natural)), 1, 4000));
    }
    return f;
}

TEXTMETRIC MetricsOf(const QFont& font, const LOGFONT& lf, double scaleX, double scaleY,
                     bool characterRange) {
    const QFontMetrics m(font);
    // A scale of zero is treated as 1 so that the divisions below stay defined.
    const double sy = std::abs(scaleY) > 0 ? std::abs(scaleY) : 1.0;
    const double sx = std::abs(scaleX) > 0 ? std::abs(scaleX) : 1.0;
    auto ly = [&](double v) { return static_cast<LONG>(std::lround(v / sy)); };
    auto lx = [&](double v) { return static_cast<LONG>(std::lround(v / sx)); };
    TEXTMETRIC tm;
    tm.tmAscent = ly(m.ascent());
    tm.tmDescent = ly(m.descent());
    // Summed from the rounded parts instead of rounded by itself, so height equals ascent plus
    // descent exactly in logical units too.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // The part of the cell height beyond the em. It is held at zero for faces whose ascent and
    // descent together are smaller than the em.
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - ly(font.pixelSize()));
    tm.tmExternalLeading = std::max<LONG>(0, ly(m.leading()));
    tm.tmAveCharWidth = lx(m.averageCharWidth());
    tm.tmMaxCharWidth = lx(m.maxWidth());
    tm.tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    tm.tmItalic = lf.lfItalic;
    tm.tmUnderlined = lf.lfUnderline;
    tm.tmStruckOut = lf.lfStrikeOut;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;

    // The character range depends on the face only; scanning it once per face keeps metrics cheap.
    WCHAR first = 0, last = 0;
    bool any = false;
    if (characterRange) {
        const QFontInfo face(font);
        // The key leaves out the size, so the same face at another height reuses the range already
        // found.
        const QString key = face.family() + QChar(u'|') + QString::number(face.weight()) + QChar(u'|') +
                            QString::number(face.italic());
        static std::map<QString, std::pair<WCHAR, WCHAR>> ranges;
        {
            std::lock_guard<std::mutex> lock(fontMutex);
            auto it = ranges.find(key);
            if (it != ranges.end()) {
                first = it->second.first, last = it->second.second;
                // A stored last character of 0 stands for "nothing found", so such an entry does
                // not count as a hit.
                any = last != 0;
            }
        }
        if (!any) {
            const QRawFont raw = QRawFont::fromFont(font);
            // Walks the 16-bit code points and skips the surrogates, which are not characters by
            // themselves. The counter is wider than 16 bits, so it can pass 0xFFFF and end the
            // loop.
            for (unsigned c = 0; raw.isValid() && c <= 0xFFFF; ++c) {
                if (c >= 0xD800 && c <= 0xDFFF)
                    continue;
                if (raw.supportsCharacter(QChar(static_cast<char16_t>(c)))) {
                    if (!any)
                        first = static_cast<WCHAR>(c);
                    last = static_cast<WCHAR>(c);
                    any = true;
                }
            }
            std::lock_guard<std::mutex> lock(fontMutex);
            ranges[key] = {first, any ? last : WCHAR(0)};
        }
    }
    // 0x20 to 0xFF is reported when no range was asked for or the scan found no character.
    tm.tmFirstChar = any ? first : 0x20;
    tm.tmLastChar = any ? last : 0xFF;
    tm.tmDefaultChar = u'?';
    tm.tmBreakChar = u' ';

    const QFontInfo info(font);
    BYTE pitch = TMPF_VECTOR | TMPF_TRUETYPE;
    // The name of this bit is the reverse of its meaning in GDI: TMPF_FIXED_PITCH set means the
    // font has variable pitch.
    if (!info.fixedPitch())
        pitch |= TMPF_FIXED_PITCH;
    pitch |= lf.lfPitchAndFamily & 0xF0;
    tm.tmPitchAndFamily = pitch;
    // A symbol family overrides the requested character set, and DEFAULT_CHARSET, which is a
    // request and not a real set, is reported as ANSI.
    tm.tmCharSet = IsSymbolFamily(info.family())     ? SYMBOL_CHARSET
                   : lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET
                                                     : lf.lfCharSet;
    return tm;
}

void SetFaceName(LOGFONT& font, const std::string& face) {
    // One byte is kept for the terminator. With 32-byte names the limit is 31: if the byte at
    // index 31 continues a character that starts at index 30, n drops to 30 and the whole
    // character goes.
    size_t n = std::min(face.size(), static_cast<size_t>(LF_FACESIZE - 1));
    // Back up to the start of a UTF-8 sequence.
    while (n > 0 && n < face.size() && (static_cast<unsigned char>(face[n]) & 0xC0) == 0x80)
        --n;
    // Clearing the whole array first supplies the terminator and removes the rest of a longer
    // earlier name.
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), '\0');
    std::copy(face.begin(), face.begin() + static_cast<std::ptrdiff_t>(n), font.lfFaceName);
}

bool IsSymbolFamily(const QString& family) {
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol);
}

LOGFONT SystemLogFont() {
    LOGFONT lf;
    // Positive, so RealizeFont takes it as a cell height of 16 and the em comes out smaller for
    // faces whose cell exceeds the em.
    lf.lfHeight = 16;
    lf.lfWeight = FW_BOLD;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    SetFaceName(lf, "System");
    return lf;
}

LOGFONT GuiLogFont() {
    LOGFONT lf;
    // 8 points as a negative em height: at 96 dpi, 8 * 96 / 72 = 10.67, which rounds to -11.
    lf.lfHeight = -static_cast<LONG>(std::lround(8.0 * ScreenDpiY() / 72.0));
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    SetFaceName(lf, "MS Shell Dlg");
    return lf;
}

LOGFONT FixedLogFont() {
    LOGFONT lf;
    lf.lfHeight = -static_cast<LONG>(std::lround(9.0 * ScreenDpiY() / 72.0));
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    SetFaceName(lf, "Courier New");
    return lf;
}

}  // namespace platform::draw::detail

using namespace platform::draw::detail;

// Calls proc once per family, for the named family or, with a null or empty name, for all of them.
// The result is the last value proc returned, or 1 if nothing matched and proc was never called.
int EnumFontFamilies(HDC dc, const char* family, FONTENUMPROC proc, LPARAM data) {
    if (!proc)
        return 0;
    QStringList families;
    if (family && *family) {
        const QString wanted = QString::fromUtf8(family);
        if (QFontDatabase::hasFamily(wanted))
            families << wanted;
    } else {
        families = QFontDatabase::families();
    }
    int result = 1;
    for (const QString& name : families) {
        LOGFONT lf;
        SetFaceName(lf, name.toStdString());
        lf.lfHeight = 16;
        lf.lfWeight = FW_NORMAL;
        const bool fixed = QFontDatabase::isFixedPitch(name);
        lf.lfPitchAndFamily =
            static_cast<BYTE>((fixed ? FIXED_PITCH : VARIABLE_PITCH) | (fixed ? FF_MODERN : FF_SWISS));
        lf.lfCharSet = IsSymbolFamily(name) ? SYMBOL_CHARSET : ANSI_CHARSET;
        lf.lfOutPrecision = OUT_TT_PRECIS;
        QFont f(name);
        f.setPixelSize(16);
        // The character range is skipped, as scanning up to 65536 code points for each family
        // would make enumeration slow; first and last character are therefore the default 0x20 and
        // 0xFF.
        TEXTMETRIC tm = MetricsOf(f, lf, 1.0, 1.0, false);
        tm.tmCharSet = lf.lfCharSet;
        const DWORD type = QFontDatabase::isScalable(name) ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
        // Both structures are locals of this loop pass, so proc must copy what it wants to keep.
        result = proc(&lf, &tm, type, data);
        if (result == 0)
            break;
    }
    return result;
}

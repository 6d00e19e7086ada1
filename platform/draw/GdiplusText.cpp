// GDI+ font families, fonts, string formats and string layout.
#include "platform/draw/GdiplusText.h"

#include "platform/draw/DC.h"
#include "platform/draw/DCEngine.h"
#include "platform/draw/FontEngine.h"
#include "platform/draw/GdiplusGraphics.h"
#include "platform/draw/GdiplusTextEngine.h"

#include <QFontMetricsF>
#include <QRawFont>

#include <cmath>
#include <cstring>

namespace Gdiplus {

namespace {

// Describes fonts by family, size, style and unit, and lays out strings with them. Names and
// LOGFONTs are resolved to a family when a Font is built; Qt fonts are made later, at the pixel
// size a measurement or drawing needs. StringFormat carries the flags, alignment and tab stops
// that LayoutString reads. Layout measures at a whole pixel size and scales back to world units,
// giving lines, baselines, bounds and a clip. Constructors cannot return a status, so they leave
// failures in lastStatus_.
QFont MakeQtFont(const QString& family, INT style, int pixelSize, bool hinting) {
    QFont f(family);
    f.setPixelSize(std::max(1, pixelSize));
    f.setBold((style & FontStyleBold) != 0);
    f.setItalic((style & FontStyleItalic) != 0);
    f.setUnderline((style & FontStyleUnderline) != 0);
    f.setStrikeOut((style & FontStyleStrikeout) != 0);
    f.setKerning(true);
    f.setHintingPreference(hinting ? QFont::PreferDefaultHinting : QFont::PreferNoHinting);
    return f;
}

// Design metrics of a family: the font at one pixel per design unit.
QRawFont DesignFont(const QString& family, INT style) {
    // The size of 100 only serves to find the font. Setting the pixel size to the units per em
    // then makes each metric come out in design units. An invalid font is returned as it is, so
    // callers must check it.
    QRawFont raw = QRawFont::fromFont(MakeQtFont(family, style, 100, false));
    if (raw.isValid())
        raw.setPixelSize(raw.unitsPerEm());
    return raw;
}

// Measured at 1000 pixels without hinting to keep rounding small: a spacing of 1150 gives 1.15 per
// em, which callers multiply by the em size.
qreal LineSpacingPerEm(const QString& family, INT style) {
    const QFontMetricsF m(MakeQtFont(family, style, 1000, false));
    return m.lineSpacing() / 1000.0;
}

}  // namespace

// ---- FontFamily

FontFamily::FontFamily() = default;

// The collection argument is ignored. A null name leaves the family unset, with the error in
// lastStatus_.
FontFamily::FontFamily(const char* name, const FontCollection*) {
    if (!name) {
        lastStatus_ = InvalidParameter;
        return;
    }
    family_ = platform::draw::detail::ResolveFamily(name);
}

// Built on first use and shared by all callers, who must not delete it. Initialising a function
// static is thread-safe in C++, so two first calls cannot build two.
const FontFamily* FontFamily::GenericSansSerif() {
    static FontFamily* f = [] {
        auto* family = new FontFamily;
        family->family_ = platform::draw::detail::DefaultSansFamily();
        family->Uncount();
        return family;
    }();
    return f;
}

const FontFamily* FontFamily::GenericSerif() {
    static FontFamily* f = [] {
        auto* family = new FontFamily;
        family->family_ = platform::draw::detail::DefaultSerifFamily();
        family->Uncount();
        return family;
    }();
    return f;
}

const FontFamily* FontFamily::GenericMonospace() {
    static FontFamily* f = [] {
        auto* family = new FontFamily;
        family->family_ = platform::draw::detail::DefaultMonoFamily();
        family->Uncount();
        return family;
    }();
    return f;
}

// Copies the resolved name directly, so it is not looked up again; an earlier error is not copied.
FontFamily* FontFamily::Clone() const {
    auto* f = new FontFamily;
    f->family_ = family_;
    return f;
}

Status FontFamily::GetFamilyName(char* name, LANGID) const {
    if (!name)
        return lastStatus_ = InvalidParameter;
    LOGFONT lf;
    platform::draw::detail::SetFaceName(lf, family_.toStdString());
    // Copies LF_FACESIZE bytes whatever the length of the name, so the caller's buffer must be at
    // least that big.
    std::memcpy(name, lf.lfFaceName, LF_FACESIZE);
    return Ok;
}

UINT16 FontFamily::GetEmHeight(INT style) const {
    const QRawFont raw = DesignFont(family_, style);
    // The fallback is not zero, so callers can still divide by the em height to turn design units
    // into a size. The other metrics fall back to 0.
    return raw.isValid() ? static_cast<UINT16>(raw.unitsPerEm()) : 2048;
}

UINT16 FontFamily::GetCellAscent(INT style) const {
    const QRawFont raw = DesignFont(family_, style);
    return raw.isValid() ? static_cast<UINT16>(std::lround(raw.ascent())) : 0;
}

UINT16 FontFamily::GetCellDescent(INT style) const {
    const QRawFont raw = DesignFont(family_, style);
    return raw.isValid() ? static_cast<UINT16>(std::lround(raw.descent())) : 0;
}

UINT16 FontFamily::GetLineSpacing(INT style) const {
    const QRawFont raw = DesignFont(family_, style);
    // Rounded once, after adding: 10.4 + 3.4 + 0.4 gives 14, where rounding each part first would
    // give 13.
    return raw.isValid() ? static_cast<UINT16>(std::lround(raw.ascent() + raw.descent() + raw.leading())) : 0;
}

// ---- Font

Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit)
    : size_(emSize), style_(style), unit_(unit) {
    // Size, style and unit are already stored at this point, so it is the unset family_ that marks
    // a failed font. The negated size test also catches NaN.
    if (!family || !family->IsAvailable() || !(emSize > 0) || unit == UnitDisplay) {
        lastStatus_ = InvalidParameter;
        return;
    }
    family_ = family->Family();
}

Font::Font(const char* familyName, REAL emSize, INT style, Unit unit, const FontCollection*)
    : size_(emSize), style_(style), unit_(unit) {
    if (!familyName || !(emSize > 0) || unit == UnitDisplay) {
        lastStatus_ = InvalidParameter;
        return;
    }
    family_ = platform::draw::detail::ResolveFamily(familyName);
}

Font::Font(HDC dc, const LOGFONT* logFont) {
    if (!logFont) {
        lastStatus_ = InvalidParameter;
        return;
    }
    FromLogFont(dc, *logFont);
}

Font::Font(HDC dc, HFONT font) {
    LOGFONT lf;
    // The null test must come first, since GetLogFont is called through the handle. A handle that
    // cannot describe itself is treated like a null one.
    if (!font || !font->GetLogFont(&lf)) {
        lastStatus_ = InvalidParameter;
        return;
    }
    FromLogFont(dc, lf);
}

Font::Font(HDC dc) {
    // Here the device context is the only source of the font, so it must be usable; the other two
    // constructors also work without one.
    if (!dc || !dc->GetSafeHdc()) {
        lastStatus_ = InvalidParameter;
        return;
    }
    FromLogFont(dc, dc->Data()->state.fontData);
}

void Font::FromLogFont(HDC dc, const LOGFONT& lf) {
    // Without a usable device context the font is realised unscaled at 96 dpi.
    double sx = 1, sy = 1, dpi = 96;
    if (dc && dc->GetSafeHdc()) {
        sx = dc->Data()->ScaleX();
        sy = dc->Data()->ScaleY();
        dpi = dc->Data()->DpiY();
    }
    const QFont realised = platform::draw::detail::RealizeFont(lf, sx, sy, dpi);
    family_ = realised.family();
    size_ = static_cast<REAL>(realised.pixelSize());
    // The realised size is already in pixels, so the unit is fixed to match and EmPixels returns
    // it without applying a resolution again.
    unit_ = UnitPixel;
    // Style comes from the request and not from the realised font. Weights from FW_SEMIBOLD up
    // count as bold, so a semibold font comes back from GetLogFont as FW_BOLD.
    style_ = (lf.lfWeight >= FW_SEMIBOLD ? FontStyleBold : 0) | (lf.lfItalic ? FontStyleItalic : 0) |
             (lf.lfUnderline ? FontStyleUnderline : 0) | (lf.lfStrikeOut ? FontStyleStrikeout : 0);
}

Font* Font::Clone() const {
    // The null name is just a way to get an empty object. That constructor records an error, which
    // is why the status is overwritten after the fields are copied.
    auto* f = new Font(static_cast<const char*>(nullptr), 0);
    f->family_ = family_, f->size_ = size_, f->style_ = style_, f->unit_ = unit_;
    f->lastStatus_ = IsAvailable() ? Ok : InvalidParameter;
    return f;
}

Status Font::GetFamily(FontFamily* family) const {
    if (!family)
        return lastStatus_ = InvalidParameter;
    family->SetFamily(family_);
    return Ok;
}

// Converts the size to pixels through inches: 12 points at 96 dpi are 12 * 96 / 72 = 16, and 50
// document units are 50 * 96 / 300 = 16. Other units, such as pixels, pass through and ignore the
// resolution.
REAL Font::EmPixels(REAL dpi) const {
    switch (unit_) {
        case UnitPoint:
            return size_ * dpi / 72.0f;
        case UnitInch:
            return size_ * dpi;
        case UnitDocument:
            return size_ * dpi / 300.0f;
        case UnitMillimeter:
            return size_ * dpi / 25.4f;
        default:
            return size_;
    }
}

REAL Font::GetHeight(REAL dpi) const {
    if (!IsAvailable())
        return 0;
    return static_cast<REAL>(LineSpacingPerEm(family_, style_) * EmPixels(dpi));
}

REAL Font::GetHeight(const Graphics* graphics) const {
    if (!IsAvailable() || !graphics)
        return 0;
    // The em size comes from the graphics object in world units, so the height is in world units
    // too, unlike the pixel result of the dpi overload.
    return static_cast<REAL>(LineSpacingPerEm(family_, style_) * graphics->EmInWorldUnits(this));
}

Status Font::GetLogFont(const Graphics* graphics, LOGFONT* logFont) const {
    if (!logFont || !IsAvailable())
        return lastStatus_ = InvalidParameter;
    *logFont = LOGFONT{};
    const REAL dpi = graphics ? graphics->GetDpiY() : 96;
    // A negative lfHeight asks for the em height instead of the cell height. A 12 point font at 96
    // dpi gives -16.
    logFont->lfHeight = -static_cast<LONG>(std::lround(EmPixels(dpi)));
    logFont->lfWeight = (style_ & FontStyleBold) ? FW_BOLD : FW_NORMAL;
    logFont->lfItalic = (style_ & FontStyleItalic) ? 1 : 0;
    logFont->lfUnderline = (style_ & FontStyleUnderline) ? 1 : 0;
    logFont->lfStrikeOut = (style_ & FontStyleStrikeout) ? 1 : 0;
    platform::draw::detail::SetFaceName(*logFont, family_.toStdString());
    return Ok;
}

QFont Font::QtFont(int pixelSize, bool hinting) const {
    return MakeQtFont(family_, style_, pixelSize, hinting);
}

// ---- StringFormat

StringFormat::StringFormat(INT flags, LANGID) : flags_(flags) {}

// Copies each setting but not the other format's error. This is also how a caller gets a
// changeable version of the shared generic formats.
StringFormat::StringFormat(const StringFormat* other) {
    if (!other) {
        lastStatus_ = InvalidParameter;
        return;
    }
    flags_ = other->flags_, align_ = other->align_, lineAlign_ = other->lineAlign_, prefix_ = other->prefix_;
    trimming_ = other->trimming_, firstTab_ = other->firstTab_, tabStops_ = other->tabStops_;
    typographic_ = other->typographic_;
}

const StringFormat* StringFormat::GenericDefault() {
    static StringFormat* f = [] {
        auto* format = new StringFormat;
        format->Uncount();
        return format;
    }();
    return f;
}

const StringFormat* StringFormat::GenericTypographic() {
    static StringFormat* f = [] {
        // These settings shape LayoutString's result: typographic_ removes the side padding and
        // the no-clip flag leaves the clip unset. The object is shared, so callers must not change
        // or delete it.
        auto* format = new StringFormat(StringFormatFlagsLineLimit | StringFormatFlagsNoClip |
                                        StringFormatFlagsNoFitBlackBox);
        format->trimming_ = StringTrimmingNone;
        format->typographic_ = true;
        format->Uncount();
        return format;
    }();
    return f;
}

Status StringFormat::SetFormatFlags(INT flags) {
    flags_ = flags;
    return Ok;
}

Status StringFormat::SetAlignment(StringAlignment align) {
    if (align < StringAlignmentNear || align > StringAlignmentFar)
        return lastStatus_ = InvalidParameter;
    align_ = align;
    return Ok;
}

Status StringFormat::SetLineAlignment(StringAlignment align) {
    if (align < StringAlignmentNear || align > StringAlignmentFar)
        return lastStatus_ = InvalidParameter;
    lineAlign_ = align;
    return Ok;
}

Status StringFormat::SetHotkeyPrefix(HotkeyPrefix prefix) {
    if (prefix < HotkeyPrefixNone || prefix > HotkeyPrefixHide)
        return lastStatus_ = InvalidParameter;
    prefix_ = prefix;
    return Ok;
}

Status StringFormat::SetTrimming(StringTrimming trimming) {
    if (trimming < StringTrimmingNone || trimming > StringTrimmingEllipsisPath)
        return lastStatus_ = InvalidParameter;
    trimming_ = trimming;
    return Ok;
}

Status StringFormat::SetTabStops(REAL firstTabOffset, INT count, const REAL* stops) {
    // A null array is fine with a count of 0, which clears the tab stops.
    if (count < 0 || (count > 0 && !stops))
        return lastStatus_ = InvalidParameter;
    firstTab_ = firstTabOffset;
    tabStops_.assign(stops, stops + count);
    return Ok;
}

Status StringFormat::GetTabStops(INT count, REAL* firstTabOffset, REAL* stops) const {
    if (!firstTabOffset || (count > 0 && !stops))
        return lastStatus_ = InvalidParameter;
    *firstTabOffset = firstTab_;
    // Stops at the shorter of the two lengths, so extra room in the caller's array is left
    // untouched.
    for (INT i = 0; i < count && i < GetTabStopCount(); ++i)
        stops[i] = tabStops_[static_cast<size_t>(i)];
    return Ok;
}

Status StringFormat::SetDigitSubstitution(LANGID, StringDigitSubstitute) {
    return Ok;
}

// ---- layout

namespace detail {

// A negative length means the text ends at its terminator; otherwise exactly that many bytes are
// read, not characters.
QString Utf8(const char* text, INT length) {
    if (!text)
        return QString();
    return length < 0 ? QString::fromUtf8(text) : QString::fromUtf8(text, length);
}

LaidString LayoutString(const QString& text, const Font& font, qreal emWorld, qreal deviceScale,
                        const RectF& layout, const StringFormat* format, bool hinting) {
    return LayoutString(text, font.Family(), font.GetStyle(), emWorld, deviceScale, layout, format, hinting);
}

LaidString LayoutString(const QString& text, const QString& family, INT style, qreal emWorld,
                        qreal deviceScale, const RectF& layout, const StringFormat* format, bool hinting) {
    using namespace platform::draw::detail;
    if (!format)
        format = StringFormat::GenericDefault();
    LaidString out;
    // Fonts need a whole pixel size. An em of 12 at a device scale of 1.3 is 15.6 and becomes 16.
    // The limits keep tiny or zero scales at 1 pixel and very large ones at 4096.
    const int pixels =
        std::clamp(static_cast<int>(std::lround(emWorld * std::max(deviceScale, 1e-6))), 1, 4096);
    out.font = MakeQtFont(family, style, pixels, hinting);
    // Divides by the rounded size, so rounding cancels out: 12 / 16 = 0.75 turns measurements at
    // 16 pixels back into an em of exactly 12 world units.
    out.scale = emWorld / pixels;
    const QFontMetricsF m(out.font);
    out.ascent = m.ascent() * out.scale;
    out.lineHeight = m.lineSpacing() * out.scale;
    // Space kept free on each side of a line: an em of 12 gives 2.
    out.padding = format->Typographic() ? 0 : emWorld / 6.0;

    const INT flags = format->GetFormatFlags();
    const bool vertical = (flags & StringFormatFlagsDirectionVertical) != 0;
    // Vertical text is laid out across the rectangle turned a quarter and drawn turned back.
    QRectF box(layout.X, layout.Y, layout.Width, layout.Height);
    if (vertical) {
        // The rotation applies first, then the shift. For a rectangle at 10, 20 of 30 by 100, the
        // box corner 0, 0 lands on 40, 20 and the corner 100, 30 on 10, 120. Lines run downwards
        // and follow each other leftwards. Baselines, bounds and clip stay in box coordinates, so
        // the drawing code must apply this frame.
        out.frame = QTransform().rotate(90) * QTransform::fromTranslate(layout.X + layout.Width, layout.Y);
        box = QRectF(0, 0, layout.Height, layout.Width);
    }
    const qreal w = box.width(), h = box.height();

    TextLayoutOptions o;
    // A width of 100 with padding 2 leaves 96. A box narrower than its padding gives 0 and not a
    // negative number, which would be mistaken for the -1 used when there is no width.
    o.width = w > 0 ? std::max<qreal>(0, w - 2 * out.padding) : -1;
    o.height = h > 0 ? h : -1;
    o.lineHeight = out.lineHeight;
    // Without a width there is no edge to wrap at, whatever the flags say.
    o.wordWrap = !(flags & StringFormatFlagsNoWrap) && w > 0;
    o.breakLongWords = true;
    o.lineLimit = (flags & StringFormatFlagsLineLimit) != 0;
    o.measureTrailingSpaces = (flags & StringFormatFlagsMeasureTrailingSpaces) != 0;
    o.prefix = format->GetHotkeyPrefix() == HotkeyPrefixShow   ? PrefixMode::Show
               : format->GetHotkeyPrefix() == HotkeyPrefixHide ? PrefixMode::Hide
                                                               : PrefixMode::Literal;
    switch (format->GetTrimming()) {
        case StringTrimmingCharacter:
            o.trimming = Trimming::Character;
            break;
        case StringTrimmingWord:
            o.trimming = Trimming::Word;
            break;
        case StringTrimmingEllipsisCharacter:
            o.trimming = Trimming::EllipsisCharacter;
            break;
        case StringTrimmingEllipsisWord:
            o.trimming = Trimming::EllipsisWord;
            break;
        case StringTrimmingEllipsisPath:
            o.trimming = Trimming::EllipsisPath;
            break;
        default:
            o.trimming = Trimming::None;
            break;
    }
    o.ellipsis = QString(QChar(0x2026));
    o.tabWidth = format->TabWidth();
    out.text = LayoutText(text, out.font, out.scale, o);

    StringAlignment align = format->GetAlignment();
    // Near and far are reading directions, so they swap sides for right-to-left text; centre stays
    // as it is.
    if (flags & StringFormatFlagsDirectionRightToLeft) {
        if (align == StringAlignmentNear) {
            align = StringAlignmentFar;
        } else if (align == StringAlignmentFar) {
            align = StringAlignmentNear;
        }
    }
    const qreal total = out.text.lines.size() * out.lineHeight;
    qreal top = box.top();
    const StringAlignment lineAlign = format->GetLineAlignment();
    if (lineAlign == StringAlignmentCenter) {
        // Centres the block in the box: height 100 and 40 of text start 30 down. Text taller than
        // the box overflows equally above and below. Without a height, the block is centred on the
        // layout point itself.
        top = h > 0 ? box.top() + (h - total) / 2 : box.top() - total / 2;
    } else if (lineAlign == StringAlignmentFar) {
        top = h > 0 ? box.top() + h - total : box.top() - total;
    }
    for (size_t i = 0; i < out.text.lines.size(); ++i) {
        const qreal lw = out.text.lines[i].width;
        qreal x;
        if (w > 0) {
            // For a box from 0 to 100, padding 2 and a line of 50, centre starts at 25, far at 48
            // and near at 2. Centring leaves the padding out because it is equal on both sides.
            x = align == StringAlignmentCenter ? box.left() + (w - lw) / 2
                : align == StringAlignmentFar  ? box.right() - out.padding - lw
                                               : box.left() + out.padding;
        } else {
            // With no width the left edge acts as an anchor: the line is centred on it, ends
            // before it or starts after it.
            x = align == StringAlignmentCenter ? box.left() - lw / 2
                : align == StringAlignmentFar  ? box.left() - lw - out.padding
                                               : box.left() + out.padding;
        }
        const qreal y = top + i * out.lineHeight;
        // Baselines are stored in line order, so entry i belongs to out.text.lines[i].
        out.baselines.emplace_back(x, y + out.ascent);
        // Uniting with a null rectangle returns the other one, so the first line does not stretch
        // the bounds to the origin. Padding counts towards the width: a line of 50 with padding 2
        // measures 54.
        out.bounds |= QRectF(x - out.padding, y, lw + 2 * out.padding, out.lineHeight);
    }
    // Empty text still reports where it would have started, with zero size.
    if (out.text.lines.empty())
        out.bounds = QRectF(box.left(), top, 0, 0);
    // A clip needs a real box, so a layout without a width or height is never clipped.
    if (!(flags & StringFormatFlagsNoClip) && w > 0 && h > 0)
        out.clip = box;
    return out;
}

}  // namespace detail

}  // namespace Gdiplus

// GDI+ text objects: font families (names fall back to installed families as the GDI fonts do), fonts with an
// em size in a unit, and string formats (alignment, wrapping, trimming, hot-key prefixes, vertical text).
#pragma once

#include "platform/draw/GdiplusTypes.h"

#include <QFont>
#include <QString>

#include <string>
#include <vector>

namespace Gdiplus {

class Graphics;
class FontCollection;

class FontFamily : public GdiplusBase {
public:
    FontFamily();
    explicit FontFamily(const char* name, const FontCollection* collection = nullptr);
    FontFamily(const FontFamily&) = delete;
    FontFamily& operator=(const FontFamily&) = delete;

    static const FontFamily* GenericSansSerif();
    static const FontFamily* GenericSerif();
    static const FontFamily* GenericMonospace();

    FontFamily* Clone() const;
    // The installed family's name, UTF-8, at most LF_FACESIZE bytes with the terminating zero.
    Status GetFamilyName(char* name, LANGID language = 0) const;
    BOOL IsAvailable() const { return !family_.isEmpty(); }
    BOOL IsStyleAvailable(INT style) const { return IsAvailable(); }
    // Metrics in design units.
    UINT16 GetEmHeight(INT style) const;
    UINT16 GetCellAscent(INT style) const;
    UINT16 GetCellDescent(INT style) const;
    UINT16 GetLineSpacing(INT style) const;
    Status GetLastStatus() const { return std::exchange(lastStatus_, Ok); }

    // Layer use.
    const QString& Family() const { return family_; }
    void SetFamily(const QString& family) { family_ = family; }

private:
    QString family_;
    mutable Status lastStatus_ = Ok;
};

class Font : public GdiplusBase {
public:
    Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
    Font(const char* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint,
         const FontCollection* collection = nullptr);
    // From a GDI font in the DC's logical units; the size is the em height in pixels.
    Font(HDC dc, const LOGFONT* logFont);
    Font(HDC dc, HFONT font);
    explicit Font(HDC dc);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    Font* Clone() const;
    REAL GetSize() const { return size_; }
    INT GetStyle() const { return style_; }
    Unit GetUnit() const { return unit_; }
    Status GetFamily(FontFamily* family) const;
    // The line spacing in the unit of graphics' page, or in pixels at dpi.
    REAL GetHeight(const Graphics* graphics) const;
    REAL GetHeight(REAL dpi) const;
    Status GetLogFont(const Graphics* graphics, LOGFONT* logFont) const;
    BOOL IsAvailable() const { return !family_.isEmpty() && size_ > 0; }
    Status GetLastStatus() const { return std::exchange(lastStatus_, Ok); }

    // Layer use: the em size in pixels at dpi (UnitWorld counts as pixels), and a Qt font of the family and
    // style at pixelSize with glyph hinting as asked.
    REAL EmPixels(REAL dpi) const;
    QFont QtFont(int pixelSize, bool hinting) const;
    const QString& Family() const { return family_; }

private:
    void FromLogFont(HDC dc, const LOGFONT& logFont);
    QString family_;
    REAL size_ = 0;
    INT style_ = FontStyleRegular;
    Unit unit_ = UnitPoint;
    mutable Status lastStatus_ = Ok;
};

class StringFormat : public GdiplusBase {
public:
    explicit StringFormat(INT formatFlags = 0, LANGID language = 0);
    explicit StringFormat(const StringFormat* format);
    StringFormat(const StringFormat&) = delete;
    StringFormat& operator=(const StringFormat&) = delete;

    // Shared formats that live for the whole process (never delete them). The typographic one adds no padding
    // around the text and does not trim.
    static const StringFormat* GenericDefault();
    static const StringFormat* GenericTypographic();

    StringFormat* Clone() const { return new StringFormat(this); }
    Status SetFormatFlags(INT flags);
    INT GetFormatFlags() const { return flags_; }
    Status SetAlignment(StringAlignment align);
    StringAlignment GetAlignment() const { return align_; }
    Status SetLineAlignment(StringAlignment align);
    StringAlignment GetLineAlignment() const { return lineAlign_; }
    Status SetHotkeyPrefix(HotkeyPrefix prefix);
    HotkeyPrefix GetHotkeyPrefix() const { return prefix_; }
    Status SetTrimming(StringTrimming trimming);
    StringTrimming GetTrimming() const { return trimming_; }
    Status SetTabStops(REAL firstTabOffset, INT count, const REAL* tabStops);
    Status GetTabStops(INT count, REAL* firstTabOffset, REAL* tabStops) const;
    INT GetTabStopCount() const { return static_cast<INT>(tabStops_.size()); }
    Status SetDigitSubstitution(LANGID language, StringDigitSubstitute substitute);
    Status GetLastStatus() const { return std::exchange(lastStatus_, Ok); }

    // Layer use.
    bool Typographic() const { return typographic_; }
    REAL TabWidth() const { return tabStops_.empty() ? 0 : tabStops_.front(); }

private:
    INT flags_ = 0;
    StringAlignment align_ = StringAlignmentNear;
    StringAlignment lineAlign_ = StringAlignmentNear;
    HotkeyPrefix prefix_ = HotkeyPrefixNone;
    StringTrimming trimming_ = StringTrimmingCharacter;
    REAL firstTab_ = 0;
    std::vector<REAL> tabStops_;
    bool typographic_ = false;
    mutable Status lastStatus_ = Ok;
};

}  // namespace Gdiplus

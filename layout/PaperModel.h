// The printable paper's model: page size, colour scheme, pens, font, calendar year and month, density and
// line style that every paper kind draws with, and the surface the kinds draw on (millimetres from the
// top-left corner of the page; the preview and the print job set up zoom, scroll and page turning
// beforehand).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/draw/Gdiplus.h"

// What a paper kind draws on. CGraphicsPaperSurface draws through GDI+; tests record the calls.
class IPaperSurface {
public:
    struct TextStyle {
        float em = 3;  // millimetres
        bool italic = false;
        Gdiplus::StringAlignment horizontal = Gdiplus::StringAlignmentNear;
        Gdiplus::StringAlignment vertical = Gdiplus::StringAlignmentNear;
        Gdiplus::ARGB colour = 0xFF000000;
    };

    virtual ~IPaperSurface() = default;
    virtual void DrawLine(const Gdiplus::Pen* pen, float x1, float y1, float x2, float y2) = 0;
    virtual void DrawRectangle(const Gdiplus::Pen* pen, float x, float y, float width, float height) = 0;
    // A rectangle with rounded corners of radii rx (horizontal) and ry (vertical).
    virtual void DrawRoundedRectangle(const Gdiplus::Pen* pen, float x, float y, float width, float height,
                                      float rx, float ry) = 0;
    virtual void FillEllipse(const Gdiplus::Brush* brush, float x, float y, float width, float height) = 0;
    virtual void DrawText(const std::string& text, const TextStyle& style, const Gdiplus::RectF& box) = 0;
    // The width of one line of text in the style's font, in millimetres.
    virtual float MeasureText(const std::string& text, const TextStyle& style) = 0;
};

class IPaperModel {
public:
    virtual ~IPaperModel() = default;
    virtual float GetWidth() const = 0;
    virtual float GetHeight() const = 0;
    virtual Gdiplus::ARGB GetColour(int index) const = 0;  // 0..5 of the scheme
    virtual const Gdiplus::Pen* GetLinePen() const = 0;
    virtual const Gdiplus::Pen* GetBoldPen() const = 0;
    virtual const Gdiplus::Pen* GetDotPen() const = 0;
    virtual const Gdiplus::Pen* GetAccentPen() const = 0;
    virtual const Gdiplus::Pen* GetBoldAccentPen() const = 0;
    virtual const Gdiplus::Pen* GetStylePen() const = 0;
    virtual const Gdiplus::Pen* GetBoldStylePen() const = 0;
    virtual const Gdiplus::FontFamily* GetFontFamily() const = 0;
    virtual float GetThinWidth() const = 0;
    virtual float GetThickWidth() const = 0;
    virtual int GetYear() const = 0;
    virtual int GetMonth() const = 0;  // 1..12
    virtual int GetDensity() const = 0;
    virtual int GetLineStyle() const = 0;
};

class CPaperModel : public IPaperModel {
public:
    static constexpr int kSchemeCount = 6;
    static constexpr int kColourCount = 6;
    static constexpr int kDefaultScheme = 1;
    static constexpr float kDefaultPageSize = 100;
    static constexpr float kThinWidth = 0.2f;
    static constexpr float kThickWidth = 0.5f;
    static constexpr char kFontFace[] = "DejaVu Sans";

    // Year and month are today's (local time).
    CPaperModel();
    ~CPaperModel() override;
    CPaperModel(const CPaperModel&) = delete;
    CPaperModel& operator=(const CPaperModel&) = delete;

    void SetPageSize(float width, float height);
    // Clamped to 0..kSchemeCount - 1.
    void SetColourScheme(int index);
    // Clamped to the line-style library's patterns.
    void SetLineStyle(int index);
    void SetYear(int value) { year = value; }
    void SetMonth(int value) { month = value; }
    void SetDensity(int value) { density = value; }
    int GetColourScheme() const { return scheme; }
    // The first colour of each scheme, for the scheme list.
    const std::vector<Gdiplus::ARGB>& GetSchemeSwatches() const { return swatches; }
    // The dash lengths (in pen widths) of line style `index` of the library; empty for a solid line.
    static std::vector<float> LineStylePattern(int index);
    static int LineStyleCount();

    float GetWidth() const override { return width; }
    float GetHeight() const override { return height; }
    Gdiplus::ARGB GetColour(int index) const override;
    const Gdiplus::Pen* GetLinePen() const override { return pens[kLine].get(); }
    const Gdiplus::Pen* GetBoldPen() const override { return pens[kBold].get(); }
    const Gdiplus::Pen* GetDotPen() const override { return pens[kDot].get(); }
    const Gdiplus::Pen* GetAccentPen() const override { return pens[kAccent].get(); }
    const Gdiplus::Pen* GetBoldAccentPen() const override { return pens[kBoldAccent].get(); }
    const Gdiplus::Pen* GetStylePen() const override { return pens[kStyle].get(); }
    const Gdiplus::Pen* GetBoldStylePen() const override { return pens[kBoldStyle].get(); }
    const Gdiplus::FontFamily* GetFontFamily() const override { return fontFamily.get(); }
    float GetThinWidth() const override { return kThinWidth; }
    float GetThickWidth() const override { return kThickWidth; }
    int GetYear() const override { return year; }
    int GetMonth() const override { return month; }
    int GetDensity() const override { return density; }
    int GetLineStyle() const override { return lineStyle; }

private:
    enum { kLine, kBold, kDot, kAccent, kBoldAccent, kStyle, kBoldStyle, kPenCount };
    void RebuildPens();

    float width = kDefaultPageSize;
    float height = kDefaultPageSize;
    Gdiplus::ARGB colours[kColourCount];
    std::unique_ptr<Gdiplus::Pen> pens[kPenCount];
    std::unique_ptr<Gdiplus::FontFamily> fontFamily;
    int scheme = kDefaultScheme;
    int year = 2000;
    int month = 1;
    int density = 2;
    int lineStyle = 0;
    std::vector<Gdiplus::ARGB> swatches;
};

// Draws through a GDI+ surface whose page unit is the millimetre.
class CGraphicsPaperSurface : public IPaperSurface {
public:
    CGraphicsPaperSurface(Gdiplus::Graphics& graphics, const Gdiplus::FontFamily* family)
        : graphics(graphics), family(family) {}
    void DrawLine(const Gdiplus::Pen* pen, float x1, float y1, float x2, float y2) override;
    void DrawRectangle(const Gdiplus::Pen* pen, float x, float y, float width, float height) override;
    void DrawRoundedRectangle(const Gdiplus::Pen* pen, float x, float y, float width, float height, float rx,
                              float ry) override;
    void FillEllipse(const Gdiplus::Brush* brush, float x, float y, float width, float height) override;
    void DrawText(const std::string& text, const TextStyle& style, const Gdiplus::RectF& box) override;
    float MeasureText(const std::string& text, const TextStyle& style) override;

private:
    Gdiplus::Graphics& graphics;
    const Gdiplus::FontFamily* family;
};

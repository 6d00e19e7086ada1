// GDI text: measured extents match what is drawn, DrawText lays out and trims, '&' prefixes, fonts.
#include "platform/draw/DC.h"
#include "platform/draw/TextLayout.h"

#include "DrawTestSupport.h"

namespace {

using drawtest::DrawTest;

// The fixture holds one font that the drawing tests select into a CDC painting on a QImage, so
// that measured extents can be compared with pixels read back from the same image. The layout test
// calls LayoutText directly and builds its own QFont instead.
class GdiText : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        // The height is negative, so 16 is the em and not the cell height; the metrics test below
        // checks tmHeight - tmInternalLeading against it. Without antialiasing the glyphs have no
        // half-tone edge pixels, which keeps the edges of the ink boxes sharp.
        font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, "Tahoma");
    }
    // Each CDC is local to a test body and goes before the fixture's members do, so the font
    // outlives every context it is selected into.
    CFont font;
};

TEST_F(GdiText, MeasuredExtentHoldsTheDrawnInk) {
    // Wide capitals, very narrow letters, and descenders with brackets: each strains a different
    // side of the measured cell.
    for (const char* text : {"Wide WWW text", "iiii", "Hyperlink (gjpq)"}) {
        QImage image = drawtest::Filled(300, 60, 0xFFFFFFFF);
        CDC dc(&image);
        // The font has to be selected before measuring: GetTextExtent and TextOut both use the
        // context's current font, and the comparison holds only when it is the same one.
        dc.SelectObject(&font);
        const CSize extent = dc.GetTextExtent(text);
        dc.TextOut(20, 10, text);
        const QRect ink = drawtest::InkBox(image, 0xFFFFFFFF);
        // OPAQUE fills the text cell with the background colour, white here: only the glyphs show.
        EXPECT_GE(ink.left(), 20) << text;
        // QRect::right() is the last column inside the box, so ink that fills the cell exactly
        // ends at 20 + extent.cx - 1; the bound leaves one pixel to spare.
        EXPECT_LE(ink.right(), 20 + extent.cx) << text;
        EXPECT_GE(ink.top(), 10) << text;
        EXPECT_LE(ink.bottom(), 10 + extent.cy) << text;
        // The lower bound stops an extent that is far too large from passing: with an extent of
        // 100 the ink must be wider than 60. Multiplying before dividing keeps the integer
        // arithmetic from dropping to zero.
        EXPECT_GT(ink.width(), extent.cx * 6 / 10) << text;
        EXPECT_GT(extent.cy, 14) << text;
        drawtest::SaveIfFailed(image, "text-extent");
    }
}

TEST_F(GdiText, OpaqueTextFillsItsCell) {
    QImage image = drawtest::Filled(200, 40, 0xFFFFFFFF);
    CDC dc(&image);
    dc.SelectObject(&font);
    // A COLORREF has red in its low byte, while Px gives red in the high one. Pure blue therefore
    // reads back as 0x0000FF, and swapped channels would show as red.
    dc.SetBkColor(RGB(0, 0, 255));
    const CSize extent = dc.GetTextExtent("Cell");
    dc.TextOut(5, 5, "Cell");
    EXPECT_EQ(drawtest::Px(image, 5, 5), 0x0000FFu);
    // The cell is half open: with x from 5, its last blue column is 5 + cx - 1 and column 5 + cx
    // is white again.
    EXPECT_EQ(drawtest::Px(image, 5 + extent.cx - 1, 5 + extent.cy - 1), 0x0000FFu);
    EXPECT_EQ(drawtest::Px(image, 5 + extent.cx, 5), 0xFFFFFFu);
    dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    // The background colour is still blue, so an opaque cell would count as ink in the box below.
    // Transparent mode leaves just the glyphs to measure.
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(190, 38, "Cell");
    // The crop leaves out the blue cell drawn at the left, and translated() brings the box back to
    // image coordinates: ink at column 80 of the crop is column 180 of the image.
    const QRect ink = drawtest::InkBox(image.copy(100, 0, 100, 40), 0xFFFFFFFF).translated(100, 0);
    EXPECT_LE(ink.right(), 190);
    EXPECT_LE(ink.bottom(), 38);
}

TEST_F(GdiText, CalcRectMeasuresWhatDrawTextDraws) {
    QImage image = drawtest::Filled(300, 200, 0xFFFFFFFF);
    CDC dc(&image);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    const CSize extent = dc.GetTextExtent("Sample");
    CRect calc(10, 10, 200, 100);
    // Measuring must paint nothing: the ink box at the end of the test covers the whole image, and
    // stray text from this call or the wrapped one would pull its centre away.
    const int h = dc.DrawText("Sample", &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(h, extent.cy);
    EXPECT_EQ(calc, CRect(10, 10, 10 + extent.cx, 10 + extent.cy));

    // Word breaking makes lines of at most the width, and the rectangle grows down.
    CRect wrap(0, 0, 80, 10);
    // The rectangle starts only 10 high, less than one line, so its height has to come from the
    // wrapped text and not from the input.
    const int wrapped = dc.DrawText("one two three four five six", &wrap, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(wrapped, 3 * extent.cy);
    EXPECT_EQ(wrap.Height(), wrapped);
    EXPECT_LE(wrap.Width(), 80);

    // Centred both ways inside the rectangle; the result is the offset from the top to the text's bottom.
    CRect box(50, 50, 250, 150);
    const int offset = dc.DrawText("Sample", &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // With a text height of 19 the top gap is (100 - 19) / 2 = 40 in integer arithmetic, and the
    // result is 40 + 19 = 59.
    EXPECT_EQ(offset, (100 - extent.cy) / 2 + extent.cy);
    const QRect ink = drawtest::InkBox(image, 0xFFFFFFFF);
    // The box centre is (150, 100). What is centred is the text cell, and the ink does not fill
    // that evenly, hence the tolerances.
    EXPECT_NEAR(ink.center().x(), 150, 3);
    EXPECT_NEAR(ink.center().y(), 100, 4);
    drawtest::SaveIfFailed(image, "drawtext-centre");
}

TEST_F(GdiText, EllipsesKeepTextInsideTheRectangle) {
    struct TrimCase {
        const char* name;
        const char* text;
        UINT format;
    };
    const TrimCase cases[] = {
        {"end", "A caption far too long for its cell", DT_END_ELLIPSIS},
        {"word", "A caption far too long for its cell", DT_WORD_ELLIPSIS},
        {"path", "/home/someone/Pictures/holidays/2023/beach.jpg", DT_PATH_ELLIPSIS},
    };
    for (const TrimCase& c : cases) {
        QImage image = drawtest::Filled(300, 40, 0xFFFFFFFF);
        CDC dc(&image);
        dc.SelectObject(&font);
        CRect cell(10, 5, 110, 35);
        // DT_CALCRECT writes its result into the rectangle it is given, so measuring works on a
        // copy and the drawing call still gets the full 100-pixel cell.
        CRect calc = cell;
        dc.DrawText(c.text, &calc, c.format | DT_SINGLELINE | DT_CALCRECT);
        EXPECT_LE(calc.right, cell.right) << c.name;
        // DT_NOCLIP is what makes the ink check mean something: with clipping, text that was not
        // trimmed would be cut at the cell's edge and still pass.
        dc.DrawText(c.text, &cell, c.format | DT_SINGLELINE | DT_NOCLIP);
        const QRect ink = drawtest::InkBox(image, 0xFFFFFFFF);
        EXPECT_LE(ink.right(), 110) << c.name;
        // A result trimmed down to little more than the dots would fit as well, so more than 60 of
        // the 100 pixels must be used.
        EXPECT_GT(ink.width(), 60) << c.name;
        drawtest::SaveIfFailed(image, std::string("ellipsis-") + c.name);
    }
}

TEST_F(GdiText, LayoutTrimsWrapsAndMarks) {
    using namespace platform::draw::detail;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(16);
    // Widths are measured with the same font that does the layout, so the path case does not
    // depend on fixed glyph widths.
    const qreal dots = TextAdvance(f, 1, QStringLiteral("..."));
    struct LayoutCase {
        const char* name;
        const char* text;
        TextLayoutOptions options;
        std::vector<const char*> lines;
    };
    // Cases that pass a width of -1 expect their lines back whole. Since single defaults to true,
    // a case that wants several lines has to pass false. The line height is fixed at 19 so that
    // height limits can be given in whole lines.
    auto opts = [](qreal width, Trimming trimming, bool wrap = false, bool single = true) {
        TextLayoutOptions o;
        o.width = width;
        o.trimming = trimming;
        o.wordWrap = wrap;
        o.singleLine = single;
        o.lineHeight = 19;
        return o;
    };
    // The path case gets exactly the room for "/ho", the dots and "/beach.jpg", so three
    // characters of the start survive and the file name stays whole.
    const qreal tailWidth = TextAdvance(f, 1, QStringLiteral("/beach.jpg"));
    const LayoutCase cases[] = {
        {"fits", "short", opts(200, Trimming::EllipsisCharacter), {"short"}},
        {"path keeps the file name",
         "/home/someone/Pictures/beach.jpg",
         opts(tailWidth + dots + TextAdvance(f, 1, QStringLiteral("/ho")), Trimming::EllipsisPath),
         {"/ho.../beach.jpg"}},
        {"line breaks", "one\r\ntwo\nthree", opts(-1, Trimming::None, false, false), {"one", "two", "three"}},
        {"single line drops breaks", "one\ntwo", opts(-1, Trimming::None), {"onetwo"}},
    };
    for (const LayoutCase& c : cases) {
        const LaidText laid = LayoutText(QString::fromUtf8(c.text), f, 1, c.options);
        // ASSERT leaves the test on a wrong count, so the loop below cannot index past the end of
        // laid.lines.
        ASSERT_EQ(laid.lines.size(), c.lines.size()) << c.name;
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(laid.lines[i].text.toStdString(), c.lines[i]) << c.name;
    }
    // End ellipsis: the trimmed line ends in dots and fits.
    const LaidText end =
        LayoutText(QStringLiteral("A caption far too long"), f, 1, opts(100, Trimming::EllipsisCharacter));
    ASSERT_EQ(end.lines.size(), 1u);
    EXPECT_TRUE(end.lines[0].text.endsWith(QStringLiteral("...")));
    EXPECT_LE(end.lines[0].width, 100);
    // Wrapping at words never splits one unless asked; a height limit drops lines.
    TextLayoutOptions wrap = opts(60, Trimming::None, true, false);
    const LaidText words = LayoutText(QStringLiteral("tiny enormouslylongword x"), f, 1, wrap);
    ASSERT_EQ(words.lines.size(), 3u);
    // The long word is wider than 60 yet keeps a line to itself, and the space after it stays on
    // that line instead of starting the next.
    EXPECT_EQ(words.lines[1].text.toStdString(), "enormouslylongword ");
    wrap.breakLongWords = true;
    // Room for exactly two lines of 19. Once the long word may be split, the text needs more than
    // that, so the rest is dropped and truncated is set.
    wrap.height = 19 * 2;
    wrap.lineLimit = true;
    const LaidText broken = LayoutText(QStringLiteral("tiny enormouslylongword x"), f, 1, wrap);
    EXPECT_EQ(broken.lines.size(), 2u);
    EXPECT_TRUE(broken.truncated);
    for (const LaidLine& l : broken.lines)
        EXPECT_LE(l.width, 60);
    // The prefix mark follows its character onto its line.
    TextLayoutOptions marks = opts(-1, Trimming::None);
    marks.prefix = PrefixMode::Show;
    const LaidText marked = LayoutText(QStringLiteral("Save &as"), f, 1, marks);
    EXPECT_EQ(marked.lines[0].text.toStdString(), "Save as");
    // The index counts in the text after the '&' is taken out: "Save " has five characters, so the
    // 'a' is at 5.
    EXPECT_EQ(marked.lines[0].underline, 5);
}

TEST_F(GdiText, PrefixUnderlinesTheMarkedCharacter) {
    // Every call paints a fresh image of the same size with the same font, so two results can be
    // compared pixel by pixel.
    auto draw = [&](const char* text, UINT format) {
        QImage image = drawtest::Filled(120, 30, 0xFFFFFFFF);
        CDC dc(&image);
        dc.SelectObject(&font);
        CRect r(0, 0, 120, 30);
        dc.DrawText(text, &r, format | DT_SINGLELINE);
        return image;
    };
    const QImage plain = draw("File", DT_NOPREFIX);
    const QImage marked = draw("&File", 0);
    const QImage hidden = draw("&File", DT_HIDEPREFIX);
    EXPECT_EQ(hidden, plain) << "a hidden prefix draws nothing more";
    // This has to be an ASSERT: for equal images the difference box stays null, with height 0 and
    // right edge -1, and both checks on it below would pass.
    ASSERT_NE(marked, plain);
    // The difference is a line under the F only.
    const QRect diff = [&] {
        // Uniting a null QRect with another gives the other one, so the first differing pixel sets
        // the box and the origin is not drawn into it.
        QRect box;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (plain.pixel(x, y) != marked.pixel(x, y))
                    box |= QRect(x, y, 1, 1);
        return box;
    }();
    const QRect glyphs = drawtest::InkBox(plain, 0xFFFFFFFF);
    EXPECT_LE(diff.height(), 2);
    // F is the first of four letters and lies in the left third: for ink starting at 2 and 30
    // wide, the line must end before column 12.
    EXPECT_LT(diff.right(), glyphs.left() + glyphs.width() / 3);
    EXPECT_EQ(draw("A&&B", 0), draw("A&B", DT_NOPREFIX)) << "&& draws one ampersand";
}

TEST_F(GdiText, FontsFallBackToInstalledFamiliesAndReportMetrics) {
    QImage image = drawtest::Filled(10, 10, 0xFFFFFFFF);
    CDC dc(&image);
    dc.SelectObject(&font);
    char face[LF_FACESIZE];
    dc.GetTextFace(LF_FACESIZE, face);
    // The font was asked for as Tahoma. GetTextFace reports the family really in use, not the
    // requested name.
    EXPECT_STREQ(face, "DejaVu Sans");
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16) << "a negative height is the em";
    EXPECT_LE(tm.tmFirstChar, u' ');
    EXPECT_GT(tm.tmLastChar, 0xFF);

    CFont cell;
    cell.CreateFont(20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "No Such Face");
    dc.SelectObject(&cell);
    dc.GetTextMetrics(&tm);
    EXPECT_NEAR(tm.tmHeight, 20, 1) << "a positive height is the cell";
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    dc.GetTextFace(LF_FACESIZE, face);
    EXPECT_STREQ(face, "DejaVu Sans");

    CFont mono;
    // The size is in tenths of a point, so 100 asks for 10 points; the context supplies the
    // resolution for turning that into pixels.
    mono.CreatePointFont(100, "Courier New", &dc);
    dc.SelectObject(&mono);
    dc.GetTextFace(LF_FACESIZE, face);
    EXPECT_STREQ(face, "DejaVu Sans Mono");
    // Equal widths for the narrowest and widest letters show that the font chosen is really
    // fixed-pitch, whatever its name says.
    EXPECT_EQ(dc.GetTextExtent("iii").cx, dc.GetTextExtent("WWW").cx);
}

TEST_F(GdiText, EnumeratesInstalledFamilies) {
    QImage image = drawtest::Filled(4, 4, 0xFFFFFFFF);
    CDC dc(&image);
    std::vector<std::string> names;
    // The callback is a plain function pointer, so the lambda cannot capture; the vector travels
    // through the LPARAM as an address and is cast back inside.
    EnumFontFamilies(
        &dc, nullptr,
        [](const LOGFONT* lf, const TEXTMETRIC*, DWORD type, LPARAM data) -> int {
            if (type & TRUETYPE_FONTTYPE)
                reinterpret_cast<std::vector<std::string>*>(data)->push_back(lf->lfFaceName);
            return 1;
        },
        reinterpret_cast<LPARAM>(&names));
    EXPECT_NE(std::find(names.begin(), names.end(), "DejaVu Sans"), names.end());
    int calls = 0;
    EnumFontFamilies(
        &dc, nullptr,
        [](const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM data) -> int {
            ++*reinterpret_cast<int*>(data);
            return 0;
        },
        reinterpret_cast<LPARAM>(&calls));
    EXPECT_EQ(calls, 1) << "a zero result stops the enumeration";
}

}  // namespace

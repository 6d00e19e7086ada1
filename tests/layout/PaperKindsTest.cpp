// The paper kinds drawn on a recording surface: what each kind draws, where, with which pen, and the month
// grids of the calendars against the standard library's calendar for every month of 1900-2100.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "layout/PaperKinds.h"
#include "layout/PaperModel.h"

using namespace paper;

namespace {

struct Line {
    const Gdiplus::Pen* pen;
    float x1, y1, x2, y2;
};
struct Box {
    const Gdiplus::Pen* pen;
    float x, y, w, h;
    bool rounded;
};
struct Dot {
    float x, y, w, h;
};
struct Text {
    std::string text;
    IPaperSurface::TextStyle style;
    Gdiplus::RectF box;
};

// Records every call; text is measured as half an em per character.
class CRecordingSurface : public IPaperSurface {
public:
    std::vector<Line> lines;
    std::vector<Box> boxes;
    std::vector<Dot> dots;
    std::vector<Text> texts;
    // Of each line, read when drawn: a kind's own pens are gone once it has drawn.
    std::vector<Gdiplus::ARGB> penColours;
    std::vector<int> penDashes;

    void DrawLine(const Gdiplus::Pen* pen, float x1, float y1, float x2, float y2) override {
        lines.push_back({pen, x1, y1, x2, y2});
        Gdiplus::Color c;
        pen->GetColor(&c);
        penColours.push_back(c.GetValue());
        penDashes.push_back(pen->GetDashPatternCount());
    }
    void DrawRectangle(const Gdiplus::Pen* pen, float x, float y, float w, float h) override {
        boxes.push_back({pen, x, y, w, h, false});
    }
    void DrawRoundedRectangle(const Gdiplus::Pen* pen, float x, float y, float w, float h, float,
                              float) override {
        boxes.push_back({pen, x, y, w, h, true});
    }
    void FillEllipse(const Gdiplus::Brush*, float x, float y, float w, float h) override {
        dots.push_back({x, y, w, h});
    }
    void DrawText(const std::string& text, const TextStyle& style, const Gdiplus::RectF& box) override {
        texts.push_back({text, style, box});
    }
    float MeasureText(const std::string& text, const TextStyle& style) override {
        return 0.5f * style.em * static_cast<float>(text.size());
    }

    std::vector<std::string> TextsOf(float em) const {
        std::vector<std::string> out;
        for (const Text& t : texts)
            if (std::abs(t.style.em - em) < 1e-4f)
                out.push_back(t.text);
        return out;
    }
};

CRecordingSurface Draw(int kind, float width, float height, CPaperModel& model) {
    model.SetPageSize(width, height);
    CRecordingSurface surface;
    std::unique_ptr<IPaperRenderer> renderer = CreateRenderer(kind, &model);
    if (renderer)
        renderer->Draw(surface);
    return surface;
}

CRecordingSurface Draw(int kind, float width, float height) {
    CPaperModel model;
    return Draw(kind, width, height, model);
}

std::vector<std::string> Numbers(std::initializer_list<int> values) {
    std::vector<std::string> out;
    for (int v : values)
        out.push_back(std::to_string(v));
    return out;
}

}  // namespace

TEST(PaperKinds, EveryKindDrawsWhatItsDesignCounts) {
    struct Case {
        int kind;
        float w, h;
        size_t lines, boxes, dots, texts;
    };
    const Case cases[] = {
        {kRuled, 190, 277, 25 + 2, 0, 0, 0},             // lines at 20, 30 .. 260 and two margin lines
        {kGrid, 190, 277, 26 + 18, 0, 0, 0},             // 25 rows + 1, 17 columns + 1 at 10 mm
        {kDots, 190, 277, 0, 0, 27 * 19, 0},             // 26 x 18 cells of 10 mm, the margin taken once
        {kBoxes, 190, 277, 0, 16, 0, 0},                 //
        {kMusic, 190, 277, 14 * 5, 0, 0, 0},             // staves at 20, 38 .. 254
        {kHourPlanner, 277, 190, 3 * 17, 3, 0, 3 * 15},  // three bands of 17 positions, 15 labels each
        {kMonthColumns, 277, 190, 1 + 13 + 11 + 12, 1, 0, 12},
        {kWeekTable, 277, 190, 1 + 13 + 6 + 7, 1, 0, 7},
        {kWeekdayRows, 277, 190, 35, 0, 0, 35},
        {kMonthTracker, 190, 277, 6 + 8 + 32 + 2 + 5, 2, 0, 7 + 31},
        {kWeekPlanner, 277, 190, 1 + 1 + 19 + 2 + 6, 0, 0, 7 + 1 + 17 * 7 + 12},
        {kWeekdayLists, 190, 277, 7 * 4 + 1, 0, 0, 7},
        {kYearPlanner, 277, 190, 1 + 30 + 13, 1, 0, 12 + 2 * 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        const CRecordingSurface s = Draw(c.kind, c.w, c.h);
        EXPECT_EQ(s.lines.size(), c.lines);
        EXPECT_EQ(s.boxes.size(), c.boxes);
        EXPECT_EQ(s.dots.size(), c.dots);
        EXPECT_EQ(s.texts.size(), c.texts);
    }
}

TEST(PaperKinds, EveryKindStaysOnItsPage) {
    for (int kind = 0; kind < kKindCount; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        for (auto [w, h] : {std::pair{190.f, 277.f}, std::pair{277.f, 190.f}, std::pair{100.f, 100.f}}) {
            const CRecordingSurface s = Draw(kind, w, h);
            EXPECT_FALSE(s.lines.empty() && s.boxes.empty() && s.dots.empty() && s.texts.empty());
            constexpr float e = 1e-3f;
            for (const Line& l : s.lines) {
                EXPECT_TRUE(std::min(l.x1, l.x2) >= -e && std::max(l.x1, l.x2) <= w + e &&
                            std::min(l.y1, l.y2) >= -e && std::max(l.y1, l.y2) <= h + e)
                    << l.x1 << "," << l.y1 << " " << l.x2 << "," << l.y2 << " on " << w << "x" << h;
            }
            for (const Box& b : s.boxes)
                EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= w + 1e-3f && b.y + b.h <= h + 1e-3f);
        }
    }
    EXPECT_EQ(CreateRenderer(-1, nullptr), nullptr);
    EXPECT_EQ(CreateRenderer(kKindCount, nullptr), nullptr);
}

TEST(PaperKinds, RuledPaperFollowsTheDensityAndKeepsItsMarginLinesRed) {
    CPaperModel model;
    struct Case {
        int density;
        float spacing;
    };
    for (const Case& c : {Case{0, 6}, Case{1, 8}, Case{2, 10}, Case{-4, 6}, Case{7, 10}}) {
        SCOPED_TRACE("density " + std::to_string(c.density));
        model.SetDensity(c.density);
        const CRecordingSurface s = Draw(kRuled, 190, 277, model);
        std::vector<float> ys;
        for (size_t i = 0; i < s.lines.size(); ++i) {
            const Line& l = s.lines[i];
            if (l.pen == model.GetStylePen()) {
                EXPECT_FLOAT_EQ(l.x1, 0);
                EXPECT_FLOAT_EQ(l.x2, 190);
                ys.push_back(l.y1);
            } else {
                EXPECT_EQ(s.penColours[i], 0xFFBA0E1Du);
                EXPECT_FLOAT_EQ(l.x1, l.x2);
                EXPECT_FLOAT_EQ(l.y2, 267);
            }
        }
        ASSERT_GE(ys.size(), 2u);
        EXPECT_FLOAT_EQ(ys.front(), 20);
        EXPECT_NEAR(ys[1] - ys[0], c.spacing, 1e-3);
        EXPECT_LT(ys.back(), 267);
        EXPECT_GE(ys.back() + c.spacing, 267 - 1e-3);
    }
}

TEST(PaperKinds, GridsAndDotsKeepOneLineForNoRoomAndNoneForLess) {
    // Grid margin 10 and spacing 10: 25 mm of height leaves room for 0 rows (one line), 15 mm for less
    // than nothing along that axis.
    const CRecordingSurface one = Draw(kGrid, 190, 25);
    int horizontal = 0;
    for (const Line& l : one.lines)
        horizontal += l.y1 == l.y2 && l.x1 != l.x2;
    EXPECT_EQ(horizontal, 1);
    // Less than no room across: no line would fall on the page.
    EXPECT_TRUE(Draw(kGrid, 5, 277).lines.empty());

    // Dots take the margin once: 15 mm of height still gives one row of dots, in the middle of the page.
    const CRecordingSurface dots = Draw(kDots, 190, 15);
    ASSERT_EQ(dots.dots.size(), 19u);
    for (const Dot& d : dots.dots)
        EXPECT_NEAR(d.y + d.h / 2, 7.5, 1.0);
}

TEST(PaperKinds, ShortPagesStayBlankInsteadOfDrawingBackwards) {
    EXPECT_TRUE(Draw(kMusic, 190, 37).lines.empty());  // 20 + 8 is not below 37 - 10
    EXPECT_EQ(Draw(kMusic, 190, 39).lines.size(), 5u);
    const CRecordingSurface planner = Draw(kHourPlanner, 277, 20);
    EXPECT_TRUE(planner.boxes.empty());
    EXPECT_TRUE(planner.texts.empty());
    // Room for fewer than seven lines: no weekday sections, the closing bold line only.
    CPaperModel model;
    const CRecordingSurface lists = Draw(kWeekdayLists, 190, 60, model);
    ASSERT_EQ(lists.lines.size(), 1u);
    EXPECT_EQ(lists.lines[0].pen, model.GetBoldPen());
    EXPECT_TRUE(lists.texts.empty());
}

TEST(PaperKinds, HourLabelsRunThroughNoonAndStartAgainAtOne) {
    const CRecordingSurface hours = Draw(kHourPlanner, 277, 190);
    std::vector<std::string> first;
    for (size_t i = 0; i < 15; ++i)
        first.push_back(hours.texts[i].text);
    EXPECT_EQ(first, Numbers({9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    for (const Text& t : hours.texts)
        EXPECT_TRUE(t.style.italic);

    // The week planner: 8 .. 12, then 1 .. 12 in every day column, column by column in each hour.
    const CRecordingSurface week = Draw(kWeekPlanner, 277, 190);
    std::map<float, std::vector<std::string>> byColumn;
    for (const Text& t : week.texts)
        if (std::all_of(t.text.begin(), t.text.end(), ::isdigit))
            byColumn[t.box.X].push_back(t.text);
    ASSERT_EQ(byColumn.size(), 7u);
    for (const auto& [x, labels] : byColumn)
        EXPECT_EQ(labels, Numbers({8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(PaperKinds, ColumnBlocksRuleHalfTheirRowsRoundedUp) {
    // A block of n rows of 6 mm in a frame: (n + 1) / 2 ruled lines under the header line.
    struct Case {
        float height;
        int rows;
    };
    for (const Case& c : {Case{60, 5}, Case{66, 6}, Case{190, 26}}) {
        for (int kind : {kMonthColumns, kWeekTable}) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " height " + std::to_string(c.height));
            const CRecordingSurface s = Draw(kind, 277, c.height);
            int horizontal = 0;
            for (const Line& l : s.lines)
                horizontal += l.y1 == l.y2;
            EXPECT_EQ(horizontal, 1 + (c.rows + 1) / 2);
            ASSERT_EQ(s.boxes.size(), 1u);
            EXPECT_FLOAT_EQ(s.boxes[0].h, 10 + 6 * c.rows);
        }
    }
}

TEST(PaperKinds, WeekdayListsSitInTheMiddleOfThePage) {
    // Seven sections of n lines at the spacing: the gap above the first line equals the gap under the last.
    for (float height : {277.f, 190.f, 150.f}) {
        SCOPED_TRACE(height);
        const CRecordingSurface s = Draw(kWeekdayLists, 190, height);
        ASSERT_GE(s.lines.size(), 8u);
        EXPECT_NEAR(s.lines.front().y1, height - s.lines.back().y1, 1e-3);
        EXPECT_EQ((s.lines.size() - 1) % 7, 0u);
    }
}

TEST(PaperKinds, MonthTrackerNamesSitOnTheGridOnPagesOfAnyShape) {
    // The weekday names' boxes end where the grid begins, whether the page's units are wide or tall.
    for (auto [w, h] : {std::pair{190.f, 277.f}, std::pair{277.f, 190.f}}) {
        const CRecordingSurface s = Draw(kMonthTracker, w, h);
        // The week grid's columns start lowest of the vertical lines (the header dividers start at the top).
        float gridTop = 0;
        for (const Line& l : s.lines)
            if (l.x1 == l.x2)
                gridTop = std::max(gridTop, l.y1);
        int names = 0;
        for (const Text& t : s.texts) {
            if (t.text == WeekdayName(0) || t.text == WeekdayName(3)) {
                EXPECT_NEAR(t.box.Y + t.box.Height, gridTop, 1e-3) << w << "x" << h;
                ++names;
            }
        }
        EXPECT_EQ(names, 2);
    }
}

TEST(PaperKinds, KindsWithTheirOwnPensIgnoreTheLineStyle) {
    CPaperModel model;
    model.SetLineStyle(2);
    for (int kind : {kMonthTracker, kWeekPlanner, kWeekTable}) {
        const CRecordingSurface s = Draw(kind, 277, 190, model);
        ASSERT_FALSE(s.penDashes.empty());
        for (int dashes : s.penDashes)
            EXPECT_EQ(dashes, 0) << "kind " << kind;
    }
    const CRecordingSurface ruled = Draw(kRuled, 190, 277, model);
    EXPECT_EQ(ruled.lines.front().pen, model.GetStylePen());
    EXPECT_GT(model.GetStylePen()->GetDashPatternCount(), 0);
}

TEST(PaperKinds, YearCalendarLaysOutByThePageShape) {
    struct Case {
        float w, h;
        size_t rows;
    };
    for (const Case& c : {Case{277, 190, 3}, Case{200, 200, 3}, Case{190, 277, 4}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        CPaperModel model;
        model.SetYear(2031);
        const CRecordingSurface s = Draw(kYearCalendar, c.w, c.h, model);
        std::set<float> ys;
        std::vector<std::string> order;
        for (const Text& t : s.texts) {
            for (int m = 1; m <= 12; ++m) {
                if (t.text == MonthName(m)) {
                    order.push_back(t.text);
                    ys.insert(t.box.Y);
                }
            }
        }
        EXPECT_EQ(ys.size(), c.rows);
        ASSERT_EQ(order.size(), 12u);
        for (int m = 1; m <= 12; ++m)
            EXPECT_EQ(order[m - 1], MonthName(m));  // row by row, left to right
        EXPECT_EQ(s.texts.front().text, "2031");
        // The year appears once, as the title: the months are drawn without it.
        EXPECT_EQ(
            std::count_if(s.texts.begin(), s.texts.end(), [](const Text& t) { return t.text == "2031"; }), 1);
    }
}

// ---- The month grid ---------------------------------------------------------------------------------

namespace {

// Where DrawMonth put each day number: (row, column), read back from the recorded boxes.
struct Placed {
    int row, column;
    bool shared;
};
std::map<int, Placed> PlacedDays(int year, int month, bool sixRows) {
    const float scale = 1, x = 0, y = 0;
    CRecordingSurface s;
    DrawMonth(s, year, month, x, y, scale, sixRows, false);
    const float gridTop = kMonthTitleHeight + kMonthHeaderHeight;
    std::map<int, Placed> days;
    for (const Text& t : s.texts) {
        const bool day = std::abs(t.style.em - kMonthDayEm) < 1e-4f;
        const bool shared = std::abs(t.style.em - kMonthSharedEm) < 1e-4f;
        if (!day && !shared)
            continue;
        // Shared cells move their two numbers by less than half a cell.
        const int column = static_cast<int>(std::floor((t.box.X + 0.5f) / kMonthColumnWidth));
        const int row = static_cast<int>(std::lround((t.box.Y - gridTop) / kMonthRowHeight));
        EXPECT_EQ(days.count(std::stoi(t.text)), 0u) << "day " << t.text << " twice";
        days[std::stoi(t.text)] = {row, column, shared};
    }
    return days;
}

}  // namespace

TEST(PaperMonthGrid, EveryMonthOf1900To2100MatchesTheCalendar) {
    using namespace std::chrono;
    for (int y = 1900; y <= 2100; ++y) {
        for (unsigned m = 1; m <= 12; ++m) {
            const year_month_day first{year{y}, month{m}, day{1}};
            const int firstWeekday = static_cast<int>(weekday{sys_days{first}}.c_encoding());
            const int days =
                static_cast<int>(unsigned(year_month_day_last{year{y}, month_day_last{month{m}}}.day()));
            for (bool sixRows : {true, false}) {
                const std::map<int, Placed> placed = PlacedDays(y, static_cast<int>(m), sixRows);
                ASSERT_EQ(static_cast<int>(placed.size()), days) << y << "-" << m;
                for (const auto& [d, cell] : placed) {
                    const int index = firstWeekday + d - 1;  // the day's cell in an endless grid
                    EXPECT_EQ(cell.column, index % 7) << y << "-" << m << "-" << d;
                    if (sixRows || index < 35) {
                        if (!cell.shared) {
                            EXPECT_EQ(cell.row, index / 7) << y << "-" << m << "-" << d;
                        }
                    } else {
                        EXPECT_TRUE(cell.shared) << y << "-" << m << "-" << d << " shares the fifth row";
                    }
                }
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
}

TEST(PaperMonthGrid, SharedAndEmptyRowsOfTheMonthsThatNeedThem) {
    // October 2027 starts on a Friday and has 31 days.
    auto five = LayOutMonth(2027, 10, false);
    ASSERT_EQ(five.size(), 30u);
    EXPECT_EQ(five[23].row, 4);
    EXPECT_EQ(five[23].column, 0);
    EXPECT_EQ(five[23].day, 24);
    EXPECT_EQ(five[23].secondDay, 31);
    EXPECT_EQ(five[24].day, 25);
    EXPECT_EQ(five[24].secondDay, 0);
    EXPECT_EQ(five.back().day, 30);
    auto six = LayOutMonth(2027, 10, true);
    ASSERT_EQ(six.size(), 31u);
    EXPECT_EQ(six.back().row, 5);
    EXPECT_EQ(six.back().column, 0);

    // February 2015 starts on a Sunday: exactly four rows. February 2004 does too, and its 29th opens the
    // fifth.
    EXPECT_EQ(LayOutMonth(2015, 2, false).back().row, 3);
    EXPECT_EQ(LayOutMonth(2015, 2, false).back().column, 6);
    const auto leap = LayOutMonth(2004, 2, false);
    EXPECT_EQ(leap.back().day, 29);
    EXPECT_EQ(leap.back().row, 4);
    EXPECT_EQ(leap.back().column, 0);
}

TEST(PaperMonthGrid, SundaysAreRedAndTheYearRightAlignsTheCells) {
    CRecordingSurface withYear;
    DrawMonth(withYear, 2027, 3, 0, 0, 1, true, true);
    CRecordingSurface without;
    DrawMonth(without, 2027, 3, 0, 0, 1, true, false);
    int years = 0;
    for (const Text& t : withYear.texts) {
        years += t.text == "2027";
        if (std::abs(t.style.em - kMonthDayEm) < 1e-4f) {
            EXPECT_EQ(t.style.horizontal, Gdiplus::StringAlignmentFar);
            const bool sunday = std::floor((t.box.X + 0.5f) / kMonthColumnWidth) == 0;
            EXPECT_EQ(t.style.colour, sunday ? 0xFFFF0000u : 0xFF000000u) << t.text;
        }
    }
    EXPECT_EQ(years, 1);
    for (const Text& t : without.texts) {
        EXPECT_NE(t.text, "2027");
        if (std::abs(t.style.em - kMonthDayEm) < 1e-4f) {
            EXPECT_EQ(t.style.horizontal, Gdiplus::StringAlignmentCenter);
        }
    }
}

TEST(PaperMonthGrid, MonthCalendarShowsTheModelsMonthCentredOnThePage) {
    CPaperModel model;
    model.SetYear(2028);
    model.SetMonth(2);
    const CRecordingSurface s = Draw(kMonthCalendar, 277, 190, model);
    bool name = false, year = false;
    float left = 277, right = 0;
    for (const Text& t : s.texts) {
        name |= t.text == MonthName(2);
        year |= t.text == "2028";
        left = std::min(left, t.box.X);
        right = std::max(right, t.box.X + t.box.Width);
    }
    EXPECT_TRUE(name);
    EXPECT_TRUE(year);
    EXPECT_NEAR(left, 277 - right, 0.5);  // centred across the page
    int days = 0;
    for (const Text& t : s.texts)
        days += t.text == "29";
    EXPECT_EQ(days, 1);  // 2028 is a leap year
}

// The fifteen printable paper kinds: plain paper (ruled, grid, dots, boxes, music staves), planners and
// calendars. Each draws one whole page of the model's width and height in millimetres from (0, 0); the
// preview and the print job have set up the zoom, the scroll and the quarter turn that its orientation asks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "layout/PaperModel.h"

class IPaperRenderer {
public:
    enum Orientation { kEither = 0, kPortrait = 1, kLandscape = 2 };

    explicit IPaperRenderer(const IPaperModel* model) : model(model) {}
    virtual ~IPaperRenderer() = default;
    virtual void Draw(IPaperSurface& surface) = 0;
    virtual int GetOrientation() const = 0;
    // The options the paper-print window enables for this kind.
    virtual bool UsesYear() const { return false; }
    virtual bool UsesMonth() const { return false; }
    virtual bool UsesLineStyle() const { return false; }
    virtual bool UsesDensity() const { return false; }
    virtual bool UsesColourScheme() const { return true; }

protected:
    const IPaperModel* model;  // not owned
};

namespace paper {

enum Kind {
    kRuled = 0,
    kGrid = 1,
    kHourPlanner = 2,
    kMonthColumns = 3,
    kMonthCalendar = 4,
    kWeekdayRows = 5,
    kMonthTracker = 6,
    kWeekPlanner = 7,
    kWeekTable = 8,
    kWeekdayLists = 9,
    kDots = 10,
    kBoxes = 11,
    kMusic = 12,
    kYearCalendar = 13,
    kYearPlanner = 14,
    kKindCount = 15,
};

// A new renderer of `kind` drawing from `model`; null for a kind outside 0..14.
std::unique_ptr<IPaperRenderer> CreateRenderer(int kind, const IPaperModel* model);

// The fixed texts: month names (1..12), weekday names (0 = Sunday), the week planner's twelve side labels
// (0..11) and its side column's heading.
std::string MonthName(int month);
std::string WeekdayName(int day);
std::string WeekPlannerSideLabel(int index);
std::string WeekPlannerSideHeading();

// The cells of a month's day grid: rows of seven columns from Sunday. With five rows the first `overflow`
// cells of the last row hold two days (day and day + 7), so that months of six weeks still fit.
struct MonthCell {
    int row = 0;
    int column = 0;
    int day = 0;
    int secondDay = 0;  // 0 when the cell holds one day
};
std::vector<MonthCell> LayOutMonth(int year, int month, bool sixRows);

// One month calendar at (x, y), every design length times `scale`: title, weekday header and day grid, in
// black with Sundays in red.
// withYear adds the year to the title (and right-aligns the cells, as the month calendar shows them).
void DrawMonth(IPaperSurface& surface, int year, int month, float x, float y, float scale, bool sixRows,
               bool withYear);

// DrawMonth's design, in units of its scale.
inline constexpr float kMonthWidth = 70;
inline constexpr float kMonthColumnWidth = 10;
inline constexpr float kMonthTitleHeight = 10;
inline constexpr float kMonthHeaderHeight = 5;
inline constexpr float kMonthRowHeight = 8;
inline constexpr float kMonthDayEm = 2;
inline constexpr float kMonthSharedEm = 1.4f;

}  // namespace paper

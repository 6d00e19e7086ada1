// The preset tables, their menus and the resolution list.
#include "controls/SizePresets.h"

#include "controls/PopupMenuBuilder.h"

#include "common/TranslationTable.h"
#include "services/ControlTextTable.h"

#include <span>
#include <string>

namespace {

// Offers preset sizes as menu items and turns the chosen id back into a size; an id is
// kSizePresetFirstId plus the position in the current table. Building the items, counting them and
// looking up a value each call Table() afresh, so the table must not change between showing a menu
// and reading its choice. The Run functions build a menu, track it and pass the id to TakeChoice.
// BuildDpiList stands apart and merges a current resolution into a fixed list.
struct SizePreset {
    const char* caption;
    int value;
};

// Longest-side sizes in pixels, from web pictures to print sizes.
constexpr SizePreset kShortTable[] = {
    {"320 px", 320},         {"480 px", 480},   {"640 px (VGA)", 640}, {"800 px (SVGA)", 800},
    {"1024 px (XGA)", 1024}, {"1280 px", 1280}, {"1600 px", 1600},     {"1920 px (Full HD)", 1920},
    {"2048 px", 2048},       {"2560 px", 2560}, {"3000 px", 3000},     {"3840 px (4K UHD)", 3840},
    {"4096 px", 4096},       {"5000 px", 5000},
};
// The same with the small sizes that message boards and profile pictures ask for.
constexpr SizePreset kLongTable[] = {
    {"100 px", 100},         {"150 px", 150},   {"200 px", 200},       {"250 px", 250},
    {"320 px", 320},         {"480 px", 480},   {"640 px (VGA)", 640}, {"800 px (SVGA)", 800},
    {"1024 px (XGA)", 1024}, {"1280 px", 1280}, {"1600 px", 1600},     {"1920 px (Full HD)", 1920},
    {"2048 px", 2048},       {"2560 px", 2560}, {"3000 px", 3000},     {"3840 px (4K UHD)", 3840},
    {"4096 px", 4096},       {"5000 px", 5000},
};
// Positions become menu ids, so these lengths fix the range in use: up to kSizePresetFirstId + 17
// with the long table.
static_assert(std::size(kShortTable) == 14 && std::size(kLongTable) == 18);

constexpr char kResizeToKey[] = "SizePresets.ResizeTo";
constexpr char kLongSideKey[] = "SizePresets.LongSide";
constexpr char kSeparator[] = ": ";

// Must stay in ascending order: BuildDpiList finds the gap for an extra value by comparing
// neighbours and takes the last entry as the largest.
constexpr int kStandardDpi[] = {72,  96,  100, 120, 144, 150, 170, 180,
                                200, 240, 300, 350, 400, 500, 600, 1200};
constexpr int kLargestDpi = 10240;

// No translation table counts the same as one without its supplement. The tables' positions
// differ: 320 is at 0 in the short one and at 4 in the long one, so an id means nothing without
// its table.
std::span<const SizePreset> Table() {
    const CTranslationTable* table = CTranslationTable::GetInstance(false);
    if (table && table->supplementLoaded)
        return kLongTable;
    return kShortTable;
}

std::string Label(const char* key, const char* english) {
    CControlTextTable* texts = CControlTextTable::GetInstance(true);
    texts->SetDefaultText(key, english);
    return texts->GetText(key);
}

void AppendPlainItems(CPopupMenuBuilder& menu) {
    const std::string prefix = Label(kResizeToKey, "Resize to") + kSeparator;
    const auto table = Table();
    for (std::size_t i = 0; i < table.size(); ++i)
        menu.AddItem(kSizePresetFirstId + static_cast<int>(i), prefix + table[i].caption, true, false);
}

// `value` is written only for an id of the current table, so the caller's value survives a menu
// closed without a choice.
bool TakeChoice(int chosen, int& value) {
    const int count = GetSizePresetCount();
    if (chosen < kSizePresetFirstId || chosen >= kSizePresetFirstId + count)
        return false;
    value = GetSizePresetValue(chosen);
    return true;
}

}  // namespace

int GetSizePresetCount() {
    return static_cast<int>(Table().size());
}

// Returns 0 for an id outside the table, which no preset uses as a size.
int GetSizePresetValue(int id) {
    const auto table = Table();
    const int index = id - kSizePresetFirstId;
    if (index < 0 || index >= static_cast<int>(table.size()))
        return 0;
    return table[static_cast<std::size_t>(index)].value;
}

void AppendSizePresetItemsLimited(CPopupMenuBuilder& menu, int current, int limit) {
    const std::string prefix = Label(kLongSideKey, "Longest side") + kSeparator;
    const auto table = Table();
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The limit itself is excluded: with 1280, the 1024 item is enabled and 1280 is greyed. A
        // limit of 0 or less enables all.
        const bool enabled = limit <= 0 || table[i].value < limit;
        menu.AddItem(kSizePresetFirstId + static_cast<int>(i), prefix + table[i].caption, enabled,
                     table[i].value == current);
    }
}

bool RunSizePresetMenu(int& value, CWnd* anchor, CWnd* owner) {
    CPopupMenuBuilder menu;
    AppendPlainItems(menu);
    return TakeChoice(menu.TrackBeside(anchor, owner, true), value);
}

bool RunSizePresetMenuLimited(int& value, int current, int limit, CWnd* anchor, CWnd* owner) {
    CPopupMenuBuilder menu;
    AppendSizePresetItemsLimited(menu, current, limit);
    return TakeChoice(menu.TrackBeside(anchor, owner, true), value);
}

// Appends to `out` without clearing it; the index returned counts from the start of `out`, not
// from the first value added.
int BuildDpiList(std::vector<int>& out, int current) {
    const std::size_t start = out.size();
    int previous = 0;
    for (int standard : kStandardDpi) {
        // 110 goes in between 100 and 120, at index 3 of an initially empty list. A value equal to
        // a standard one adds nothing, and 0 or less never passes the first test.
        if (current > previous && current < standard)
            out.push_back(current);
        out.push_back(standard);
        previous = standard;
    }
    // The loop only inserts before a standard value, so one above 1200, such as 2400, is added
    // here.
    if (current > kStandardDpi[std::size(kStandardDpi) - 1] && current <= kLargestDpi)
        out.push_back(current);
    for (std::size_t i = start; i < out.size(); ++i)
        if (out[i] == current)
            return static_cast<int>(i);
    // Reached when `current` is 0 or less or above kLargestDpi; for an initially empty list this
    // selects 72.
    return 0;
}

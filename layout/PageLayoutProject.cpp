// Page-layout project files: bounds, the page fit, reading with its checks and writing.
#include "layout/PageLayoutProject.h"

#include <algorithm>
#include <cmath>

#include "common/Numbers.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "controls/SaveAsPrompt.h"
#include "layout/PageTemplate.h"
#include "services/KeyValueFile.h"

namespace pagelayout {

namespace {

// Turns a page-layout project into a key/value file and back, and bounds zooms, vertical factors
// and photo pans. Reading gathers everything in a local project and hands it over only after the
// last check, so a refused file leaves the caller's project as it was. Writing uses the same keys
// and number suffixes and leaves absent values out, so they read back as absent. Neither direction
// calls the clamping functions, which take template, cell and photo sizes that a project does not
// hold.
constexpr char kTemplateKey[] = "template";
constexpr char kZoomKey[] = "zoom";
constexpr char kVerticalFactorKey[] = "vertical";
constexpr char kSpacingKey[] = "spacing";
constexpr char kRoundingKey[] = "rounding";
constexpr char kBackgroundKey[] = "background";
constexpr char kPhotoPrefix[] = "photo";
constexpr char kPhotoZoomPrefix[] = "photozoom";
constexpr char kPanPrefix[] = "pan";
constexpr char kEdgePrefix[] = "edge";
constexpr char kFramePrefix[] = "frame";
constexpr int kMaxEntries = 512;

// The number after a prefix when the key is the prefix followed by 1..kMaxEntries in plain decimal.
std::optional<int> CellNumber(const std::string& key, const char* prefix) {
    const std::string p = prefix;
    // A bare prefix is refused here, so digits[0] below exists.
    if (key.size() <= p.size() || key.compare(0, p.size(), p) != 0)
        return std::nullopt;
    const std::string digits = key.substr(p.size());
    // Refusing a leading zero gives each cell one spelling: "photo12" is 12, while "photo012",
    // "photo0" and "photo1234" are no cell keys.
    if (digits.size() > 3 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int n = StringToInt(digits);
    return n >= 1 && n <= kMaxEntries ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

double ClampZoom(double zoom, int templateWidth, int spacing) {
    const double w = std::max(1, templateWidth);
    const double s = std::clamp(spacing, 0, kMaxSpacing);
    // A template 300 wide with spacing 10 allows zooms from 1/300 to 4810/300, about 16.03.
    return std::clamp(zoom, 1.0 / w, (s + kMaxPageSide) / w);
}

double ClampVerticalFactor(double factor, int templateHeight, double zoom, int spacing) {
    const double h = std::max(1, templateHeight) * std::max(zoom, 1e-9);
    const double s = std::clamp(spacing, 0, kMaxSpacing);
    const double low = std::max(1.0 / kMaxRatio, 1.0 / h);
    // The outer max keeps low <= high, which std::clamp requires. Height 200 at zoom 2 and spacing
    // 10 gives h = 400 and the range 0.05 .. 12.025; at h = 0.01 both ends become 100, so the
    // one-pixel minimum wins over kMaxRatio.
    const double high = std::max(low, std::min(kMaxRatio, (s + kMaxPageSide) / h));
    return std::clamp(factor, low, high);
}

bool ClampPhotoPlacement(int photoWidth, int photoHeight, int cellWidth, int cellHeight, double& photoZoom,
                         int& panX, int& panY) {
    if (photoWidth < 1 || photoHeight < 1 || cellWidth < 1 || cellHeight < 1)
        return false;
    // The larger ratio covers the cell on both axes: a 400 x 200 photo in a 100 x 100 cell gives
    // max(0.25, 0.5) = 0.5.
    const double fit = std::max(double(cellWidth) / photoWidth, double(cellHeight) / photoHeight);
    photoZoom = std::isfinite(photoZoom) ? std::clamp(photoZoom, fit, fit * kMaxPhotoZoomFactor) : fit;
    // The pan range depends on the zoom, so the zoom is bounded first. At 0.5 that photo measures
    // 200 x 100, leaving panX 0..100 and panY 0.
    const int maxX = std::max<int>(0, int(std::ceil(photoWidth * photoZoom)) - cellWidth);
    const int maxY = std::max<int>(0, int(std::ceil(photoHeight * photoZoom)) - cellHeight);
    panX = std::clamp(panX, 0, maxX);
    panY = std::clamp(panY, 0, maxY);
    return true;
}

PageFit FitPageSize(int width, int height, int templateWidth, int templateHeight, int spacing) {
    const double tw = std::max(1, templateWidth);
    const double th = std::max(1, templateHeight);
    PageFit fit;
    // At least one pixel remains after the spacing, so the zoom is positive and can divide below.
    // For 610 x 310 pixels, spacing 10 and a 300 x 200 template, zoom is 600 / 300 = 2 and the
    // vertical factor 300 / (200 * 2) = 0.75.
    fit.zoom = (std::max(width, spacing + 1) - spacing) / tw;
    fit.verticalFactor = (std::max(height, spacing + 1) - spacing) / (th * fit.zoom);
    return fit;
}

bool IsProjectPath(const std::string& path) {
    // Only the path's extension is lowered, so the constant has to be in lower case to match.
    return MakeLower(GetFileExt(path)) == kLayoutProjectExtension;
}

bool ReadProject(const std::string& path, PageLayoutProject& out, ProjectError& error) {
    KvKeys keys;
    KvValues values;
    if (!ReadKeyValueFile(path, &keys, &values, kMaxEntries)) {
        error = ProjectError::Unreadable;
        return false;
    }
    PageLayoutProject project;
    std::string format;
    if (!KvGetString(keys, values, TemplateWords::kFormatKey, &format) || format != TemplateWords::kFormatValue ||
        !KvGetString(keys, values, kTemplateKey, &project.templateName) || project.templateName.empty()) {
        error = ProjectError::WrongFormat;
        return false;
    }
    // Set ahead of the value checks, so each plain return false below reports BadValue; success
    // resets it at the end.
    error = ProjectError::BadValue;
    const auto has = [&](const std::string& key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    };
    // A present key whose value does not read as its type refuses the project: a damaged number is never
    // mistaken for an absent one.
    const auto readPositive = [&](const std::string& key, std::optional<double>& target) {
        if (!has(key))
            return true;
        double v = 0;
        if (!KvGetDouble(keys, values, key, &v) || !std::isfinite(v) || v <= 0)
            return false;
        target = v;
        return true;
    };
    // Checks only that the value reads as an integer; a spacing of 100 passes unchanged despite
    // kMaxSpacing.
    const auto readInt = [&](const std::string& key, std::optional<int>& target) {
        if (!has(key))
            return true;
        int v = 0;
        if (!KvGetInt(keys, values, key, &v))
            return false;
        target = v;
        return true;
    };
    if (!readPositive(kZoomKey, project.zoom) || !readPositive(kVerticalFactorKey, project.verticalFactor) ||
        !readInt(kSpacingKey, project.spacing) || !readInt(kRoundingKey, project.rounding))
        return false;
    if (has(kBackgroundKey)) {
        COLORREF c = 0;
        if (!KvGetColor(keys, values, kBackgroundKey, &c))
            return false;
        project.background = c;
    }
    // Keys that match no prefix with a valid number, "format" and "photo0" among them, are passed
    // over without an error. Indexing cells creates the entry, so a cell may exist with a pan or
    // edge mode but no photo.
    for (const std::string& key : keys) {
        // The longer prefix first: "photozoom1" also begins with "photo".
        if (const auto n = CellNumber(key, kPhotoZoomPrefix)) {
            if (!readPositive(key, project.cells[*n].photoZoom))
                return false;
        } else if (const auto n = CellNumber(key, kPhotoPrefix)) {
            KvGetString(keys, values, key, &project.cells[*n].photoPath);
        } else if (const auto n = CellNumber(key, kPanPrefix)) {
            int x = 0, y = 0;
            if (!KvGetPoint(keys, values, key, &x, &y))
                return false;
            // Both are set together, which keeps the "both or neither" rule of ProjectCell.
            project.cells[*n].panX = x;
            project.cells[*n].panY = y;
        } else if (const auto n = CellNumber(key, kEdgePrefix)) {
            int mode = 0;
            if (!KvGetInt(keys, values, key, &mode) || mode < 0 || mode > 2)
                return false;
            project.cells[*n].edgeMode = mode;
        } else if (const auto n = CellNumber(key, kFramePrefix)) {
            KvGetString(keys, values, key, &project.cells[*n].frameName);
        }
    }
    out = std::move(project);
    error = ProjectError::None;
    return true;
}

// Values are written unchecked. For the file to be readable again, the caller must keep zooms and
// the vertical factor finite and positive, edge modes in 0..2 and cell numbers in 1..kMaxEntries.
bool WriteProject(const std::string& path, const PageLayoutProject& project) {
    KvKeys keys;
    KvValues values;
    KvPutString(&keys, &values, TemplateWords::kFormatKey, TemplateWords::kFormatValue);
    KvPutString(&keys, &values, kTemplateKey, project.templateName);
    if (project.zoom)
        KvPutDouble(&keys, &values, kZoomKey, *project.zoom);
    if (project.verticalFactor)
        KvPutDouble(&keys, &values, kVerticalFactorKey, *project.verticalFactor);
    if (project.spacing)
        KvPutInt(&keys, &values, kSpacingKey, *project.spacing);
    if (project.rounding)
        KvPutInt(&keys, &values, kRoundingKey, *project.rounding);
    if (project.background)
        KvPutColor(&keys, &values, kBackgroundKey, *project.background);
    for (const auto& [n, cell] : project.cells) {
        const std::string number = IntToString(n);
        // Zoom and pan are stored only along with a photo; without a path they are dropped, while
        // the edge mode and frame are still written.
        if (!cell.photoPath.empty()) {
            KvPutString(&keys, &values, kPhotoPrefix + number, cell.photoPath);
            if (cell.photoZoom)
                KvPutDouble(&keys, &values, kPhotoZoomPrefix + number, *cell.photoZoom);
            if (cell.panX && cell.panY)
                KvPutPoint(&keys, &values, kPanPrefix + number, *cell.panX, *cell.panY);
        }
        // Mode 0 is the default of ProjectCell, so leaving it out reads back the same.
        if (cell.edgeMode != 0)
            KvPutInt(&keys, &values, kEdgePrefix + number, cell.edgeMode);
        if (!cell.frameName.empty())
            KvPutString(&keys, &values, kFramePrefix + number, cell.frameName);
    }
    return WriteKeyValueFile(path, keys, values);
}

const char* ProjectErrorTextKey(ProjectError error) {
    switch (error) {
        case ProjectError::None: return "";
        case ProjectError::Unreadable: return "PageLayout.Project.Unreadable";
        case ProjectError::WrongFormat: return "PageLayout.Project.WrongFormat";
        case ProjectError::BadValue: return "PageLayout.Project.BadValue";
        case ProjectError::TemplateMissing: return "PageLayout.Project.TemplateMissing";
        case ProjectError::WriteFailed: return "PageLayout.Project.WriteFailed";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new one is not handled.
    return "";
}

}  // namespace pagelayout

// Page-layout projects: the key/value file that names a template and holds the page's presentation values and
// what each fillable photo cell shows. Reading checks every value before anything is applied: a project is
// either refused whole, with its reason, or handed over with its values inside the bounds below. Also the
// page-size bounds that the canvas, the page and the page-size dialog share.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/PlatformTypes.h"

namespace pagelayout {

// Spacing and rounding of style-0 pages, as the page's edits allow.
inline constexpr int kMaxSpacing = 40;
inline constexpr int kMaxRounding = 256;
// A page (without its spacing) is at most spacing + kMaxPageSide pixels on each side: the page-size
// dialog's 2 * spacing + kMaxPageSide including the spacing.
inline constexpr int kMaxPageSide = 4800;
// A photo is never zoomed beyond this many times the zoom that just covers its cell (as far as a corner drag
// of the cell goes).
inline constexpr double kMaxPhotoZoomFactor = 32.0;
// Vertical factors (custom ratios included) stay within 1 / kMaxRatio .. kMaxRatio.
inline constexpr double kMaxRatio = 20.0;

// The page zoom bounded so that the template's width fits 1 .. spacing + kMaxPageSide pixels.
double ClampZoom(double zoom, int templateWidth, int spacing);
// The vertical factor bounded by kMaxRatio and so that the page height fits 1 .. spacing + kMaxPageSide.
double ClampVerticalFactor(double factor, int templateHeight, double zoom, int spacing);

// A photo's zoom (page units per photo pixel) and pan (page units) inside a cell of cellWidth x cellHeight page
// units: the zoom covers the cell and stays within kMaxPhotoZoomFactor of that, the pan within 0 .. the
// photo's overhang. A zoom that is not finite becomes the covering one. False when a size is not positive.
bool ClampPhotoPlacement(int photoWidth, int photoHeight, int cellWidth, int cellHeight, double& photoZoom,
                         int& panX, int& panY);

// The canvas's FitPageSize: the zoom and vertical factor that make a template of tw x th units measure
// width x height pixels including the spacing (sizes below spacing + 1 count as spacing + 1).
struct PageFit {
    double zoom = 1.0;
    double verticalFactor = 1.0;
};
PageFit FitPageSize(int width, int height, int templateWidth, int templateHeight, int spacing);

// What a project stores for one fillable photo cell.
struct ProjectCell {
    std::string photoPath;
    std::optional<double> photoZoom;
    std::optional<int> panX, panY;  // both or neither
    int edgeMode = 0;               // 0..2
    std::string frameName;
};

struct PageLayoutProject {
    std::string templateName;
    std::optional<double> zoom;
    std::optional<double> verticalFactor;
    std::optional<int> spacing;
    std::optional<int> rounding;
    std::optional<COLORREF> background;
    // Keyed by the cell's number, from 1, in fillable order; only cells with something to store.
    std::map<int, ProjectCell> cells;
};

enum class ProjectError {
    None,
    Unreadable,       // the file cannot be read
    WrongFormat,      // no format key, another format value, or no template key
    BadValue,         // a value that is not a number, not finite or not positive where it must be
    TemplateMissing,  // the template is not installed
    WriteFailed,      // the project or a picture beside it could not be written
};

// Whether a path ends in the project extension (kLayoutProjectExtension, in any case).
bool IsProjectPath(const std::string& path);

// Reads and checks a project. Values out of range are clamped only by the canvas (they depend on the
// template); here a value is refused when it is present but not a finite number, when a zoom or vertical factor
// is not positive, or an edge mode is outside 0..2. On false, `out` is untouched and `error` says why.
bool ReadProject(const std::string& path, PageLayoutProject& out, ProjectError& error);
// Writes the project in key order: format, template, zoom, vertical factor, spacing, rounding, background,
// then the keys of each cell that has a photo path, an edge mode or a frame. Atomic (temporary file, rename).
bool WriteProject(const std::string& path, const PageLayoutProject& project);

// The translation key of the message that names a load failure (empty for None).
const char* ProjectErrorTextKey(ProjectError error);

}  // namespace pagelayout

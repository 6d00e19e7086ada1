// The pieces the filter dialogs share: rows of their templates laid on one grid (dialog units, the rows 250
// wide), their standard texts and slider set-up.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "platform/window/Controls.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/DialogTemplate.h"

namespace dialogparts {

constexpr DWORD kSliderStyle = WS_TABSTOP | TBS_HORZ | TBS_NOTICKS;
constexpr DWORD kComboStyle = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
// The read-only box that shows a slider's value.
constexpr DWORD kValueStyle = WS_BORDER | ES_READONLY | ES_RIGHT;

// A label row and below it a slider with its edit box; y is the label's top. Returns the next row's top.
int AddSliderRow(DialogTemplate& t, int labelId, int sliderId, int editId, int y,
                 DWORD editStyle = kValueStyle);
// A label and a drop-down list on one row. Returns the next row's top.
int AddComboRow(DialogTemplate& t, int labelId, int comboId, int y);
// The bottom row: the preview box on the left (when asked for), an optional button left of OK, OK and Cancel
// on the right. Sets the template's height.
void AddButtonRow(DialogTemplate& t, int y, int leftButtonId, bool previewBox, int previewWidth = 74);

// The caption from a translation key, and the translated OK, Cancel and preview box.
void SetStandardTexts(CWnd* dialog, const std::string& captionKey);
// The translated label followed by the shared range text for low..high.
std::string RangeLabel(const std::string& key, int low, int high);
// Range (redrawn) and position in one call.
void SetSlider(CSliderCtrl& slider, int low, int high, int position);
// Whether a scroll message came from one of these controls.
bool IsScrollFrom(CScrollBar* bar, std::initializer_list<CWnd*> controls);
// A slider scroll of a tool dialog: false when it came from none of `sliders` (the base class handles it); at
// the end of a drag `update` runs, during the drag of the focused slider `read` runs.
bool HandleSliderScroll(UINT code, CScrollBar* bar, std::initializer_list<CWnd*> sliders,
                        const std::function<void()>& update, const std::function<void()>& read);

}  // namespace dialogparts

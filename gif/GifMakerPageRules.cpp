// The GIF maker page's window-free rules: playback, keys, layout and the browser preview's page.
#include "gif/GifMakerPageRules.h"

#include <algorithm>

#include "common/Browser.h"

#include "platform/system/Clock.h"
#include "platform/window/Input.h"

// Computes playback steps, key actions, control rectangles and the preview page from plain
// arguments, without touching a window. Playback keeps its state in the object: Tick advances the
// position, runs the redraw and then asks Interval for the wait at the new position, in that
// order. The key, layout and HTML functions keep no state, so the same input gives the same
// result, and the caller applies what they return.
UINT CGifPlayback::Interval(int delay, DWORD elapsed) const {
    // Any progress above 0 means a transition step with its fixed time. Otherwise the delay in
    // hundredths is turned into milliseconds, negative ones counting as 0, and widened first so
    // that the product cannot overflow.
    const long long base = progress > 0 ? kStepMilliseconds : static_cast<long long>(std::max(0, delay)) * 10;
    // The subtraction is signed so that a slow redraw cannot wrap around: a delay of 10 with 30 ms
    // elapsed gives 70, with 150 ms elapsed it gives 1.
    return static_cast<UINT>(std::max<long long>(1, base - static_cast<long long>(elapsed)));
}

void CGifPlayback::Advance(int transition) {
    if (transition != 0) {
        // Progress runs 10, 20 and so on to 90 over nine ticks; the tenth reaches 100 and falls
        // through to the next frame. With transition 0 the frame changes at once.
        progress += kStepProgress;
        if (progress < 100)
            return;
    }
    ++currentIndex;
    progress = 0;
}

UINT CGifPlayback::Tick(int transition, const std::function<void()>& redraw,
                        const std::function<int(int)>& delayOf) {
    Advance(transition);
    const DWORD before = GetTickCount();
    if (redraw)
        redraw();
    const DWORD after = GetTickCount();
    // The tick counter wraps to 0 after about 49.7 days. A smaller second reading then counts as
    // no elapsed time instead of a huge one.
    return Interval(delayOf ? delayOf(currentIndex) : 0, after > before ? after - before : 0);
}

GifKeyAction MapGifKey(unsigned vk, bool control, bool focusInScale) {
    using A = GifKeyAction;
    switch (vk) {
        case VK_LEFT:
        case VK_UP:
            if (focusInScale)
                return A::None;
            return control ? A::MoveLeft : A::SelectPrevious;
        case VK_RIGHT:
        case VK_DOWN:
            if (focusInScale)
                return A::None;
            return control ? A::MoveRight : A::SelectNext;
        case VK_HOME:
            return focusInScale ? A::None : A::SelectFirst;
        case VK_END:
            return focusInScale ? A::None : A::SelectLast;
        // Letter keys have their capital's character code as virtual key, whatever the Shift
        // state.
        case 'A':
            return control && !focusInScale ? A::SelectAll : A::None;
        case VK_RETURN:
        case VK_ESCAPE:
            // Left to the dialog's default handling, Enter and Escape would act as OK and Cancel
            // and could close the page.
            return A::Swallow;
        case VK_INSERT:
            return A::AddPictures;
        case VK_DELETE:
            if (focusInScale)
                return A::None;
            return control ? A::RemoveAll : A::DeleteSelected;
        case 'C':
            return control ? A::Copy : A::None;
        case 'S':
            return control ? A::Save : A::None;
        case 'V':
            return control ? A::Paste : A::None;
        case VK_F5:
            return control ? A::RefreshFlushing : A::Refresh;
        default:
            return A::None;
    }
}

int FrameDelayDialogMode(bool selectedFirst, bool hasSelection) {
    if (selectedFirst)
        return 2;
    return hasSelection ? 1 : 0;
}

std::map<int, RECT> LayoutGifMakerPage(int cw, int ch, int panelWidth) {
    std::map<int, RECT> at;
    auto put = [&](int id, int x, int y, int w, int h) { at[id] = RECT{x, y, x + w, y + h}; };
    put(0, 0, 0, panelWidth, ch);
    const int left = panelWidth + 4;
    // The right-hand column starts at u and is normally 175 wide: cw 800 and panelWidth 200 give
    // left 204, u 625 and w 175. In a narrow client it stops at left + 5 and shrinks instead of
    // sliding over the side panel.
    const int u = std::max(left, cw - 180) + 5;
    const int w = cw - u;
    put(kGifStripId, left, 0, std::max(0, u - 10 - left), 130);
    put(kGifPreviewId, left, 135, std::max(0, u - 5 - left), std::max(0, ch - 157));
    // This centres the 20-wide button under the preview. In the same example x is 204 + 198 = 402,
    // so its middle is 412, that of the preview's span from 204 to 620.
    put(kGifTextureId, left + std::max(0, (cw - left - 200) / 2), ch - 20, 20, 20);
    // The two small buttons end at the right edge with 2 pixels between them: at cw 800 they begin
    // at 758 and 780, and the wide button beside them ends at 756.
    const int narrow = std::max(u, cw - 42);
    put(kGifAddMenuId, u, 0, w - 44, 25);
    put(kGifDeleteId, narrow, 0, 20, 20);
    put(kGifRemoveAllId, std::max(u, cw - 20), 0, 20, 20);
    put(kGifSaveId, u, 27, w - 44, 25);
    put(kGifCopyMenuId, narrow, 27, 20, 20);
    put(kGifBrowserId, u, 54, w - 44, 25);
    put(kGifPlayId, u, 81, 20, 20);
    put(kGifStopId, u + 25, 81, 20, 20);
    put(kGifFrameLabelId, u + 50, 81, 70, 20);
    put(kGifLine1Id, u, 106, 175, 10);
    put(kGifDelayButtonId, u, 121, w - 64, 25);
    put(kGifDelayLabelId, std::max(u, cw - 62), 121, 62, 25);
    put(kGifTransitionId, u, 151, w - 64, 25);
    put(kGifLine2Id, u, 181, 175, 10);
    put(kGifOutputLabelId, u, 196, 63, 20);
    put(kGifSizeLabelId, u + 65, 196, 110, 20);
    put(kGifSizeModeId, u, 221, 175, 22);
    put(kGifScaleSliderId, u + 65, 246, 110, 22);
    put(kGifScaleLabelId, u, 268, 115, 22);
    put(kGifScaleEditId, u + 118, 268, 57, 22);
    put(kGifColourLabelId, u, 295, 115, 22);
    put(kGifColourId, u + 118, 295, 57, 22);
    put(kGifLine3Id, u, 320, 175, 10);
    const int fits[] = {kGifFit0Id, kGifFit1Id, kGifFit2Id, kGifFit3Id};
    // The rows start at 335, 357, 379 and 401, and the last ends at 421, above the anchor row at
    // 428.
    for (int i = 0; i < 4; ++i)
        put(fits[i], u, 335 + 22 * i, 175, 20);
    put(kGifAnchorLabelId, u, 428, 73, 22);
    put(kGifAnchorId, u + 75, 428, 100, 22);
    return at;
}

std::string EscapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input means the ampersands of inserted entities are not escaped again.
    // Bytes of multi-byte UTF-8 characters match no case and pass through unchanged.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string BuildPreviewHtml(const std::string& gifPath, const std::string& title, const std::string& hint) {
    // The path becomes a URL first and is escaped afterwards, so the browser undoes the escaping
    // and gets the URL back. The page declares UTF-8, so the title and hint must be in that
    // encoding.
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + EscapeHtml(title) +
           "</title>\n<style>body{background:#808080;margin:0;font-family:sans-serif;text-align:center}"
           "img{margin:24px auto;display:block}p{color:#fff}</style>\n</head>\n<body>\n<img src=\"" +
           EscapeHtml(MakeFileUrl(gifPath)) + "\" alt=\"" + EscapeHtml(title) + "\">\n<p>" +
           EscapeHtml(hint) + "</p>\n</body>\n</html>\n";
}

// The effects tests: a view that records the pictures the dialogs show and answers with a picture and a
// size the test sets, a receiver window that records posted messages, and a fixture with a private home.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "imageview/ImageView.h"
#include "imaging/ImageBuffer.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

// A picture whose every pixel is `argb`; tests tell pictures apart by their first pixel.
inline CImageBuffer Solid(int width, int height, std::uint32_t argb) {
    CImageBuffer picture(width, height);
    picture.Fill(argb);
    return picture;
}

inline std::uint32_t FirstPixel(const CImageBuffer& picture) {
    return picture.IsValid() ? picture.GetPixel(0, 0) : 0;
}

// Same size and every pixel equal.
inline bool SamePicture(const CImageBuffer& a, const CImageBuffer& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y))
                return false;
    return true;
}

// A small opaque picture with gradients and a hard edge, so every filter changes it.
inline CImageBuffer GradientPhoto(int w, int h) {
    CImageBuffer image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t r = 40 + 180 * x / w, g = 60 + 150 * y / h,
                                b = x > w / 2 && y < h / 3 ? 230 : 90;
            image.SetPixel(x, y, 0xFF000000u | r << 16 | g << 8 | b);
        }
    return image;
}

// A smooth opaque scene with a light block in its upper right: presets change it visibly and screenshots
// look like a photo.
inline CImageBuffer LightBlockScene(int w, int h) {
    CImageBuffer image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t r = 30 + 190 * x / w, g = 50 + 160 * y / h, b = 40 + (x * y) % 120;
            if (x > w / 2 && y < h / 3)
                r = g = b = 235;
            image.SetPixel(x, y, 0xFF000000u | r << 16 | g << 8 | b);
        }
    return image;
}

class RecordingView : public CImageView {
public:
    CImageBuffer picture;
    // What GetImageSize answers; the picture's own size when left at 0 x 0.
    CSize size{0, 0};
    // Every picture handed to SetImage, in order.
    std::vector<CImageBuffer> shown;

    const CImageBuffer& GetImage() const override { return picture; }
    void SetImage(const CImageBuffer& image) override {
        shown.push_back(image);
        picture = image;
    }
    bool GetImageSize(CSize& out) const override {
        out = size.cx > 0 ? size : CSize(picture.GetWidth(), picture.GetHeight());
        return picture.IsValid() || size.cx > 0;
    }
    std::uint32_t LastShown() const { return shown.empty() ? 0 : FirstPixel(shown.back()); }
};

// Records the registered messages it receives as (message, wParam, lParam).
class MessageRecorder : public CWnd {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Message> seen;
    std::vector<UINT> watched;

    bool Make() {
        return CreateEx(0, nullptr, "recorder", WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 100}, nullptr, 0);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        for (UINT w : watched)
            if (w == message) {
                seen.push_back({message, wParam, lParam});
                return 0;
            }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class EffectsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void TearDown() override {
        ClearModalHook();
        wintest::RunUntilIdle();
        CSingletonRegistry::DestroyAll();
    }
    TempHome home;
};

// Runs the dialog with `drive` inside its modal loop; the layer cancels a dialog the driver leaves open.
template <class Dialog>
INT_PTR RunDialog(Dialog& dialog, const std::function<void()>& drive) {
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind != ModalKind::Dialog)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven(drive);
    });
    return dialog.DoModal();
}

// A slider moved to `position` and let go, as the dialog hears it.
inline void ReleaseSlider(CWnd& dialog, CSliderCtrl& slider, int position) {
    slider.SetPos(position);
    dialog.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(&slider));
}

// An entry picked in a drop-down or a list, with the notice the dialog gets.
inline void ChooseEntry(CWnd& dialog, CComboBox& box, int index) {
    box.SetCurSel(index);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(box.GetDlgCtrlID(), CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(box.GetSafeHwnd()));
}

inline void ChooseEntry(CWnd& dialog, CListBox& list, int index) {
    list.SetCurSel(index);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
}

inline void Retype(CWnd* edit, const std::string& text) {
    edit->SetFocus();
    edit->SetWindowText("");
    wintest::TypeText(edit, text);
}

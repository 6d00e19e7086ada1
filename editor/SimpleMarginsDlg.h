// CSimpleMarginsDlg: plain margins around the picture in one colour (no line, no rounded corners), the
// margins dialog's twin with its own settings, which it always keeps up to date. Previewed on the view;
// the editor commits when a margin is not 0.
#pragma once

#include "editor/MarginsDlg.h"

class CSimpleMarginsDlg : public CMarginsDlg {
public:
    static constexpr UINT IDD = 302;

    CSimpleMarginsDlg(CImageView* view, int x, int y, CWnd* parent = nullptr);

    COLORREF GetColor() const { return GetValues().colour1; }
};

// CLabelCtrl: a static text that draws itself with a fixed DrawText format (path and folder labels).
#pragma once

#include "platform/window/Controls.h"

#include <string>

class CLabelCtrl : public CStatic {
public:
    // `format` holds DT_ flags; DT_VCENTER without DT_WORDBREAK draws one line.
    explicit CLabelCtrl(UINT format = 0);

    void SetText(const std::string& text);
    std::string GetText() const { return text; }
    UINT GetFormat() const { return format; }
    // The flags DrawText receives for this label.
    UINT GetDrawFormat() const;

    void OnPaint() override;

protected:
    void PreSubclassWindow() override;

private:
    UINT format;
    std::string text;
};

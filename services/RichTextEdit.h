// CRichTextEdit: the rich-text editing control of the editor's rich-text objects, over Qt's text editor. It
// loads and saves its whole text as RTF (services/RichTextRtf.h), reports the selection's character format
// and paragraph alignment, applies formats to the selection, and paints its background in a chosen colour.
// The parent hears of changes with EN_CHANGE and of a moved selection with kSelectionChanged (WM_COMMAND).
// Embedded objects have no place here: pasted pictures and objects are left out.
#pragma once

#include <string>

#include "platform/window/Controls.h"

class QTextEdit;

class CRichTextEdit : public CWnd {
public:
    // The class name for dialog templates.
    static constexpr char kClassName[] = "OrvenlyRichTextEdit";
    // The WM_COMMAND code sent when the selection moved.
    static constexpr UINT kSelectionChanged = 0x0702;

    struct CharFormat {
        bool bold = false;
        bool italic = false;
        bool underline = false;
        int size = 0;  // points
        COLORREF color = 0;
        std::string face;
    };
    // Paragraph alignments.
    enum Alignment { AlignLeft = 0, AlignCentre = 1, AlignRight = 2 };

    static bool RegisterWindowClass();

    bool LoadRtf(const std::string& rtf);
    std::string SaveRtf() const;
    // The text or a format changed since the last LoadRtf.
    bool IsModified() const;

    // The format of the selection, or the format typing would use when nothing is selected. A style is on
    // only when every selected character has it.
    CharFormat GetSelectionFormat() const;
    // The alignment of the paragraph holding the start of the selection.
    int GetParagraphAlignment() const;

    void SetSelectionBold(bool on);
    void SetSelectionItalic(bool on);
    void SetSelectionUnderline(bool on);
    // Points; values outside 1..kMaxPointSize are ignored.
    void SetSelectionSize(int points);
    void SetSelectionFace(const std::string& face);
    void SetSelectionColor(COLORREF colour);
    // Every paragraph the selection touches.
    void SetParagraphAlignment(int alignment);

    void SetPaintedBackground(bool on, COLORREF colour);
    bool HasPaintedBackground() const { return backgroundOn; }
    COLORREF GetBackgroundColor() const { return background; }

    // The Qt editor of the window; null before it exists.
    QTextEdit* Editor() const;

private:
    bool backgroundOn = false;
    COLORREF background = 0xFFFFFF;
};

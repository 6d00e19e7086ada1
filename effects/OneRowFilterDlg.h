// The one-row members of the two-slider family that differ only by their row: the range, the default (fixed
// or from the picture's size), the image operation or job, and whether OK has an effect. Each class names
// its row in the table of OneRowFilterDlg.cpp.
#pragma once

#include <climits>

#include "effects/SliderFilterDlg.h"

struct OneRowFilter {
    int command;  // the N of the Effects.FilterN text keys
    int low;
    int high;
    // The default without a view (or without a picture), and the rule from the picture's size when there is
    // one.
    int fixedDefault;
    int (*sizeDefault)(int width, int height);
    // Synchronous members change the result (a copy of the source); asynchronous ones start a job on it.
    bool (*apply)(CImageBuffer& result, int value);
    void (*start)(CJobRunner& runner, CWnd* notify, CImageBuffer* result, int value);
    // HasEffect: value 1 at least this (INT_MIN: always).
    int effectFrom;
    // The key of edit 1's own value format ("%d" text with a unit), or null for the plain number.
    const char* valueFormatKey;
};

class COneRowFilterDlg : public CSliderFilterDlg {
public:
    COneRowFilterDlg(const OneRowFilter& row, CImageView* view, int left, int top, CWnd* parent);

    // The default for a picture of `size`, or the fixed one for null (no view or no picture).
    static int DefaultValue(const OneRowFilter& row, const CSize* size);

    bool HasEffect() override;
    void InitControls() override;
    void ApplyEffect() override;
    std::string FormatValue1() override;

    const OneRowFilter& row;
};

// The table's row of a command; every command below has one.
const OneRowFilter& OneRowFilterRow(int command);

template <int Command>
class COneRowFilterOf : public COneRowFilterDlg {
public:
    COneRowFilterOf(CImageView* view, int left, int top, CWnd* parent = nullptr)
        : COneRowFilterDlg(OneRowFilterRow(Command), view, left, top, parent) {}
    static int DefaultValue(const CSize* size) {
        return COneRowFilterDlg::DefaultValue(OneRowFilterRow(Command), size);
    }
};

using CFilter32Dlg = COneRowFilterOf<32>;
using CFilter33Dlg = COneRowFilterOf<33>;
using CFilter34Dlg = COneRowFilterOf<34>;
using CFilter36Dlg = COneRowFilterOf<36>;
using CFilter37Dlg = COneRowFilterOf<37>;
using CFilter38Dlg = COneRowFilterOf<38>;
using CFilter39Dlg = COneRowFilterOf<39>;
using CFilter40Dlg = COneRowFilterOf<40>;
using CFilter47Dlg = COneRowFilterOf<47>;
using CFilter49Dlg = COneRowFilterOf<49>;
using CFilter50Dlg = COneRowFilterOf<50>;
using CFilter57Dlg = COneRowFilterOf<57>;
using CFilter58Dlg = COneRowFilterOf<58>;
using CFilter60Dlg = COneRowFilterOf<60>;
using CFilter61Dlg = COneRowFilterOf<61>;
using CFilter63Dlg = COneRowFilterOf<63>;

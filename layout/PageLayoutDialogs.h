// The page-layout page's dialogs: CPageSizeDlg (the page's pixel size, with width presets and ratio presets)
// and CTwoNumberDlg (two positive numbers, the custom ratio). Their checks are static so that the page and
// the tests use the same rules.
#pragma once

#include <string>

#include "platform/window/Controls.h"
#include "platform/window/Dialog.h"

// One ratio e:d of the page-size dialog's presets: height = width * d / e.
struct PageRatio {
    int e;
    int d;
};
inline constexpr PageRatio kPageRatios[] = {
    {1, 1},  {1, 2},  {3, 4},   {3, 5},  {35, 50}, {4, 6},   {5, 7},   {8, 10},  {9, 16},
    {10, 14}, {10, 15}, {11, 14}, {12, 17}, {2, 1},   {4, 3},   {5, 3},   {50, 35}, {6, 4},
    {7, 5},  {10, 8}, {14, 10}, {14, 11}, {15, 10}, {16, 9},  {17, 12},
};

class CPageSizeDlg : public CDialog {
public:
    static constexpr UINT IDD = 364;
    enum : int {
        kWidthId = 1234,
        kHeightId = 1237,
        kWidthPresetsId = 1684,
        kRatioPresetsId = 1687,
        kWidthLabelId = 1373,
        kHeightLabelId = 1374,
    };
    // Ratio menu items.
    enum : int { kCustomRatioItem = 100, kTemplateRatioItem = 101, kFirstRatioItem = 1 };

    // Template sizes below 1 count as 1; spacing is clamped to 0..the page's largest spacing.
    CPageSizeDlg(int templateWidth, int templateHeight, int width, int height, int spacing, CWnd* parent = nullptr);

    // The sides the dialog accepts: 2 * spacing + 1 .. 2 * spacing + kMaxPageSide.
    static int MinSide(int spacing);
    static int MaxSide(int spacing);
    // The height for a width at ratio e:d, rounded; at the template's proportions (spacing outside the
    // proportion), truncated.
    static int RatioHeight(int width, int e, int d);
    static int TemplateProportionHeight(int width, int templateWidth, int templateHeight, int spacing);

    // Read after DoModal returned IDOK.
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;

    CEdit widthEdit;
    CEdit heightEdit;

private:
    void OnWidthPresets();
    void OnRatioPresets();
    void PutHeight(int value);

    int templateWidth;
    int templateHeight;
    int width;
    int height;
    int spacing;
};

class CTwoNumberDlg : public CDialog {
public:
    static constexpr UINT IDD = 362;
    enum : int { kFirstId = 1234, kSecondId = 1237, kLabelId = 1906 };

    CTwoNumberDlg(int first, int second, CWnd* parent = nullptr);

    int GetFirst() const { return first; }
    int GetSecond() const { return second; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    CEdit firstEdit;
    CEdit secondEdit;

private:
    int first;
    int second;
};

// A program folder of the test's own for the frame tests: the program's language file plus the captions of
// the fixture frames, and small frames written by the test (a red edge around a transparent middle, by
// default).
#pragma once

#include "ControlsTestSupport.h"

#include "common/TranslationTable.h"
#include "controls/FrameCatalog.h"
#include "imaging/ImageBuffer.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Menu.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

#include <filesystem>
#include <fstream>
#include <string>

// A menu, one line per item: "id text", with " [checked]" and " [greyed]"; "-" for a separator.
inline std::string DescribeMenu(CMenu* menu) {
    std::string out;
    if (!menu)
        return out;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        const UINT id = menu->GetMenuItemID(i);
        const UINT state = menu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR) {
            out += "-\n";
            continue;
        }
        std::string text;
        menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        out += std::to_string(id) + " " + text;
        if (state & MF_CHECKED)
            out += " [checked]";
        if (state & MF_GRAYED)
            out += " [greyed]";
        out += "\n";
    }
    return out;
}

class FrameCatalogFixture : public ControlTest {
protected:
    static constexpr std::uint32_t kEdge = 0xFFFF0000;
    static constexpr std::uint32_t kPhoto = 0xFF0000FF;

    void SetUp() override {
        CSingletonRegistry::DestroyAll();
        platform::testing::SetExecutablePath(ProgramFolder() + "/orvenly");
        home.Set("ORVENLY_UI_LANGID", "0x0409");
        // The program's texts, then the fixture frames' captions.
        platform::ReadWholeFile(std::string(ORVENLY_SOURCE_DIR) + "/resources/lang/en.lang", &languageText,
                                1 << 22);
        languageText += "\n";
    }
    void TearDown() override {
        CSingletonRegistry::DestroyAll();
        platform::testing::SetExecutablePath("");
        ControlTest::TearDown();
    }

    std::string ProgramFolder() const { return home.Path("program"); }
    std::string FramesFolder() const { return ProgramFolder() + "/frames"; }

    // Writes the language file with the texts gathered so far (call before the first catalogue).
    void WriteLanguage() const { home.Write("program/lang/en.lang", languageText); }

    // A frame picture of size x size whose outer `inset` pixels are `edge` and whose middle is clear.
    static CImageBuffer EdgePicture(int size, int inset, std::uint32_t edge) {
        CImageBuffer picture(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const bool border = x < inset || y < inset || x >= size - inset || y >= size - inset;
                picture.SetPixel(x, y, border ? edge : 0x00000000);
            }
        return picture;
    }

    // A frame called `name` with its caption text; `description` holds the keys after the caption.
    void AddFrame(const std::string& name, const std::string& caption, const std::string& description,
                  const CImageBuffer& picture) {
        std::filesystem::create_directories(FramesFolder());
        home.Write("program/frames/" + name + ".frame", "caption=Test." + name + "\n" + description);
        if (picture.IsValid()) {
            ASSERT_TRUE(picture.SaveToFile(FramesFolder() + "/" + name + ".png"));
        }
        languageText += "Test." + name + "=" + caption + "\n";
    }
    void AddBorderFrame(const std::string& name, const std::string& caption) {
        AddFrame(name, caption, "style=border\ninsets=4,4,4,4\nreference=100\n", EdgePicture(12, 4, kEdge));
    }

    CFrameCatalog& Catalog() {
        WriteLanguage();
        return *CFrameCatalog::GetInstance(true);
    }

    TempHome home;
    std::string languageText;
};

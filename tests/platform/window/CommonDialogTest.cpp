// The common dialogs: the file dialog's filters, choices and checks through the hook and a typed real dialog,
// the folder browser, colour, font and print setup.
#include "WindowTestSupport.h"

#include "platform/draw/PrinterDC.h"
#include "platform/window/CommonDialogs.h"
#include "platform/window/MessageBox.h"

#include "../../support/TempHome.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <map>

namespace {

// Names and patterns alternate between bars, and a double bar ends the list. The tests count
// filters from 1, so index 2 is PNG and 3 is all files; changing the order would break their
// expectations.
constexpr const char* kFilter = "JPEG pictures|*.jpg;*.jpeg|PNG pictures|*.png|All files|*.*||";

// Sends the events straight to the widget, so the text has arrived when this returns. Each byte
// becomes one Latin-1 character, so the text must be ASCII: a UTF-8 sequence would be typed as
// several wrong characters. On a null widget the ASSERT leaves only this helper.
void TypeInto(QWidget* widget, const std::string& text) {
    ASSERT_NE(widget, nullptr);
    widget->setFocus();
    for (char ch : text) {
        const QString s(QChar::fromLatin1(ch));
        // The key code is 0 because a line edit inserts the event's text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, s);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, s);
        QApplication::sendEvent(widget, &release);
    }
}

// Unlike typed characters, Return is recognised by its key code, so no text is sent.
void PressReturn(QWidget* widget) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Answers the dialog of `kind` with `answer` and every message box with `boxAnswer`, counting the boxes.
struct Answers {
    Answers(ModalKind kind, ModalAnswer answer, INT_PTR boxAnswer = IDYES)
        : hook([=, this](const ModalRequest& r) {
              // Message boxes are handled before the kind is compared, so a question raised while
              // the dialog's answer is being checked is counted and answered too.
              if (r.kind == ModalKind::MessageBox) {
                  ++boxes;
                  return ModalAnswer::Answer(boxAnswer);
              }
              // Keeps a copy of the latest matching request, so a test can look at its object,
              // text and caption after DoModal has returned.
              if (r.kind == kind)
                  request = r;
              return r.kind == kind ? answer : ModalAnswer::Normal();
          }) {}
    int boxes = 0;
    ModalRequest request;
    // Declared last so that the counter and the request exist before the hook can write to them,
    // and so that the hook is removed before they are destroyed. The hook captures this object's
    // address, so the object must stay where it was built.
    ScopedModalHook hook;
};

class CommonDialogTest : public WindowTest {};

TEST_F(CommonDialogTest, FiltersParseFromThePlatformForm) {
    struct Case {
        const char* filter;
        std::vector<std::pair<std::string, std::vector<std::string>>> expected;
    };
    // Blanks around names and patterns are dropped. An empty pattern field ends the list and
    // discards its own name, so "Nothing" yields no filter, and a trailing name without patterns
    // is ignored. A field holding just separators, as in "Blank", becomes the pattern "*".
    const Case cases[] = {
        {kFilter,
         {{"JPEG pictures", {"*.jpg", "*.jpeg"}}, {"PNG pictures", {"*.png"}}, {"All files", {"*.*"}}}},
        {"Pictures| *.jpg ; *.png |", {{"Pictures", {"*.jpg", "*.png"}}}},
        {"Nothing||Ignored|*.x||", {}},
        {"Blank| ; |", {{"Blank", {"*"}}}},
        {"Odd|*.a|Trailing", {{"Odd", {"*.a"}}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::vector<std::string>>> got;
        for (const auto& f : ParseFileFilter(c.filter))
            got.emplace_back(f.name, f.patterns);
        EXPECT_EQ(got, c.expected) << c.filter;
    }
}

TEST_F(CommonDialogTest, OpenAnswersWithSeveralFilesAndAFilterIndex) {
    TempHome home;
    const std::string a = home.Write("a.jpg", "a");
    const std::string b = home.Write("b.png", "b");
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT, kFilter);
    // Several paths are joined by line breaks, and the last break adds no empty path. The 2 is the
    // chosen filter index.
    Answers answers(ModalKind::FileDialog, ModalAnswer::Answer(IDOK, a + "\n" + b + "\n", 2));
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(answers.request.object, &dialog);
    // The index from the answer is written back to the caller's structure.
    EXPECT_EQ(dialog.m_ofn.nFilterIndex, 2u);
    std::vector<std::string> iterated;
    // GetNextPathName moves the position on and sets it to null after the last path, which ends
    // the loop.
    for (POSITION p = dialog.GetStartPosition(); p;)
        iterated.push_back(dialog.GetNextPathName(p));
    EXPECT_EQ(iterated, (std::vector<std::string>{a, b}));
    // With several files chosen, the getters for a single name, extension and title describe the
    // first one.
    EXPECT_EQ(dialog.GetPathName(), a);
    EXPECT_EQ(dialog.GetFileName(), "a.jpg");
    EXPECT_EQ(dialog.GetFileExt(), "jpg");
    EXPECT_EQ(dialog.GetFileTitle(), "a");
}

TEST_F(CommonDialogTest, AnswersAreCheckedAsTheDialogChecksAPersonsChoice) {
    TempHome home;
    const std::string existing = home.Write("old.jpg", "x");
    struct Case {
        const char* name;
        BOOL open;
        DWORD flags;
        const char* defExt;
        std::string answer;
        INT_PTR filterIndex;
        INT_PTR boxAnswer;
        INT_PTR result;
        std::string path;
        int boxes;
    };
    // The flags decide which checks apply: a missing file passes without OFN_FILEMUSTEXIST, and an
    // existing one is replaced without a question unless OFN_OVERWRITEPROMPT is set. For the name
    // "pic", filter 2 adds ".png" even though the default is "jpg", filter 3 has no extension of
    // its own and falls back to ".jpg", and a null default adds nothing.
    const Case cases[] = {
        {"missing file", TRUE, OFN_FILEMUSTEXIST, nullptr, home.Path("none.jpg"), 0, IDYES, IDCANCEL, "", 0},
        {"missing file allowed", TRUE, 0, nullptr, home.Path("none.jpg"), 0, IDYES, IDOK,
         home.Path("none.jpg"), 0},
        {"several without multiselect", TRUE, 0, nullptr, existing + "\n" + existing, 0, IDYES, IDCANCEL, "",
         0},
        {"missing folder", FALSE, OFN_PATHMUSTEXIST, nullptr, home.Path("no/x.jpg"), 0, IDYES, IDCANCEL, "",
         0},
        {"relative to the initial folder", FALSE, 0, nullptr, "new.jpg", 0, IDYES, IDOK, home.Path("new.jpg"),
         0},
        {"filter's extension added", FALSE, 0, "jpg", home.Path("pic"), 2, IDYES, IDOK, home.Path("pic.png"),
         0},
        {"default extension for *.*", FALSE, 0, "jpg", home.Path("pic"), 3, IDYES, IDOK, home.Path("pic.jpg"),
         0},
        {"no extension without a default", FALSE, 0, nullptr, home.Path("pic"), 2, IDYES, IDOK,
         home.Path("pic"), 0},
        {"replace: yes", FALSE, OFN_OVERWRITEPROMPT, nullptr, existing, 0, IDYES, IDOK, existing, 1},
        {"replace: no", FALSE, OFN_OVERWRITEPROMPT, nullptr, existing, 0, IDNO, IDCANCEL, "", 1},
        {"replace without the prompt", FALSE, 0, nullptr, existing, 0, IDNO, IDOK, existing, 0},
    };
    for (const Case& c : cases) {
        CFileDialog dialog(c.open, c.defExt, nullptr, c.flags, kFilter);
        // The structure stores a raw pointer, so this string must stay alive and unchanged until
        // DoModal has returned.
        const std::string folder = home.root;
        dialog.m_ofn.lpstrInitialDir = folder.c_str();
        // Created anew for each case, so the box count starts at zero and the previous hook is
        // already gone.
        Answers answers(ModalKind::FileDialog, ModalAnswer::Answer(IDOK, c.answer, c.filterIndex),
                        c.boxAnswer);
        EXPECT_EQ(dialog.DoModal(), c.result) << c.name;
        // A refused or cancelled choice leaves the path empty.
        EXPECT_EQ(dialog.GetPathName(), c.path) << c.name;
        EXPECT_EQ(answers.boxes, c.boxes) << c.name;
    }
    CFileDialog cancelled(TRUE, nullptr, nullptr, 0, kFilter);
    Answers answers(ModalKind::FileDialog, ModalAnswer::Answer(IDCANCEL));
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    // After a cancel there is no first position, so a loop over the chosen files runs zero times.
    EXPECT_EQ(cancelled.GetStartPosition(), nullptr);
}

TEST_F(CommonDialogTest, ARealSaveDialogTakesATypedName) {
    TempHome home;
    CFileDialog dialog(FALSE, "jpg", nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, kFilter);
    const std::string folder = home.root;
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    // Starts on the PNG filter while the default extension is "jpg", so the saved name shows which
    // of the two wins.
    dialog.m_ofn.nFilterIndex = 2;
    std::string shownFilter;
    ScopedModalHook hook([&](const ModalRequest& r) {
        if (r.kind != ModalKind::FileDialog)
            return ModalAnswer::Normal();
        // The driver runs while the real dialog is shown and acts on its widgets.
        return ModalAnswer::Driven([&] {
            auto* qt = qobject_cast<QFileDialog*>(GetShownCommonDialog());
            // An ASSERT in the driver returns from the lambda only. The dialog is then left open
            // and gets cancelled, so DoModal still returns and the IDOK check below fails.
            ASSERT_NE(qt, nullptr);
            // The test needs Qt's own dialog, as a native one would have no child widgets to find
            // and type into.
            EXPECT_TRUE(qt->testOption(QFileDialog::DontUseNativeDialog));
            shownFilter = qt->selectedNameFilter().toStdString();
            // This is the object name Qt gives the name field of its file dialog.
            auto* edit = qt->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            // Removes any name already filled in, which the typed text would otherwise be added
            // to.
            edit->clear();
            TypeInto(edit, "holiday");
            PressReturn(edit);
        });
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shownFilter, "PNG pictures (*.png)");
    EXPECT_EQ(dialog.m_ofn.nFilterIndex, 2u);
    // The typed name had no extension and took the one of the selected filter, not the "jpg"
    // passed to the constructor.
    EXPECT_EQ(dialog.GetPathName(), home.Path("holiday.png"));
    // The pointer to the shown dialog is cleared once DoModal is over.
    EXPECT_EQ(GetShownCommonDialog(), nullptr);
}

TEST_F(CommonDialogTest, ADriverThatLeavesTheDialogOpenHasItCancelled) {
    CFileDialog dialog(TRUE, nullptr, nullptr, 0, kFilter);
    // The driver returns without closing anything. DoModal must then end as a cancel instead of
    // waiting for input that would not come.
    ScopedModalHook hook([](const ModalRequest&) { return ModalAnswer::Driven([] {}); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(CommonDialogTest, FolderBrowser) {
    TempHome home;
    // Writing the file also creates the "pictures" folder that the first case chooses.
    home.Write("pictures/x.jpg", "x");
    struct Case {
        ModalAnswer answer;
        bool chosen;
        std::string result;
    };
    // A trailing slash is removed from the chosen folder. A folder that does not exist counts as
    // no choice, just like a cancel.
    const Case cases[] = {
        {ModalAnswer::Answer(IDOK, home.Path("pictures/")), true, home.Path("pictures")},
        {ModalAnswer::Answer(IDOK, home.Path("missing")), false, "unchanged"},
        {ModalAnswer::Answer(IDCANCEL), false, "unchanged"},
    };
    for (const Case& c : cases) {
        // The folder browser announces itself with the same kind as the file dialog.
        Answers answers(ModalKind::FileDialog, c.answer);
        // A marker value, which shows that a refused or cancelled choice does not write to the
        // caller's string.
        std::string result = "unchanged";
        EXPECT_EQ(BrowseForFolder(nullptr, home.root, result, 0x206, "Output folder"), c.chosen);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(answers.request.text, home.root);
        EXPECT_EQ(answers.request.caption, "Output folder");
        // A file dialog passes its own address as the object; the folder browser has none to pass,
        // which lets a hook tell the two apart.
        EXPECT_EQ(answers.request.object, nullptr);
    }
}

TEST_F(CommonDialogTest, ColourDialog) {
    {
        CColorDialog dialog(RGB(10, 20, 30), CC_FULLOPEN);
        // The constructor adds CC_RGBINIT to the caller's flags, so the colour passed in is used
        // as the starting one.
        EXPECT_NE(dialog.m_cc.Flags & CC_RGBINIT, 0u);
        // The numeric value of the answer carries the chosen colour.
        Answers answers(ModalKind::ColorDialog, ModalAnswer::Answer(IDOK, "", RGB(200, 100, 50)));
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetColor(), RGB(200, 100, 50));
    }
    {
        CColorDialog dialog(RGB(10, 20, 30));
        // The answer brings a colour along with the cancel, to show that it is ignored and the
        // initial one stays.
        Answers answers(ModalKind::ColorDialog, ModalAnswer::Answer(IDCANCEL, "", RGB(1, 1, 1)));
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.GetColor(), RGB(10, 20, 30));
    }
    // The real dialog starts at the initial colour and hands the custom colours back.
    COLORREF custom[16];
    std::fill(std::begin(custom), std::end(custom), RGB(1, 2, 3));
    CColorDialog dialog(RGB(40, 80, 120));
    dialog.m_cc.lpCustColors = custom;
    QColor shown;
    ScopedModalHook hook([&](const ModalRequest&) {
        return ModalAnswer::Driven([&] {
            auto* qt = qobject_cast<QColorDialog*>(GetShownCommonDialog());
            ASSERT_NE(qt, nullptr);
            shown = qt->currentColor();
            // Qt keeps custom colours for the whole program, not per dialog, so this static call
            // changes what the dialog hands back on closing.
            QColorDialog::setCustomColor(3, QColor(9, 8, 7));
            qt->accept();
        });
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, QColor(40, 80, 120));
    EXPECT_EQ(dialog.GetColor(), RGB(40, 80, 120));
    // The untouched entry must survive the way into Qt and back, while entry 3 takes the change
    // made in the driver.
    EXPECT_EQ(custom[0], RGB(1, 2, 3));
    EXPECT_EQ(custom[3], RGB(9, 8, 7));
}

TEST_F(CommonDialogTest, FontDialog) {
    LOGFONT initial;
    // A negative height is the character height in pixels: 16 * 72 / 96 = 12 points, which GetSize
    // reports in tenths as 120.
    initial.lfHeight = -16;  // 12 points at 96 dpi
    initial.lfWeight = FW_BOLD;
    std::snprintf(initial.lfFaceName, sizeof initial.lfFaceName, "%s", "DejaVu Sans");
    struct Case {
        ModalAnswer answer;
        DWORD flags;
        INT_PTR result;
        std::string face;
        LONG height;
        int size;
    };
    // Sizes in the answers are tenths of a point: 180 is 18 points, or 18 * 96 / 72 = 24 pixels,
    // stored as -24. An answer without a name or size keeps the initial one. With CF_LIMITSIZE, 72
    // points are cut to the maximum of 36, giving -48 and 360.
    const Case cases[] = {
        {ModalAnswer::Answer(IDOK, "DejaVu Serif", 180), 0, IDOK, "DejaVu Serif", -24, 180},
        {ModalAnswer::Answer(IDOK), 0, IDOK, "DejaVu Sans", -16, 120},
        {ModalAnswer::Answer(IDOK, "", 720), CF_LIMITSIZE, IDOK, "DejaVu Sans", -48, 360},
        {ModalAnswer::Answer(IDCANCEL, "DejaVu Serif", 180), 0, IDCANCEL, "DejaVu Sans", -16, 120},
    };
    for (const Case& c : cases) {
        // Starts as a copy of the initial font, so after a cancel it must still hold the old face.
        LOGFONT out = initial;
        CFontDialog dialog(&initial, CF_EFFECTS | CF_SCREENFONTS | c.flags);
        dialog.m_cf.lpLogFont = &out;
        // The limits are in whole points, unlike the sizes in the answers, and the one case that
        // exceeds them also sets CF_LIMITSIZE.
        dialog.m_cf.nSizeMin = 6;
        dialog.m_cf.nSizeMax = 36;
        Answers answers(ModalKind::FontDialog, c.answer);
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.GetFaceName(), c.face);
        EXPECT_EQ(dialog.m_lf.lfHeight, c.height);
        EXPECT_EQ(dialog.GetSize(), c.size);
        // The answers carry no weight, so the bold of the initial font has to survive in all
        // cases.
        EXPECT_TRUE(dialog.IsBold());
        EXPECT_EQ(std::string(out.lfFaceName), c.face);  // the caller's structure follows an OK
    }
    // The real dialog starts at the initial font.
    CFontDialog dialog(&initial);
    ScopedModalHook hook([&](const ModalRequest&) {
        return ModalAnswer::Driven([&] {
            auto* qt = qobject_cast<QFontDialog*>(GetShownCommonDialog());
            ASSERT_NE(qt, nullptr);
            qt->accept();
        });
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetSize(), 120);
    // Accepting without a change must return the exact starting height: the way from pixels to
    // points and back may not drift.
    EXPECT_EQ(dialog.m_lf.lfHeight, -16);
    EXPECT_TRUE(dialog.IsBold());
}

TEST_F(CommonDialogTest, PrintSetupWorksOnTheCallersPrinter) {
    QPrinter printer;
    {
        CPrintDialog dialog(TRUE, PD_ALLPAGES, nullptr, &printer);
        // TRUE as the first argument asks for the printer setup and adds PD_PRINTSETUP to the
        // flags.
        EXPECT_NE(dialog.m_pd.Flags & PD_PRINTSETUP, 0u);
        // The dialog refers to the caller's printer and makes no copy, so the printer must outlive
        // it.
        EXPECT_EQ(&dialog.GetPrinter(), &printer);
        Answers answers(ModalKind::PrintDialog, ModalAnswer::Answer(IDCANCEL));
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(answers.request.object, &dialog);
    }
    {
        // Without a printer of the caller's, the dialog works on the program's shared one.
        CPrintDialog dialog(FALSE, PD_RETURNDEFAULT);
        bool asked = false;
        ScopedModalHook hook([&](const ModalRequest&) {
            asked = true;
            // The hook would cancel, so the IDOK below can only come from a DoModal that did not
            // ask at all.
            return ModalAnswer::Answer(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_FALSE(asked);
        EXPECT_EQ(&dialog.GetPrinter(), &ProgramPrinter());
    }
    // The real page setup over the printer.
    CPrintDialog dialog(TRUE, PD_ALLPAGES, nullptr, &printer);
    // Set in the driver after its check, so it also proves that the driver ran.
    bool shown = false;
    ScopedModalHook hook([&](const ModalRequest&) {
        return ModalAnswer::Driven([&] {
            auto* qt = qobject_cast<QDialog*>(GetShownCommonDialog());
            ASSERT_NE(qt, nullptr);
            shown = true;
            qt->accept();
        });
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(shown);
}

// The shown printer setup's widgets, found by their object names.
struct SetupWidgets {
    // Must be built inside a driver, while the dialog is shown. Without a dialog the pointers stay
    // null, which Complete then reports.
    SetupWidgets() {
        dialog = qobject_cast<QDialog*>(GetShownCommonDialog());
        if (!dialog)
            return;
        printers = dialog->findChild<QComboBox*>("printerList");
        papers = dialog->findChild<QComboBox*>("paperList");
        portrait = dialog->findChild<QRadioButton*>("portraitButton");
        landscape = dialog->findChild<QRadioButton*>("landscapeButton");
        buttons = dialog->findChild<QDialogButtonBox*>("buttons");
    }
    // To be checked before the methods below are used, as they follow the pointers without testing
    // them.
    bool Complete() const { return dialog && printers && papers && portrait && landscape && buttons; }
    // Reads the item data, which holds the printer's name. The visible text can differ: the PDF
    // entry shows a text that can be translated, while its data is kPdfPrinterName.
    std::vector<std::string> PrinterData() const {
        std::vector<std::string> names;
        for (int i = 0; i < printers->count(); ++i)
            names.push_back(printers->itemData(i).toString().toStdString());
        return names;
    }
    std::vector<QPageSize::PageSizeId> PaperIds() const {
        std::vector<QPageSize::PageSizeId> ids;
        for (int i = 0; i < papers->count(); ++i)
            ids.push_back(papers->itemData(i).value<QPageSize>().id());
        return ids;
    }
    QPageSize::PageSizeId ShownPaper() const { return papers->currentData().value<QPageSize>().id(); }
    void ChoosePrinter(const std::string& name) {
        // For an unknown name findData gives -1, and setting that index clears the selection.
        printers->setCurrentIndex(printers->findData(QString::fromStdString(name)));
    }
    // The ids are compared one by one because the item data are whole QPageSize values. If the
    // size is not listed, the selection stays as it was.
    void ChoosePaper(QPageSize::PageSizeId id) {
        for (int i = 0; i < papers->count(); ++i)
            if (papers->itemData(i).value<QPageSize>().id() == id)
                papers->setCurrentIndex(i);
    }
    // The widgets belong to the dialog, so these pointers are valid only while it exists.
    QDialog* dialog = nullptr;
    QComboBox* printers = nullptr;
    QComboBox* papers = nullptr;
    QRadioButton* portrait = nullptr;
    QRadioButton* landscape = nullptr;
    QDialogButtonBox* buttons = nullptr;
};

// Printers the test names, with sizes of their own; the PDF device comes after them.
struct ScopedCatalogue {
    explicit ScopedCatalogue(std::vector<std::string> names,
                             std::map<std::string, std::vector<QPageSize::PageSizeId>> sizes = {}) {
        // The lists are captured by value, so the functions do not depend on the constructor's
        // arguments, which are gone by the time the dialog calls them.
        catalogue.printers = [names] { return names; };
        catalogue.pageSizes = [sizes](const std::string& printer) {
            std::vector<QPageSize> out;
            // A printer with no entry in the map reports an empty list of sizes.
            if (auto it = sizes.find(printer); it != sizes.end())
                for (QPageSize::PageSizeId id : it->second)
                    out.emplace_back(id);
            return out;
        };
        // Registers the address of the member, so the object must not be copied or moved while it
        // is in use.
        SetPrinterCatalogueForTesting(&catalogue);
    }
    // Runs before the catalogue member is destroyed, so the registered pointer does not outlive
    // it, even when a test returns early.
    ~ScopedCatalogue() { SetPrinterCatalogueForTesting(nullptr); }
    PrinterCatalogue catalogue;
};

TEST_F(CommonDialogTest, PrintSetupOnThePdfDeviceWritesItsChoicesOnlyOnOk) {
    // With no named printers the list consists of the PDF entry alone, whatever printers the
    // machine has.
    ScopedCatalogue none({});
    const QPageSize custom(QSizeF(100, 150), QPageSize::Millimeter, "Card");
    struct Case {
        const char* name;
        QPageSize start;
        QPageLayout::Orientation startOrientation;
        QPageSize::PageSizeId choosePaper;  // QPageSize::Custom: leave the paper
        bool chooseLandscape;
        bool ok;
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
    };
    // The first two cases make the same choices and differ only in the button, so the second shows
    // that a cancel leaves the printer as it was. The last two touch nothing and expect the
    // starting values back, including a paper that is not a standard size.
    const Case cases[] = {
        {"letter, landscape, OK", QPageSize(QPageSize::A4), QPageLayout::Portrait, QPageSize::Letter, true,
         true, QPageSize::Letter, QPageLayout::Landscape},
        {"the same, cancelled", QPageSize(QPageSize::A4), QPageLayout::Portrait, QPageSize::Letter, true,
         false, QPageSize::A4, QPageLayout::Portrait},
        {"unchanged choices keep the start", QPageSize(QPageSize::A5), QPageLayout::Landscape,
         QPageSize::Custom, false, true, QPageSize::A5, QPageLayout::Landscape},
        {"a size of its own stays listed", custom, QPageLayout::Portrait, QPageSize::Custom, false, true,
         QPageSize::Custom, QPageLayout::Portrait},
    };
    for (const Case& c : cases) {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(c.start);
        printer.setPageOrientation(c.startOrientation);
        std::vector<std::string> listed;
        // A starting value that none of the cases expects, so a driver that did not run cannot
        // pass the comparison below.
        QPageSize::PageSizeId shownPaper = QPageSize::LastPageSize;
        bool shownLandscape = false;
        ScopedModalHook hook([&](const ModalRequest& r) {
            EXPECT_EQ(r.kind, ModalKind::PrintDialog);
            return ModalAnswer::Driven([&] {
                SetupWidgets w;
                ASSERT_TRUE(w.Complete()) << c.name;
                listed = w.PrinterData();
                EXPECT_EQ(w.printers->currentText().toStdString(), GetPrintSetupTexts().pdfFile);
                shownPaper = w.ShownPaper();
                shownLandscape = w.landscape->isChecked();
                // Exactly one of the two orientation buttons may be on.
                EXPECT_NE(w.portrait->isChecked(), shownLandscape);
                if (c.choosePaper != QPageSize::Custom)
                    w.ChoosePaper(c.choosePaper);
                if (c.chooseLandscape)
                    w.landscape->click();
                w.buttons->button(c.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            });
        });
        CPrintDialog dialog(TRUE, PD_ALLPAGES, nullptr, &printer);
        EXPECT_EQ(dialog.DoModal(), c.ok ? IDOK : IDCANCEL) << c.name;
        EXPECT_EQ(listed, std::vector<std::string>{kPdfPrinterName}) << c.name;
        EXPECT_EQ(shownPaper, c.start.id()) << c.name;
        EXPECT_EQ(shownLandscape, c.startOrientation == QPageLayout::Landscape) << c.name;
        EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat) << c.name;
        // Read after the dialog has closed, since the choices reach the printer on OK and not
        // while they are being made.
        const QPageLayout layout = printer.pageLayout();
        EXPECT_EQ(layout.pageSize().id(), c.paper) << c.name;
        // The id Custom says nothing about the measurements, so the sizes are compared as well:
        // 100 x 150 mm must come back as such.
        EXPECT_TRUE(
            layout.pageSize().isEquivalentTo(c.paper == QPageSize::Custom ? custom : QPageSize(c.paper)))
            << c.name;
        EXPECT_EQ(layout.orientation(), c.orientation) << c.name;
    }
}

TEST_F(CommonDialogTest, PrintSetupListsEveryPrinterAndRefreshesThePapersOnAChange) {
    // The second printer has neither the size chosen in the driver nor the printer's starting
    // size, which forces the fallback.
    ScopedCatalogue printers({"Office", "Photo"}, {{"Office", {QPageSize::A4, QPageSize::Letter}},
                                                   {"Photo", {QPageSize::A6, QPageSize::Postcard}}});
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    std::vector<std::string> listed;
    std::string selected;
    struct Step {
        std::string printer;
        std::vector<QPageSize::PageSizeId> papers;
        QPageSize::PageSizeId shown;
    };
    std::vector<Step> seen;
    ScopedModalHook hook([&](const ModalRequest&) {
        return ModalAnswer::Driven([&] {
            SetupWidgets w;
            ASSERT_TRUE(w.Complete());
            listed = w.PrinterData();
            // Taken before anything is chosen, to see which entry the dialog selects by itself.
            selected = w.printers->currentData().toString().toStdString();
            // Chosen while the PDF entry is still selected, so the choice has to carry over to the
            // first printer of the loop.
            w.ChoosePaper(QPageSize::Letter);
            for (const char* name : {"Office", "Photo", kPdfPrinterName}) {
                w.ChoosePrinter(name);
                // Changing the printer refills the paper list at once, so list and selection can
                // be read right after it.
                seen.push_back({name, w.PaperIds(), w.ShownPaper()});
            }
            // Leaves a different printer selected before the cancel, which must still keep the PDF
            // output and A4.
            w.ChoosePrinter("Photo");
            w.buttons->button(QDialogButtonBox::Cancel)->click();
        });
    });
    CPrintDialog dialog(TRUE, PD_ALLPAGES, nullptr, &printer);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(listed, (std::vector<std::string>{"Office", "Photo", kPdfPrinterName}));
    // The printer writes PDF, so that entry is selected although it is listed last.
    EXPECT_EQ(selected, kPdfPrinterName);
    ASSERT_EQ(seen.size(), 3u);
    // The chosen size stays while a printer has it; a printer without it (and without the start size)
    // falls back to its first size, which the next printer keeps.
    EXPECT_EQ(seen[0].papers, (std::vector<QPageSize::PageSizeId>{QPageSize::A4, QPageSize::Letter}));
    EXPECT_EQ(seen[0].shown, QPageSize::Letter);
    EXPECT_EQ(seen[1].papers, (std::vector<QPageSize::PageSizeId>{QPageSize::A6, QPageSize::Postcard}));
    EXPECT_EQ(seen[1].shown, QPageSize::A6);
    // The count equals that of the PDF device's own sizes, so neither A4 nor A6 was added as an
    // extra entry.
    EXPECT_EQ(seen[2].papers.size(), PdfPageSizes().size());
    EXPECT_EQ(seen[2].shown, QPageSize::A6);
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
}

TEST_F(CommonDialogTest, PrintSetupTextsAndScreenshot) {
    ScopedCatalogue printers({"Office laser on the second floor"},
                             {{"Office laser on the second floor", {QPageSize::A4, QPageSize::Letter}}});
    // The texts are shared by the whole program, so they are saved here and put back below;
    // otherwise later tests would see the German ones.
    const PrintSetupTexts before = GetPrintSetupTexts();
    PrintSetupTexts german;
    german.title = "Druckereinrichtung";
    german.pdfFile = "PDF-Datei";
    SetPrintSetupTexts(german);
    EXPECT_EQ(GetPrintSetupTexts().printer, before.printer);  // an empty text keeps the current one
    // The picture goes to a folder next to the program's directory. Creating it is harmless when
    // it already exists.
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    std::string title, pdfEntry;
    bool saved = false;
    ScopedModalHook hook([&](const ModalRequest&) {
        return ModalAnswer::Driven([&] {
            SetupWidgets w;
            ASSERT_TRUE(w.Complete());
            title = w.dialog->windowTitle().toStdString();
            // The PDF entry comes after the named printers, so it is the last item.
            pdfEntry = w.printers->itemText(w.printers->count() - 1).toStdString();
            // Must happen while the dialog is open. The save reports a failure by returning false,
            // which is checked at the end.
            saved = w.dialog->grab().save(QString::fromStdString(shots + "/platform-print-setup.png"));
            w.dialog->reject();
        });
    });
    CPrintDialog dialog(TRUE, PD_ALLPAGES, nullptr, &printer);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // This line is reached even if the ASSERT in the driver fails, since that leaves only the
    // lambda.
    SetPrintSetupTexts(before);
    EXPECT_EQ(title, "Druckereinrichtung");
    EXPECT_EQ(pdfEntry, "PDF-Datei");
    EXPECT_TRUE(saved);
}

}  // namespace

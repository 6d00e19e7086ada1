// Placeholder tags of text objects: every tag of the menu against a photo written here with known EXIF, IPTC
// and XMP and against one without metadata; what is and is not a tag; and on a real view, the drawn text
// filled from the opened file while the record keeps the tags, for a load and for the batch entry point.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include <QFileInfo>

#include <exiv2/exiv2.hpp>

#include "imageview/ImageView.h"
#include "imageview/ObjectTags.h"
#include "imaging/ImageMetadata.h"
#include "platform/window/Testing.h"

namespace {

// Fills placeholder tags in two ways: directly through FillObjectTags, with the facts, the clock
// and the locale handed in, and through a CImageView whose drawn pixels are compared with the same
// text typed out. The fixture gives each test its own folder, writes photos there and reads their
// metadata back into ObjectTagFacts. kShot is the moment WriteCameraPhoto puts into the EXIF data
// and kNow is passed as the current time, so the expected capture and clock values do not depend
// on the day of the run.
const QDateTime kShot(QDate(2024, 5, 17), QTime(14, 32, 9));
const QDateTime kNow(QDate(2026, 12, 27), QTime(9, 5, 0));

class ObjectTagsTest : public ::testing::Test {
protected:
    // The application object has to exist before a text is measured or a view is made, and one
    // serves the whole suite.
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, which
        // afterwards holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "orvenly-tags-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // Set only once the folder exists, so TearDown cannot be handed the unexpanded pattern.
        folder = pattern;
        // The name of this parent folder is what the Folder tag is expected to give.
        std::filesystem::create_directories(folder + "/Lisbon 2024");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string WritePhoto(const std::string& name, int width, int height) {
        CImageBuffer picture(width, height);
        picture.Fill(0xFFF0F0F0);
        const std::string path = folder + "/Lisbon 2024/" + name;
        // A fatal ASSERT can only stand in a function returning void, so a failed save is reported
        // here and the path is still returned.
        EXPECT_TRUE(picture.SaveToFile(path, 0, 95));
        return path;
    }

    // A photo as a camera and a catalogue program leave it.
    std::string WriteCameraPhoto() {
        const std::string path = WritePhoto("IMG_0042.jpg", 64, 48);
        auto image = Exiv2::ImageFactory::open(path);
        // writeMetadata replaces the file's metadata with what the image object holds, so the
        // existing data is read in before anything is added.
        image->readMetadata();
        Exiv2::ExifData& exif = image->exifData();
        exif["Exif.Image.Make"] = "Orvenly Optics";
        // The trailing space is deliberate input: the tag is expected to give "OV-7" without it.
        exif["Exif.Image.Model"] = "OV-7 ";
        exif["Exif.Image.Artist"] = "Ana Ribeiro";
        exif["Exif.Image.Copyright"] = "(c) 2024 Ana Ribeiro";
        exif["Exif.Photo.DateTimeOriginal"] = "2024:05:17 14:32:09";
        exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
        // 28/10 is expected to come out as F2.8, while the exposure time above keeps its fraction
        // as 1/250 s.
        exif["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
        // The explicit uint16_t selects Exif's short type, which this field is defined with. A
        // plain int would be stored as another integer type.
        exif["Exif.Photo.ISOSpeedRatings"] = std::uint16_t(200);
        exif["Exif.Photo.FocalLength"] = Exiv2::URational(50, 1);
        exif["Exif.Photo.FocalLengthIn35mmFilm"] = std::uint16_t(75);
        exif["Exif.Photo.ExposureBiasValue"] = Exiv2::Rational(-1, 3);
        exif["Exif.Photo.ExposureProgram"] = std::uint16_t(1);
        exif["Exif.Photo.MeteringMode"] = std::uint16_t(5);
        exif["Exif.Photo.Flash"] = std::uint16_t(0);
        exif["Exif.Photo.WhiteBalance"] = std::uint16_t(0);
        exif["Exif.Photo.LensModel"] = "OV 35-70mm";
        Exiv2::IptcData& iptc = image->iptcData();
        // Keywords may repeat, so each one is appended with add. The index operator used for the
        // city below would find the first entry and overwrite it.
        Exiv2::StringValue first("tram"), second("river");
        iptc.add(Exiv2::IptcKey("Iptc.Application2.Keywords"), &first);
        iptc.add(Exiv2::IptcKey("Iptc.Application2.Keywords"), &second);
        iptc["Iptc.Application2.City"] = "Lisbon";
        iptc["Iptc.Application2.CountryName"] = "Portugal";
        Exiv2::XmpData& xmp = image->xmpData();
        // "lang=x-default" is exiv2's notation for the default language of a text with
        // translations, and only the words after it should reach the drawn text.
        xmp["Xmp.dc.title"] = "lang=x-default Tram 28";
        xmp["Xmp.dc.description"] = "lang=x-default Up the hill to the castle";
        image->writeMetadata();
        return path;
    }

    // The metadata object is gone once this returns, so the facts have to hold their own values.
    // The 300 is the resolution, seen later as "300 dpi". Reading is expected to succeed for the
    // PNG without metadata too.
    static ObjectTagFacts FactsOf(const std::string& path, int width, int height) {
        CImageMetadata metadata;
        EXPECT_TRUE(metadata.ReadFromFile(path));
        return ObjectTagFacts::Collect(path, &metadata, width, height, 300);
    }

    std::string folder;
};

TEST_F(ObjectTagsTest, EveryTagOfTheMenuFillsFromThePhotoOrEmpties) {
    const std::string camera = WriteCameraPhoto();
    const std::string plain = WritePhoto("scan.final.png", 30, 20);
    const ObjectTagFacts withMetadata = FactsOf(camera, 64, 48);
    const ObjectTagFacts without = FactsOf(plain, 30, 20);
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    // Qt formats the expected dates and times as well, because the short forms come from locale
    // data that can differ between Qt releases.
    auto date = [&](const QDateTime& t) {
        return locale.toString(t.date(), QLocale::ShortFormat).toStdString();
    };
    auto time = [&](const QDateTime& t) {
        return locale.toString(t.time(), QLocale::ShortFormat).toStdString();
    };
    // Taken from the disk after the camera photo is finished, since writing the metadata changes
    // both the file's time and its size.
    const QDateTime written = QFileInfo(QString::fromStdString(camera)).lastModified();
    const std::string cameraSize =
        locale.formattedDataSize(std::filesystem::file_size(camera), 1, QLocale::DataSizeTraditionalFormat)
            .toStdString();

    // An empty plain value means the tag disappears. A "-" means only that some text must appear,
    // for file facts whose exact value is checked on the camera photo alone.
    const struct {
        const char* tag;
        std::string camera;  // the photo with metadata
        std::string plain;   // the PNG without any
    } cases[] = {
        {"FileName", "IMG_0042.jpg", "scan.final.png"},
        {"FileTitle", "IMG_0042", "scan.final"},
        {"FileType", "JPG", "PNG"},
        {"Folder", "Lisbon 2024", "Lisbon 2024"},
        {"FileSize", cameraSize, "-"},
        {"FileDate", date(written), "-"},
        {"FileTime", time(written), "-"},
        {"Width", "64", "30"},
        {"Height", "48", "20"},
        {"Resolution", "300 dpi", "300 dpi"},
        {"DateTaken", date(kShot), ""},
        {"TimeTaken", time(kShot), ""},
        {"CameraMake", "Orvenly Optics", ""},
        {"CameraModel", "OV-7", ""},
        {"Lens", "OV 35-70mm", ""},
        {"ExposureTime", "1/250 s", ""},
        {"FNumber", "F2.8", ""},
        {"Iso", "200", ""},
        {"FocalLength", "50.0 mm", ""},
        {"FocalLength35", "75.0 mm", ""},
        {"ExposureBias", "-1/3 EV", ""},
        {"ExposureProgram", "Manual", ""},
        {"MeteringMode", "Multi-segment", ""},
        {"Flash", "No flash", ""},
        {"WhiteBalance", "Auto", ""},
        {"Title", "Tram 28", ""},
        {"Description", "Up the hill to the castle", ""},
        {"Author", "Ana Ribeiro", ""},
        {"Copyright", "(c) 2024 Ana Ribeiro", ""},
        {"Keywords", "tram, river", ""},
        {"Location", "Lisbon, Portugal", ""},
        {"Today", date(kNow), date(kNow)},
        {"Now", time(kNow), time(kNow)},
        {"Year", "2026", "2026"},
    };
    std::vector<std::string> covered;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        covered.emplace_back(c.tag);
        // The angle brackets make stray spaces and leftovers visible: an emptied tag has to give
        // exactly "<>".
        const std::string typed = std::string("<[") + c.tag + "]>";
        EXPECT_EQ(FillObjectTags(typed, withMetadata, kNow, locale), "<" + c.camera + ">");
        const std::string filled = FillObjectTags(typed, without, kNow, locale);
        if (c.plain == "-")
            EXPECT_NE(filled, "<>") << "the file's own facts are there without metadata";
        else
            EXPECT_EQ(filled, "<" + c.plain + ">");
    }
    // A tag added to the menu, removed from it or moved within it fails here until the table
    // follows.
    EXPECT_EQ(covered, ObjectTagNames()) << "the table above covers the menu's tags in its order";
}

TEST_F(ObjectTagsTest, DatesFollowTheLocale) {
    const ObjectTagFacts facts = FactsOf(WriteCameraPhoto(), 64, 48);
    const std::string british =
        FillObjectTags("[DateTaken]", facts, kNow, QLocale(QLocale::English, QLocale::UnitedKingdom));
    const std::string german =
        FillObjectTags("[DateTaken]", facts, kNow, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_NE(british, german);
    // Only the day is looked for in the British form, while the German one must have the day
    // before the month with dots.
    EXPECT_NE(british.find("17"), std::string::npos);
    EXPECT_NE(german.find("17.05."), std::string::npos) << german;
}

TEST_F(ObjectTagsTest, OnlyWholeKnownTagsOnOneLineAreReplaced) {
    // Facts made by hand: the name, type and folder tags need nothing but the path string, so no
    // photo is written for these cases.
    ObjectTagFacts facts;
    facts.path = "/photos/Porto/DSC_7.jpg";
    facts.metadata = {{"Exif.Image.Model", "X100"}, {"Exif.Photo.DateTimeOriginal", "    :  :     :  :  "}};
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    // Names match in any letter case, but spaces inside the brackets, a line break or a missing
    // bracket leave the text as typed. In "[[FileName]]" just the inner pair belongs to the tag,
    // so the outer brackets stay.
    const struct {
        const char* typed;
        const char* drawn;
    } cases[] = {
        {"[FileName]", "DSC_7.jpg"},
        {"[filename] and [CAMERAMODEL]", "DSC_7.jpg and X100"},
        {"[FileTitle][FileType]", "DSC_7JPG"},
        {"[[FileName]]", "[DSC_7.jpg]"},
        {"[File[Name]", "[File[Name]"},
        {"[Unknown] [FileName", "[Unknown] [FileName"},
        {"[File\nName] [CameraModel]\n[Folder]", "[File\nName] X100\nPorto"},
        {"[] [ FileName ]", "[] [ FileName ]"},
        {"Café [CameraModel] ☀", "Café X100 ☀"},
        {"shot [DateTaken]", "shot "},  // the camera's blank date is no date
        {"no tags at all", "no tags at all"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(FillObjectTags(c.typed, facts, kNow, locale), c.drawn);
    }
    // An invalid QDateTime stands for a missing clock, and Year then gives nothing.
    EXPECT_EQ(FillObjectTags("[FileName][Year]", ObjectTagFacts{}, QDateTime(), locale), "")
        << "an untitled picture and no clock give empty texts";
}

// What the view draws for the text and the text drawn as typed must give the same pixels.
CImageBuffer RenderedText(const CImageBuffer& photo, const std::string& literal, QPointF corner) {
    TextRecord record;
    record.text = literal;
    // Has to equal the size used in the tests below, or the pixels differ even when the words are
    // right.
    record.size = 12;
    CViewObjectLayer layer;
    layer.Add(CViewObject::MakeText(record, corner));
    CImageBuffer out = photo;
    layer.RenderInto(out);
    return out;
}

bool SamePixels(const CImageBuffer& a, const CImageBuffer& b) {
    return a.WrapAsQImage() == b.WrapAsQImage();
}

TEST_F(ObjectTagsTest, TheViewDrawsTheOpenedPhotosValuesAndKeepsTheTagsInTheRecord) {
    const std::string camera = WriteCameraPhoto();
    CImageView view;
    ASSERT_TRUE(view.OpenDocument(camera, 0, 0, nullptr, 0, 0, 0));
    TextRecord typed;
    typed.text = "[CameraModel] [Iso]\n[FileName]";
    typed.size = 12;
    const std::string record = BuildTextRecord(typed);
    // Copying the record and changing just the text keeps the other fields equal, so size and
    // pixels can differ only through the words.
    TextRecord literal = typed;
    literal.text = "OV-7 200\nIMG_0042.jpg";
    // The object being edited is drawn from the record before it is committed, so the filled size
    // is checked on the preview first and on the committed object after.
    view.BeginNewTextObject(record);
    ASSERT_NE(view.ObjectLayer().Editing(), nullptr);
    EXPECT_EQ(view.ObjectLayer().Editing()->rect.size(), MeasureText(literal)) << "the dialog's preview too";
    view.CommitNewObject(record);
    // This reference is used again after the facts change below. The object stays in the layer all
    // that time.
    const CViewObject& object = view.ObjectLayer().At(0);
    EXPECT_EQ(object.rect.size(), MeasureText(literal)) << "the box fits the filled text";

    CImageBuffer rendered;
    ASSERT_TRUE(view.RenderToImage(rendered, 0, -1));
    // The comparison is drawn over the view's own picture, so both sides start from the same
    // decoded JPEG pixels.
    EXPECT_TRUE(SamePixels(rendered, RenderedText(view.GetImage(), literal.text, object.rect.topLeft())));
    std::string after;
    ASSERT_TRUE(view.GetSelectedObject(after, ObjectKind::kText));
    EXPECT_EQ(after, record) << "drawing leaves the tags in the record";

    // The batch editor hands the next file's facts to the same objects: no metadata, no camera values.
    const std::string next = WritePhoto("DSC_0100.png", 64, 48);
    // The shown picture stays the first photo and only the facts change. Both camera tags become
    // empty, while the space between them and the line break remain, which gives "
    // \nDSC_0100.png".
    view.SetObjectMetadata(next, nullptr);
    ASSERT_TRUE(view.RenderToImage(rendered, 0, -1));
    EXPECT_TRUE(
        SamePixels(rendered, RenderedText(view.GetImage(), " \nDSC_0100.png", object.rect.topLeft())));
    ASSERT_TRUE(view.GetSelectedObject(after, ObjectKind::kText));
    EXPECT_EQ(after, record);
}

TEST_F(ObjectTagsTest, AnUntitledPictureDrawsFileTagsEmptyAndItsOwnSize) {
    CImageView view;
    CImageBuffer taken(80, 50);
    taken.Fill(0xFFFFFFFF);
    // No path, just pixels in memory: FileName has nothing to show, while Width and Height still
    // come from the picture and leave "80x50".
    ASSERT_TRUE(view.OpenDocument("", 0, 0, &taken, 0, 0, 0));
    TextRecord typed;
    typed.text = "[FileName][Width]x[Height]";
    typed.size = 12;
    view.BeginNewTextObject(BuildTextRecord(typed));
    view.CommitNewObject(BuildTextRecord(typed));
    CImageBuffer rendered;
    ASSERT_TRUE(view.RenderToImage(rendered, 0, -1));
    EXPECT_TRUE(SamePixels(rendered,
                           RenderedText(view.GetImage(), "80x50", view.ObjectLayer().At(0).rect.topLeft())));
}

}  // namespace

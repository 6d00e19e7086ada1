// The clipboard on the offscreen platform: the platform's calls with handles, the direct calls, and what
// another program sees of our data (the MIME types on QClipboard).
#include "platform/window/Clipboard.h"

#include "WindowTestSupport.h"
#include "platform/draw/Gdi.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <cstring>

namespace {

class ClipboardTest : public WindowTest {
protected:
    void TearDown() override {
        // A failed ASSERT returns from a test at once, perhaps with the clipboard still open.
        // Closing it here matters because OpenClipboard refuses a second open, so one failure
        // would otherwise spread to the tests that follow. When the clipboard is already closed
        // the call returns false, which is ignored.
        CloseClipboard();
        WindowTest::TearDown();
    }
};

// A picture where every pixel differs, with transparency, so that any swap, flip or loss shows.
QImage Fixture() {
    // The sides differ, so swapping width and height shows in the size alone. ARGB32 is not
    // premultiplied, so the colours of the half-transparent column are stored without rounding.
    QImage image(5, 3, QImage::Format_ARGB32);
    // Red follows the column, green the row and blue both: pixel (4, 2) becomes red 170, green
    // 165, blue 102 with alpha 128, while columns 0 to 3 are opaque.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgba(40 * x + 10, 80 * y + 5, 17 * (x + y), x == 4 ? 128 : 255));
    return image;
}

// Stops at the first difference and prints its x and y. The ASSERTs return from this helper only,
// so the calling test carries on after a mismatch. Callers convert to ARGB32 first so that both
// sides are compared in one format.
void ExpectSamePixels(const QImage& actual, const QImage& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            ASSERT_EQ(actual.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
}

// Copies the bytes into a new movable block and unlocks it before returning. The caller owns the
// block until SetClipboardData accepts it; a refused block has to be freed by the caller.
HGLOBAL BlockOfBytes(const void* data, std::size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    return block;
}

// Copies the whole block by its GlobalSize, so a text comes back with its terminating zero. The
// copy stays valid after the unlock and after the clipboard is closed or emptied.
QByteArray BytesOf(HANDLE handle) {
    auto block = static_cast<HGLOBAL>(handle);
    const auto* data = static_cast<const char*>(GlobalLock(block));
    QByteArray bytes(data, static_cast<qsizetype>(GlobalSize(block)));
    GlobalUnlock(block);
    return bytes;
}

TEST_F(ClipboardTest, ImageRoundTripsExactlyThroughTheDirectCallsAndPng) {
    const QImage image = Fixture();
    // No OpenClipboard comes before this: the direct calls work on a closed clipboard.
    ASSERT_TRUE(SetClipboardImage(image));
    EXPECT_TRUE(HasClipboardImage());
    ExpectSamePixels(GetClipboardImage().convertToFormat(QImage::Format_ARGB32), image);

    // Another program asks for image/png.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime->hasFormat("image/png"));
    QImage png;
    ASSERT_TRUE(png.loadFromData(mime->data("image/png"), "PNG"));
    // PNG is lossless, so colours and alpha must match exactly, not just closely.
    ExpectSamePixels(png.convertToFormat(QImage::Format_ARGB32), image);
}

TEST_F(ClipboardTest, PictureFromAnotherProgramAsPngIsReadAsDib) {
    const QImage image = Fixture();
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer must be open for writing before save, which then appends the encoded picture to
    // the byte array.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto* mime = new QMimeData;
    mime->setData("image/png", png);
    // The clipboard takes ownership of the mime object, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(mime);

    // The format can be queried before the clipboard is opened. The data holds only image/png, so
    // CF_DIB is offered by conversion.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE dib = GetClipboardData(CF_DIB);
    ASSERT_NE(dib, nullptr);
    const QByteArray bytes = BytesOf(dib);
    BITMAPINFOHEADER header;
    // Copied out rather than cast, so the header can be read without relying on the alignment of
    // the byte array.
    std::memcpy(&header, bytes.constData(), sizeof header);
    EXPECT_EQ(header.biWidth, 5);
    EXPECT_EQ(header.biHeight, 3);  // bottom-up, as programs expect
    EXPECT_EQ(header.biBitCount, 32);
    // The reader gets the whole block, header and pixels. With a positive height the bottom row is
    // stored first, so a match also shows that writer and reader agree on the row order.
    ExpectSamePixels(
        layer::ImageOfPackedDib(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size())
            .convertToFormat(QImage::Format_ARGB32),
        image);
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, EachPictureFormatSetWithHandlesComesBackInEveryPictureFormat) {
    const QImage image = Fixture();
    struct Case {
        const char* name;
        UINT format;
    };
    // Each round puts a single format on the clipboard and then asks for the picture directly and
    // in all three formats, which covers the nine conversions.
    for (const Case& c : {Case{"CF_DIB", CF_DIB}, Case{"CF_DIBV5", CF_DIBV5}, Case{"CF_BITMAP", CF_BITMAP}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenClipboard(nullptr));
        ASSERT_TRUE(EmptyClipboard());
        HANDLE handle = nullptr;
        if (c.format == CF_BITMAP) {
            // A bitmap from CreateBitmap, which DeleteObject frees when the clipboard lets go of it.
            handle = CreateBitmap(image.width(), image.height(), 1, 32, image.constBits());
            ASSERT_NE(handle, nullptr);
        } else {
            const std::vector<unsigned char> dib = layer::PackedDibOfImage(image, c.format == CF_DIBV5);
            handle = BlockOfBytes(dib.data(), dib.size());
        }
        // Success returns the same handle and passes ownership to the clipboard, which is why
        // nothing in this loop frees it.
        ASSERT_EQ(SetClipboardData(c.format, handle), handle);
        ASSERT_TRUE(CloseClipboard());

        ExpectSamePixels(GetClipboardImage().convertToFormat(QImage::Format_ARGB32), image);
        ASSERT_TRUE(OpenClipboard(nullptr));
        // The handles returned here still belong to the clipboard, so they are checked but not
        // freed.
        for (UINT out : {CF_DIB, CF_DIBV5})
            EXPECT_NE(GetClipboardData(out), nullptr) << out;
        auto* bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->GetImage()->size(), image.size());
        ASSERT_TRUE(CloseClipboard());
    }
}

TEST_F(ClipboardTest, TextIsUtf8PlainTextBothWays) {
    // Mixes characters of one to four UTF-8 bytes. The last one takes four bytes and needs a
    // surrogate pair in UTF-16, so a conversion limited to 16-bit characters would fail.
    const std::string text = "Grüße, 東京 \xF0\x9F\x93\xB7";
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    // The extra byte is the terminating zero, which must be part of the block.
    ASSERT_NE(SetClipboardData(CF_TEXT, BlockOfBytes(text.c_str(), text.size() + 1)), nullptr);
    ASSERT_TRUE(CloseClipboard());

    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);
    EXPECT_EQ(GetClipboardText(), text);

    // Read back in both text formats: narrow UTF-8 and UTF-16, each with its terminating zero.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(BytesOf(GetClipboardData(CF_TEXT)).toStdString(), text + '\0');
    const QByteArray wide = BytesOf(GetClipboardData(CF_UNICODETEXT));
    // Without a length, fromUtf16 reads up to the zero unit, so this comparison depends on the
    // block being terminated.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(wide.constData())).toStdString(), text);
    ASSERT_TRUE(CloseClipboard());

    // A text from another program.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("ñandú"));
    EXPECT_EQ(GetClipboardText(), "ñandú");
}

TEST_F(ClipboardTest, FileListsAreUriListsWithSpacesAndNonAsciiNames) {
    // The names cover spaces, non-ASCII folders and files, and a percent sign, which must itself
    // be escaped in a URI.
    const std::vector<std::string> files = {"/tmp/a folder/photo one.jpg", "/tmp/ça/日本.png",
                                            "/tmp/100%.gif"};
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(CF_HDROP, layer::MakeDropFilesBlock(files)), nullptr);
    ASSERT_TRUE(CloseClipboard());

    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime->hasFormat("text/uri-list"));
    const QString uris = QString::fromUtf8(mime->data("text/uri-list"));
    EXPECT_TRUE(uris.contains("file:///tmp/a%20folder/photo%20one.jpg")) << uris.toStdString();
    EXPECT_TRUE(uris.contains("file:///tmp/100%25.gif")) << uris.toStdString();
    // The names come back decoded and in the order in which they were set.
    EXPECT_EQ(GetClipboardFiles(), files);

    // The handle read back is a DROPFILES block that DragQueryFile reads.
    ASSERT_TRUE(OpenClipboard(nullptr));
    auto block = static_cast<HGLOBAL>(GetClipboardData(CF_HDROP));
    ASSERT_NE(block, nullptr);
    auto* drop = static_cast<HDROP>(GlobalLock(block));
    // The names start 20 bytes into the block, straight after the DROPFILES header.
    EXPECT_EQ(drop->pFiles, 20u);
    EXPECT_FALSE(drop->fWide);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    ASSERT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 3u);
    char name[260];
    // The result counts bytes without the terminating zero, so it equals the size of the UTF-8
    // string.
    EXPECT_EQ(DragQueryFile(drop, 1, name, sizeof name), files[1].size());
    EXPECT_EQ(std::string(name), files[1]);
    // A short buffer takes what fits, terminated.
    EXPECT_EQ(DragQueryFile(drop, 0, name, 6), 5u);
    EXPECT_STREQ(name, "/tmp/");
    GlobalUnlock(block);
    ASSERT_TRUE(CloseClipboard());

    // Only local files pass; other addresses are left out.
    auto* other = new QMimeData;
    other->setUrls({QUrl("https://example.org/x.jpg"), QUrl::fromLocalFile("/tmp/y z.jpg")});
    QGuiApplication::clipboard()->setMimeData(other);
    EXPECT_EQ(GetClipboardFiles(), std::vector<std::string>{"/tmp/y z.jpg"});
}

TEST_F(ClipboardTest, PrivateFormatKeepsItsBytesUnderItsOwnMimeType) {
    const UINT format = RegisterClipboardFormat("OrvenlyDragId");
    // Registered formats start at 0xC000, which keeps them apart from the predefined ones.
    EXPECT_GE(format, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("orvenlydragid"), format);  // names compare without case
    EXPECT_NE(RegisterClipboardFormat("OrvenlyOther"), format);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);

    // The zero in the middle and the 0xFF would be cut off or changed if the data were handled as
    // text.
    const unsigned char bytes[] = {0x78, 0x56, 0x00, 0x12, 0xFF};
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(format, BlockOfBytes(bytes, sizeof bytes)), nullptr);
    ASSERT_TRUE(CloseClipboard());

    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // The MIME type keeps the spelling of the first registration, although the name was registered
    // again in lower case above.
    EXPECT_EQ(mime->data("application/x-orvenly-OrvenlyDragId"),
              QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes));
    EXPECT_TRUE(IsClipboardFormatAvailable(format));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(BytesOf(GetClipboardData(format)),
              QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes));
    ASSERT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, EnumerationListsWhatWasSetAndNothingElse) {
    const UINT format = RegisterClipboardFormat("OrvenlyEnumTest");
    const std::string text = "x";
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(EnumClipboardFormats(0), 0u);  // emptied: nothing yet
    SetClipboardData(CF_TEXT, BlockOfBytes(text.c_str(), 2));
    SetClipboardData(format, BlockOfBytes("ab", 2));
    std::vector<UINT> seen;
    // Passing the previous format gives the next one; 0 both starts the walk and ends it.
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f))
        seen.push_back(f);
    // Setting CF_TEXT also offers CF_UNICODETEXT, which is listed first, so three formats appear
    // after two calls.
    EXPECT_EQ(seen, (std::vector<UINT>{CF_UNICODETEXT, CF_TEXT, format}));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(EnumClipboardFormats(0), 0u);  // only while open
}

TEST_F(ClipboardTest, CallsOutOfOrderFailAndLeaveTheContentAlone) {
    ASSERT_TRUE(SetClipboardText("kept"));
    // One block serves all the refused calls below, which works because a refusal leaves it
    // untouched and owned by the test.
    HGLOBAL block = BlockOfBytes("new", 4);
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);  // not open
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));                  // already open
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);  // not emptied by this opener
    EXPECT_FALSE(SetClipboardText("direct"));              // the direct calls wait for the close
    // From here on this opener may set data, so the refusals that follow come from the arguments
    // and not from the missing EmptyClipboard.
    ASSERT_TRUE(EmptyClipboard());
    // On the platform a null handle announces data to be delivered later; here it is refused.
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
    EXPECT_EQ(SetClipboardData(0x0003 /* a metafile: not offered */, block), nullptr);
    int notAHandle = 0;
    EXPECT_EQ(SetClipboardData(CF_TEXT, &notAHandle), nullptr);
    // A DIB block that claims more pixels than it holds is refused.
    BITMAPINFOHEADER header;
    header.biWidth = 1000;
    header.biHeight = 1000;
    header.biBitCount = 32;
    // The header claims 1000 * 1000 * 4 = 4,000,000 bytes of pixels, but the block ends after the
    // header.
    HGLOBAL shortDib = BlockOfBytes(&header, sizeof header);
    EXPECT_EQ(SetClipboardData(CF_DIB, shortDib), nullptr);
    ASSERT_TRUE(CloseClipboard());
    GlobalFree(shortDib);
    GlobalFree(block);  // refused blocks stay the caller's
}

TEST_F(ClipboardTest, DibReaderTakesOtherLayoutsAndRefusesBrokenOnes) {
    // A 2 x 2, 24-bit, top-down DIB with padded rows, and an 8-bit one with a palette.
    std::vector<unsigned char> dib24(40 + 2 * 8, 0);
    BITMAPINFOHEADER h;
    h.biWidth = 2;
    // A negative height marks the rows as stored from the top down.
    h.biHeight = -2;
    h.biBitCount = 24;
    std::memcpy(dib24.data(), &h, 40);
    // Pixels are stored blue, green, red, so 0, 0, 255 is red. Bytes 6 and 7 of each row are
    // padding; reading them as pixels would shift the second row.
    const unsigned char rows[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    std::memcpy(dib24.data() + 40, rows, 16);
    QImage image = layer::ImageOfPackedDib(dib24.data(), dib24.size());
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));

    // Header, two palette entries of 4 bytes, then two rows of 2 bytes padded to 4, 56 bytes in
    // all.
    std::vector<unsigned char> dib8(40 + 2 * 4 + 4 * 2, 0);
    h.biHeight = 2;  // bottom-up
    h.biBitCount = 8;
    // Limits the palette to two entries, so the pixels begin at 40 + 8 = 48. A reader assuming 256
    // entries would look beyond the block.
    h.biClrUsed = 2;
    std::memcpy(dib8.data(), &h, 40);
    // Entries are blue, green, red and an unused byte, so entry 1 is the colour (0, 128, 255).
    const unsigned char palette[8] = {0, 0, 0, 0, 255, 128, 0, 0};
    std::memcpy(dib8.data() + 40, palette, 8);
    dib8[48] = 1;  // bottom row, first pixel
    image = layer::ImageOfPackedDib(dib8.data(), dib8.size());
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.pixel(0, 1), qRgb(0, 128, 255));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));

    struct Broken {
        const char* why;
        LONG width, height;
        WORD bits;
        std::size_t size;
    };
    // The first case needs 40 + 16 = 56 bytes and gets 48. The 40000-pixel row needs 120,000 bytes
    // and has more than a million, so it is refused for its dimensions and not for missing data.
    for (const Broken& b : {Broken{"too short", 2, 2, 24, 40 + 8}, Broken{"zero width", 0, 2, 24, 100},
                            Broken{"too large", 40000, 1, 24, 1 << 20}, Broken{"odd depth", 2, 2, 7, 100},
                            Broken{"header only", 2, 2, 32, 40}}) {
        SCOPED_TRACE(b.why);
        std::vector<unsigned char> dib(std::max<std::size_t>(b.size, 40), 0);
        BITMAPINFOHEADER bad;
        bad.biWidth = b.width;
        bad.biHeight = b.height;
        bad.biBitCount = b.bits;
        std::memcpy(dib.data(), &bad, 40);
        // A null image is how the reader reports a refusal. It is told b.size as the length of the
        // block.
        EXPECT_TRUE(layer::ImageOfPackedDib(dib.data(), b.size).isNull());
    }
}

}  // namespace

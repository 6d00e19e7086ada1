// The photo pool: keys, reuse of pooled files and frames, purge order and users, generated entries and the
// running number, the held size (a fake decoder, then real files), and the items' working images.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QImage>
#include <tiffio.h>

#include "layout/PhotoPool.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Testing.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;

// Files as lists of frame sizes; a size of 0 x 0 is a frame whose picture cannot be made. Every decode is
// recorded with the box it was asked for.
class FakeDecoder : public IPhotoDecoder {
public:
    // One decode as the pool asked for it, with the box passed on unchanged.
    struct Call {
        std::string path;
        int index;  // -1: every frame
        int maxWidth;
        int maxHeight;
    };

    // Tests may add files at any time, even after the pool was made, because each decode looks
    // them up anew.
    std::map<std::string, std::vector<std::pair<int, int>>> files;
    std::vector<Call> calls;

    bool DecodeFrames(const std::string& path, int maxWidth, int maxHeight, std::vector<PoolFrame>& frames,
                      std::unique_ptr<CImageCodec>& codec) override {
        // The call is recorded before the file is looked up, so failed decodes count as well.
        calls.push_back({path, -1, maxWidth, maxHeight});
        frames.clear();
        auto it = files.find(path);
        // An unknown path fails with an empty frame list and without touching the codec.
        if (it == files.end())
            return false;
        // The file gets a single codec however many frames it has, and a file with a broken
        // picture gets one too. What becomes of it is up to the pool.
        codec = std::make_unique<CImageCodec>();
        for (int i = 0; i < int(it->second.size()); ++i)
            frames.push_back(Make(it->second[i], i, maxWidth, maxHeight));
        return true;
    }
    bool DecodeFrame(const std::string& path, int index, int maxWidth, int maxHeight,
                     PoolFrame& frame) override {
        calls.push_back({path, index, maxWidth, maxHeight});
        auto it = files.find(path);
        // An index past the last frame fails like an unknown file.
        if (it == files.end() || index >= int(it->second.size()))
            return false;
        frame = Make(it->second[index], index, maxWidth, maxHeight);
        return true;
    }
    // Counts whole files and single frames alike, so an unchanged number shows that the pool
    // answered from what it already held.
    int DecodeCount() const { return int(calls.size()); }

private:
    // A picture filled with its frame number in the blue channel, reduced to the box like the real decoder.
    static PoolFrame Make(std::pair<int, int> size, int index, int maxWidth, int maxHeight) {
        PoolFrame frame;
        // The image object exists even for a broken frame, but without pixels. The pool therefore
        // has to look at its validity and not only at the pointer.
        frame.image = std::make_unique<CImageBuffer>();
        frame.sourceWidth = size.first;
        frame.sourceHeight = size.second;
        if (size.first <= 0)
            return frame;
        int w = size.first;
        int h = size.second;
        // A box with a side of 0 means no limit, and a picture that already fits keeps its size;
        // nothing is ever enlarged.
        if (maxWidth > 0 && maxHeight > 0 && (w > maxWidth || h > maxHeight)) {
            // The smaller factor makes both sides fit. For 6000 x 4000 in a box 2048 wide and high
            // it is 0.3413, which gives 2048 x 1365 once 0.5 is added for rounding. The lower
            // limit of 1 keeps very thin pictures from losing a side.
            const double f = std::min(double(maxWidth) / w, double(maxHeight) / h);
            w = std::max(1, int(w * f + 0.5));
            h = std::max(1, int(h * f + 0.5));
        }
        frame.image->Create(w, h);
        // Opaque, with the frame number in the lowest byte: frame 2 is filled with 0xFF000002, so
        // a test can tell from one pixel which frame it got.
        frame.image->Fill(0xFF000000u | std::uint32_t(index));
        return frame;
    }
};

// A user that uses the entries it holds and records every question.
class FakeUser : public IPhotoPoolUser {
public:
    // The log may be null for tests that do not care about the questions. Several users can share
    // one log, and the name then tells their entries apart.
    FakeUser(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    // Writes down the question before answering it, so the log shows the order of the questions
    // and also which users were never asked.
    bool UsesEntry(const CPoolPhoto* entry) override {
        if (log)
            log->push_back(name + ":" + entry->GetKey());
        return std::find(held.begin(), held.end(), entry) != held.end();
    }
    // Entries are compared by address and not followed here. Tests fill the list directly to
    // decide what survives a purge.
    std::vector<const CPoolPhoto*> held;

private:
    std::vector<std::string>* log;
    std::string name;
};

std::vector<std::string> Keys(const std::vector<CPoolPhoto*>& list) {
    std::vector<std::string> keys;
    for (const CPoolPhoto* entry : list)
        keys.push_back(entry->GetKey());
    return keys;
}

// Lists the keys in the pool's own order, so comparing the result checks which entries are there
// and how they are arranged at once.
std::vector<std::string> PoolKeys(const CPhotoPool& pool) {
    std::vector<std::string> keys;
    for (int i = 0; i < pool.GetEntryCount(); ++i)
        keys.push_back(pool.GetEntry(i)->GetKey());
    return keys;
}

// The number in a generated key (the digits after the prefix).
int RunningNumberOf(const std::string& key) {
    // stoi stops at the first character that is not a digit, so a name following the number does
    // no harm: digits "12" followed by a separator and "scan" give 12.
    return std::stoi(key.substr(std::char_traits<char>::length(kGeneratedEntryPrefix)));
}

class PhotoPoolTest : public ::testing::Test {
protected:
    // The pool owns the decoder, and the plain pointer is kept to add files and read the calls. It
    // is valid only as long as the pool lives, so a test must not replace the pool and go on using
    // it.
    PhotoPoolTest() {
        auto owned = std::make_unique<FakeDecoder>();
        decoder = owned.get();
        decoder->files["/p/one.jpg"] = {{40, 30}};
        // Each frame has a size of its own, which lets a test recognise it by width alone.
        decoder->files["/p/three.tif"] = {{20, 10}, {21, 11}, {22, 12}};
        decoder->files["/p/broken.jpg"] = {{0, 0}};
        decoder->files["/p/big.jpg"] = {{6000, 4000}};
        pool = std::make_unique<CPhotoPool>(std::move(owned));
    }
    FakeDecoder* decoder;
    std::unique_ptr<CPhotoPool> pool;
};

TEST_F(PhotoPoolTest, FilesAreKeyedByPathOrByPathAndFrame) {
    // With more than one frame, every key carries a frame number, including that of frame 0. A
    // file with a single frame is keyed by its path alone.
    const std::vector<std::string> three = {MakeFrameKey("/p/three.tif", 0), MakeFrameKey("/p/three.tif", 1),
                                            MakeFrameKey("/p/three.tif", 2)};
    EXPECT_EQ(three[1], std::string("/p/three.tif") + kFrameSeparator + "1");
    struct Case {
        std::string path;
        std::vector<std::string> keys;
        int frameCount;
    } cases[] = {
        {"/p/one.jpg", {"/p/one.jpg"}, 1},
        {"/p/three.tif", three, 3},
    };
    for (const Case& c : cases) {
        std::vector<CPoolPhoto*> out;
        pool->GetOrAddFile(c.path, out);
        EXPECT_EQ(Keys(out), c.keys) << c.path;
        // The frame count is that of the whole file and is the same on each of its entries.
        for (int i = 0; i < int(out.size()); ++i) {
            EXPECT_EQ(out[i]->GetFrameCount(), c.frameCount) << c.path;
            EXPECT_FALSE(out[i]->IsGenerated());
            // Frame i's picture, in frame order.
            ASSERT_NE(out[i]->GetImage(), nullptr);
            EXPECT_EQ(out[i]->GetImage()->GetPixel(0, 0) & 0xFF, std::uint32_t(i)) << c.path;
            // Only frame 0 keeps a codec.
            EXPECT_EQ(out[i]->GetCodec() != nullptr, i == 0) << c.path << " frame " << i;
        }
    }
    EXPECT_EQ(pool->FindByKey("/P/ONE.JPG"), nullptr);  // byte for byte

    // Files whose names look like a frame of a pooled file are files of their own.
    for (const char* name : {"/p/three.tif#1", "/p/three.tif:1", "/p/three.tif|1", "/p/three.tif 1"}) {
        decoder->files[name] = {{5, 5}};
        std::vector<CPoolPhoto*> out;
        pool->GetOrAddFile(name, out);
        ASSERT_EQ(out.size(), 1u) << name;
        EXPECT_EQ(out[0]->GetKey(), name);
        EXPECT_EQ(out[0]->GetImage()->GetWidth(), 5) << name;
        EXPECT_FALSE(out[0]->IsGenerated());
    }
}

TEST_F(PhotoPoolTest, APooledFileIsNeverDecodedAgain) {
    std::vector<CPoolPhoto*> out;
    pool->GetOrAddFile("/p/one.jpg", out);
    pool->GetOrAddFile("/p/three.tif", out);
    pool->GetOrAddFile("/p/one.jpg", out);
    pool->GetOrAddFile("/p/three.tif", out);
    // The four calls append 1, 3, 1 and 3 entries. The second round starts at index 4, so entry i
    // of the first round is compared with entry i + 4.
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[0], out[4]);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(out[i], out[i + 4]);
    EXPECT_EQ(pool->GetEntryCount(), 4);
    // One decode for each file, although each was asked for twice.
    EXPECT_EQ(decoder->DecodeCount(), 2);
}

TEST_F(PhotoPoolTest, APartlyPooledFileGetsOnlyItsMissingFrames) {
    FakeUser user(nullptr, "canvas");
    // The user has to be known to the pool before the purge, because an entry that nobody claims
    // is removed.
    pool->AddUser(&user);
    std::vector<CPoolPhoto*> first;
    pool->GetOrAddFile("/p/three.tif", first);
    const std::vector<std::string> keys = Keys(first);
    // Holding frames 0 and 2 leaves a gap in the middle, so the pool cannot tell by the first
    // frame alone whether the file is complete.
    user.held = {first[0], first[2]};
    pool->PurgeUnused();
    ASSERT_EQ(PoolKeys(*pool), (std::vector<std::string>{keys[0], keys[2]}));

    std::vector<CPoolPhoto*> again;
    pool->GetOrAddFile("/p/three.tif", again);
    // The missing frame costs one more decode. The survivors must keep their addresses all the
    // same, since users hold pointers to them.
    EXPECT_EQ(decoder->DecodeCount(), 2);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[0], first[0]);
    EXPECT_EQ(again[2], first[2]);
    EXPECT_EQ(Keys(again), keys);
    EXPECT_EQ(again[1]->GetImage()->GetPixel(0, 0) & 0xFF, 1u);
    EXPECT_EQ(again[1]->GetFrameCount(), 3);
    // The new decode may supply a codec, but frame 1 does not get it; that stays with frame 0.
    EXPECT_EQ(again[1]->GetCodec(), nullptr);
    // The new frame joins the pool after the survivors.
    EXPECT_EQ(PoolKeys(*pool), (std::vector<std::string>{keys[0], keys[2], keys[1]}));
    // All three are pooled again: the next placing decodes nothing.
    pool->GetOrAddFile("/p/three.tif", again);
    EXPECT_EQ(decoder->DecodeCount(), 2);
}

TEST_F(PhotoPoolTest, FilesThatDoNotDecode) {
    std::vector<CPoolPhoto*> out = {nullptr};  // the caller's list is only appended to
    // A file that cannot be decoded adds neither a result nor an entry.
    pool->GetOrAddFile("/p/missing.jpg", out);
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(pool->GetEntryCount(), 0);

    // A picture that cannot be made still gives an entry, without picture or codec, pooled once.
    pool->GetOrAddFile("/p/broken.jpg", out);
    pool->GetOrAddFile("/p/broken.jpg", out);
    // The null put in at the start and one result from each of the two calls make three, and both
    // results are the same entry.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1], out[2]);
    EXPECT_EQ(out[1]->GetKey(), "/p/broken.jpg");
    EXPECT_EQ(out[1]->GetImage(), nullptr);
    EXPECT_EQ(out[1]->GetCodec(), nullptr);
    EXPECT_EQ(out[1]->GetFrameCount(), 1);

    CPoolItem item(out[1], "broken");
    EXPECT_EQ(item.GetBitmap(), nullptr);
    // Without a picture the item still hands out an image object, but an invalid one. Code that
    // uses working images has to ask IsValid, since the pointer alone does not tell.
    CImageBuffer* working = item.GetWorkingImage();
    ASSERT_NE(working, nullptr);
    EXPECT_FALSE(working->IsValid());
    EXPECT_EQ(item.GetFullWidth(), 0);
}

TEST_F(PhotoPoolTest, PurgeKeepsWhatAnyUserUsesInItsOrder) {
    std::vector<std::string> log;
    FakeUser a(&log, "a");
    FakeUser b(&log, "b");
    std::vector<CPoolPhoto*> out;
    for (const char* path : {"/p/one.jpg", "/p/three.tif"})
        pool->GetOrAddFile(path, out);
    CPoolPhoto* blank = pool->AddBlank(2, 2, RGB(0, 0, 0));
    // Pool order: one, three#0, three#1, three#2, blank.
    pool->AddUser(&a);
    pool->AddUser(&b);
    // The blank is held by both users, the others by one at most, and frames 0 and 1 of the TIFF
    // by nobody.
    a.held = {out[0], blank};
    b.held = {out[3], blank};

    // Asking stops at the first user that says yes, which the log shows by holding a single
    // question.
    EXPECT_TRUE(pool->IsEntryInUse(blank));
    EXPECT_EQ(log, (std::vector<std::string>{"a:" + blank->GetKey()}));  // a said yes: b is not asked
    log.clear();

    pool->PurgeUnused();
    EXPECT_EQ(PoolKeys(*pool),
              (std::vector<std::string>{"/p/one.jpg", MakeFrameKey("/p/three.tif", 2), blank->GetKey()}));
    // For the first file user a says yes at once. For frame 0 of the TIFF a says no, so b is asked
    // too before the entry goes.
    EXPECT_EQ(log.front(), "a:/p/one.jpg");
    EXPECT_EQ(log[1], "a:" + MakeFrameKey("/p/three.tif", 0));
    EXPECT_EQ(log[2], "b:" + MakeFrameKey("/p/three.tif", 0));

    // A user that goes is no longer asked; with nobody left, everything goes.
    pool->RemoveUser(&a);
    // With a gone, one.jpg loses its only user. The blank stays because b still holds it.
    pool->PurgeUnused();
    EXPECT_EQ(PoolKeys(*pool), (std::vector<std::string>{MakeFrameKey("/p/three.tif", 2), blank->GetKey()}));
    pool->RemoveUser(&b);
    pool->PurgeUnused();
    EXPECT_EQ(pool->GetEntryCount(), 0);
}

TEST_F(PhotoPoolTest, GeneratedEntriesTakeTheSharedRunningNumber) {
    CImageBuffer handed(3, 2);
    // An own colour for the handed image makes it possible to recognise its pixels in the entry
    // afterwards.
    handed.Fill(0xFF102030u);
    CPoolPhoto* image = pool->AddImage("scan", handed);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(handed.IsValid());  // taken over, not copied
    EXPECT_EQ(image->GetImage()->GetPixel(2, 1), 0xFF102030u);
    EXPECT_TRUE(image->IsGenerated());
    EXPECT_TRUE(image->GetKey().ends_with(std::string(kFrameSeparator) + "scan"));
    EXPECT_EQ(image->GetFrameCount(), 0);
    // The start for the count below: the empty blank takes n + 1, the empty image in the other
    // pool n + 2, and the blank that works n + 3.
    const int n = RunningNumberOf(image->GetKey());

    // Every attempt takes a number, across pools, whether or not it makes an entry.
    CPhotoPool other(std::make_unique<FakeDecoder>());
    CImageBuffer empty;
    EXPECT_EQ(pool->AddBlank(0, 5, RGB(1, 2, 3)), nullptr);
    EXPECT_EQ(other.AddImage("none", empty), nullptr);
    CPoolPhoto* blank = other.AddBlank(4, 3, RGB(255, 128, 0));
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(RunningNumberOf(blank->GetKey()), n + 3);
    EXPECT_EQ(blank->GetImage()->GetWidth(), 4);
    EXPECT_EQ(blank->GetImage()->GetHeight(), 3);
    // RGB puts red in the lowest byte, while the image keeps it above green and blue, so the two
    // outer colours have to change places.
    EXPECT_EQ(blank->GetImage()->GetPixel(3, 2), 0xFFFF8000u);  // COLORREF red first, opaque
    EXPECT_EQ(pool->GetEntryCount(), 1);
    EXPECT_EQ(other.GetEntryCount(), 1);

    // A generated key is found again by its key, and never read as a file once purged.
    std::vector<CPoolPhoto*> out;
    pool->GetOrAddFile(image->GetKey(), out);
    EXPECT_EQ(out, std::vector<CPoolPhoto*>{image});
    const std::string key = image->GetKey();
    // This pool has no users, so the purge removes the entry while its key is still in the test's
    // hands.
    pool->PurgeUnused();
    out.clear();
    pool->GetOrAddFile(key, out);
    EXPECT_TRUE(out.empty());
    // The decoder is not even asked about a generated key, so such a key cannot turn into a failed
    // file read.
    EXPECT_EQ(decoder->DecodeCount(), 0);
}

TEST_F(PhotoPoolTest, TheClipboardGivesAnEntryAndAFailedPasteStillTakesANumber) {
    // The clipboard belongs to the application object, so that has to exist before the picture is
    // put there.
    wintest::EnsureApplication();
    CImageBuffer picture(2, 2);
    picture.Fill(0xFF00FF00u);
    ASSERT_TRUE(picture.CopyToClipboard(nullptr));
    CPoolPhoto* pasted = pool->AddFromClipboard();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetImage()->GetPixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(pasted->GetCodec(), nullptr);

    // Text takes the picture's place on the clipboard, so the next paste finds no image.
    ASSERT_TRUE(SetClipboardText("no picture"));
    EXPECT_EQ(pool->AddFromClipboard(), nullptr);
    EXPECT_EQ(pool->GetEntryCount(), 1);
    CPoolPhoto* next = pool->AddBlank(1, 1, RGB(0, 0, 0));
    // The failed paste took the number in between, so the next blank is two ahead of the pasted
    // entry.
    EXPECT_EQ(RunningNumberOf(next->GetKey()), RunningNumberOf(pasted->GetKey()) + 2);
}

TEST_F(PhotoPoolTest, FilesAreHeldAtTheHeldSize) {
    // The first pair is the box set on the pool, the second the size the picture must then have. A
    // box of 0 x 0 keeps all 6000 x 4000 pixels; in 1500 x 1500 the factor is 0.25, which gives
    // 1500 x 1000.
    struct Case {
        int heldWidth, heldHeight;
        int width, height;
        bool reduced;
    } cases[] = {
        {0, 0, 6000, 4000, false},
        {CPhotoPool::kDefaultHeldWidth, CPhotoPool::kDefaultHeldHeight, 2048, 1365, true},
        {1500, 1500, 1500, 1000, true},
    };
    for (const Case& c : cases) {
        auto owned = std::make_unique<FakeDecoder>();
        FakeDecoder* fake = owned.get();
        fake->files["/p/big.jpg"] = {{6000, 4000}};
        CPhotoPool sized(std::move(owned));
        // The default case leaves the pool as it was made, so it checks the size a new pool starts
        // with and not the setter.
        if (c.heldWidth != CPhotoPool::kDefaultHeldWidth)
            sized.SetHeldSize(c.heldWidth, c.heldHeight);
        std::vector<CPoolPhoto*> out;
        sized.GetOrAddFile("/p/big.jpg", out);
        ASSERT_EQ(out.size(), 1u);
        // The box goes to the decoder, so the picture is reduced while being read and is not held
        // in full first.
        EXPECT_EQ(fake->calls[0].maxWidth, c.heldWidth);
        EXPECT_EQ(out[0]->GetImage()->GetWidth(), c.width) << c.heldWidth;
        EXPECT_EQ(out[0]->GetImage()->GetHeight(), c.height) << c.heldWidth;
        EXPECT_EQ(out[0]->IsReduced(), c.reduced);
        EXPECT_EQ(out[0]->GetSourceWidth(), 6000);

        // An item reports the size the picture has in its file, also once turned a quarter.
        CPoolItem item(out[0], "big");
        EXPECT_EQ(item.GetFullWidth(), 6000);
        EXPECT_EQ(item.GetFullHeight(), 4000);
        // Turning works on the item's own copy and leaves the pool's picture alone. The tolerance
        // is needed because held sizes are whole pixels: 1365 lines scaled back by 6000 / 2048
        // give about 3999, not 4000.
        item.GetWorkingImage()->Rotate90();
        EXPECT_NEAR(item.GetFullWidth(), 4000, 3);
        EXPECT_NEAR(item.GetFullHeight(), 6000, 3);
    }
}

TEST_F(PhotoPoolTest, APictureLargerThanTheHeldOneIsDecodedAgain) {
    // The large picture is now held at 600 x 400, so a request can lie below or above what the
    // pool has.
    pool->SetHeldSize(600, 600);
    std::vector<CPoolPhoto*> out;
    pool->GetOrAddFile("/p/big.jpg", out);
    pool->GetOrAddFile("/p/three.tif", out);
    CImageBuffer picture;

    // The count of 2 below comes from the two files just added, so this request caused no further
    // decode.
    ASSERT_TRUE(pool->GetPictureForSize(*out[0], 300, 300, picture));  // the held one is enough
    EXPECT_EQ(picture.GetWidth(), 300);
    EXPECT_EQ(decoder->DecodeCount(), 2);

    // 3000 is more than the 600 pixels held, so the file is read again for this box and comes out
    // at 3000 x 2000, half its real size.
    ASSERT_TRUE(pool->GetPictureForSize(*out[0], 3000, 3000, picture));
    EXPECT_EQ(picture.GetWidth(), 3000);
    EXPECT_EQ(picture.GetHeight(), 2000);
    ASSERT_EQ(decoder->DecodeCount(), 3);
    EXPECT_EQ(decoder->calls.back().path, "/p/big.jpg");
    // Index 0 and not -1: only the frame that is needed is decoded, not the whole file.
    EXPECT_EQ(decoder->calls.back().index, 0);
    EXPECT_EQ(out[0]->GetImage()->GetWidth(), 600);  // the pool's picture stays as it was

    // Small frames are never reduced, so never decoded again; a frame's key gives back path and frame.
    ASSERT_TRUE(pool->GetPictureForSize(*out[2], 3000, 3000, picture));
    EXPECT_EQ(picture.GetWidth(), 21);
    EXPECT_EQ(decoder->DecodeCount(), 3);
    // The new size applies to files added from now on, so the purge has to drop the entries held
    // at the old one first.
    pool->SetHeldSize(10, 10);
    pool->PurgeUnused();
    // The entries behind the earlier pointers in the list are gone after the purge. Only the three
    // appended here may be used, which is why the next line takes the last one.
    pool->GetOrAddFile("/p/three.tif", out);
    ASSERT_TRUE(pool->GetPictureForSize(*out.back(), 44, 44, picture));
    EXPECT_EQ(decoder->calls.back().path, "/p/three.tif");
    EXPECT_EQ(decoder->calls.back().index, 2);
    // Frame 2 is 22 x 12 in its file and is held reduced to fit 10 x 10. Asking for 44 brings back
    // its full 22 pixels and no more, since pictures are not enlarged.
    EXPECT_EQ(picture.GetWidth(), 22);
}

TEST_F(PhotoPoolTest, AnItemCopiesThePictureOnlyWhenItMustChangeIt) {
    std::vector<CPoolPhoto*> out;
    pool->GetOrAddFile("/p/one.jpg", out);
    CPoolItem item(out[0], "one");
    EXPECT_EQ(item.GetKey(), "/p/one.jpg");
    EXPECT_EQ(CPoolItem().GetKey(), "");
    // Until something asks for a working image, the item shows the pool's own picture and needs no
    // memory for pixels.
    EXPECT_EQ(item.GetPicture(), out[0]->GetImage());
    EXPECT_FALSE(item.HasWorkingImage());

    CImageBuffer* working = item.GetWorkingImage();
    EXPECT_NE(working, out[0]->GetImage());
    // The copy is made on the first request only. A new copy each time would lose the changes made
    // to the previous one.
    EXPECT_EQ(item.GetWorkingImage(), working);
    working->Fill(0xFFFFFFFFu);
    // The pool's pixel still has frame 0's fill, so the white went into the copy and other items
    // with this entry do not see it.
    EXPECT_EQ(out[0]->GetImage()->GetPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(item.GetPicture(), working);
    item.DropWorkingImage();
    EXPECT_EQ(item.GetPicture(), out[0]->GetImage());
}

// A TIFF with one page per size, page i a solid grey of 40 * (i + 1).
bool WriteTiffPages(const std::string& path, const std::vector<std::pair<int, int>>& pages) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    for (int i = 0; i < int(pages.size()); ++i) {
        // Size and format are set anew inside the loop, since each page of a TIFF has a directory
        // of its own.
        const auto [width, height] = pages[i];
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // Without compression the grey values come back as written, so the tests can compare them
        // closely.
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        // Puts the whole page into one strip.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
        TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(tiff, TIFFTAG_PAGENUMBER, i, int(pages.size()));
        // One line of pixels with three equal bytes each, used again for every line. The pages get
        // 40, 80 and 120; a byte has room for six such steps, up to 240.
        std::vector<std::uint8_t> row(std::size_t(width) * 3, std::uint8_t(40 * (i + 1)));
        for (int y = 0; y < height; ++y) {
            if (TIFFWriteScanline(tiff, row.data(), y, 0) < 0) {
                // The file is closed on this path too, since TIFFClose also frees the handle.
                TIFFClose(tiff);
                return false;
            }
        }
        // Ends the current page, so that the tags set in the next round belong to a new one.
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
    return true;
}

// The image service's decoder on real files in a temporary folder.
class FilePhotoDecoderTest : public ::testing::Test {
protected:
    // Saves a picture of one colour in the test's folder. A failed save is reported but does not
    // stop the test, so the path is returned in either case.
    std::string Write(const std::string& name, int width, int height, const char* format) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 90));
        const std::string path = (fs::path(home.root) / name).string();
        EXPECT_TRUE(image.save(QString::fromStdString(path), format));
        return path;
    }
    TempHome home;
};

TEST_F(FilePhotoDecoderTest, PhotosAreHeldReducedWithTheirSourceSize) {
    const std::string jpeg = Write("wide.jpg", 800, 600, "JPG");
    const std::string png = Write("tall.png", 300, 900, "PNG");
    // Made without a decoder of the test's own, so this pool reads real files.
    CPhotoPool pool;
    pool.SetHeldSize(200, 200);
    std::vector<CPoolPhoto*> out;
    pool.GetOrAddFile(jpeg, out);
    pool.GetOrAddFile(png, out);
    // The missing file adds nothing, which leaves the two entries expected next.
    pool.GetOrAddFile((fs::path(home.root) / "none.jpg").string(), out);
    ASSERT_EQ(out.size(), 2u);
    // 800 x 600 in a box of 200 has the factor 0.25 and gives 200 x 150. For 300 x 900 the height
    // decides: 200 / 900 makes the width 66.7, rounded to 67.
    struct Expect {
        int width, height, sourceWidth, sourceHeight;
    } expect[] = {{200, 150, 800, 600}, {67, 200, 300, 900}};
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(out[i]->GetImage(), nullptr);
        EXPECT_EQ(out[i]->GetImage()->GetWidth(), expect[i].width) << i;
        EXPECT_EQ(out[i]->GetImage()->GetHeight(), expect[i].height) << i;
        EXPECT_EQ(out[i]->GetSourceWidth(), expect[i].sourceWidth) << i;
        EXPECT_EQ(out[i]->GetSourceHeight(), expect[i].sourceHeight) << i;
        ASSERT_NE(out[i]->GetCodec(), nullptr);
        // The codec stays open with the entry after the pool has finished reading the file.
        EXPECT_TRUE(out[i]->GetCodec()->IsOpen());
    }
    CImageBuffer full;
    // More than the 200 pixels held are asked for, so the full 800 x 600 can only come from the
    // file.
    ASSERT_TRUE(pool.GetPictureForSize(*out[0], 800, 800, full));
    EXPECT_EQ(full.GetWidth(), 800);
    EXPECT_EQ(full.GetHeight(), 600);
}

TEST_F(FilePhotoDecoderTest, EveryPageOfATiffIsAnEntry) {
    const std::string path = (fs::path(home.root) / "pages.tif").string();
    ASSERT_TRUE(WriteTiffPages(path, {{400, 300}, {60, 90}, {300, 300}}));
    CPhotoPool pool;
    pool.SetHeldSize(150, 150);
    std::vector<CPoolPhoto*> out;
    pool.GetOrAddFile(path, out);
    ASSERT_EQ(out.size(), 3u);
    // The 60 x 90 page fits the box and stays as it is. The first page comes to 150 x 112.5, which
    // may be rounded either way, so sizes are compared with a tolerance of 1.
    struct Expect {
        int width, height, sourceWidth;
    } expect[] = {{150, 113, 400}, {60, 90, 60}, {150, 150, 300}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i]->GetKey(), MakeFrameKey(path, i));
        EXPECT_EQ(out[i]->GetFrameCount(), 3);
        ASSERT_NE(out[i]->GetImage(), nullptr) << i;
        EXPECT_NEAR(out[i]->GetImage()->GetWidth(), expect[i].width, 1) << i;
        EXPECT_NEAR(out[i]->GetImage()->GetHeight(), expect[i].height, 1) << i;
        EXPECT_EQ(out[i]->GetSourceWidth(), expect[i].sourceWidth) << i;
        // Shifting by 8 picks the green byte, which in a grey is as good as the others. It must be
        // 40, 80 and 120 in turn, so each entry has its own page's picture.
        EXPECT_NEAR(int((out[i]->GetImage()->GetPixel(5, 5) >> 8) & 0xFF), 40 * (i + 1), 2) << i;
        EXPECT_EQ(out[i]->GetCodec() != nullptr, i == 0);
    }
    // A larger render of page 2 is decoded from that page.
    CImageBuffer page;
    ASSERT_TRUE(pool.GetPictureForSize(*out[2], 300, 300, page));
    EXPECT_EQ(page.GetWidth(), 300);
    // 120 is the grey of page 2 alone, so the larger picture was not taken from the first page of
    // the file.
    EXPECT_NEAR(int((page.GetPixel(5, 5) >> 8) & 0xFF), 120, 2);
}

}  // namespace

/*
 * Provides the platform's clipboard calls on top of Qt's clipboard, converting between global
 * memory blocks, bitmaps and MIME data. A writer opens, empties, sets data and closes: each block
 * is decoded at once into a pending set in the one shared open state, and closing publishes that
 * set as a single MIME object. A reader opens, gets blocks or bitmaps built from the current
 * content, and loses them at the close. The direct image, text and file calls skip this sequence,
 * and their setters refuse to work while the clipboard is open. The conversions in `layer` work on
 * any MIME data, not just the clipboard's.
 */
#include "platform/window/Clipboard.h"

#include "platform/draw/Gdi.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr UINT kFirstRegistered = 0xC000;
// A registered format travels under this prefix plus its name. The number is only valid inside one
// process, so the name is what identifies the format to another one.
constexpr char kPrivatePrefix[] = "application/x-orvenly-";
// Limit for either side of a DIB that is read. It also rules out heights whose negation would
// overflow an int.
constexpr int kMaxDibSide = 30000;

std::string Lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Both containers grow together under the lock and nothing is removed, so a number stays valid for
// the life of the process.
struct Registered {
    std::mutex lock;
    std::map<std::string, UINT> byName;  // lower-case name
    std::vector<std::string> names;      // as first registered, by number - 0xC000
};
Registered& Formats() {
    static Registered r;
    return r;
}

using Pending = layer::ExchangeData;

struct OpenState {
    bool open = false;
    HWND owner = nullptr;
    // Turns the open clipboard from reading to writing: SetClipboardData needs it, and reads then
    // come from `pending` instead of the system's content.
    bool emptied = false;
    Pending pending;
    std::vector<HANDLE> ownedBlocks;  // set by the writer; freed at the next EmptyClipboard
    std::vector<HBITMAP> ownedBitmaps;
    std::vector<HGLOBAL> handedBlocks;  // given out by GetClipboardData; freed at CloseClipboard
    std::vector<std::unique_ptr<CBitmap>> handedBitmaps;

    void FreeOwned() {
        for (HANDLE h : ownedBlocks)
            GlobalFree(static_cast<HGLOBAL>(h));
        for (HBITMAP b : ownedBitmaps)
            DeleteObject(b);
        ownedBlocks.clear();
        ownedBitmaps.clear();
    }
    // The handed-out bitmaps are held by unique_ptr, so clearing the vector destroys them; the
    // blocks are plain handles and need GlobalFree first.
    void FreeHanded() {
        for (HGLOBAL b : handedBlocks)
            GlobalFree(b);
        handedBlocks.clear();
        handedBitmaps.clear();
    }
    // At exit the clipboard lets go of everything it still holds.
    ~OpenState() {
        FreeHanded();
        FreeOwned();
    }
};
OpenState& State() {
    // Global memory's tables are made before the state, so that they outlive it at exit.
    static const bool tablesFirst = [] {
        // Function-local statics are destroyed in reverse order of construction, and ~OpenState
        // still calls GlobalFree.
        IsGlobalBlock(nullptr);
        GlobalHandle(nullptr);
        return true;
    }();
    static OpenState s;
    (void)tablesFirst;
    return s;
}
// The owner given to OpenClipboard by the last writer that closed. Content set by the direct calls
// has no owner and resets it to null.
HWND lastOwner = nullptr;

QClipboard* SystemClipboard() {
    // The cast gives null both without an application object and with a plain QCoreApplication,
    // which has no clipboard. Callers treat null as no clipboard.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

QByteArray PngOf(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Tries Qt's own image first, then PNG, then every other image type in the order offered. A type
// that fails to decode falls through to the next; a null image means none worked.
QImage ImageOfMime(const QMimeData* mime) {
    if (!mime)
        return {};
    if (mime->hasImage()) {
        QImage image = qvariant_cast<QImage>(mime->imageData());
        if (!image.isNull())
            return image;
    }
    if (mime->hasFormat("image/png")) {
        QImage image;
        if (image.loadFromData(mime->data("image/png"), "PNG"))
            return image;
    }
    for (const QString& format : mime->formats()) {
        if (format.startsWith("image/")) {
            QImage image;
            if (image.loadFromData(mime->data(format)))
                return image;
        }
    }
    return {};
}

// Looks only at the types on offer and decodes nothing, so it can say true for content from which
// ImageOfMime still gets a null image.
bool MimeHasImage(const QMimeData* mime) {
    if (!mime)
        return false;
    if (mime->hasImage())
        return true;
    for (const QString& format : mime->formats())
        if (format.startsWith("image/"))
            return true;
    return false;
}

std::vector<std::string> FilesOfMime(const QMimeData* mime) {
    std::vector<std::string> files;
    if (!mime || !mime->hasUrls())
        return files;
    // Links that don't point to local files are left out, so content made only of web links gives
    // an empty list and FormatsOfMime offers no CF_HDROP for it.
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().toStdString());
    return files;
}

// The formats the current content offers, in the platform's order.
std::vector<UINT> FormatsOfMime(const QMimeData* mime) {
    std::vector<UINT> formats;
    if (!mime)
        return formats;
    // One picture can be converted to each of the three formats, so all are offered whichever one
    // was set. The same holds for the two text formats below.
    if (MimeHasImage(mime)) {
        formats.insert(formats.end(), {CF_DIB, CF_BITMAP, CF_DIBV5});
    }
    if (mime->hasText())
        formats.insert(formats.end(), {CF_UNICODETEXT, CF_TEXT});
    if (!FilesOfMime(mime).empty())
        formats.push_back(CF_HDROP);
    for (const QString& f : mime->formats()) {
        // A private type with a name not seen before is registered here, so merely listing the
        // formats can create a number. Other MIME types give 0 and are skipped.
        if (UINT format = layer::FormatOfMimeType(f.toStdString()))
            formats.push_back(format);
    }
    return formats;
}

// The content as the open clipboard sees it: the writer's pending set after EmptyClipboard, else the
// system's.
std::vector<UINT> CurrentFormats() {
    OpenState& s = State();
    if (s.open && s.emptied) {
        // Going through the MIME object shows the writer the same formats readers will find after
        // the close: setting CF_TEXT alone also lists CF_UNICODETEXT. ToMimeData returns a new
        // object, which the unique_ptr deletes.
        std::unique_ptr<QMimeData> mime(s.pending.ToMimeData());
        return FormatsOfMime(mime.get());
    }
    QClipboard* clipboard = SystemClipboard();
    return clipboard ? FormatsOfMime(clipboard->mimeData()) : std::vector<UINT>{};
}

HGLOBAL BlockOf(const void* data, std::size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return nullptr;
    // Both branches lock, so the unlock below has its match. An empty range skips memcpy, whose
    // pointers must be valid even for zero bytes.
    if (size)
        std::memcpy(GlobalLock(block), data, size);
    else
        GlobalLock(block);
    GlobalUnlock(block);
    return block;
}

// The bytes of a global block the caller handed over (empty optional for an unknown handle).
std::optional<QByteArray> BytesOfBlock(HANDLE data) {
    return layer::BytesOfGlobalBlock(static_cast<HGLOBAL>(data));
}

}  // namespace

// The handle is checked before it is used, and an unknown one gives nullopt, which differs from an
// empty block. The bytes are copied, so the result doesn't depend on the block afterwards.
std::optional<QByteArray> layer::BytesOfGlobalBlock(HGLOBAL block) {
    if (!IsGlobalBlock(block))
        return std::nullopt;
    const std::size_t size = GlobalSize(block);
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    QByteArray copy(bytes, static_cast<qsizetype>(size));
    GlobalUnlock(block);
    return copy;
}

namespace {

// Text of a zero-terminated block (up to its end when the zero is missing).
std::string NarrowText(const QByteArray& bytes) {
    const qsizetype end = bytes.indexOf('\0');
    return std::string(bytes.constData(), static_cast<std::size_t>(end < 0 ? bytes.size() : end));
}
std::string WideText(const QByteArray& bytes) {
    const auto* units = reinterpret_cast<const char16_t*>(bytes.constData());
    qsizetype n = 0;
    // Counts whole 16-bit units, so an odd last byte is ignored: the five bytes 41 00 42 00 00
    // hold two units and give "AB", even though no full zero unit follows.
    const qsizetype max = bytes.size() / 2;
    while (n < max && units[n] != 0)
        ++n;
    return QString::fromUtf16(units, n).toStdString();
}

bool ReplaceContent(const Pending& p) {
    // Changing the content here would interfere with whoever has the clipboard open, and a
    // writer's close would replace it anyway.
    if (State().open)
        return false;
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard)
        return false;
    clipboard->setMimeData(p.ToMimeData());
    lastOwner = nullptr;
    return true;
}

}  // namespace

// ---- Registered formats and conversions ---------------------------------------------------------

UINT RegisterClipboardFormat(LPCSTR name) {
    if (!name || !*name)
        return 0;
    Registered& r = Formats();
    std::lock_guard guard(r.lock);
    // Names are matched without regard to case, while the first spelling is kept: after "Shape",
    // registering "SHAPE" returns the same number and GetClipboardFormatName still gives "Shape".
    const std::string key = Lower(name);
    auto it = r.byName.find(key);
    if (it != r.byName.end())
        return it->second;
    // Taken before the push, the size is the index the new name will get; the first name therefore
    // gets 0xC000 and the second 0xC001.
    const UINT number = kFirstRegistered + static_cast<UINT>(r.names.size());
    r.names.push_back(name);
    r.byName[key] = number;
    return number;
}

int GetClipboardFormatName(UINT format, LPSTR buffer, int size) {
    Registered& r = Formats();
    std::lock_guard guard(r.lock);
    // The lower bound is tested first, because the unsigned subtraction would wrap round for
    // smaller numbers.
    if (format < kFirstRegistered || format - kFirstRegistered >= r.names.size() || !buffer || size <= 0)
        return 0;
    const std::string& name = r.names[format - kFirstRegistered];
    // One place is kept for the zero, which std::string::copy doesn't write. A name of 10
    // characters with size 5 gives 4 characters and returns 4.
    const int n = std::min<int>(static_cast<int>(name.size()), size - 1);
    name.copy(buffer, static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

namespace layer {

// Gives an empty string for standard formats and unregistered numbers; ExchangeData::Accept uses
// this to tell whether a format is registered.
std::string MimeTypeOfFormat(UINT format) {
    Registered& r = Formats();
    std::lock_guard guard(r.lock);
    if (format < kFirstRegistered || format - kFirstRegistered >= r.names.size())
        return {};
    return kPrivatePrefix + r.names[format - kFirstRegistered];
}

// The reverse of MimeTypeOfFormat. The bare prefix with no name behind it is refused. The lock
// isn't taken here, since RegisterClipboardFormat takes it and std::mutex can't be locked twice by
// one thread.
UINT FormatOfMimeType(const std::string& mime) {
    const std::size_t prefix = sizeof(kPrivatePrefix) - 1;
    if (mime.size() <= prefix || mime.compare(0, prefix, kPrivatePrefix) != 0)
        return 0;
    return RegisterClipboardFormat(mime.c_str() + prefix);
}

std::vector<unsigned char> PackedDibOfImage(const QImage& source, bool v5) {
    if (source.isNull())
        return {};
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    // For a picture of 2 by 3 pixels the pixels take 24 bytes, so the block has 64 bytes with the
    // plain header and 148 with the V5 one. Header bytes not written below stay zero.
    const std::size_t headerSize = v5 ? 124 : 40;
    // The V5 header holds its masks inside; the plain header uses BI_RGB and needs none.
    const std::size_t pixels = static_cast<std::size_t>(w) * h * 4;
    std::vector<unsigned char> dib(headerSize + pixels, 0);
    BITMAPINFOHEADER header;
    header.biSize = static_cast<DWORD>(headerSize);
    header.biWidth = w;
    header.biHeight = h;
    header.biBitCount = 32;
    header.biCompression = v5 ? BI_BITFIELDS : BI_RGB;
    header.biSizeImage = static_cast<DWORD>(pixels);
    header.biXPelsPerMeter = image.dotsPerMeterX();
    header.biYPelsPerMeter = image.dotsPerMeterY();
    std::memcpy(dib.data(), &header, sizeof header);
    if (v5) {
        // The red, green, blue and alpha masks directly follow the 40 bytes shared with the plain
        // header; the colour space type comes after them at 56.
        const DWORD fields[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
        std::memcpy(dib.data() + 40, fields, sizeof fields);
        const DWORD srgb = 0x73524742;  // 'sRGB'
        std::memcpy(dib.data() + 56, &srgb, 4);
    }
    unsigned char* out = dib.data() + headerSize;
    // A positive biHeight means the last row is stored first: with three rows, row 0 goes to place
    // 2. Rows need no padding, as 4-byte pixels already end on the 4-byte boundary a DIB requires.
    for (int y = 0; y < h; ++y)  // bottom-up
        std::memcpy(out + static_cast<std::size_t>(h - 1 - y) * w * 4, image.constScanLine(y),
                    static_cast<std::size_t>(w) * 4);
    return dib;
}

// Reads header, masks, palette and pixels in that order, with `offset` moving past each part. Each
// size is checked against the block before the part is read, and unsupported or short data gives a
// null image.
QImage ImageOfPackedDib(const unsigned char* data, std::size_t size) {
    if (!data || size < sizeof(BITMAPINFOHEADER))
        return {};
    BITMAPINFOHEADER h;
    // Copied out because the block may lie at an address that isn't aligned for the structure.
    std::memcpy(&h, data, sizeof h);
    if (h.biSize < 40 || h.biSize > size || h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > kMaxDibSide ||
        h.biHeight > kMaxDibSide || h.biHeight < -kMaxDibSide || h.biPlanes != 1)
        return {};
    const int w = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const bool topDown = h.biHeight < 0;
    const int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return {};
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && bits == 32))
        return {};
    std::size_t offset = h.biSize;
    DWORD masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0};
    if (h.biCompression == BI_BITFIELDS) {
        // Longer headers hold the masks inside, at byte 40, with an alpha mask from 56 bytes on.
        // After a shorter header three masks follow separately, so the palette or pixels start 12
        // bytes later.
        if (h.biSize >= 52) {
            std::memcpy(masks, data + 40, h.biSize >= 56 ? 16 : 12);
        } else {
            if (size < offset + 12)
                return {};
            std::memcpy(masks, data + offset, 12);
            offset += 12;
        }
    }
    std::vector<QRgb> palette;
    if (bits <= 8) {
        // Zero stands for the full palette, so 8 bits mean 256 entries or 1024 bytes. The limit of
        // 256 is tested before the multiplication, so a huge count can't overflow it. Entries are
        // stored blue, green, red and a spare byte.
        const std::size_t colours = h.biClrUsed ? h.biClrUsed : (std::size_t{1} << bits);
        if (colours > 256 || size < offset + colours * 4)
            return {};
        for (std::size_t i = 0; i < colours; ++i) {
            const unsigned char* c = data + offset + i * 4;
            palette.push_back(qRgb(c[2], c[1], c[0]));
        }
        offset += colours * 4;
    }
    // Rows are rounded up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // is 4 units, so 16 bytes for 15 bytes of pixels.
    const std::size_t stride = ((static_cast<std::size_t>(w) * bits + 31) / 32) * 4;
    // Dividing the remaining bytes avoids a product that could overflow. The stride is at least 4,
    // because the width is at least 1.
    if (size < offset || (size - offset) / stride < static_cast<std::size_t>(height))
        return {};
    // 32-bit BI_RGB pixels have no alpha on the platform, unless some pixel carries one.
    bool alpha = bits == 32 && (h.biCompression == BI_RGB || masks[3] != 0);
    // If the fourth bytes are all zero, treating them as alpha would make the whole picture
    // transparent, so it is then read as opaque.
    if (alpha && h.biCompression == BI_RGB) {
        bool any = false;
        for (int y = 0; y < height && !any; ++y) {
            const unsigned char* row = data + offset + y * stride;
            for (int x = 0; x < w; ++x)
                if (row[x * 4 + 3]) {
                    any = true;
                    break;
                }
        }
        alpha = any;
    }
    QImage image(w, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // Moves the mask down to bit 0, the value with it, and scales the result to 0..255. For mask
    // 0x7C00 and value 0x4000, the shift is 10, the mask becomes 31 and the value 16, giving 16 *
    // 255 / 31 = 131. An empty mask must return early, as the loop would never end.
    auto channel = [](DWORD value, DWORD mask) -> int {
        if (!mask)
            return 255;
        int shift = 0;
        while (!(mask & 1u)) {
            mask >>= 1;
            value >>= 1;
            ++shift;
        }
        const DWORD v = value & mask;
        return mask == 0xFF ? static_cast<int>(v) : static_cast<int>(v * 255 / mask);
    };
    for (int y = 0; y < height; ++y) {
        const unsigned char* row =
            data + offset + static_cast<std::size_t>(topDown ? y : height - 1 - y) * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (bits == 32) {
                DWORD v;
                std::memcpy(&v, row + x * 4, 4);
                // BI_RGB leaves the alpha mask at zero, so alpha found by the scan above is taken
                // from the top byte.
                out[x] = qRgba(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]),
                               alpha ? channel(v, masks[3] ? masks[3] : 0xFF000000u) : 255);
            } else if (bits == 24) {
                out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
            } else {
                // The leftmost pixel sits in the highest bits of its byte. With 4 bits and x = 3
                // there are two pixels per byte, so byte 1 is read with shift 0, its low half.
                const int perByte = 8 / bits;
                const int byte = row[x / perByte];
                const int shift = (perByte - 1 - x % perByte) * bits;
                const std::size_t index = static_cast<std::size_t>((byte >> shift) & ((1 << bits) - 1));
                // A palette may be shorter than the indices allow; an index past its end gives
                // black.
                out[x] = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
            }
        }
    }
    return image;
}

HGLOBAL MakeDropFilesBlock(const std::vector<std::string>& paths, POINT point) {
    // Each path takes its length plus a zero, and one more zero ends the list: "/a" and "/bc" need
    // 3 + 4 + 1 = 8 bytes after the header. GMEM_ZEROINIT supplies that last zero.
    std::size_t size = sizeof(DropFiles) + 1;
    for (const std::string& p : paths)
        size += p.size() + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, size);
    if (!block)
        return nullptr;
    auto* bytes = static_cast<char*>(GlobalLock(block));
    DropFiles header;
    header.pt = point;
    std::memcpy(bytes, &header, sizeof header);
    char* out = bytes + sizeof header;
    for (const std::string& p : paths) {
        std::memcpy(out, p.c_str(), p.size() + 1);
        out += p.size() + 1;
    }
    GlobalUnlock(block);
    return block;
}

// Reads the list that starts pFiles bytes into the block, as 16-bit or 8-bit names. An empty name
// ends it, and a last name without its zero inside the block is dropped: "/a", zero, "/bc" and
// then the end gives only "/a".
std::vector<std::string> FilesOfDropBlock(const DropFiles* drop, std::size_t size) {
    std::vector<std::string> files;
    if (!drop || size < sizeof(DropFiles) || drop->pFiles < sizeof(DropFiles) || drop->pFiles >= size)
        return files;
    const auto* base = reinterpret_cast<const unsigned char*>(drop);
    std::size_t at = drop->pFiles;
    if (drop->fWide) {
        while (at + 1 < size) {
            const std::size_t start = at;
            while (at + 1 < size && (base[at] | base[at + 1]))
                at += 2;
            if (at + 1 >= size || at == start)
                break;
            std::u16string name((at - start) / 2, u'\0');
            // Copied bytewise, since pFiles may be odd and the names then not aligned for
            // char16_t.
            std::memcpy(name.data(), base + start, at - start);
            files.push_back(QString::fromStdU16String(name).toStdString());
            at += 2;
        }
    } else {
        while (at < size) {
            const std::size_t start = at;
            while (at < size && base[at])
                ++at;
            if (at >= size || at == start)
                break;
            files.emplace_back(reinterpret_cast<const char*>(base + start), at - start);
            ++at;
        }
    }
    return files;
}

// Decodes the bytes into the member for their kind. Both DIB formats share one image and both text
// formats one text, so the later call wins. A refused block returns before anything is changed.
bool ExchangeData::Accept(UINT format, const QByteArray& bytes) {
    switch (format) {
        case CF_DIB:
        case CF_DIBV5: {
            QImage picture = ImageOfPackedDib(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                              static_cast<std::size_t>(bytes.size()));
            if (picture.isNull())
                return false;
            image = picture;
            break;
        }
        case CF_TEXT:
            text = NarrowText(bytes);
            break;
        case CF_UNICODETEXT:
            text = WideText(bytes);
            break;
        case CF_HDROP:
            if (static_cast<std::size_t>(bytes.size()) < sizeof(DropFiles))
                return false;
            files = FilesOfDropBlock(reinterpret_cast<const DropFiles*>(bytes.constData()),
                                     static_cast<std::size_t>(bytes.size()));
            break;
        default:
            if (MimeTypeOfFormat(format).empty())
                return false;
            privateData[format] = bytes;
            break;
    }
    // Setting a format again moves it to the end instead of listing it twice.
    order.erase(std::remove(order.begin(), order.end(), format), order.end());
    order.push_back(format);
    return true;
}

// The caller owns the new object; QClipboard::setMimeData takes it over, other callers must delete
// it.
QMimeData* ExchangeData::ToMimeData() const {
    auto* mime = new QMimeData;
    if (image) {
        mime->setImageData(*image);
        mime->setData("image/png", PngOf(*image));
    }
    if (text)
        mime->setText(QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())));
    if (files) {
        QList<QUrl> urls;
        for (const std::string& f : *files)
            urls.push_back(QUrl::fromLocalFile(QString::fromUtf8(f.c_str())));
        mime->setUrls(urls);
    }
    for (const auto& [format, bytes] : privateData)
        mime->setData(QString::fromStdString(MimeTypeOfFormat(format)), bytes);
    return mime;
}

std::vector<UINT> FormatsOfMimeData(const QMimeData* mime) {
    return FormatsOfMime(mime);
}

QImage ImageOfMimeData(const QMimeData* mime) {
    return ImageOfMime(mime);
}

std::vector<std::string> FilesOfMimeData(const QMimeData* mime) {
    return FilesOfMime(mime);
}

HGLOBAL GlobalDataOfMime(const QMimeData* mime, UINT format) {
    const std::vector<UINT> formats = FormatsOfMime(mime);
    // A null `mime` offers no formats, so it ends here and isn't dereferenced below. The default
    // case is reached only for registered formats.
    if (std::find(formats.begin(), formats.end(), format) == formats.end())
        return nullptr;
    switch (format) {
        case CF_DIB:
        case CF_DIBV5:
        case CF_BITMAP: {
            const QImage image = ImageOfMime(mime);
            if (image.isNull())
                return nullptr;
            const std::vector<unsigned char> dib = PackedDibOfImage(image, format == CF_DIBV5);
            return BlockOf(dib.data(), dib.size());
        }
        case CF_TEXT: {
            const std::string text = mime->text().toStdString();
            // The size includes the closing zero, as the text's readers look for it. In the wide
            // case that is a whole unit: "ab" takes (2 + 1) * 2 = 6 bytes.
            return BlockOf(text.c_str(), text.size() + 1);
        }
        case CF_UNICODETEXT: {
            const std::u16string wide = mime->text().toStdU16String();
            return BlockOf(wide.c_str(), (wide.size() + 1) * 2);
        }
        case CF_HDROP:
            return MakeDropFilesBlock(FilesOfMime(mime));
        default: {
            const QByteArray bytes = mime->data(QString::fromStdString(MimeTypeOfFormat(format)));
            return BlockOf(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        }
    }
}

}  // namespace layer

// ---- The platform's calls -----------------------------------------------------------------------

BOOL OpenClipboard(HWND owner) {
    OpenState& s = State();
    // Opening doesn't nest: a second call fails until CloseClipboard, even for the same owner.
    if (s.open || !SystemClipboard())
        return FALSE;
    s.open = true;
    s.owner = owner;
    s.emptied = false;
    s.pending = {};
    return TRUE;
}

BOOL CloseClipboard() {
    OpenState& s = State();
    if (!s.open)
        return FALSE;
    // Handles from GetClipboardData end here, so a reader must copy what it needs before closing.
    s.FreeHanded();
    s.open = false;
    // A session that only read leaves the system's content and its owner alone. One that emptied
    // and set nothing publishes an empty object, which clears the clipboard.
    if (s.emptied) {
        if (QClipboard* clipboard = SystemClipboard())
            clipboard->setMimeData(s.pending.ToMimeData());
        lastOwner = s.owner;
    }
    s.emptied = false;
    s.pending = {};
    return TRUE;
}

BOOL EmptyClipboard() {
    OpenState& s = State();
    if (!s.open)
        return FALSE;
    // Frees what earlier writers handed over too. The published content doesn't depend on these
    // blocks, since it was built from decoded copies.
    s.FreeOwned();
    s.emptied = true;
    s.pending = {};
    return TRUE;
}

// On success the clipboard owns the handle and the caller must not free it; on a null return it
// still belongs to the caller. Null data is refused, so contents can't be promised for later.
HANDLE SetClipboardData(UINT format, HANDLE data) {
    OpenState& s = State();
    if (!s.open || !s.emptied || !data)
        return nullptr;
    Pending& p = s.pending;
    if (format == CF_BITMAP) {
        auto* bitmap = static_cast<HBITMAP>(data);
        const QImage* image = bitmap->GetImage();
        if (!image || image->isNull())
            return nullptr;
        // A deep copy, so drawing into the bitmap afterwards doesn't change what is published.
        p.image = image->copy();
        p.order.erase(std::remove(p.order.begin(), p.order.end(), format), p.order.end());
        p.order.push_back(format);
        s.ownedBitmaps.push_back(bitmap);
        return data;
    }
    const std::optional<QByteArray> bytes = BytesOfBlock(data);
    if (!bytes || !p.Accept(format, *bytes))
        return nullptr;
    s.ownedBlocks.push_back(data);
    return data;
}

HANDLE GetClipboardData(UINT format) {
    OpenState& s = State();
    if (!s.open)
        return nullptr;
    // Declared out here so that the temporary object lives as long as `mime` points to it.
    std::unique_ptr<QMimeData> pending;
    const QMimeData* mime = nullptr;
    if (s.emptied) {
        pending.reset(s.pending.ToMimeData());
        mime = pending.get();
    } else if (QClipboard* clipboard = SystemClipboard()) {
        mime = clipboard->mimeData();
    }
    if (format == CF_BITMAP) {
        const QImage image = ImageOfMime(mime);
        if (image.isNull())
            return nullptr;
        auto bitmap = std::make_unique<CBitmap>();
        if (!bitmap->CreateFromImage(image))
            return nullptr;
        // The vector holds pointers, so its growth doesn't move bitmaps handed out earlier.
        s.handedBitmaps.push_back(std::move(bitmap));
        return s.handedBitmaps.back().get();
    }
    HGLOBAL block = layer::GlobalDataOfMime(mime, format);
    if (block)
        s.handedBlocks.push_back(block);
    return block;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    const std::vector<UINT> formats = CurrentFormats();
    return std::find(formats.begin(), formats.end(), format) != formats.end() ? TRUE : FALSE;
}

// Start with 0 and pass each result back until 0 returns. With plain text alone that gives
// CF_UNICODETEXT, CF_TEXT, then 0. A format not on offer also ends the walk.
UINT EnumClipboardFormats(UINT format) {
    if (!State().open)
        return 0;
    const std::vector<UINT> formats = CurrentFormats();
    if (format == 0)
        return formats.empty() ? 0 : formats.front();
    auto it = std::find(formats.begin(), formats.end(), format);
    if (it == formats.end() || ++it == formats.end())
        return 0;
    return *it;
}

int CountClipboardFormats() {
    return static_cast<int>(CurrentFormats().size());
}

HWND GetClipboardOwner() {
    // The window may have been destroyed since it closed the clipboard.
    return IsWindow(lastOwner) ? lastOwner : nullptr;
}

HWND GetOpenClipboardWindow() {
    return State().open ? State().owner : nullptr;
}

// ---- Direct calls -------------------------------------------------------------------------------

bool SetClipboardImage(const QImage& image) {
    if (image.isNull())
        return false;
    Pending p;
    p.image = image;
    return ReplaceContent(p);
}

// Reads the system's content even while a writer has the clipboard open, so a pending set isn't
// seen before its close.
QImage GetClipboardImage() {
    QClipboard* clipboard = SystemClipboard();
    return clipboard ? ImageOfMime(clipboard->mimeData()) : QImage();
}

bool HasClipboardImage() {
    QClipboard* clipboard = SystemClipboard();
    return clipboard && MimeHasImage(clipboard->mimeData());
}

bool SetClipboardText(const std::string& utf8) {
    Pending p;
    p.text = utf8;
    return ReplaceContent(p);
}

// Returning nullopt keeps content without text apart from text that is empty.
std::optional<std::string> GetClipboardText() {
    QClipboard* clipboard = SystemClipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime || !mime->hasText())
        return std::nullopt;
    return mime->text().toStdString();
}

// An empty list is accepted and replaces the content, but CF_HDROP is then not offered.
bool SetClipboardFiles(const std::vector<std::string>& paths) {
    Pending p;
    p.files = paths;
    return ReplaceContent(p);
}

std::vector<std::string> GetClipboardFiles() {
    QClipboard* clipboard = SystemClipboard();
    return clipboard ? FilesOfMime(clipboard->mimeData()) : std::vector<std::string>{};
}

// The placeholder tags of text objects and the values they stand for.
#include "imageview/ObjectTags.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string_view>

#include <QDir>
#include <QFileInfo>

#include "imaging/ImageMetadata.h"

namespace {

using Facts = ObjectTagFacts;

// Strips NUL characters as well as white space from both ends. It narrows a view, so the text is
// copied once, on return. The casts to unsigned char are needed because std::isspace is undefined
// for negative char values, which non-ASCII bytes can be.
std::string Trimmed(std::string_view text) {
    auto blank = [](char c) { return c == '\0' || std::isspace(static_cast<unsigned char>(c)); };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// The first value of `key`, trimmed; an XMP language alternative loses its 'lang="x-default" ' prefix.
std::string Value(const Facts& facts, std::string_view key) {
    // Walks the metadata in its stored order. A matching key whose value is blank does not end the
    // search, so a later entry with the same key can still supply the text.
    for (const auto& [name, value] : facts.metadata) {
        if (name != key)
            continue;
        std::string_view text = value;
        // rfind from position 0 tests the start of the text and nothing further. For
        // 'lang="x-default" Sunset' the quote followed by a blank is found at 15, and the text
        // from 17 on, "Sunset", remains. Without that closing pair the value counts as empty.
        if (text.rfind("lang=\"", 0) == 0) {
            const std::size_t end = text.find("\" ");
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
        }
        std::string trimmed = Trimmed(text);
        if (!trimmed.empty())
            return trimmed;
    }
    return {};
}

// The first key of `keys` with a value.
std::string FirstValue(const Facts& facts, std::initializer_list<std::string_view> keys) {
    // The order of the list is the order of preference; a key that is missing or blank passes the
    // choice on to the next one.
    for (std::string_view key : keys) {
        std::string value = Value(facts, key);
        if (!value.empty())
            return value;
    }
    return {};
}

// Every value of a repeated key (IPTC keywords), joined with ", ".
std::string AllValues(const Facts& facts, std::string_view key) {
    std::string joined;
    for (const auto& [name, value] : facts.metadata) {
        // Other keys and blank values both become an empty string here, so one test below skips
        // both. The values "Sea", " " and "Sun" give "Sea, Sun", with no comma for the blank one.
        const std::string trimmed = name == key ? Trimmed(value) : std::string();
        if (!trimmed.empty())
            joined += (joined.empty() ? "" : ", ") + trimmed;
    }
    return joined;
}

// Skips empty parts and parts whose text already occurs in the result, so a city and a country
// both called "Singapore" are written once.
std::string Joined(std::initializer_list<std::string> parts) {
    std::string joined;
    for (const std::string& part : parts) {
        if (!part.empty() && joined.find(part) == std::string::npos)
            joined += (joined.empty() ? "" : ", ") + part;
    }
    return joined;
}

// EXIF writes "YYYY:MM:DD HH:MM:SS"; blanks or zeros where the camera did not know.
QDateTime ShotTime(const Facts& facts) {
    // The moment of the shot is preferred to that of digitizing, and both to the general date of
    // the image.
    const std::string text = FirstValue(
        facts, {"Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized", "Exif.Image.DateTime"});
    // The format covers exactly 19 characters, and fromString rejects a text with anything left
    // over, so a longer value is cut first. A text that does not parse gives an invalid time,
    // which Date and Time below turn into an empty text.
    return QDateTime::fromString(QString::fromStdString(text).left(19), "yyyy:MM:dd HH:mm:ss");
}

// An invalid time is how "unknown" arrives here, both from a missing file and from ShotTime, and
// it must become an empty text.
std::string Date(const QDateTime& time, const QLocale& locale) {
    return time.isValid() ? locale.toString(time.date(), QLocale::ShortFormat).toStdString() : std::string();
}

std::string Time(const QDateTime& time, const QLocale& locale) {
    return time.isValid() ? locale.toString(time.time(), QLocale::ShortFormat).toStdString() : std::string();
}

// Zero stands for an unknown number, so it gives an empty text without the unit: 300 with " dpi"
// becomes "300 dpi", while 0 leaves nothing.
std::string Positive(int value, const char* unit = "") {
    return value > 0 ? std::to_string(value) + unit : std::string();
}

// Holds references to the arguments of FillObjectTags, so it must not outlive that call.
struct TagContext {
    const Facts& facts;
    const QDateTime& now;
    const QLocale& locale;
};

// The value is a function, so the work of reading and formatting is done when the tag is met in a
// text, not when the table is built.
struct Tag {
    const char* name;
    std::function<std::string(const TagContext&)> value;
};

// In the order of the text dialog's menu.
const std::vector<Tag>& Tags() {
    using C = const TagContext&;
    // Built once, on the first call, and constant afterwards, so pointers to its entries stay
    // valid. FillObjectTags takes the first entry that matches without regard to letter case, so a
    // new name must differ from the others by more than case.
    static const std::vector<Tag> tags = {
        {"FileName",
         [](C c) { return QFileInfo(QString::fromStdString(c.facts.path)).fileName().toStdString(); }},
        {"FileTitle",
         [](C c) {
             // The complete base name runs to the last dot: "trip.day1.jpg" gives "trip.day1" here
             // and "JPG" for FileType.
             return QFileInfo(QString::fromStdString(c.facts.path)).completeBaseName().toStdString();
         }},
        {"FileType",
         [](C c) {
             return QFileInfo(QString::fromStdString(c.facts.path)).suffix().toUpper().toStdString();
         }},
        {"Folder",
         [](C c) {
             // Without a path there is no folder to name, so the lambda returns before a directory
             // is asked for.
             if (c.facts.path.empty())
                 return std::string();
             // The path is made absolute first, so a bare file name still yields the name of the
             // folder it lies in; "/home/pics/a.jpg" gives "pics".
             return QFileInfo(QString::fromStdString(c.facts.path)).absoluteDir().dirName().toStdString();
         }},
        {"FileSize",
         [](C c) {
             // A negative size means unknown; zero is a real size and is written. The traditional
             // format counts in steps of 1024 with one decimal here, so 1536 bytes read as 1.5 kB,
             // with the decimal sign of the locale.
             return c.facts.fileSize < 0
                        ? std::string()
                        : c.locale.formattedDataSize(c.facts.fileSize, 1, QLocale::DataSizeTraditionalFormat)
                              .toStdString();
         }},
        {"FileDate", [](C c) { return Date(c.facts.fileTime, c.locale); }},
        {"FileTime", [](C c) { return Time(c.facts.fileTime, c.locale); }},
        {"Width", [](C c) { return Positive(c.facts.width); }},
        {"Height", [](C c) { return Positive(c.facts.height); }},
        {"Resolution", [](C c) { return Positive(c.facts.resolution, " dpi"); }},

        {"DateTaken", [](C c) { return Date(ShotTime(c.facts), c.locale); }},
        {"TimeTaken", [](C c) { return Time(ShotTime(c.facts), c.locale); }},
        {"CameraMake", [](C c) { return Value(c.facts, "Exif.Image.Make"); }},
        {"CameraModel", [](C c) { return Value(c.facts, "Exif.Image.Model"); }},
        {"Lens",
         [](C c) {
             return FirstValue(c.facts, {"Exif.Photo.LensModel", "Xmp.aux.Lens"});
         }},
        {"ExposureTime", [](C c) { return Value(c.facts, "Exif.Photo.ExposureTime"); }},
        {"FNumber",
         [](C c) {
             return FirstValue(c.facts, {"Exif.Photo.FNumber", "Exif.Photo.ApertureValue"});
         }},
        {"Iso", [](C c) { return Value(c.facts, "Exif.Photo.ISOSpeedRatings"); }},
        {"FocalLength", [](C c) { return Value(c.facts, "Exif.Photo.FocalLength"); }},
        {"FocalLength35", [](C c) { return Value(c.facts, "Exif.Photo.FocalLengthIn35mmFilm"); }},
        {"ExposureBias", [](C c) { return Value(c.facts, "Exif.Photo.ExposureBiasValue"); }},
        {"ExposureProgram", [](C c) { return Value(c.facts, "Exif.Photo.ExposureProgram"); }},
        {"MeteringMode", [](C c) { return Value(c.facts, "Exif.Photo.MeteringMode"); }},
        {"Flash", [](C c) { return Value(c.facts, "Exif.Photo.Flash"); }},
        {"WhiteBalance", [](C c) { return Value(c.facts, "Exif.Photo.WhiteBalance"); }},

        {"Title",
         [](C c) {
             return FirstValue(c.facts,
                               {"Xmp.dc.title", "Iptc.Application2.ObjectName", "Exif.Image.XPTitle"});
         }},
        {"Description",
         [](C c) {
             return FirstValue(
                 c.facts, {"Exif.Image.ImageDescription", "Xmp.dc.description", "Iptc.Application2.Caption"});
         }},
        {"Author",
         [](C c) {
             return FirstValue(c.facts, {"Exif.Image.Artist", "Xmp.dc.creator", "Iptc.Application2.Byline"});
         }},
        {"Copyright",
         [](C c) {
             return FirstValue(c.facts,
                               {"Exif.Image.Copyright", "Xmp.dc.rights", "Iptc.Application2.Copyright"});
         }},
        {"Keywords",
         [](C c) {
             // The two sources are not mixed: the XMP subject is read when no IPTC keyword has any
             // text.
             std::string keywords = AllValues(c.facts, "Iptc.Application2.Keywords");
             return keywords.empty() ? Value(c.facts, "Xmp.dc.subject") : keywords;
         }},
        {"Location",
         [](C c) {
             const Facts& f = c.facts;
             // Goes from the smallest place to the largest, and each part prefers its XMP key to
             // the IPTC one. With just a city and a country known, Joined gives "Rome, Italy"
             // without gaps.
             return Joined({FirstValue(f, {"Xmp.iptc.Location", "Iptc.Application2.SubLocation"}),
                            FirstValue(f, {"Xmp.photoshop.City", "Iptc.Application2.City"}),
                            FirstValue(f, {"Xmp.photoshop.State", "Iptc.Application2.ProvinceState"}),
                            FirstValue(f, {"Xmp.photoshop.Country", "Iptc.Application2.CountryName"})});
         }},

        {"Today", [](C c) { return Date(c.now, c.locale); }},
        {"Now", [](C c) { return Time(c.now, c.locale); }},
        {"Year", [](C c) { return c.now.isValid() ? std::to_string(c.now.date().year()) : std::string(); }},
    };
    return tags;
}

bool SameName(std::string_view a, std::string_view b) {
    // The sizes must be compared first: this form of std::equal reads as many characters from `b`
    // as `a` has, and would run past the end of a shorter `b`.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

ObjectTagFacts ObjectTagFacts::Collect(const std::string& path, const CImageMetadata* metadata, int width,
                                       int height, int resolution) {
    ObjectTagFacts facts;
    facts.path = path;
    facts.width = width;
    facts.height = height;
    facts.resolution = resolution;
    if (!path.empty()) {
        const QFileInfo file(QString::fromStdString(path));
        // A directory or a missing file fails this test, and the size then stays -1 and the time
        // invalid, which the tags show as empty texts.
        if (file.isFile()) {
            facts.fileSize = file.size();
            facts.fileTime = file.lastModified();
        }
    }
    std::vector<std::string> names, values;
    // The null test comes first, so the metadata is not dereferenced when there is none.
    if (metadata && CImageMetadata::GetPairs(*metadata, names, values)) {
        // Pairs names and values by index and stops at the shorter list. Both lists are local, so
        // their strings can be moved out.
        for (std::size_t i = 0; i < names.size() && i < values.size(); ++i)
            facts.metadata.emplace_back(std::move(names[i]), std::move(values[i]));
    }
    return facts;
}

const std::vector<std::string>& ObjectTagNames() {
    // The list is derived from the tag table, so the menu and the replacement cannot get out of
    // step.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const Tag& tag : Tags())
            list.emplace_back(tag.name);
        return list;
    }();
    return names;
}

std::string FillObjectTags(const std::string& text, const ObjectTagFacts& facts, const QDateTime& now,
                           const QLocale& locale) {
    const TagContext context{facts, now, locale};
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    // Each pass handles one opening bracket and moves `at` past it, so the loop ends. In
    // "[a[Year]" the first search from 1 stops at the second '[', so the first bracket is copied
    // as text; the next pass copies "a" and replaces "[Year]".
    while (at < text.size()) {
        const std::size_t open = text.find('[', at);
        if (open == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        out.append(text, at, open - at);
        // A tag's name holds no bracket and no line break.
        const std::size_t close = text.find_first_of("[]\n", open + 1);
        const Tag* tag = nullptr;
        if (close != std::string::npos && text[close] == ']') {
            // A view into `text`, without the brackets; "[]" gives an empty name, which matches no
            // tag.
            const std::string_view name(text.data() + open + 1, close - open - 1);
            for (const Tag& candidate : Tags()) {
                if (SameName(name, candidate.name)) {
                    tag = &candidate;
                    break;
                }
            }
        }
        if (tag) {
            // The value goes straight to the output and is not scanned again, so a photo title
            // that contains "[Now]" appears literally. An empty value makes the tag vanish.
            out += tag->value(context);
            at = close + 1;
        } else {
            // Just the bracket is copied, not the text up to `close`, because a real tag may begin
            // inside that stretch.
            out += '[';
            at = open + 1;
        }
    }
    return out;
}

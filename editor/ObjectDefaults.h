// CObjectDefaults: the values a new text, shape-text, symbol or rich-text object starts from. Each property
// dialog stores its values here on OK; the store is read from its file in the data folder when first made and
// written back when the main window goes (Save). The default records of the four kinds are built from it.
#pragma once

#include <string>

#include "imageview/ObjectRecords.h"
#include "services/SingletonRegistry.h"

class CObjectDefaults : public CRegisteredSingleton {
public:
    // With `create` the store is made and loaded on the first call; else the current one or null.
    static CObjectDefaults* GetInstance(bool create);
    static std::string GetFilePath();

    // False when the file is missing or unreadable; the values stay as they were.
    bool Load();
    bool Save() const;

    // The kept fields of the records (text fields 9 to 13 and the last number of each kind) are never
    // taken from here: a new object starts with them at 0.
    TextRecord text;
    ShapeTextRecord shapeText;
    SymbolRecord symbol;
    // Rich text without carriage returns and line feeds.
    std::string richText = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs96 Text\\par}";
    // The rich-text dialog's background: any integer, used modulo 5.
    int colorIndex = 0;

private:
    CObjectDefaults();
    void Sanitise();
    ~CObjectDefaults() override;
};

// Complete default records of the kinds, from the store (made when it does not exist yet).
void GetDefaultStyleText(std::string& out, int reserved);
void GetDefaultRichTextRecord(std::string& out);
void GetDefaultShapeTextRecord(std::string& out);
void GetDefaultSymbolRecord(std::string& out);

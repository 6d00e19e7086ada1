// Path texts and the program's folders. Paths are UTF-8 with '/' separators; names compare exactly (Linux file
// systems tell case apart), extensions without regard to case.
#pragma once

#include <string>
#include <vector>

#include "platform/system/Unicode.h"

// Special folders by their platform numbers.
constexpr int CSIDL_DESKTOP = 0;
constexpr int CSIDL_PERSONAL = 5;
constexpr int CSIDL_APPDATA = 26;
constexpr int CSIDL_MYPICTURES = 39;

std::string GetModulePath();
std::string GetModuleFolder();
std::u16string GetModuleFolderW();
// The per-user data folder: $XDG_DATA_HOME/Orvenly.
std::string GetAppDataFolder();
std::string GetSpecialFolderPath(int csidl);
bool IsWindowsNT();
bool IsVistaOrLater();
int GetProcessorCount();

std::string JoinPath(const std::string& folder, const std::string& name);
std::u16string JoinPathW(const std::u16string& folder, const std::u16string& name);
std::string GetFolderPart(const std::string& path);     // with its trailing '/'; empty for a bare name
std::string GetFileNamePart(const std::string& path);   // name with extension
std::string GetFileTitlePart(const std::string& path);  // name without extension
std::string GetFileExtWithDot(const std::string& path);
std::string GetFileExt(const std::string& path);
bool HasExtension(const std::string& path, const std::string& ext);
bool IsSamePath(const std::string& a, const std::string& b);
bool PathEquals(const std::string& a, const std::string& b);
bool IsInFolder(const std::string& folder, const std::string& path);
std::string GetDisplayPath(const std::string& path);
std::string GetInvalidFileNameChars();
bool IsValidFileName(const std::string& name);


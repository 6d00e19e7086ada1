// Language files: the user-interface texts of one language, one "key=text" entry per line.
//
// UTF-8; a byte order mark is skipped, CR before LF ignored, blank lines and lines starting with '#' (after
// any blanks) skipped.
// The key is the text before the first '='; it is trimmed of spaces and tabs. The text after '=' is kept as it
// stands (escapes such as \n and \t are left for the translation table to undo when a text is looked up).
// A bare file name is looked up in the "lang" folder of the program folder; a path with a '/' is used as given.
#pragma once

#include <map>
#include <string>

// Adds the file's entries to `texts`, replacing entries with the same key, up to maxEntries entries of the file.
// False, with `texts` unchanged, when the file cannot be read.
bool LoadLanguageFile(const std::string& nameOrPath, std::map<std::string, std::string>& texts, int maxEntries);

// The folder where bare language file names are looked up (<program folder>/lang).
std::string GetLanguageFolder();

// Localized texts: one string table per language ("strings/<code>/Localizable.strings", read
// through the engine's file utilities), the current language (the "Language" setting when it
// names one of the fifteen languages, else the device's), and whether the app's display font
// can draw the current language. Thread-safe.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace localization {

// "strings/" + code + "/Localizable.strings".
std::string getPath(const std::string& code);

// Reads the file and adds its entries (replacing those of the same key). False when the file is
// missing or empty.
bool loadStrings(const std::string& path);

// The entries of a string-table text, in the format
//   "key" = "value";
// one per line. A byte-order mark, blank lines, "//" and "/* */" comment lines, a comment after
// the ";", a missing ";" and CR line ends are tolerated; lines without "=" are skipped. In a
// value, backslash-n becomes a line break. A later entry of the same key wins.
std::map<std::string, std::string> parseStrings(const std::string& text);

// Loads English, then the current language on top of it; sets the font flags for the language
// whose table was loaded last.
void init();
// Empties the table and runs init() again (after the language changed).
void reset();
// The text of the key in the current language, else in English, else the key itself. Loads the
// tables first when none is loaded.
std::string getString(const std::string& key);

// The "Language" setting when it is one of the fifteen codes, else getEnvironmentLanguage().
std::string getCurrentLanguage();
// The device's language mapped to one of the fifteen codes.
std::string getEnvironmentLanguage();
// Maps a device language code ("pt-BR", "zh_hk", "iw") to one of the fifteen codes ("en" when
// none fits).
std::string mapLanguageCode(const std::string& device_code);
// The fifteen codes, the device's language first, the others in list order.
std::vector<std::string> getLanguages();
bool isSupportedLanguage(const std::string& code);

bool isLanguageSupportedByRedIduFont(const std::string& code);
void setCurrentSupportedByRedIduFont(const std::string& code);
bool isCurrentSupportedByRedIduFont();
bool isTitlesSupportedByRedIduFont();

// Forgets the tables and sets both flags back to true (tests).
void clear();

}  // namespace localization

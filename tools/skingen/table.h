// The skin table (res/skin/skin_table.tsv): one line per image, tab-separated:
//
//   id  role  tier  width  height  state  style  language  format  use
//
// tier is 1..5, or '-' for an image the code uses at every tier; style is '-' or comma-separated
// key=value pairs (fill=<colour>, orient=v|h, marks=<n>, band=<px>); language is neutral, en or zh;
// format is bmp, png or icon; use says in words where the image sits. Blank lines and lines starting
// with '#' are ignored. Semicolons are refused anywhere, because the build reads the table as a CMake
// list to know the file names.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "canvas.h"

namespace skingen {

enum class Format { Bmp, Png, Icon };

struct Entry {
    int line = 0;
    int id = 0;
    std::string role;
    int tier = 0;  // 0: every tier
    int width = 0;
    int height = 0;
    std::string state;
    std::map<std::string, std::string> style;
    std::string language;  // neutral, en, zh
    Format format = Format::Bmp;
    std::string use;

    // The file the image is written to, relative to the output directory: <id>.<ext>, or
    // <id>_<language>.<ext> for a language-specific image (the build names the files the same way).
    std::string FileName() const;
    // A style value, or `fallback` when the line does not set it.
    std::string Style(const std::string& key, const std::string& fallback = "") const;
    Rgb Colour(const std::string& key, Rgb fallback) const;
    int Number(const std::string& key, int fallback) const;
};

struct ParseResult {
    std::vector<Entry> entries;
    std::vector<std::string> errors;  // "file:line: error: ..."
};

ParseResult ParseTable(const std::string& path);

// Colour names the table may use besides six hex digits RRGGBB.
bool ParseColour(const std::string& text, Rgb& out);

}  // namespace skingen

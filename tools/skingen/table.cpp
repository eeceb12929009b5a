#include "table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>

#include "art.h"

namespace skingen {

namespace {

constexpr int kMaxSide = 4096;

bool ToInt(const std::string& s, int& out)
{
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

std::vector<std::string> Split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    out.push_back(cur);
    return out;
}


}  // namespace

std::string Entry::FileName() const
{
    std::string name = std::to_string(id);
    if (language != "neutral")
        name += "_" + language;
    // Bitmaps are stored PNG-compressed as well: the resource lookup decodes either form, and the
    // uncompressed files would make the program several times its size.
    return name + (format == Format::Icon ? ".ico" : ".png");
}

std::string Entry::Style(const std::string& key, const std::string& fallback) const
{
    auto it = style.find(key);
    return it == style.end() ? fallback : it->second;
}

Rgb Entry::Colour(const std::string& key, Rgb fallback) const
{
    Rgb c;
    return ParseColour(Style(key), c) ? c : fallback;
}

int Entry::Number(const std::string& key, int fallback) const
{
    int v = 0;
    return ToInt(Style(key), v) ? v : fallback;
}

bool ParseColour(const std::string& text, Rgb& out)
{
    static const std::map<std::string, Rgb> names = {
        {"base", {0x21, 0x2C, 0x3D}}, {"teal", {0x16, 0x80, 0x77}}, {"amber", {0xF0, 0xA6, 0x3A}},
        {"red", {0xC4, 0x40, 0x40}},  {"grey", {0x5A, 0x64, 0x73}},
    };
    if (auto it = names.find(text); it != names.end()) {
        out = it->second;
        return true;
    }
    auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), hex))
        return false;
    const unsigned long v = std::stoul(text, nullptr, 16);
    out = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    return true;
}

ParseResult ParseTable(const std::string& path)
{
    ParseResult result;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.errors.push_back(path + ":0: error: cannot read the table");
        return result;
    }
    std::map<std::pair<int, std::string>, int> seen;  // (id, language) -> line
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        auto fail = [&](const std::string& msg) {
            result.errors.push_back(path + ":" + std::to_string(lineNo) + ": error: " + msg);
        };
        const size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] == '#')
            continue;
        if (text.find(';') != std::string::npos) {
            fail("';' is not allowed in the table");
            continue;
        }
        const std::vector<std::string> f = Split(text, '\t');
        if (f.size() != 10) {
            fail(
                "expected 10 tab-separated columns (id, role, tier, width, height, state, style, language, "
                "format, use), found " +
                std::to_string(f.size()));
            continue;
        }
        Entry e;
        e.line = lineNo;
        size_t before = result.errors.size();
        if (!ToInt(f[0], e.id) || e.id < 1 || e.id > 65535)
            fail("bad id '" + f[0] + "' (1..65535)");
        e.role = f[1];
        const auto role = Roles().find(e.role);
        if (role == Roles().end()) {
            fail("unknown role '" + e.role + "'");
            continue;
        }
        const RoleRules& rules = role->second;
        if (f[2] == "-")
            e.tier = 0;
        else if (!ToInt(f[2], e.tier) || e.tier < 1 || e.tier > 5)
            fail("bad tier '" + f[2] + "' (1..5 or -)");
        const bool w = ToInt(f[3], e.width) && e.width >= 1 && e.width <= kMaxSide;
        const bool h = ToInt(f[4], e.height) && e.height >= 1 && e.height <= kMaxSide;
        if (!w || !h)
            fail("bad size '" + f[3] + " x " + f[4] + "' (1.." + std::to_string(kMaxSide) +
                 " pixels each way)");
        else if (rules.square && e.width != e.height)
            fail("bad size " + f[3] + " x " + f[4] + ": a " + e.role + " is square");
        e.state = f[5];
        if (std::find(rules.states.begin(), rules.states.end(), e.state) == rules.states.end())
            fail("unknown state '" + e.state + "' for role " + e.role);
        if (f[6] != "-") {
            for (const std::string& kv : Split(f[6], ',')) {
                const size_t eq = kv.find('=');
                const std::string key = kv.substr(0, eq);
                if (eq == std::string::npos || eq + 1 == kv.size()) {
                    fail("style '" + kv + "' is not key=value");
                } else if (std::find(rules.styles.begin(), rules.styles.end(), key) == rules.styles.end()) {
                    fail("style key '" + key + "' means nothing to role " + e.role);
                } else {
                    e.style[key] = kv.substr(eq + 1);
                }
            }
        }
        for (const std::string& key : rules.required)
            if (!e.style.count(key))
                fail("role " + e.role + " needs style " + key + "=...");
        Rgb unused;
        if (e.style.count("fill") && !ParseColour(e.style["fill"], unused))
            fail("bad colour '" + e.style["fill"] + "' (RRGGBB or base, teal, amber, red, grey)");
        if (e.style.count("orient") && e.style["orient"] != "v" && e.style["orient"] != "h")
            fail("orient is v or h");
        int n = 0;
        for (const char* key : {"marks", "band"})
            if (e.style.count(key) && (!ToInt(e.style[key], n) || n < 0))
                fail(std::string(key) + " needs a number");
        e.language = f[7];
        if (e.language != "neutral" && e.language != "en" && e.language != "zh")
            fail("bad language '" + e.language + "' (neutral, en, zh)");
        if (f[8] == "bmp")
            e.format = Format::Bmp;
        else if (f[8] == "png")
            e.format = Format::Png;
        else if (f[8] == "icon")
            e.format = Format::Icon;
        else
            fail("bad format '" + f[8] + "' (bmp, png, icon)");
        if ((e.format == Format::Icon) != (rules.format == Format::Icon) ||
            (rules.format == Format::Png && e.format != Format::Png))
            fail("role " + e.role + " cannot be written as " + f[8]);
        e.use = f[9];
        if (result.errors.size() != before)
            continue;
        auto [it, fresh] = seen.emplace(std::pair(e.id, e.language), lineNo);
        if (!fresh) {
            fail("duplicate id " + std::to_string(e.id) + " for language " + e.language + " (first on line " +
                 std::to_string(it->second) + ")");
            continue;
        }
        result.entries.push_back(std::move(e));
    }
    return result;
}

}  // namespace skingen

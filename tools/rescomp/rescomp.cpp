// rescomp: compiles resource sources (*.res.txt: dialog templates, string tables, menus, references to
// image files) into a C++ source that registers them with the layer's resource registry at start-up.
// The format is described in docs/resources.md.
//
//   rescomp --constants <header>... --output <file.cpp> [--depfile <file.d>] <source.res.txt>
//
// Style and id names resolve through the #define lines of the given headers (the layer's own, which keep
// the documented values), so the compiler never holds a second copy of them. Any error is reported as
// file:line: error: ..., and no output is written.
//
// Plain C++ on purpose: it runs at build time, before the layer exists.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---- diagnostics ----------------------------------------------------------------------------------

struct Diagnostics {
    int errors = 0;
    void Error(const std::string& file, int line, const std::string& msg)
    {
        ++errors;
        if (errors <= 50)
            std::cerr << file << ":" << line << ": error: " << msg << "\n";
    }
};

struct ParseError {
    std::string message;
};

// ---- tokens ---------------------------------------------------------------------------------------

enum class Tok { Name, Number, String, Punct, End };

struct Token {
    Tok kind = Tok::End;
    std::string text;     // name, punctuation, or the source spelling of a number
    std::u16string str;   // decoded string literal
    int64_t value = 0;    // number
};

void AppendUtf16(std::u16string& out, uint32_t cp)
{
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// Decodes one UTF-8 sequence at s[i]; advances i. Throws on malformed input.
uint32_t DecodeUtf8(const std::string& s, size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0))
        throw ParseError{"invalid UTF-8 in string"};
    uint32_t cp = extra == 0 ? b0 : b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            throw ParseError{"invalid UTF-8 in string"};
        cp = (cp << 6) | (b & 0x3F);
    }
    i += extra + 1;
    return cp;
}

std::vector<Token> Tokenize(const std::string& line)
{
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == ',') {  // commas only separate, for readability
            ++i;
        } else if (c == '#') {
            break;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t j = i;
            while (j < line.size() && (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '_'))
                ++j;
            out.push_back({Tok::Name, line.substr(i, j - i), {}, 0});
            i = j;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t j = i;
            while (j < line.size() && std::isalnum(static_cast<unsigned char>(line[j])))
                ++j;
            std::string spelling = line.substr(i, j - i);
            std::string digits = spelling;
            while (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l' || digits.back() == 'U' ||
                                       digits.back() == 'u'))
                digits.pop_back();
            char* end = nullptr;
            const long long v = std::strtoll(digits.c_str(), &end, 0);
            if (digits.empty() || *end != '\0') {
                // 0xFFFFFFFF and friends overflow a signed parse only beyond 63 bits; anything else is junk.
                const unsigned long long uv = std::strtoull(digits.c_str(), &end, 0);
                if (digits.empty() || *end != '\0')
                    throw ParseError{"bad number '" + spelling + "'"};
                out.push_back({Tok::Number, spelling, {}, static_cast<int64_t>(uv)});
            } else {
                out.push_back({Tok::Number, spelling, {}, v});
            }
            i = j;
        } else if (c == '"') {
            Token t{Tok::String, "", {}, 0};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (line[i] == '\\') {
                    if (i + 1 >= line.size())
                        break;
                    const char e = line[i + 1];
                    i += 2;
                    switch (e) {
                    case 'n': t.str.push_back(u'\n'); break;
                    case 't': t.str.push_back(u'\t'); break;
                    case 'r': t.str.push_back(u'\r'); break;
                    case '0': t.str.push_back(u'\0'); break;
                    case '"': t.str.push_back(u'"'); break;
                    case '\\': t.str.push_back(u'\\'); break;
                    case 'u': {
                        if (i + 4 > line.size())
                            throw ParseError{"\\u needs four hex digits"};
                        const std::string hex = line.substr(i, 4);
                        char* end = nullptr;
                        const unsigned long v = std::strtoul(hex.c_str(), &end, 16);
                        if (*end != '\0')
                            throw ParseError{"\\u needs four hex digits"};
                        t.str.push_back(static_cast<char16_t>(v));
                        i += 4;
                        break;
                    }
                    default:
                        throw ParseError{std::string("unknown escape '\\") + e + "' in string"};
                    }
                } else {
                    AppendUtf16(t.str, DecodeUtf8(line, i));
                }
            }
            if (!closed)
                throw ParseError{"unterminated string"};
            out.push_back(std::move(t));
        } else if (c == '|' || c == '~' || c == '(' || c == ')' || c == '+' || c == '-' || c == '<') {
            if (c == '<') {
                if (i + 1 < line.size() && line[i + 1] == '<') {
                    out.push_back({Tok::Punct, "<<", {}, 0});
                    i += 2;
                    continue;
                }
                throw ParseError{"unexpected character '<'"};
            }
            out.push_back({Tok::Punct, std::string(1, c), {}, 0});
            ++i;
        } else {
            throw ParseError{std::string("unexpected character '") + c + "'"};
        }
    }
    return out;
}

// ---- constants from the layer's headers -------------------------------------------------------------

using Constants = std::map<std::string, int64_t>;

// A small evaluator for constant expressions: numbers, names, ( ), ~, unary -, |, +, -, <<, and C casts
// such as (DWORD) which it ignores.
class Evaluator {
public:
    Evaluator(const std::vector<Token>& toks, size_t pos, const Constants& names, const Constants* local)
        : m_t(toks), m_i(pos), m_names(names), m_local(local)
    {
    }

    int64_t Expr()
    {
        int64_t v = Unary();
        while (Peek("|") || Peek("+") || Peek("-") || Peek("<<")) {
            const std::string op = m_t[m_i++].text;
            const int64_t r = Unary();
            v = op == "|" ? (v | r) : op == "+" ? v + r : op == "-" ? v - r : (v << r);
        }
        return v;
    }
    size_t Pos() const { return m_i; }

private:
    bool Peek(const char* p) const { return m_i < m_t.size() && m_t[m_i].kind == Tok::Punct && m_t[m_i].text == p; }

    int64_t Unary()
    {
        if (Peek("~")) {
            ++m_i;
            return ~Unary() & 0xFFFFFFFFll;
        }
        if (Peek("-")) {
            ++m_i;
            return -Unary();
        }
        return Primary();
    }

    int64_t Primary()
    {
        if (m_i >= m_t.size())
            throw ParseError{"expression expected"};
        const Token& t = m_t[m_i];
        if (t.kind == Tok::Number) {
            ++m_i;
            return t.value;
        }
        if (t.kind == Tok::Name) {
            ++m_i;
            if (m_local) {
                auto it = m_local->find(t.text);
                if (it != m_local->end())
                    return it->second;
            }
            auto it = m_names.find(t.text);
            if (it == m_names.end())
                throw ParseError{"unknown name '" + t.text + "'"};
            return it->second;
        }
        if (Peek("(")) {
            // A cast: "(" type ")" followed by an operand.
            if (m_i + 3 < m_t.size() && m_t[m_i + 1].kind == Tok::Name && !Known(m_t[m_i + 1].text) &&
                m_t[m_i + 2].kind == Tok::Punct && m_t[m_i + 2].text == ")") {
                m_i += 3;
                return Unary();
            }
            ++m_i;
            const int64_t v = Expr();
            if (!Peek(")"))
                throw ParseError{"')' expected"};
            ++m_i;
            return v;
        }
        throw ParseError{"expression expected, found '" + (t.kind == Tok::String ? std::string("\"...\"") : t.text) +
                         "'"};
    }

    bool Known(const std::string& n) const { return m_names.count(n) || (m_local && m_local->count(n)); }

    const std::vector<Token>& m_t;
    size_t m_i;
    const Constants& m_names;
    const Constants* m_local;
};

// Reads every "#define NAME <constant expression>" of a header; defines that are not plain constants
// (function-like macros, types, casts to pointers) are skipped.
void ReadConstants(const std::string& path, Constants& out)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << path << ": error: cannot read constants header\n";
        std::exit(2);
    }
    std::string line;
    while (std::getline(in, line)) {
        size_t p = line.find_first_not_of(" \t");
        if (p == std::string::npos || line.compare(p, 7, "#define") != 0)
            continue;
        p = line.find_first_not_of(" \t", p + 7);
        if (p == std::string::npos)
            continue;
        size_t e = p;
        while (e < line.size() && (std::isalnum(static_cast<unsigned char>(line[e])) || line[e] == '_'))
            ++e;
        if (e == p || (e < line.size() && line[e] == '('))
            continue;  // function-like
        const std::string name = line.substr(p, e - p);
        std::string body = line.substr(e);
        const size_t comment = body.find("//");
        if (comment != std::string::npos)
            body.resize(comment);
        try {
            const std::vector<Token> toks = Tokenize(body);
            if (toks.empty())
                continue;
            Evaluator ev(toks, 0, out, nullptr);
            const int64_t v = ev.Expr();
            if (ev.Pos() == toks.size())
                out[name] = v;
        } catch (const ParseError&) {
        }
    }
}

// ---- the resources of one source -------------------------------------------------------------------

struct Control {
    int64_t id;
    std::u16string className, text;
    uint32_t style, exStyle;
    int64_t x, y, cx, cy;
};
struct Dialog {
    int64_t id;
    int lang;
    uint32_t style = 0, exStyle = 0;
    int64_t x, y, cx, cy;
    std::u16string caption, fontName;
    int64_t fontSize = 0;
    std::vector<Control> controls;
    int line;
};
struct MenuItem {
    int depth;
    int64_t id;
    uint32_t flags;
    std::u16string text;
};
struct Menu {
    int64_t id;
    int lang;
    std::vector<MenuItem> items;
    int line;
};
struct String {
    int64_t id;
    int lang;
    std::u16string text;
    int line;
};
struct Blob {
    int64_t typeId = 0;  // 0 when named
    std::u16string typeName;
    int64_t id;
    int lang;
    std::string path;
    uint64_t size = 0, hash = 0;
    int line;
};

struct Resources {
    std::vector<Dialog> dialogs;
    std::vector<Menu> menus;
    std::vector<String> strings;
    std::vector<Blob> blobs;
};

constexpr int64_t kRtBitmap = 2, kRtGroupIcon = 14;

std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

class Parser {
public:
    Parser(std::string file, const Constants& names, Diagnostics& diag) : m_file(std::move(file)), m_names(names),
                                                                           m_diag(diag)
    {
    }

    Resources Parse()
    {
        std::ifstream in(m_file, std::ios::binary);
        if (!in) {
            m_diag.Error(m_file, 0, "cannot read the source");
            return {};
        }
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
                line.erase(0, 3);  // byte-order mark
            try {
                m_lines.push_back({number, Tokenize(line)});
            } catch (const ParseError& e) {
                m_diag.Error(m_file, number, e.message);
                m_lines.push_back({number, {}});
            }
        }
        while (NextLine()) {
            try {
                Statement();
            } catch (const ParseError& e) {
                m_diag.Error(m_file, m_lineNo, e.message);
            }
        }
        CheckDuplicates();
        return std::move(m_res);
    }

private:
    struct Line {
        int number;
        std::vector<Token> toks;
    };

    // Moves to the next non-empty line; false at the end of the file.
    bool NextLine()
    {
        while (m_next < m_lines.size()) {
            const Line& l = m_lines[m_next++];
            if (!l.toks.empty()) {
                m_cur = &l.toks;
                m_lineNo = l.number;
                m_i = 0;
                return true;
            }
        }
        m_cur = nullptr;
        return false;
    }

    // After an error on the line that opens a block, skips the block's lines (popups nest), so that they
    // are not read as statements and reported a second time.
    void SkipBlock()
    {
        int depth = 1;
        while (depth > 0 && NextLine()) {
            if (IsWord("end"))
                --depth;
            else if (IsWord("popup"))
                ++depth;
        }
    }

    bool AtEnd() const { return m_i >= m_cur->size(); }
    const Token& Cur() const { return (*m_cur)[m_i]; }
    bool IsWord(const char* w) const { return !AtEnd() && Cur().kind == Tok::Name && Cur().text == w; }

    std::string Word(const char* what)
    {
        if (AtEnd() || Cur().kind != Tok::Name)
            throw ParseError{std::string(what) + " expected"};
        return (*m_cur)[m_i++].text;
    }
    std::u16string Str(const char* what)
    {
        if (AtEnd() || Cur().kind != Tok::String)
            throw ParseError{std::string(what) + " (a quoted string) expected"};
        return (*m_cur)[m_i++].str;
    }
    int64_t Value(const char* what)
    {
        if (AtEnd())
            throw ParseError{std::string(what) + " expected"};
        Evaluator ev(*m_cur, m_i, m_names, &m_defines);
        const int64_t v = ev.Expr();
        m_i = ev.Pos();
        return v;
    }
    int64_t Id(const char* what)
    {
        const int64_t v = Value(what);
        if (v < -1 || v > 0xFFFF)
            throw ParseError{std::string(what) + " " + std::to_string(v) + " is outside 0..65535"};
        return v;
    }
    void EndOfLine()
    {
        if (!AtEnd()) {
            const Token& t = Cur();
            throw ParseError{"unexpected '" + (t.kind == Tok::String ? std::string("\"...\"") : t.text) +
                             "' at the end of the line"};
        }
    }

    // Style flags: NAME | NAME | ~NAME ... A "~NAME" (or "NOT NAME") clears bits, including the ones the
    // statement sets by default.
    uint32_t Flags(uint32_t defaults)
    {
        uint32_t set = defaults, clear = 0;
        bool first = true;
        while (!AtEnd()) {
            if (!first) {
                if (!(Cur().kind == Tok::Punct && Cur().text == "|"))
                    break;
                ++m_i;
            }
            first = false;
            bool negate = false;
            if (!AtEnd() && ((Cur().kind == Tok::Punct && Cur().text == "~") || IsWord("NOT"))) {
                negate = true;
                ++m_i;
            }
            if (AtEnd())
                throw ParseError{"style name expected"};
            const Token& t = Cur();
            int64_t v = 0;
            if (t.kind == Tok::Number) {
                v = t.value;
            } else if (t.kind == Tok::Name) {
                auto local = m_defines.find(t.text);
                auto it = m_names.find(t.text);
                if (local != m_defines.end())
                    v = local->second;
                else if (it != m_names.end())
                    v = it->second;
                else
                    throw ParseError{"unknown style name '" + t.text + "'"};
            } else {
                throw ParseError{"style name expected"};
            }
            ++m_i;
            if (negate)
                clear |= static_cast<uint32_t>(v);
            else
                set |= static_cast<uint32_t>(v);
        }
        if (first)
            throw ParseError{"style name expected"};
        return set & ~clear;
    }

    uint32_t Constant(const char* name)
    {
        auto it = m_names.find(name);
        if (it == m_names.end())
            throw ParseError{std::string("the constants headers lack ") + name};
        return static_cast<uint32_t>(it->second);
    }

    void Statement()
    {
        const std::string kw = Word("a statement");
        if (kw == "language") {
            if (IsWord("en") || IsWord("english")) {
                m_lang = 1033;
                ++m_i;
            } else if (IsWord("zh") || IsWord("chinese")) {
                m_lang = 2052;
                ++m_i;
            } else if (IsWord("neutral")) {
                m_lang = 0;
                ++m_i;
            } else {
                const int64_t v = Value("language (en, zh, neutral or a number)");
                if (v < 0 || v > 0xFFFF)
                    throw ParseError{"language " + std::to_string(v) + " is outside 0..65535"};
                m_lang = static_cast<int>(v);
            }
            EndOfLine();
        } else if (kw == "define") {
            const std::string name = Word("a name");
            m_defines[name] = Value("a value");
            EndOfLine();
        } else if (kw == "strings" || kw == "dialog" || kw == "menu") {
            BlockStatement(kw);
        } else if (kw == "bitmap" || kw == "png" || kw == "icon" || kw == "resource") {
            BlobStatement(kw);
        } else if (kw == "end") {
            throw ParseError{"'end' without a block"};
        } else {
            throw ParseError{"unknown statement '" + kw +
                             "' (expected language, define, strings, dialog, menu, bitmap, png, icon, resource)"};
        }
    }

    void BlockStatement(const std::string& kw)
    {
        const int openLine = m_lineNo;
        try {
            if (kw == "strings") {
                EndOfLine();
                StringTable();
            } else if (kw == "dialog") {
                DialogStatement();
            } else {
                MenuStatement();
            }
        } catch (const ParseError& e) {
            if (m_lineNo != openLine)
                throw;  // from inside the block: it has been read to its end already
            m_diag.Error(m_file, m_lineNo, e.message);
            SkipBlock();
        }
    }

    // Reads lines until "end"; calls body for every other line.
    template <typename Body>
    void Block(const char* what, int openLine, Body body)
    {
        while (NextLine()) {
            if (IsWord("end")) {
                ++m_i;
                EndOfLine();
                return;
            }
            try {
                body();
            } catch (const ParseError& e) {
                m_diag.Error(m_file, m_lineNo, e.message);  // report, go on with the next line
            }
        }
        throw ParseError{std::string(what) + " opened on line " + std::to_string(openLine) + " has no 'end'"};
    }

    void StringTable()
    {
        Block("strings", m_lineNo, [&] {
            String s;
            s.line = m_lineNo;
            s.lang = m_lang;
            s.id = Id("string id");
            if (s.id < 0)
                throw ParseError{"string id must not be negative"};
            s.text = Str("string text");
            EndOfLine();
            m_res.strings.push_back(std::move(s));
        });
    }

    void DialogStatement()
    {
        Dialog d;
        d.line = m_lineNo;
        d.lang = m_lang;
        d.id = Id("dialog id");
        d.x = Value("x");
        d.y = Value("y");
        d.cx = Value("width");
        d.cy = Value("height");
        EndOfLine();
        Block("dialog", d.line, [&] {
            const std::string kw = Word("a dialog line");
            if (kw == "style") {
                d.style = Flags(d.style);
            } else if (kw == "exstyle") {
                d.exStyle = Flags(d.exStyle);
            } else if (kw == "caption") {
                d.caption = Str("caption");
            } else if (kw == "font") {
                d.fontSize = Value("font point size");
                d.fontName = Str("font name");
                d.style |= Constant("DS_SETFONT");
            } else if (kw == "control") {
                d.controls.push_back(ControlLine());
            } else {
                throw ParseError{"unknown dialog line '" + kw + "' (expected style, exstyle, caption, font, control)"};
            }
            EndOfLine();
        });
        if (!d.fontName.empty())
            d.style |= Constant("DS_SETFONT");
        m_res.dialogs.push_back(std::move(d));
    }

    // control <class> <id> ["text"] <x> <y> <cx> <cy> [style FLAGS] [exstyle FLAGS]
    Control ControlLine()
    {
        Control c;
        if (!AtEnd() && Cur().kind == Tok::String)
            c.className = Str("class");
        else
            c.className = Widen(Word("control class"));
        c.id = Id("control id");
        if (!AtEnd() && Cur().kind == Tok::String)
            c.text = Str("text");
        c.x = Value("x");
        c.y = Value("y");
        c.cx = Value("width");
        c.cy = Value("height");
        c.style = Constant("WS_CHILD") | Constant("WS_VISIBLE");
        c.exStyle = 0;
        while (!AtEnd()) {
            const std::string kw = Word("'style' or 'exstyle'");
            if (kw == "style")
                c.style = Flags(c.style);
            else if (kw == "exstyle")
                c.exStyle = Flags(c.exStyle);
            else
                throw ParseError{"'style' or 'exstyle' expected, found '" + kw + "'"};
        }
        return c;
    }

    void MenuStatement()
    {
        Menu m;
        m.line = m_lineNo;
        m.lang = m_lang;
        m.id = Id("menu id");
        EndOfLine();
        MenuItems(m, 0, "menu", m.line);
        m_res.menus.push_back(std::move(m));
    }

    void MenuItems(Menu& m, int depth, const char* what, int openLine)
    {
        Block(what, openLine, [&] {
            const std::string kw = Word("a menu line");
            MenuItem item{depth, 0, 0, {}};
            if (kw == "separator") {
                item.flags = Constant("MF_SEPARATOR");
                EndOfLine();
                m.items.push_back(std::move(item));
            } else if (kw == "item" || kw == "popup") {
                const bool popup = kw == "popup";
                if (!popup)
                    item.id = Id("command id");
                item.text = Str("item text");
                item.flags = popup ? Constant("MF_POPUP") : Constant("MF_STRING");
                while (!AtEnd()) {
                    const std::string opt = Word("an item option");
                    if (opt == "grayed")
                        item.flags |= Constant("MF_GRAYED");
                    else if (opt == "disabled")
                        item.flags |= Constant("MF_DISABLED");
                    else if (opt == "checked")
                        item.flags |= Constant("MF_CHECKED");
                    else
                        throw ParseError{"unknown item option '" + opt + "' (expected grayed, disabled, checked)"};
                }
                m.items.push_back(std::move(item));
                if (popup)
                    MenuItems(m, depth + 1, "popup", m_lineNo);
            } else {
                throw ParseError{"unknown menu line '" + kw + "' (expected item, popup, separator)"};
            }
        });
    }

    void BlobStatement(const std::string& kw)
    {
        Blob b;
        b.line = m_lineNo;
        b.lang = m_lang;
        if (kw == "resource") {
            if (!AtEnd() && Cur().kind == Tok::String) {
                b.typeName = Str("type");
            } else {
                b.typeId = Value("resource type");
            }
        } else if (kw == "bitmap") {
            b.typeId = kRtBitmap;
        } else if (kw == "icon") {
            b.typeId = kRtGroupIcon;
        } else {
            b.typeName = u"PNG";
        }
        b.id = Id("resource id");
        const std::u16string rel = Str("file path");
        EndOfLine();
        std::string relUtf8;
        for (char16_t ch : rel) {
            if (ch >= 0x80)
                throw ParseError{"file paths must be ASCII"};
            relUtf8.push_back(static_cast<char>(ch));
        }
        fs::path p = fs::path(m_file).parent_path() / relUtf8;
        std::error_code ec;
        p = fs::absolute(p, ec).lexically_normal();
        std::ifstream in(p, std::ios::binary);
        if (!in)
            throw ParseError{"cannot read '" + relUtf8 + "' (" + p.string() + ")"};
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const bool png = bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
        const bool bmp = bytes.rfind("BM", 0) == 0;
        const bool ico = bytes.size() >= 4 && bytes.compare(0, 4, std::string("\0\0\1\0", 4)) == 0;
        const bool jpg = bytes.rfind("\xFF\xD8\xFF", 0) == 0;
        if (kw == "png" && !png)
            throw ParseError{"'" + relUtf8 + "' is not a PNG file"};
        if ((kw == "bitmap" || kw == "icon") && !(png || bmp || ico || jpg))
            throw ParseError{"'" + relUtf8 + "' is not an image (PNG, BMP, ICO or JPEG)"};
        b.path = p.string();
        b.size = bytes.size();
        uint64_t h = 1469598103934665603ull;  // FNV-1a: the generated source changes when the file does
        for (unsigned char ch : bytes)
            h = (h ^ ch) * 1099511628211ull;
        b.hash = h;
        m_res.blobs.push_back(std::move(b));
    }

    void CheckDuplicates()
    {
        auto check = [&](const auto& list, const char* what, auto key) {
            std::map<decltype(key(list.front())), int> seen;
            for (const auto& r : list) {
                auto [it, fresh] = seen.emplace(key(r), r.line);
                if (!fresh)
                    m_diag.Error(m_file, r.line,
                                 std::string("duplicate ") + what + " (first defined on line " +
                                     std::to_string(it->second) + ")");
            }
        };
        if (!m_res.dialogs.empty())
            check(m_res.dialogs, "dialog id for this language", [](const Dialog& d) {
                return std::pair(d.id, d.lang);
            });
        if (!m_res.menus.empty())
            check(m_res.menus, "menu id for this language", [](const Menu& m) { return std::pair(m.id, m.lang); });
        if (!m_res.strings.empty())
            check(m_res.strings, "string id for this language", [](const String& s) {
                return std::pair(s.id, s.lang);
            });
        if (!m_res.blobs.empty())
            check(m_res.blobs, "resource id for this type and language", [](const Blob& b) {
                return std::tuple(b.typeId, b.typeName, b.id, b.lang);
            });
        for (const Dialog& d : m_res.dialogs) {
            std::map<int64_t, size_t> ids;
            for (size_t k = 0; k < d.controls.size(); ++k) {
                const int64_t id = d.controls[k].id;
                if (id == -1 || id == 0xFFFF)
                    continue;  // unnamed statics
                if (!ids.emplace(id, k).second)
                    m_diag.Error(m_file, d.line,
                                 "dialog " + std::to_string(d.id) + " has control id " + std::to_string(id) +
                                     " twice");
            }
        }
    }

    std::string m_file;
    const Constants& m_names;
    Diagnostics& m_diag;
    Constants m_defines;
    std::vector<Line> m_lines;
    size_t m_next = 0;
    const std::vector<Token>* m_cur = nullptr;
    int m_lineNo = 0;
    size_t m_i = 0;
    int m_lang = 0;
    Resources m_res;
};

// ---- output -------------------------------------------------------------------------------------

std::string Literal(const std::u16string& s)
{
    std::string out = "u\"";
    char buf[16];
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c == u'"' || c == u'\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0xA0) {
            std::snprintf(buf, sizeof buf, "\\%03o", static_cast<unsigned>(c));
            out += buf;
        } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            const uint32_t cp = 0x10000 + ((c - 0xD800u) << 10) + (s[i + 1] - 0xDC00u);
            std::snprintf(buf, sizeof buf, "\\U%08X", cp);
            out += buf;
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            throw ParseError{"unpaired surrogate in string"};
        } else {
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    out += "\"";
    return out;
}

std::string Hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08Xu", v);
    return buf;
}

std::string Generate(const std::string& source, const Resources& r, const std::string& symbolStem)
{
    std::ostringstream o;
    o << "// Generated by rescomp from " << fs::path(source).filename().string() << ". Do not edit.\n";
    o << "#include <cstdint>\n\n#include \"res/compiled.h\"\n\n";
    o << "namespace {\nusing namespace zephal::res::compiled;\n\n";

    for (size_t d = 0; d < r.dialogs.size(); ++d) {
        const Dialog& dlg = r.dialogs[d];
        if (dlg.controls.empty())
            continue;
        o << "const Control kControls" << d << "[] = {\n";
        for (const Control& c : dlg.controls)
            o << "    {" << c.id << ", " << Literal(c.className) << ", " << Literal(c.text) << ", " << Hex(c.style)
              << ", " << Hex(c.exStyle) << ", " << c.x << ", " << c.y << ", " << c.cx << ", " << c.cy << "},\n";
        o << "};\n\n";
    }
    if (!r.dialogs.empty()) {
        o << "const Dialog kDialogs[] = {\n";
        for (size_t d = 0; d < r.dialogs.size(); ++d) {
            const Dialog& dlg = r.dialogs[d];
            o << "    {" << dlg.id << ", " << dlg.lang << ", " << Hex(dlg.style) << ", " << Hex(dlg.exStyle) << ", "
              << dlg.x << ", " << dlg.y << ", " << dlg.cx << ", " << dlg.cy << ", " << Literal(dlg.caption) << ", "
              << Literal(dlg.fontName) << ", " << dlg.fontSize << ", "
              << (dlg.controls.empty() ? std::string("nullptr") : "kControls" + std::to_string(d)) << ", "
              << dlg.controls.size() << "},\n";
        }
        o << "};\n\n";
    }
    for (size_t m = 0; m < r.menus.size(); ++m) {
        if (r.menus[m].items.empty())
            continue;
        o << "const MenuItem kMenuItems" << m << "[] = {\n";
        for (const MenuItem& it : r.menus[m].items)
            o << "    {" << it.depth << ", " << it.id << ", " << Hex(it.flags) << ", " << Literal(it.text) << "},\n";
        o << "};\n\n";
    }
    if (!r.menus.empty()) {
        o << "const Menu kMenus[] = {\n";
        for (size_t m = 0; m < r.menus.size(); ++m)
            o << "    {" << r.menus[m].id << ", " << r.menus[m].lang << ", "
              << (r.menus[m].items.empty() ? std::string("nullptr") : "kMenuItems" + std::to_string(m)) << ", "
              << r.menus[m].items.size() << "},\n";
        o << "};\n\n";
    }
    if (!r.strings.empty()) {
        o << "const String kStrings[] = {\n";
        for (const String& s : r.strings)
            o << "    {" << s.id << ", " << s.lang << ", " << Literal(s.text) << ", " << s.text.size() << "},\n";
        o << "};\n\n";
    }
    if (!r.blobs.empty()) {
        // The assembler copies the files in; the size and hash comments make this source change (and so
        // be recompiled) whenever a file does.
        for (size_t b = 0; b < r.blobs.size(); ++b) {
            const Blob& blob = r.blobs[b];
            std::string escaped;
            for (char ch : blob.path) {
                if (ch == '"' || ch == '\\')
                    escaped.push_back('\\');
                escaped.push_back(ch);
            }
            const std::string sym = symbolStem + "_" + std::to_string(b);
            char hash[32];
            std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(blob.hash));
            o << "// " << fs::path(blob.path).filename().string() << ": " << blob.size << " bytes, fnv1a " << hash
              << "\n";
            o << "asm(\".pushsection .rodata." << sym << ", \\\"a\\\"\\n\"\n"
              << "    \".balign 16\\n\"\n"
              << "    \".hidden " << sym << "\\n\"\n"
              << "    \".globl " << sym << "\\n\"\n"
              << "    \"" << sym << ":\\n\"\n"
              << "    \".incbin \\\"" << escaped << "\\\"\\n\"\n"
              << "    \".byte 0\\n\"\n"
              << "    \".popsection\\n\");\n";
            o << "extern \"C\" const uint8_t " << sym << "[];\n";
        }
        o << "\nconst Blob kBlobs[] = {\n";
        for (size_t b = 0; b < r.blobs.size(); ++b) {
            const Blob& blob = r.blobs[b];
            o << "    {" << blob.typeId << ", "
              << (blob.typeName.empty() ? std::string("nullptr") : Literal(blob.typeName)) << ", " << blob.id << ", "
              << blob.lang << ", " << symbolStem << "_" << b << ", " << blob.size << "},\n";
        }
        o << "};\n\n";
    }
    auto table = [&](bool any, const char* name, size_t n) {
        return any ? std::string(name) + ", " + std::to_string(n) : std::string("nullptr, 0");
    };
    o << "const Module kModule = {\"" << fs::path(source).filename().string() << "\", "
      << table(!r.dialogs.empty(), "kDialogs", r.dialogs.size()) << ", "
      << table(!r.menus.empty(), "kMenus", r.menus.size()) << ", "
      << table(!r.strings.empty(), "kStrings", r.strings.size()) << ", "
      << table(!r.blobs.empty(), "kBlobs", r.blobs.size()) << "};\n\n";
    o << "[[maybe_unused]] const bool kRegistered = Register(kModule);\n";
    o << "}  // namespace\n";
    return o.str();
}

// Writes only when the content differs, so an unchanged result does not trigger recompilation.
bool WriteIfChanged(const std::string& path, const std::string& content)
{
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == content)
                return true;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out);
}

std::string DepEscape(const std::string& p)
{
    std::string out;
    for (char c : p) {
        if (c == ' ' || c == '#' || c == ':')
            out.push_back('\\');
        else if (c == '$')
            out.push_back('$');
        out.push_back(c);
    }
    return out;
}

int Usage()
{
    std::cerr << "usage: rescomp --constants <header>... --output <file.cpp> [--depfile <file.d>] <source.res.txt>\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> headers;
    std::string output, depfile, source;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--constants" && i + 1 < argc) {
            headers.push_back(argv[++i]);
        } else if (a == "--output" && i + 1 < argc) {
            output = argv[++i];
        } else if (a == "--depfile" && i + 1 < argc) {
            depfile = argv[++i];
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else if (source.empty()) {
            source = a;
        } else {
            return Usage();
        }
    }
    if (source.empty() || output.empty())
        return Usage();

    Constants names;
    for (const std::string& h : headers)
        ReadConstants(h, names);

    Diagnostics diag;
    Parser parser(source, names, diag);
    const Resources res = parser.Parse();
    if (diag.errors)
        return 1;

    // Assembler symbols must be unique across the program: derive them from the source's name.
    std::string stem = "zephal_res_";
    for (char c : fs::path(source).filename().string())
        stem.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');

    std::string code;
    try {
        code = Generate(source, res, stem);
    } catch (const ParseError& e) {
        diag.Error(source, 0, e.message);
        return 1;
    }
    if (!WriteIfChanged(output, code)) {
        std::cerr << output << ": error: cannot write\n";
        return 1;
    }
    if (!depfile.empty()) {
        std::ofstream d(depfile, std::ios::trunc);
        d << DepEscape(output) << ":";
        d << " " << DepEscape(fs::absolute(source).string());
        for (const std::string& h : headers)
            d << " " << DepEscape(fs::absolute(h).string());
        for (const Blob& b : res.blobs)
            d << " " << DepEscape(b.path);
        d << "\n";
    }
    return 0;
}

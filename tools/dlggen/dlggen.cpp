// dlggen: turns the main window's control table (res/main_dialog/controls.tsv) into a resource source
// with dialog 102 in English and Chinese, for the resource compiler (docs/resources.md).
//
//   dlggen --output <file.res.txt> <controls.tsv>
//
// One table serves both languages so that their ids, kinds, styles and places cannot drift apart; only
// the texts and the few language-specific hidden controls differ. The table is tab-separated, a header
// line first, then one control per line in z/tab order:
//
//   id  kind  style  hidden  disabled  text_en  text_zh  x  y  cx  cy  role
//
// kind is button, edit, trackbar, combo or static; style holds extra style names joined by '|' ('-' for
// none) on top of the kind's own; hidden is 0, 1 or zh (hidden in the Chinese template only); disabled is
// 0 or 1; positions are dialog units; role says what the control is for. Texts are taken as written,
// leading blanks included.
//
// A malformed table is reported as file:line: error: ... and nothing is written. Style names are checked
// by the resource compiler, which knows the layer's headers; each control line of the output names its
// table line so that such an error leads back to the table.
//
// Plain C++ on purpose: it runs at build time, before the layer exists.
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kDialogId = 102;
constexpr int kDialogWidth = 727, kDialogHeight = 386;

constexpr std::array<const char*, 12> kColumns = {"id",      "kind", "style", "hidden", "disabled", "text_en",
                                                  "text_zh", "x",    "y",     "cx",     "cy",       "role"};

struct Kind {
    const char* name;
    const char* className;
    const char* style;
};

// The styles every control of a kind carries: all buttons are painted by the window's skin, all value
// fields are borderless and centred, all sliders are vertical skinned trackbars, all combos are drawn by
// their owner.
constexpr std::array<Kind, 5> kKinds = {{
    {"button", "Button", "BS_OWNERDRAW | WS_TABSTOP"},
    {"edit", "Edit", "ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP"},
    {"trackbar", "msctls_trackbar32", "TBS_VERT | TBS_BOTH | TBS_NOTICKS | WS_TABSTOP"},
    {"combo", "ComboBox", "CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP"},
    {"static", "Static", "SS_LEFT"},
}};

struct Row {
    int line = 0;
    long id = 0;
    const Kind* kind = nullptr;
    std::vector<std::string> extraStyles;
    bool hiddenEn = false, hiddenZh = false, disabled = false;
    std::string textEn, textZh;
    long x = 0, y = 0, cx = 0, cy = 0;
};

class Reader {
public:
    explicit Reader(std::string file) : m_file(std::move(file)) {}

    bool Read(std::vector<Row>& rows)
    {
        std::ifstream in(m_file, std::ios::binary);
        if (!in) {
            Error(0, "cannot read the table");
            return false;
        }
        std::string line;
        bool header = true;
        std::map<long, int> firstLine;
        while (std::getline(in, line)) {
            ++m_line;
            if (m_line == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
                line.erase(0, 3);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (header) {
                header = false;
                CheckHeader(Split(line));
                continue;
            }
            if (line.find_first_not_of(" \t") == std::string::npos)
                continue;
            Row row;
            if (!ParseRow(Split(line), row))
                continue;
            auto [it, fresh] = firstLine.emplace(row.id, m_line);
            if (!fresh) {
                Error(m_line, "duplicate id " + std::to_string(row.id) + " (first on line " +
                                  std::to_string(it->second) + ")");
                continue;
            }
            rows.push_back(std::move(row));
        }
        if (header)
            Error(1, "the table is empty: a header line is expected");
        return m_errors == 0;
    }

private:
    static std::vector<std::string> Split(const std::string& line)
    {
        std::vector<std::string> fields;
        size_t start = 0;
        for (;;) {
            const size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos)
                return fields;
            start = tab + 1;
        }
    }

    void CheckHeader(const std::vector<std::string>& fields)
    {
        std::string expected;
        for (const char* c : kColumns)
            expected += std::string(expected.empty() ? "" : " ") + c;
        bool ok = fields.size() == kColumns.size();
        for (size_t i = 0; ok && i < fields.size(); ++i)
            ok = fields[i] == kColumns[i];
        if (!ok)
            Error(m_line, "the header must name the columns " + expected + " (tab-separated)");
    }

    bool ParseRow(const std::vector<std::string>& f, Row& row)
    {
        if (f.size() != kColumns.size()) {
            Error(m_line, "expected " + std::to_string(kColumns.size()) + " tab-separated fields, found " +
                              std::to_string(f.size()));
            return false;
        }
        const int before = m_errors;
        row.line = m_line;
        row.id = Number(f[0], "id");
        if (m_errors == before && (row.id < 1 || row.id > 65535))
            Error(m_line, "id " + f[0] + " is outside 1..65535");
        for (const Kind& k : kKinds) {
            if (f[1] == k.name)
                row.kind = &k;
        }
        if (!row.kind)
            Error(m_line, "unknown kind '" + f[1] + "' (expected button, edit, trackbar, combo or static)");
        Styles(f[2], row.extraStyles);
        if (f[3] == "0" || f[3] == "1" || f[3] == "zh") {
            row.hiddenZh = f[3] != "0";
            row.hiddenEn = f[3] == "1";
        } else {
            Error(m_line, "hidden must be 0, 1 or zh, not '" + f[3] + "'");
        }
        if (f[4] == "0" || f[4] == "1")
            row.disabled = f[4] == "1";
        else
            Error(m_line, "disabled must be 0 or 1, not '" + f[4] + "'");
        row.textEn = f[5];
        row.textZh = f[6];
        row.x = Number(f[7], "x");
        row.y = Number(f[8], "y");
        row.cx = Number(f[9], "cx");
        row.cy = Number(f[10], "cy");
        if (f[11].find_first_not_of(' ') == std::string::npos)
            Error(m_line, "the role is missing");
        if (m_errors != before)
            return false;
        if (row.x + row.cx > kDialogWidth || row.y + row.cy > kDialogHeight) {
            Error(m_line, "control " + f[0] + " reaches beyond the " + std::to_string(kDialogWidth) + " x " +
                              std::to_string(kDialogHeight) + " dialog");
            return false;
        }
        return true;
    }

    // A non-negative decimal number; anything else (signs, blanks, hex, trailing junk) is refused so that a
    // shifted column shows up instead of being read as some value.
    long Number(const std::string& s, const char* column)
    {
        if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) {
            Error(m_line, "bad number '" + s + "' in column " + column);
            return 0;
        }
        return std::stol(s);
    }

    void Styles(const std::string& s, std::vector<std::string>& out)
    {
        if (s == "-")
            return;
        std::stringstream in(s);
        std::string name;
        bool ok = !s.empty();
        while (ok && std::getline(in, name, '|')) {
            const size_t a = name.find_first_not_of(' '), b = name.find_last_not_of(' ');
            name = a == std::string::npos ? "" : name.substr(a, b - a + 1);
            ok = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) &&
                 name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") ==
                     std::string::npos;
            out.push_back(name);
        }
        if (!ok || s.back() == '|')
            Error(m_line, "bad style '" + s + "' (style names joined by '|', or '-' for none)");
    }

    void Error(int line, const std::string& message)
    {
        ++m_errors;
        std::cerr << m_file << ":" << line << ": error: " << message << "\n";
    }

    std::string m_file;
    int m_line = 0;
    int m_errors = 0;
};

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

void WriteDialog(std::ostream& o, const char* language, const std::vector<Row>& rows,
                 const std::string& table)
{
    const bool zh = std::string(language) == "zh";
    o << "language " << language << "\n\n";
    o << "dialog " << kDialogId << " 0, 0, " << kDialogWidth << ", " << kDialogHeight << "\n";
    o << "    style WS_POPUP | WS_VISIBLE | WS_SYSMENU | DS_FIXEDSYS\n";
    o << "    exstyle WS_EX_APPWINDOW\n";
    o << "    font 9, \"MS Shell Dlg\"\n";
    for (const Row& r : rows) {
        const std::string& text = zh ? r.textZh : r.textEn;
        o << "    control " << r.kind->className << " " << r.id;
        if (!text.empty())
            o << " " << Quoted(text);
        o << " " << r.x << ", " << r.y << ", " << r.cx << ", " << r.cy << " style ";
        // A static's type (SS_BITMAP ...) replaces SS_LEFT rather than joining it.
        const bool typedStatic = r.kind->name == std::string("static") && !r.extraStyles.empty();
        std::string sep = typedStatic ? "" : " | ";
        if (!typedStatic)
            o << r.kind->style;
        for (const std::string& s : r.extraStyles) {
            o << sep << s;
            sep = " | ";
        }
        if (zh ? r.hiddenZh : r.hiddenEn)
            o << " | ~WS_VISIBLE";
        if (r.disabled)
            o << " | WS_DISABLED";
        o << "  # " << table << ":" << r.line << "\n";
    }
    o << "end\n\n";
}

int Usage()
{
    std::cerr << "usage: dlggen --output <file.res.txt> <controls.tsv>\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string output, table;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--output" && i + 1 < argc)
            output = argv[++i];
        else if (!a.empty() && a[0] == '-')
            return Usage();
        else if (table.empty())
            table = a;
        else
            return Usage();
    }
    if (output.empty() || table.empty())
        return Usage();

    std::vector<Row> rows;
    if (!Reader(table).Read(rows))
        return 1;

    std::ostringstream o;
    o << "# Generated by dlggen from " << table << ". Do not edit: change the table.\n";
    o << "# The main window: every control with its id; the window lays them out itself.\n\n";
    const std::string tableName = std::filesystem::path(table).filename().string();
    WriteDialog(o, "en", rows, tableName);
    WriteDialog(o, "zh", rows, tableName);

    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << o.str();
    if (!out) {
        std::cerr << output << ": error: cannot write\n";
        return 1;
    }
    return 0;
}

// dlggen: turns the main window's control table (res/main_dialog/controls.tsv) into a resource source
// with dialog 102 in English and Chinese, for the resource compiler (docs/resources.md), and into the
// header of the window's control ids.
//
//   dlggen --output <file.res.txt> [--ids <file.h>] <controls.tsv>
//
// One table serves both languages so that their ids, kinds, styles and places cannot drift apart; only
// the texts and the few language-specific hidden controls differ. The table is tab-separated, a header
// line first, then one control per line in z/tab order:
//
//   id  kind  style  hidden  disabled  text_en  text_zh  x  y  cx  cy  group  channel  band  bit  index
//   name  role
//
// kind is button, edit, trackbar, combo or static; style holds extra style names joined by '|' ('-' for
// none) on top of the kind's own; hidden is 0, 1 or zh (hidden in the Chinese template only); disabled is
// 0 or 1; positions are dialog units; role says what the control is for. Texts are taken as written,
// leading blanks included.
//
// group names the family a control belongs to (channel_button, mix_button ...), '-' for a single control.
// A family becomes one id table of the header (kChannelButtonIds[12], kMixButtonIds[12][20] ...), indexed
// by the columns the family uses: channel 0..11, band 0..30, bit (routing-mask bit 0..19) or index (a
// place in a row of labels, a channel pair). Columns a family does not use hold '-'. A single control
// with a name becomes #define IDC_<name>. Every place of every table must be filled exactly once, so the
// header cannot come out with a hole that a handler would read as control 0.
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

constexpr std::array<const char*, 18> kColumns = {"id",      "kind", "style", "hidden", "disabled", "text_en",
                                                  "text_zh", "x",    "y",     "cx",     "cy",       "group",
                                                  "channel", "band", "bit",   "index",  "name",     "role"};
enum Column {
    kGroupColumn = 11,
    kChannelColumn,
    kBandColumn,
    kBitColumn,
    kIndexColumn,
    kNameColumn,
    kRoleColumn
};

struct Kind {
    const char* name;
    const char* className;
    const char* style;
};

// The styles every control of a kind carries: all buttons are painted by the window's skin, all value
// fields are borderless and centred, all sliders are vertical skinned trackbars, all combos are drawn by
// their owner. The value fields are no tab stops: the window has 120 of them and Tab walking through
// them would commit each one it leaves.
constexpr std::array<Kind, 5> kKinds = {{
    {"button", "Button", "BS_OWNERDRAW | WS_TABSTOP"},
    {"edit", "Edit", "ES_CENTER | ES_AUTOHSCROLL"},
    {"trackbar", "msctls_trackbar32", "TBS_VERT | TBS_BOTH | TBS_NOTICKS | WS_TABSTOP"},
    {"combo", "ComboBox", "CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP"},
    {"static", "Static", "SS_LEFT"},
}};

// The index columns, with the number of places each has.
struct Key {
    Column column;
    const char* name;
    int count;
};
constexpr Key kChannel{kChannelColumn, "channel", 12}, kBand{kBandColumn, "band", 31},
    kBit{kBitColumn, "bit", 20}, kScaleRow{kIndexColumn, "index", 3}, kPair{kIndexColumn, "index", 6},
    kVolumeScale{kIndexColumn, "index", 8};

// A family of controls and the id table it becomes: indexed by `outer`, then by `inner` when it has one.
struct Group {
    const char* name;
    const char* table;
    const char* kind;
    Key outer;
    const Key* inner;
};
const std::array<Group, 22> kGroups = {{
    {"channel_button", "kChannelButtonIds", "button", kChannel, nullptr},
    {"gain_slider", "kGainSliderIds", "trackbar", kChannel, nullptr},
    {"gain_edit", "kGainEditIds", "edit", kChannel, nullptr},
    {"mute_button", "kMuteButtonIds", "button", kChannel, nullptr},
    {"phase_button", "kPhaseButtonIds", "button", kChannel, nullptr},
    {"delay_edit", "kDelayEditIds", "edit", kChannel, nullptr},
    {"delay_unit_button", "kDelayUnitButtonIds", "button", kChannel, nullptr},
    {"link_button", "kLinkButtonIds", "button", kChannel, nullptr},
    {"curve_button", "kCurveButtonIds", "button", kChannel, nullptr},
    {"delay_label", "kDelayLabelIds", "static", kChannel, nullptr},
    {"scale_label", "kScaleLabelIds", "static", kChannel, &kScaleRow},
    {"band_slider", "kBandSliderIds", "trackbar", kBand, nullptr},
    {"band_freq_edit", "kBandFreqEditIds", "edit", kBand, nullptr},
    {"band_gain_edit", "kBandGainEditIds", "edit", kBand, nullptr},
    {"band_q_edit", "kBandQEditIds", "edit", kBand, nullptr},
    {"band_button", "kBandButtonIds", "button", kBand, nullptr},
    {"band_label", "kBandLabelIds", "static", kBand, nullptr},
    {"source_label", "kSourceLabelIds", "static", kChannel, &kBit},
    {"mix_button", "kMixButtonIds", "button", kChannel, &kBit},
    {"bridge_button", "kBridgeButtonIds", "button", kPair, nullptr},
    {"system_volume_scale_label", "kSystemVolumeScaleLabelIds", "static", kVolumeScale, nullptr},
    {"band_scale_label", "kBandScaleLabelIds", "static", kScaleRow, nullptr},
}};

struct Row {
    int line = 0;
    long id = 0;
    const Kind* kind = nullptr;
    std::vector<std::string> extraStyles;
    bool hiddenEn = false, hiddenZh = false, disabled = false;
    std::string textEn, textZh;
    long x = 0, y = 0, cx = 0, cy = 0;
    const Group* group = nullptr;  // null for a single control
    int outer = 0, inner = 0;
    std::string name;  // IDC_ name of a single control, empty for none
};

// The places of one family's table, each with the table line that filled it (0 = none yet).
struct TableFill {
    int firstLine = 0;
    std::vector<const Row*> places;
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
        std::map<std::string, int> nameLine;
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
            if (!row.name.empty()) {
                auto [named, freshName] = nameLine.emplace(row.name, m_line);
                if (!freshName) {
                    Error(m_line, "duplicate name " + row.name + " (first on line " +
                                      std::to_string(named->second) + ")");
                    continue;
                }
            }
            rows.push_back(std::move(row));
        }
        if (header)
            Error(1, "the table is empty: a header line is expected");
        return m_errors == 0;
    }

    // Checks that the families fill their tables exactly once each and hands back the tables.
    bool FillTables(const std::vector<Row>& rows, std::vector<TableFill>& tables)
    {
        tables.assign(kGroups.size(), {});
        for (size_t g = 0; g < kGroups.size(); ++g)
            tables[g].places.assign(static_cast<size_t>(Places(kGroups[g])), nullptr);
        for (const Row& r : rows) {
            if (!r.group)
                continue;
            TableFill& t = tables[static_cast<size_t>(r.group - kGroups.data())];
            if (!t.firstLine)
                t.firstLine = r.line;
            const Row*& place = t.places[static_cast<size_t>(Place(*r.group, r.outer, r.inner))];
            if (place) {
                Error(r.line, std::string(r.group->name) + " " + Where(*r.group, r.outer, r.inner) +
                                  " twice: controls " + std::to_string(place->id) + " (line " +
                                  std::to_string(place->line) + ") and " + std::to_string(r.id));
                continue;
            }
            place = &r;
        }
        for (size_t g = 0; g < kGroups.size(); ++g) {
            const Group& group = kGroups[g];
            const TableFill& t = tables[g];
            const int inner = group.inner ? group.inner->count : 1;
            for (int o = 0; o < group.outer.count; ++o) {
                for (int i = 0; i < inner; ++i) {
                    if (!t.places[static_cast<size_t>(Place(group, o, i))])
                        Error(t.firstLine ? t.firstLine : 1, std::string(group.name) + " " +
                                                                 Where(group, o, i) + " has no control (" +
                                                                 group.table + " has a hole)");
                }
            }
        }
        return m_errors == 0;
    }

    static int Places(const Group& g) { return g.outer.count * (g.inner ? g.inner->count : 1); }
    static int Place(const Group& g, int outer, int inner)
    {
        return outer * (g.inner ? g.inner->count : 1) + inner;
    }

private:
    static std::string Where(const Group& g, int outer, int inner)
    {
        std::string s = std::string(g.outer.name) + " " + std::to_string(outer);
        if (g.inner)
            s += " " + std::string(g.inner->name) + " " + std::to_string(inner);
        return s;
    }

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
        Family(f, row);
        if (f[kRoleColumn].find_first_not_of(' ') == std::string::npos)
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

    // The group, its index columns and the name: a family member fills exactly the index columns of its
    // family, a single control none, and only a single control has a name.
    void Family(const std::vector<std::string>& f, Row& row)
    {
        const std::string& group = f[kGroupColumn];
        const std::string& name = f[kNameColumn];
        if (group != "-") {
            for (const Group& g : kGroups) {
                if (group == g.name)
                    row.group = &g;
            }
            if (!row.group) {
                Error(m_line, "unknown group '" + group + "'");
                return;
            }
            if (row.kind && std::string(row.kind->name) != row.group->kind)
                Error(m_line, "a " + group + " is a " + row.group->kind + ", not a " + row.kind->name);
            if (name != "-")
                Error(m_line,
                      "a control of group " + group + " has no name of its own, found '" + name + "'");
        } else if (name != "-") {
            const bool ok =
                !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) &&
                name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string::npos &&
                name.rfind("IDC_", 0) != 0;
            if (!ok)
                Error(m_line, "bad name '" + name + "' (capitals, digits and '_', without IDC_)");
            row.name = name;
        }
        for (Column c : {kChannelColumn, kBandColumn, kBitColumn, kIndexColumn}) {
            const Key* key = nullptr;
            if (row.group && row.group->outer.column == c)
                key = &row.group->outer;
            else if (row.group && row.group->inner && row.group->inner->column == c)
                key = row.group->inner;
            const std::string& v = f[static_cast<size_t>(c)];
            if (!key) {
                if (v != "-")
                    Error(m_line, std::string("column ") + kColumns[static_cast<size_t>(c)] +
                                      " must be '-' for " +
                                      (row.group ? "group " + group : std::string("a single control")) +
                                      ", not '" + v + "'");
                continue;
            }
            const long n = Number(v, kColumns[static_cast<size_t>(c)]);
            if (n >= key->count) {
                Error(m_line, std::string(key->name) + " " + v + " is outside 0.." +
                                  std::to_string(key->count - 1) + " of group " + group);
                continue;
            }
            (key == &row.group->outer ? row.outer : row.inner) = static_cast<int>(n);
        }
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

void WriteIds(std::ostream& o, const std::vector<Row>& rows, const std::vector<TableFill>& tables,
              const std::string& table)
{
    o << "// Generated by dlggen from " << table << ". Do not edit: change the table.\n";
    o << "// The ids of the main window's controls: its single controls by name, its families as tables.\n";
    o << "#pragma once\n\n";
    for (const Row& r : rows) {
        if (!r.name.empty())
            o << "#define IDC_" << r.name << " " << r.id << "\n";
    }
    const auto ids = [](std::ostream& out, const std::vector<const Row*>& places, size_t from, size_t count) {
        for (size_t i = 0; i < count; ++i)
            out << (i ? (i % 12 ? ", " : ",\n    ") : "") << places[from + i]->id;
    };
    for (size_t g = 0; g < kGroups.size(); ++g) {
        const Group& group = kGroups[g];
        const std::vector<const Row*>& places = tables[g].places;
        o << "\ninline constexpr int " << group.table << "[" << group.outer.count << "]";
        if (group.inner) {
            const size_t inner = static_cast<size_t>(group.inner->count);
            o << "[" << inner << "] = {\n";
            for (size_t r = 0; r < static_cast<size_t>(group.outer.count); ++r) {
                o << "    {";
                for (size_t i = 0; i < inner; ++i)
                    o << (i ? ", " : "") << places[r * inner + i]->id;
                o << "},\n";
            }
            o << "};\n";
        } else if (places.size() > 12) {
            o << " = {\n    ";
            ids(o, places, 0, places.size());
            o << ",\n};\n";
        } else {
            o << " = {";
            ids(o, places, 0, places.size());
            o << "};\n";
        }
    }
}

// Leaves an output that would not change untouched, so that editing a text of the table does not
// rebuild every source that includes the id header.
bool WriteIfChanged(const std::string& path, const std::string& content)
{
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            if (old.str() == content)
                return true;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) {
        std::cerr << path << ": error: cannot write\n";
        return false;
    }
    return true;
}

int Usage()
{
    std::cerr << "usage: dlggen --output <file.res.txt> [--ids <file.h>] <controls.tsv>\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string output, idsHeader, table;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--output" && i + 1 < argc)
            output = argv[++i];
        else if (a == "--ids" && i + 1 < argc)
            idsHeader = argv[++i];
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
    std::vector<TableFill> tables;
    Reader reader(table);
    if (!reader.Read(rows) || !reader.FillTables(rows, tables))
        return 1;

    const std::string tableName = std::filesystem::path(table).filename().string();
    std::ostringstream o;
    o << "# Generated by dlggen from " << table << ". Do not edit: change the table.\n";
    o << "# The main window: every control with its id; the window lays them out itself.\n\n";
    WriteDialog(o, "en", rows, tableName);
    WriteDialog(o, "zh", rows, tableName);
    if (!WriteIfChanged(output, o.str()))
        return 1;
    if (!idsHeader.empty()) {
        std::ostringstream h;
        WriteIds(h, rows, tables, tableName);
        if (!WriteIfChanged(idsHeader, h.str()))
            return 1;
    }
    return 0;
}

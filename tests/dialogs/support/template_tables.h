// The program's own lists of its controls, read where the program keeps them, for the walks that must
// meet every member: the rows of the main window's control table (res/main_dialog/controls.tsv) and the
// dialog templates under res/dialogs with their edit controls as the program compiled them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ctl/control_classes.h"
#include "layer.h"
#include "res/dialog_template.h"

namespace tabletest {

namespace fs = std::filesystem;

inline fs::path SourceRoot()
{
    return fs::path(ZEPHAL_TEST_DATA_DIR).parent_path().parent_path();
}

inline std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t'))
        cells.push_back(cell);
    return cells;
}

// ---- the tables ----------------------------------------------------------------------------------------

// An edit row of the main window's table. Its case is found by its family (the table's group column) or,
// for a single control, by its name.
struct TableField {
    int id = 0;
    std::string key;
    int channel = -1;
    int band = -1;
    std::string role;
};

inline std::vector<TableField> MainWindowEdits()
{
    std::ifstream in(SourceRoot() / "res/main_dialog/controls.tsv");
    EXPECT_TRUE(in.good()) << "the main window's control table";
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = SplitTabs(line);
    const auto column = [&](const char* name) {
        const auto it = std::find(header.begin(), header.end(), name);
        EXPECT_NE(it, header.end()) << "column " << name;
        return static_cast<size_t>(it - header.begin());
    };
    const size_t id = column("id"), kind = column("kind"), group = column("group"),
                 channel = column("channel"), band = column("band"), name = column("name"),
                 role = column("role");
    std::vector<TableField> fields;
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = SplitTabs(line);
        if (cells.size() <= role || cells[kind] != "edit")
            continue;
        TableField f;
        f.id = std::stoi(cells[id]);
        f.key = cells[group] != "-" ? cells[group] : cells[name];
        f.channel = cells[channel] == "-" ? -1 : std::stoi(cells[channel]);
        f.band = cells[band] == "-" ? -1 : std::stoi(cells[band]);
        f.role = cells[role];
        fields.push_back(f);
    }
    return fields;
}

// The edit controls of one dialog template, both languages together.
struct TemplateEdits {
    std::string file;
    UINT id = 0;
    std::vector<int> edits;
};

// The dialog templates of the source files in `folder` (*.res.txt, the program's own under res/dialogs by
// default), each with its edit controls as the program holds them: the files name the templates, the
// controls come from the templates the resource compiler made of them, and a control is an edit control
// when the window system would create one for its class name, written in whichever case.
inline std::vector<TemplateEdits> DialogTemplateEdits(const fs::path& folder = SourceRoot() / "res/dialogs")
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 8 && name.compare(name.size() - 8, 8, ".res.txt") == 0)
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    EXPECT_FALSE(files.empty()) << "no dialog template in " << folder.string();
    std::vector<TemplateEdits> templates;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        std::map<std::string, long> defines;
        const auto resolve = [&](std::string token) -> long {
            while (!token.empty() && (token.back() == ',' || token.back() == '\r'))
                token.pop_back();
            if (!token.empty() && (std::isdigit(static_cast<unsigned char>(token[0])) != 0))
                return std::stol(token, nullptr, 0);
            const auto it = defines.find(token);
            EXPECT_NE(it, defines.end())
                << file.filename().string() << ": " << token << " is defined nowhere";
            return it != defines.end() ? it->second : -1;
        };
        std::vector<UINT> ids;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string w0, w1, w2;
            words >> w0 >> w1 >> w2;
            if (w0 == "define")
                defines[w1] = std::stol(w2, nullptr, 0);
            else if (w0 == "dialog" && std::find(ids.begin(), ids.end(), resolve(w1)) == ids.end())
                ids.push_back(static_cast<UINT>(resolve(w1)));
        }
        std::sort(ids.begin(), ids.end());
        for (const UINT id : ids) {
            TemplateEdits t{file.filename().string(), id, {}};
            for (const LANGID lang : {LANGID{1033}, LANGID{2052}}) {
                const zephal::res::DialogTemplate* compiled = zephal::res::FindDialogTemplate(id, lang);
                EXPECT_NE(compiled, nullptr) << t.file << ": template " << id << " is not in the program";
                if (compiled == nullptr)
                    continue;
                for (const zephal::res::ControlTemplate& c : compiled->controls)
                    if (zephal::win::SameClassName(c.className, zephal::ctl::kEditClass) &&
                        std::find(t.edits.begin(), t.edits.end(), c.id) == t.edits.end())
                        t.edits.push_back(c.id);
            }
            templates.push_back(std::move(t));
        }
    }
    return templates;
}

}  // namespace tabletest

// app-icon-png: draws the console's application icon (the app_icon line of the skin table) at the sizes
// of the desktop's icon theme and writes each as a PNG, so that the icon a desktop shows in its menus is
// the same drawing as the one in the window's title bar and About box.
//
//   app-icon-png --table <skin_table.tsv> --size <pixels> --output <file.png> [--size ... --output ...]
//
// Each --size is followed by its --output. Uses the skin generator's drawing and PNG encoder.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "art.h"
#include "encode.h"
#include "table.h"

using namespace skingen;

namespace {

int Usage(const std::string& why)
{
    std::cerr << "app-icon-png: " << why << "\n"
              << "usage: app-icon-png --table <skin_table.tsv> --size <pixels> --output <file.png> "
                 "[--size <pixels> --output <file.png>]...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string table;
    std::vector<std::pair<int, std::string>> outputs;  // size, file
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage("'" + arg + "' needs a value");
        const std::string value = argv[++i];
        if (arg == "--table") {
            table = value;
        } else if (arg == "--size") {
            const int size = std::atoi(value.c_str());
            if (size < 16 || size > 1024)
                return Usage("--size is 16..1024");
            outputs.emplace_back(size, "");
        } else if (arg == "--output") {
            if (outputs.empty() || !outputs.back().second.empty())
                return Usage("--output follows its --size");
            outputs.back().second = value;
        } else {
            return Usage("unknown option '" + arg + "'");
        }
    }
    if (table.empty() || outputs.empty())
        return Usage("--table and at least one --size/--output are required");
    for (const auto& [size, file] : outputs)
        if (file.empty())
            return Usage("--size " + std::to_string(size) + " has no --output");

    const ParseResult parsed = ParseTable(table);
    for (const std::string& e : parsed.errors)
        std::cerr << e << "\n";
    if (!parsed.errors.empty())
        return 1;
    const Entry* icon = nullptr;
    for (const Entry& e : parsed.entries)
        if (e.role == "app_icon")
            icon = &e;
    if (!icon) {
        std::cerr << table << ": error: no app_icon line\n";
        return 1;
    }

    bool ok = true;
    for (const auto& [size, file] : outputs) {
        Entry sized = *icon;
        sized.width = sized.height = size;
        const std::vector<uint8_t> bytes = EncodePng(Draw(sized));
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::cerr << file << ": error: cannot write\n";
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

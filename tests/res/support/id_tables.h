// The main window's id tables flattened into lists, for tests that walk every id of a table.
#pragma once

#include <cstddef>
#include <vector>

namespace zephal::test {

template <size_t N>
std::vector<int> Ids(const int (&table)[N])
{
    return std::vector<int>(table, table + N);
}

template <size_t R, size_t C>
std::vector<int> Ids(const int (&table)[R][C])
{
    std::vector<int> out;
    for (const auto& row : table)
        out.insert(out.end(), row, row + C);
    return out;
}

}  // namespace zephal::test

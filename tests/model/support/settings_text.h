// Settings files as text for the model tests: the hand-made file of tests/data, its lines, and lines
// joined back into the UTF-16LE bytes the reader takes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zephal::test {

inline std::vector<uint8_t> Utf16(const std::string& ascii, bool terminated = true)
{
    std::vector<uint8_t> out;
    for (char ch : ascii) {
        out.push_back(static_cast<uint8_t>(ch));
        out.push_back(0);
    }
    if (terminated) {
        out.push_back(0);
        out.push_back(0);
    }
    return out;
}

inline std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

inline std::string HandMadeText()
{
    std::ifstream in(std::string(ZEPHAL_TEST_DATA_DIR) + "/settings/hand_made.txt", std::ios::binary);
    EXPECT_TRUE(in.good());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The 2311 lines of the hand-made file, without their line ends.
inline std::vector<std::string> HandMadeLines()
{
    std::vector<std::string> lines;
    const std::string text = HandMadeText();
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(lines.size(), 2311u);
    return lines;
}

}  // namespace zephal::test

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

// Both are written for the test code's build (unoptimised): the walks over every line of the file under
// every damage make them thousands of times, a byte at a time through push_back would take most of their
// time.
inline std::vector<uint8_t> Utf16(const std::string& ascii, bool terminated = true)
{
    std::vector<uint8_t> out(2 * ascii.size() + (terminated ? 2 : 0), 0);
    uint8_t* to = out.data();
    const char* from = ascii.data();
    for (size_t i = 0, n = ascii.size(); i < n; ++i)
        to[2 * i] = static_cast<uint8_t>(from[i]);
    return out;
}

inline std::string JoinLines(const std::vector<std::string>& lines)
{
    size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines)
        text.append(line).append("\r\n", 2);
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

// The cases of the tests that lay the main window out at many DPIs in both interface languages.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/win/wintypes.h"

namespace zephal::test {

struct DpiLanguage {
    int dpi;
    LANGID language;
};

// "dpi120_en": the case's name in a test's name.
inline std::string NameOf(const DpiLanguage& c)
{
    return "dpi" + std::to_string(c.dpi) + (c.language == 1033 ? "_en" : "_zh");
}

// Every DPI of `dpis` in English, then in Chinese.
inline std::vector<DpiLanguage> InBothLanguages(std::initializer_list<int> dpis)
{
    std::vector<DpiLanguage> cases;
    for (LANGID language : {LANGID(1033), LANGID(2052)})
        for (int dpi : dpis)
            cases.push_back({dpi, language});
    return cases;
}

// A model of each channel layout: 8, 10 and 12 channels.
inline constexpr int kChannelLayoutModels[] = {1, 4, 2};

}  // namespace zephal::test

// The twenty input sources by routing-mask bit, for tests that name them as the user reads them.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace zephal::test {

// Routing-mask bit k names this source.
inline const char* const kSourceNames[20] = {"Hi.1",  "Hi.2",  "Hi.3",  "Hi.4",  "Hi.5",  "Hi.6", "AUX-1",
                                             "AUX-2", "Opt-L", "Opt-R", "BT-L",  "BT-R",  "Hi.7", "Hi.8",
                                             "AUX-3", "AUX-4", "Hi.9",  "Hi.10", "Hi.11", "Hi.12"};

// The mask bit of a source name; a failure (and bit 0) for a name that is none.
inline int BitOf(const std::string& name)
{
    for (int k = 0; k < 20; ++k)
        if (name == kSourceNames[k])
            return k;
    ADD_FAILURE() << "no source " << name;
    return 0;
}

// The sources each processor model offers, by name, in mask-bit order.
inline constexpr const char* kModels1And4 =
    "Hi.1 Hi.2 Hi.3 Hi.4 Hi.5 Hi.6 AUX-1 AUX-2 AUX-3 AUX-4 Opt-L Opt-R BT-L BT-R";
inline constexpr const char* kModels1And4NoAux34 = "Hi.1 Hi.2 Hi.3 Hi.4 Hi.5 Hi.6 AUX-1 AUX-2 Opt-L Opt-R BT-L BT-R";
inline constexpr const char* kModels2And6 =
    "Hi.1 Hi.2 Hi.3 Hi.4 Hi.5 Hi.6 Hi.7 Hi.8 AUX-1 AUX-2 AUX-3 AUX-4 Opt-L Opt-R BT-L BT-R";
inline constexpr const char* kModels3And7And8 =
    "Hi.1 Hi.2 Hi.3 Hi.4 Hi.5 Hi.6 Hi.7 Hi.8 Hi.9 Hi.10 AUX-1 AUX-2 Opt-L Opt-R BT-L BT-R";
inline constexpr const char* kModel5 = "Hi.1 Hi.2 Hi.3 Hi.4 AUX-1 AUX-2 Opt-L Opt-R BT-L BT-R";
inline constexpr const char* kModel9 =
    "Hi.1 Hi.2 Hi.3 Hi.4 Hi.5 Hi.6 Hi.7 Hi.8 Hi.9 Hi.10 Hi.11 Hi.12 AUX-1 AUX-2 "
    "AUX-3 AUX-4 Opt-L Opt-R BT-L BT-R";

}  // namespace zephal::test

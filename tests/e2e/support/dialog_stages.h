// The windows a user opens from the console's main window, each by a click on a button of the window
// before it, for the real-display tests that open them all.
#pragma once

#include <vector>

namespace zephal::test::realdisplay {

// A window the user opens by clicking `button` of the window before it (the main window, or the stage
// that holds it in `inside`), closed with `closeKey` once the windows opened from it are closed (none:
// it ends by itself when its button was clicked).
struct Stage {
    const char* name;
    int button;
    const char* closeKey;
    std::vector<Stage> inside;
    int clicks = 1;  // 2: opened by a double click
};

inline const std::vector<Stage>& Stages()
{
    static const std::vector<Stage> stages = {
        {"input-volume", 1409, "Escape", {}},
        // A command of the menu ends it and opens what it names.
        {"mode-file-menu", 1410, nullptr, {{"sound-mode-load", 1271, "Escape", {}}}},
        {"delay-calculator", 1411, "Escape", {}},
        {"settings", 1466, "Escape", {{"about", 1497, "Escape", {}}}},
        {"audio-source", 1273, "Escape", {}},
        // A double click on a channel's name button renames the channel.
        {"channel-rename", 1008, "Escape", {}, 2},
        // The question's first button (Yes) answers Return.
        {"reset-all-question", 1236, "Return", {}},
    };
    return stages;
}

}  // namespace zephal::test::realdisplay

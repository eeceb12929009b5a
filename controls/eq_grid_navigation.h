// The equaliser grid's focus moves: the frequency, Q and gain rows of the 31 bands, walked with the arrow
// and page keys.
#pragma once

#include "layer.h"

// The rows of the equaliser grid in the order Page Down walks them (Page Up walks back).
enum EqGridRow { kEqRowFreq = 0, kEqRowQ = 1, kEqRowGain = 2 };

// The field that a focus key (VK_LEFT, VK_RIGHT, VK_NEXT, VK_PRIOR) leads to from the field of `row` and
// band index `band`: Left and Right stay in the row and wrap between band 31 and band 1, the page keys
// keep the band and cycle the rows. The target is the control with the target's id in the console's main
// window when the application's main window (or else the field's parent) is that window, otherwise in the
// parent; once bound, that control is the field object itself. Null for other keys or when there is no
// such window or control.
CWnd* FindEqGridTarget(const CWnd* from, int row, int band, UINT key);

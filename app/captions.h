// Texts of the main window that come from the string table.
#pragma once

#include "layer.h"
#include "model/parameter_model.h"

// String id of the input-source label of each routing-mask bit (the column beside the mix matrix).
extern const UINT kSourceLabelStringIds[kSourceCount];

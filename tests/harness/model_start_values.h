// The model put back to its process start values between tests; needs the model library only.
#pragma once

namespace zephal::test {

// Every model variable and block back to its start value (zero, model 4, firmware 222222, source 1).
void ResetModelToStartValues();

}  // namespace zephal::test

// The processor model and firmware number, read from the version string the processor reports.
#include "model/device_model.h"

#include <cstdlib>
#include <cstring>

#include "model/parameter_model.h"

namespace {

// The model code for model characters v0..v2; `previous` stands when the identification after a 'C'
// is not one we know.
int ModelFromCharacters(char v0, char v1, char v2, int previous)
{
    switch (v2) {
    case 'A':
        if (v1 == '6')
            return 4;
        if (v1 == '2')
            return 7;
        return 3;
    case '8':
        if (v1 == '4')
            return 5;
        if (v1 == '8')
            return 6;
        if (v1 == '6')
            return v0 == '1' ? 6 : 1;
        return 6;
    case 'C':
        if (v1 == '0')
            return 8;
        if (v1 == '8')
            return 2;
        if (v1 == 'C')
            return 9;
        return previous;
    default:
        return 2;
    }
}

}  // namespace

int DecodeDeviceModel(const char (&version)[sizeof g_DeviceVersion])
{
    g_ModelCode = ModelFromCharacters(version[0], version[1], version[2], g_ModelCode.load());

    // The date field yymmdd, read as a number from its own six characters only: the string carries no
    // terminating zero, and what follows the date is not part of it.
    char date[7] = {};
    std::memcpy(date, version + 6, 6);
    const int number = static_cast<int>(std::strtol(date, nullptr, 10));
    g_FirmwareNumber = number;
    return number;
}

int GetOutputBlockSize()
{
    return g_ModelCode.load() == 1 && g_FirmwareNumber.load() < kFullOutputBlockFirmware
               ? OUTPUT_BLOCK_SIZE_SHORT
               : OUTPUT_BLOCK_SIZE;
}

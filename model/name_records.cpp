#include "model/name_records.h"

#include <cstring>
#include <string>

CString AnsiRecordToString(const char* record20)
{
    char terminated[kNameBytes + 1] = {};
    std::memcpy(terminated, record20, kNameBytes);
    return CString::FromAnsi(std::string_view(terminated, std::strlen(terminated)));
}

int CharacterUnits(const CString& text, int i)
{
    const bool pair = i + 1 < text.GetLength() && text[i] >= 0xD800 && text[i] < 0xDC00 &&
                      text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
    return pair ? 2 : 1;
}

void StringToAnsiRecord(const CString& name, char* record20)
{
    std::memset(record20, 0, kNameBytes);
    const char16_t* text = name.GetString();
    const int units = name.GetLength();
    size_t used = 0;
    // Character by character, so the cut never depends on knowing the code page's lead bytes.
    for (int i = 0; i < units;) {
        const int length = CharacterUnits(name, i);
        const std::string bytes = CString(text + i, length).ToAnsi();
        if (bytes.empty() || bytes.find('\0') != std::string::npos)
            break;  // a zero byte would end the name early anyway
        if (used + bytes.size() > static_cast<size_t>(kNameBytes))
            break;
        std::memcpy(record20 + used, bytes.data(), bytes.size());
        used += bytes.size();
        i += length;
    }
}

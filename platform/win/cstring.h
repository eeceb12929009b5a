// CString: text of 16-bit units (UTF-16), as the console's files, limits and names count them.
// Conversion to and from the narrow "ANSI" code page goes through the configured code page (GBK
// by default); a conversion never cuts a double-byte character in half.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "win/wintypes.h"

namespace zephal::detail {
// One argument of CString::Format, captured with its type so that %s can take a CString directly.
using FormatArg = std::variant<long long, unsigned long long, double, const char16_t*, const char*>;
}  // namespace zephal::detail

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString(const char16_t* s);                  // NOLINT: implicit as in the class library
    CString(const char16_t* s, int nLength);
    CString(std::u16string_view s) : m_s(s) {}   // NOLINT
    CString(const std::u16string& s) : m_s(s) {} // NOLINT
    CString(const char* ansi);                   // NOLINT: converts from the ANSI code page
    CString(const char* ansi, int nLength);
    CString(char16_t ch, int nRepeat = 1);
    explicit CString(const wchar_t* s);          // 32-bit wide literal, converted unit by unit

    // ---- size and access ----
    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    char16_t GetAt(int i) const;
    void SetAt(int i, char16_t ch);
    char16_t operator[](int i) const { return GetAt(i); }
    const char16_t* GetString() const { return m_s.c_str(); }
    operator const char16_t*() const { return m_s.c_str(); }  // NOLINT
    const std::u16string& str() const { return m_s; }

    // Writable buffer of at least nMinLength units (plus terminator); ReleaseBuffer(-1) finds the
    // terminator, ReleaseBuffer(n) keeps n units.
    char16_t* GetBuffer(int nMinLength = 0);
    char16_t* GetBufferSetLength(int nLength);
    void ReleaseBuffer(int nNewLength = -1);

    // ---- assignment and concatenation ----
    CString& operator=(const char16_t* s);
    CString& operator=(const char* ansi);
    CString& operator=(char16_t ch);
    CString& operator+=(const CString& s);
    CString& operator+=(const char16_t* s);
    CString& operator+=(char16_t ch);
    CString& operator+=(const char* ansi);
    void Append(const char16_t* s, int n);
    void AppendChar(char16_t ch) { m_s.push_back(ch); }

    // ---- comparison ----
    int Compare(const char16_t* s) const;
    int CompareNoCase(const char16_t* s) const;  // ASCII letters fold case

    // ---- substrings and search ----
    CString Left(int n) const;
    CString Right(int n) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    int Find(char16_t ch, int start = 0) const;
    int Find(const char16_t* sub, int start = 0) const;
    int ReverseFind(char16_t ch) const;
    int FindOneOf(const char16_t* set) const;
    int Replace(char16_t oldCh, char16_t newCh);
    int Replace(const char16_t* oldStr, const char16_t* newStr);
    int Remove(char16_t ch);
    int Insert(int index, char16_t ch);
    int Insert(int index, const char16_t* s);
    int Delete(int index, int count = 1);
    CString& MakeUpper();
    CString& MakeLower();
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(char16_t ch);
    CString& TrimLeft(char16_t ch);
    CString& TrimRight(char16_t ch);
    CString SpanIncluding(const char16_t* set) const;

    // ---- formatting ----
    // printf-style: %d %i %u %x %X %c %s %f %lf %e %g with flags, width and precision; %s takes a
    // CString, a UTF-16 pointer or (with %hs or a narrow pointer) ANSI text; %% is a percent sign.
    template <typename... Args>
    void Format(const char16_t* fmt, const Args&... args)
    {
        const zephal::detail::FormatArg list[] = {ToArg(args)..., ToArg(0)};
        m_s = FormatList(fmt, list, sizeof...(Args));
    }
    template <typename... Args>
    void AppendFormat(const char16_t* fmt, const Args&... args)
    {
        const zephal::detail::FormatArg list[] = {ToArg(args)..., ToArg(0)};
        m_s += FormatList(fmt, list, sizeof...(Args));
    }
    template <typename... Args>
    void Format(UINT nFormatId, const Args&... args)
    {
        CString fmt;
        fmt.LoadString(nFormatId);
        Format(fmt.GetString(), args...);
    }

    // ---- resources (string table, in the calling thread's UI language) ----
    BOOL LoadString(UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID, LANGID langId);

    // ---- conversions ----
    // To the ANSI code page (terminator not included).
    std::string ToAnsi() const;
    std::string ToUtf8() const;
    static CString FromUtf8(std::string_view utf8);
    static CString FromAnsi(std::string_view ansi);

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const char16_t* b) { return a.Compare(b) == 0; }
    friend bool operator==(const char16_t* a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char16_t* b) { return !(a == b); }
    friend bool operator!=(const char16_t* a, const CString& b) { return !(b == a); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char16_t* b);
    friend CString operator+(const char16_t* a, const CString& b);
    friend CString operator+(const CString& a, char16_t b);

    static std::u16string FormatList(const char16_t* fmt, const zephal::detail::FormatArg* args, size_t count);

private:
    template <typename T>
    static zephal::detail::FormatArg ToArg(const T& v)
    {
        using D = std::decay_t<T>;
        if constexpr (std::is_same_v<D, CString>)
            return v.GetString();
        else if constexpr (std::is_same_v<D, std::u16string>)
            return v.c_str();
        else if constexpr (std::is_same_v<D, const char16_t*> || std::is_same_v<D, char16_t*>)
            return static_cast<const char16_t*>(v);
        else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>)
            return static_cast<const char*>(v);
        else if constexpr (std::is_floating_point_v<D>)
            return static_cast<double>(v);
        else if constexpr (std::is_enum_v<D>)
            return static_cast<long long>(v);
        else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>)
            return static_cast<long long>(v);
        else if constexpr (std::is_integral_v<D>)
            return static_cast<unsigned long long>(v);
        else if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_extent_t<T>, const char16_t>)
            return static_cast<const char16_t*>(v);
        else if constexpr (std::is_pointer_v<D>)
            return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(v));
        else
            static_assert(sizeof(T) == 0, "unsupported CString::Format argument");
    }

    std::u16string m_s;
};

using CStringW = CString;

// ---- code-page conversion (CP_ACP is the configured narrow code page, GBK by default) ----------
// As on the original platform: a destination size of 0 asks for the size needed; a source length
// of -1 includes the terminator. When the destination is too small, as many whole characters as
// fit are written and the call fails with ERROR_INSUFFICIENT_BUFFER.
int WideCharToMultiByte(UINT codePage, DWORD flags, const char16_t* src, int srcLen, char* dst, int dstSize,
                        const char* defaultChar, BOOL* usedDefault);
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLen, char16_t* dst, int dstSize);

namespace zephal {
// The narrow code page's iconv name (setting ZEPHAL_CODEPAGE, default "GBK").
const std::string& AnsiCodePageName();
// Length in UTF-16 units of a terminated string.
size_t WideLength(const char16_t* s);
}  // namespace zephal

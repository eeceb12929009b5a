#include "win/cstring.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "sys/settings.h"

namespace zephal {

const std::string& AnsiCodePageName()
{
    static const std::string name = GetSetting("ZEPHAL_CODEPAGE", "GBK");
    return name;
}

size_t WideLength(const char16_t* s)
{
    size_t n = 0;
    if (s)
        while (s[n])
            ++n;
    return n;
}

namespace {

// One iconv descriptor per direction and thread: iconv_t is not safe to share between threads.
struct Converters {
    iconv_t toAnsi = reinterpret_cast<iconv_t>(-1);
    iconv_t fromAnsi = reinterpret_cast<iconv_t>(-1);
    iconv_t toUtf8 = reinterpret_cast<iconv_t>(-1);
    iconv_t fromUtf8 = reinterpret_cast<iconv_t>(-1);
    ~Converters()
    {
        for (iconv_t cd : {toAnsi, fromAnsi, toUtf8, fromUtf8})
            if (cd != reinterpret_cast<iconv_t>(-1))
                iconv_close(cd);
    }
};

Converters& ThreadConverters()
{
    thread_local Converters c;
    return c;
}

iconv_t Open(iconv_t& slot, const char* to, const char* from)
{
    if (slot == reinterpret_cast<iconv_t>(-1))
        slot = iconv_open(to, from);
    return slot;
}

iconv_t Converter(UINT codePage, bool toNarrow)
{
    Converters& c = ThreadConverters();
    const bool utf8 = codePage == CP_UTF8;
    const char* narrow = utf8 ? "UTF-8" : AnsiCodePageName().c_str();
    if (toNarrow)
        return Open(utf8 ? c.toUtf8 : c.toAnsi, narrow, "UTF-16LE");
    return Open(utf8 ? c.fromUtf8 : c.fromAnsi, "UTF-16LE", narrow);
}

// Narrow bytes of one UTF-16 character (1 or 2 units); '?' when the code page cannot hold it.
std::string EncodeChar(iconv_t cd, const char16_t* units, size_t n)
{
    char in[4];
    for (size_t i = 0; i < n; ++i) {
        in[2 * i] = static_cast<char>(units[i] & 0xFF);
        in[2 * i + 1] = static_cast<char>(units[i] >> 8);
    }
    char out[8];
    char* ip = in;
    size_t il = 2 * n;
    char* op = out;
    size_t ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1))
        return "?";
    return std::string(out, static_cast<size_t>(op - out));
}

std::string EncodeNarrow(UINT codePage, const char16_t* s, size_t n, size_t cap, bool* truncated)
{
    iconv_t cd = Converter(codePage, true);
    std::string out;
    if (truncated)
        *truncated = false;
    for (size_t i = 0; i < n;) {
        size_t len = 1;
        if (s[i] >= 0xD800 && s[i] < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
            len = 2;
        std::string ch = cd == reinterpret_cast<iconv_t>(-1)
                             ? std::string(1, s[i] < 0x80 ? static_cast<char>(s[i]) : '?')
                             : EncodeChar(cd, s + i, len);
        if (out.size() + ch.size() > cap) {
            if (truncated)
                *truncated = true;
            break;
        }
        out += ch;
        i += len;
    }
    return out;
}

std::u16string DecodeNarrow(UINT codePage, const char* s, size_t n)
{
    iconv_t cd = Converter(codePage, false);
    std::u16string out;
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (size_t i = 0; i < n; ++i)
            out.push_back(static_cast<unsigned char>(s[i]) < 0x80 ? static_cast<char16_t>(s[i]) : u'?');
        return out;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* ip = const_cast<char*>(s);
    size_t il = n;
    std::vector<char> buf(n * 4 + 8);
    while (il > 0) {
        char* op = buf.data();
        size_t ol = buf.size();
        const size_t r = iconv(cd, &ip, &il, &op, &ol);
        const size_t produced = static_cast<size_t>(op - buf.data());
        for (size_t k = 0; k + 1 < produced; k += 2)
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(buf[k]) |
                                                (static_cast<unsigned char>(buf[k + 1]) << 8)));
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == EILSEQ) {  // a byte the code page does not know: show it as '?' and go on
            out.push_back(u'?');
            ++ip;
            --il;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else if (errno == EINVAL) {  // half a character at the end: dropped
            break;
        }
        // E2BIG: loop with the rest
    }
    return out;
}

}  // namespace
}  // namespace zephal

using zephal::WideLength;

int WideCharToMultiByte(UINT codePage, DWORD, const char16_t* src, int srcLen, char* dst, int dstSize,
                        const char*, BOOL* usedDefault)
{
    if (usedDefault)
        *usedDefault = FALSE;
    if (src == nullptr || dstSize < 0 || (dstSize > 0 && dst == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const bool withTerminator = srcLen < 0;
    const size_t n = withTerminator ? WideLength(src) : static_cast<size_t>(srcLen);
    if (dstSize == 0) {
        const std::string all = zephal::EncodeNarrow(codePage, src, n, SIZE_MAX, nullptr);
        return static_cast<int>(all.size()) + (withTerminator ? 1 : 0);
    }
    const size_t room = static_cast<size_t>(dstSize);
    bool cut = false;
    const std::string out = zephal::EncodeNarrow(codePage, src, n, room, &cut);
    std::memcpy(dst, out.data(), out.size());
    if (!cut && withTerminator) {
        if (out.size() + 1 > room) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        dst[out.size()] = '\0';
        return static_cast<int>(out.size()) + 1;
    }
    if (cut) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return static_cast<int>(out.size());
}

int MultiByteToWideChar(UINT codePage, DWORD, const char* src, int srcLen, char16_t* dst, int dstSize)
{
    if (src == nullptr || dstSize < 0 || (dstSize > 0 && dst == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const bool withTerminator = srcLen < 0;
    const size_t n = withTerminator ? std::strlen(src) : static_cast<size_t>(srcLen);
    std::u16string w = zephal::DecodeNarrow(codePage, src, n);
    if (withTerminator)
        w.push_back(u'\0');
    if (dstSize == 0)
        return static_cast<int>(w.size());
    if (w.size() > static_cast<size_t>(dstSize)) {
        std::copy_n(w.begin(), dstSize, dst);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(w.begin(), w.end(), dst);
    return static_cast<int>(w.size());
}

// ---- CString ---------------------------------------------------------------------------------------

CString::CString(const char16_t* s) : m_s(s ? s : u"") {}
CString::CString(const char16_t* s, int nLength) : m_s(s ? std::u16string(s, std::max(nLength, 0)) : u"") {}
CString::CString(const char* ansi) { *this = ansi; }
CString::CString(const char* ansi, int nLength)
{
    if (ansi && nLength > 0)
        m_s = zephal::DecodeNarrow(CP_ACP, ansi, static_cast<size_t>(nLength));
}
CString::CString(char16_t ch, int nRepeat) : m_s(static_cast<size_t>(std::max(nRepeat, 0)), ch) {}
CString::CString(const wchar_t* s)
{
    for (; s && *s; ++s) {
        const uint32_t c = static_cast<uint32_t>(*s);
        if (c >= 0x10000) {
            m_s.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            m_s.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            m_s.push_back(static_cast<char16_t>(c));
        }
    }
}

char16_t CString::GetAt(int i) const
{
    return (i >= 0 && i < GetLength()) ? m_s[static_cast<size_t>(i)] : u'\0';
}

void CString::SetAt(int i, char16_t ch)
{
    if (i >= 0 && i < GetLength())
        m_s[static_cast<size_t>(i)] = ch;
}

char16_t* CString::GetBuffer(int nMinLength)
{
    if (nMinLength > GetLength())
        m_s.resize(static_cast<size_t>(nMinLength), u'\0');
    return m_s.data();
}

char16_t* CString::GetBufferSetLength(int nLength)
{
    m_s.resize(static_cast<size_t>(std::max(nLength, 0)), u'\0');
    return m_s.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (nNewLength < 0)
        m_s.resize(WideLength(m_s.c_str()));
    else
        m_s.resize(std::min(static_cast<size_t>(nNewLength), m_s.size()));
}

CString& CString::operator=(const char16_t* s)
{
    m_s = s ? s : u"";
    return *this;
}

CString& CString::operator=(const char* ansi)
{
    m_s = ansi ? zephal::DecodeNarrow(CP_ACP, ansi, std::strlen(ansi)) : u"";
    return *this;
}

CString& CString::operator=(char16_t ch)
{
    m_s.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& s)
{
    m_s += s.m_s;
    return *this;
}
CString& CString::operator+=(const char16_t* s)
{
    if (s)
        m_s += s;
    return *this;
}
CString& CString::operator+=(char16_t ch)
{
    m_s.push_back(ch);
    return *this;
}
CString& CString::operator+=(const char* ansi) { return *this += CString(ansi); }
void CString::Append(const char16_t* s, int n)
{
    if (s && n > 0)
        m_s.append(s, static_cast<size_t>(n));
}

int CString::Compare(const char16_t* s) const
{
    const int r = m_s.compare(s ? s : u"");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

static char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

int CString::CompareNoCase(const char16_t* s) const
{
    std::u16string_view b(s ? s : u"");
    for (size_t i = 0; i < m_s.size() && i < b.size(); ++i) {
        const char16_t x = FoldAscii(m_s[i]), y = FoldAscii(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return m_s.size() == b.size() ? 0 : (m_s.size() < b.size() ? -1 : 1);
}

CString CString::Left(int n) const { return CString(m_s.substr(0, static_cast<size_t>(std::clamp(n, 0, GetLength())))); }
CString CString::Right(int n) const
{
    const int k = std::clamp(n, 0, GetLength());
    return CString(m_s.substr(m_s.size() - static_cast<size_t>(k)));
}
CString CString::Mid(int first) const { return Mid(first, GetLength()); }
CString CString::Mid(int first, int count) const
{
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

int CString::Find(char16_t ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    const size_t p = m_s.find(ch, static_cast<size_t>(start));
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char16_t* sub, int start) const
{
    if (sub == nullptr || start < 0 || start > GetLength())
        return -1;
    const size_t p = m_s.find(sub, static_cast<size_t>(start));
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char16_t ch) const
{
    const size_t p = m_s.rfind(ch);
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const char16_t* set) const
{
    const size_t p = m_s.find_first_of(set ? set : u"");
    return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::Replace(char16_t oldCh, char16_t newCh)
{
    int n = 0;
    for (auto& c : m_s)
        if (c == oldCh) {
            c = newCh;
            ++n;
        }
    return n;
}

int CString::Replace(const char16_t* oldStr, const char16_t* newStr)
{
    const std::u16string_view from(oldStr ? oldStr : u"");
    const std::u16string_view to(newStr ? newStr : u"");
    if (from.empty())
        return 0;
    int n = 0;
    std::u16string out;
    size_t pos = 0;
    for (size_t hit; (hit = m_s.find(from, pos)) != std::u16string::npos; pos = hit + from.size(), ++n)
        out.append(m_s, pos, hit - pos).append(to);
    out.append(m_s, pos);
    m_s.swap(out);
    return n;
}

int CString::Remove(char16_t ch)
{
    const size_t before = m_s.size();
    std::erase(m_s, ch);
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, char16_t ch)
{
    m_s.insert(static_cast<size_t>(std::clamp(index, 0, GetLength())), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char16_t* s)
{
    if (s)
        m_s.insert(static_cast<size_t>(std::clamp(index, 0, GetLength())), s);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index >= 0 && index < GetLength() && count > 0)
        m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString& CString::MakeUpper()
{
    for (auto& c : m_s)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
    return *this;
}

CString& CString::MakeLower()
{
    for (auto& c : m_s)
        c = FoldAscii(c);
    return *this;
}

static bool IsSpace16(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x3000; }

CString& CString::TrimLeft()
{
    size_t i = 0;
    while (i < m_s.size() && IsSpace16(m_s[i]))
        ++i;
    m_s.erase(0, i);
    return *this;
}
CString& CString::TrimRight()
{
    while (!m_s.empty() && IsSpace16(m_s.back()))
        m_s.pop_back();
    return *this;
}
CString& CString::Trim() { return TrimLeft().TrimRight(); }
CString& CString::TrimLeft(char16_t ch)
{
    size_t i = 0;
    while (i < m_s.size() && m_s[i] == ch)
        ++i;
    m_s.erase(0, i);
    return *this;
}
CString& CString::TrimRight(char16_t ch)
{
    while (!m_s.empty() && m_s.back() == ch)
        m_s.pop_back();
    return *this;
}
CString& CString::Trim(char16_t ch) { return TrimLeft(ch).TrimRight(ch); }

CString CString::SpanIncluding(const char16_t* set) const
{
    const size_t p = m_s.find_first_not_of(set ? set : u"");
    return CString(m_s.substr(0, p));
}

std::string CString::ToAnsi() const { return zephal::EncodeNarrow(CP_ACP, m_s.data(), m_s.size(), SIZE_MAX, nullptr); }
std::string CString::ToUtf8() const { return zephal::EncodeNarrow(CP_UTF8, m_s.data(), m_s.size(), SIZE_MAX, nullptr); }
CString CString::FromUtf8(std::string_view utf8) { return CString(zephal::DecodeNarrow(CP_UTF8, utf8.data(), utf8.size())); }
CString CString::FromAnsi(std::string_view ansi) { return CString(zephal::DecodeNarrow(CP_ACP, ansi.data(), ansi.size())); }

CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
CString operator+(const CString& a, const char16_t* b) { return CString(a.m_s + (b ? b : u"")); }
CString operator+(const char16_t* a, const CString& b) { return CString((a ? std::u16string(a) : u"") + b.m_s); }
CString operator+(const CString& a, char16_t b) { return CString(a.m_s + b); }

// ---- Format ----------------------------------------------------------------------------------------

namespace {

long long AsSigned(const zephal::detail::FormatArg& a)
{
    if (auto p = std::get_if<long long>(&a))
        return *p;
    if (auto p = std::get_if<unsigned long long>(&a))
        return static_cast<long long>(*p);
    if (auto p = std::get_if<double>(&a))
        return static_cast<long long>(*p);
    return 0;
}

double AsDouble(const zephal::detail::FormatArg& a)
{
    if (auto p = std::get_if<double>(&a))
        return *p;
    if (auto p = std::get_if<long long>(&a))
        return static_cast<double>(*p);
    if (auto p = std::get_if<unsigned long long>(&a))
        return static_cast<double>(*p);
    return 0.0;
}

std::u16string AsText(const zephal::detail::FormatArg& a)
{
    if (auto p = std::get_if<const char16_t*>(&a))
        return *p ? *p : u"(null)";
    if (auto p = std::get_if<const char*>(&a))
        return *p ? CString(*p).str() : u"(null)";
    return u"";
}

void Pad(std::u16string& out, const std::u16string& body, int width, bool left)
{
    const int fill = width - static_cast<int>(body.size());
    if (fill > 0 && !left)
        out.append(static_cast<size_t>(fill), u' ');
    out += body;
    if (fill > 0 && left)
        out.append(static_cast<size_t>(fill), u' ');
}

}  // namespace

std::u16string CString::FormatList(const char16_t* fmt, const zephal::detail::FormatArg* args, size_t count)
{
    std::u16string out;
    size_t next = 0;
    auto take = [&]() -> const zephal::detail::FormatArg& {
        static const zephal::detail::FormatArg none{0LL};
        return next < count ? args[next++] : none;
    };
    for (const char16_t* p = fmt; p && *p; ++p) {
        if (*p != u'%') {
            out.push_back(*p);
            continue;
        }
        if (p[1] == u'%') {
            out.push_back(u'%');
            ++p;
            continue;
        }
        std::string spec = "%";
        bool left = false;
        ++p;
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') {
            left |= *p == u'-';
            spec.push_back(static_cast<char>(*p++));
        }
        int width = -1;
        if (*p == u'*') {
            width = static_cast<int>(AsSigned(take()));
            spec += std::to_string(width);
            ++p;
        } else {
            while (*p >= u'0' && *p <= u'9') {
                width = (width < 0 ? 0 : width * 10) + (*p - u'0');
                spec.push_back(static_cast<char>(*p++));
            }
        }
        int precision = -1;
        if (*p == u'.') {
            spec.push_back('.');
            ++p;
            precision = 0;
            if (*p == u'*') {
                precision = static_cast<int>(AsSigned(take()));
                spec += std::to_string(precision);
                ++p;
            } else {
                while (*p >= u'0' && *p <= u'9') {
                    precision = precision * 10 + (*p - u'0');
                    spec.push_back(static_cast<char>(*p++));
                }
            }
        }
        bool wide64 = false, narrowText = false;
        for (;;) {
            if (*p == u'l' || *p == u'L' || *p == u'z' || *p == u'j' || *p == u't') {
                if (p[0] == u'l' && p[1] == u'l')
                    wide64 = true, ++p;
                ++p;
            } else if (*p == u'h') {
                narrowText = true;
                ++p;
            } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
                wide64 = true;
                p += 3;
            } else {
                break;
            }
        }
        const char16_t conv = *p;
        if (conv == 0)
            break;
        char buf[512];
        switch (conv) {
        case u'd':
        case u'i': {
            const long long v = wide64 ? AsSigned(take()) : static_cast<int32_t>(AsSigned(take()));
            std::snprintf(buf, sizeof buf, (spec + "lld").c_str(), v);
            out += CString(buf).str();
            break;
        }
        case u'u':
        case u'x':
        case u'X':
        case u'o': {
            const unsigned long long raw = static_cast<unsigned long long>(AsSigned(take()));
            const unsigned long long v = wide64 ? raw : static_cast<uint32_t>(raw);
            spec += "ll";
            spec.push_back(static_cast<char>(conv));
            std::snprintf(buf, sizeof buf, spec.c_str(), v);
            out += CString(buf).str();
            break;
        }
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G': {
            spec.push_back(static_cast<char>(conv));
            std::snprintf(buf, sizeof buf, spec.c_str(), AsDouble(take()));
            out += CString(buf).str();
            break;
        }
        case u'c':
        case u'C':
            Pad(out, std::u16string(1, static_cast<char16_t>(AsSigned(take()))), width, left);
            break;
        case u's':
        case u'S': {
            (void)narrowText;
            std::u16string text = AsText(take());
            if (precision >= 0 && static_cast<size_t>(precision) < text.size())
                text.resize(static_cast<size_t>(precision));
            Pad(out, text, width, left);
            break;
        }
        case u'p': {
            std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(AsSigned(take())));
            out += CString(buf).str();
            break;
        }
        default:  // unknown conversion: shown as written
            out.push_back(u'%');
            out.push_back(conv);
            break;
        }
    }
    return out;
}

// Text through a DC: TextOut, DrawText (one line or word-wrapped, alignment, ellipsis, measuring),
// extents and metrics. Glyphs come from the substituted fonts, so widths differ from the original
// platform's; the layout rules (cell heights, centring, the ellipsis, opaque backgrounds) are GDI's.
#include <QFontMetrics>
#include <QString>

#include "gdi/gdi_internal.h"

using namespace zephal::gdi;

namespace {

QString ToQString(LPCWSTR text, int count)
{
    if (text == nullptr)
        return QString();
    if (count < 0) {
        count = 0;
        while (text[count] != 0)
            ++count;
    }
    return QString::fromUtf16(text, count);
}

QPainter* TextPainter(DC* dc, Font* font)
{
    QPainter* p = Painter(dc);
    if (p == nullptr)
        return nullptr;
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setRenderHint(QPainter::Antialiasing, false);
    const auto handle = reinterpret_cast<HFONT>(static_cast<Object*>(font));
    if (dc->painterFont != handle || font->scalesWithDpi) {
        p->setFont(font->qfont);
        dc->painterFont = handle;
    }
    return p;
}

int Advance(const QFontMetrics& m, const QString& s) { return m.horizontalAdvance(s); }

// Draws one line with its top-left at (x, y), filling the line's box with the background colour first
// in opaque mode.
void DrawLine(DC* dc, QPainter* p, Font* font, const QString& s, int x, int y, int width)
{
    const int height = font->ascent + font->descent;
    if (dc->st.bkMode == OPAQUE && width > 0) {
        p->fillRect(QRect(x, y, width, height), ToQColor(dc->st.bkColor));
    }
    p->setPen(ToQColor(dc->st.textColor));
    p->drawText(QPoint(x, y + font->ascent), s);
    Touch(dc, QRect(x, y, width, height));
}

// '&' marks a mnemonic and is not shown; '&&' shows one '&'.
QString StripPrefixes(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == u'&') {
            if (i + 1 < s.size() && s[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += s[i];
    }
    return out;
}

// The longest start of s that fits with "..." after it (GDI's end ellipsis).
QString EndEllipsis(const QFontMetrics& m, const QString& s, int width)
{
    if (Advance(m, s) <= width)
        return s;
    const QString dots = QStringLiteral("...");
    int lo = 0, hi = int(s.size());
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (Advance(m, s.left(mid) + dots) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return s.left(lo) + dots;
}

bool IsWide(QChar c) { return c.unicode() >= 0x2E80; }

// Breaks text into lines no wider than width: at spaces, and between wide (CJK) characters; a word
// longer than the line stays whole, as GDI leaves it.
QStringList WrapLines(const QFontMetrics& m, const QString& text, int width, bool wrap)
{
    QStringList out;
    QString para = text;
    para.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& line : para.split(u'\n')) {
        if (!wrap || Advance(m, line) <= width) {
            out << line;
            continue;
        }
        // Tokens: runs of narrow non-space characters, single wide characters, runs of spaces.
        QStringList tokens;
        for (int i = 0; i < line.size();) {
            int j = i + 1;
            if (line[i] == u' ') {
                while (j < line.size() && line[j] == u' ')
                    ++j;
            } else if (!IsWide(line[i])) {
                while (j < line.size() && line[j] != u' ' && !IsWide(line[j]))
                    ++j;
            }
            tokens << line.mid(i, j - i);
            i = j;
        }
        QString cur;
        for (const QString& t : tokens) {
            if (cur.isEmpty()) {
                if (t[0] != u' ')
                    cur = t;
                continue;
            }
            if (Advance(m, cur + t) <= width) {
                cur += t;
            } else {
                out << cur;
                cur = t[0] == u' ' ? QString() : t;
            }
        }
        out << cur;
    }
    for (QString& l : out) {
        while (l.endsWith(u' '))
            l.chop(1);
    }
    return out;
}

}  // namespace

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr || (text == nullptr && count != 0))
        return FALSE;
    Font* font = CurrentFont(dc);
    const QString s = ToQString(text, count);
    const QFontMetrics& m = *font->metrics;
    const int width = Advance(m, s);
    const UINT align = dc->st.textAlign;
    if (align & TA_UPDATECP)
        x = dc->st.current.x(), y = dc->st.current.y();
    switch (align & TA_CENTER) {
    case TA_CENTER:
        x -= width / 2;
        break;
    case TA_RIGHT:
        x -= width;
        break;
    default:
        break;
    }
    switch (align & TA_BASELINE) {
    case TA_BASELINE:
        y -= font->ascent;
        break;
    case TA_BOTTOM:
        y -= font->ascent + font->descent;
        break;
    default:
        break;
    }
    if (align & TA_UPDATECP)
        dc->st.current.setX(dc->st.current.x() + width);
    if (QPainter* p = TextPainter(dc, font))
        DrawLine(dc, p, font, s, x, y, width);
    return TRUE;
}

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rc, UINT format)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr || rc == nullptr)
        return 0;
    Font* font = CurrentFont(dc);
    const QFontMetrics& m = *font->metrics;
    QString s = ToQString(text, count);
    if (!(format & DT_NOPREFIX))
        s = StripPrefixes(s);
    const int lineHeight = font->ascent + font->descent;
    const int width = rc->right - rc->left;
    QStringList lines;
    if (format & DT_SINGLELINE) {
        s.replace(u'\r', u' ');
        s.replace(u'\n', u' ');
        lines << s;
    } else {
        lines = WrapLines(m, s, width, (format & DT_WORDBREAK) != 0);
    }
    if (format & DT_END_ELLIPSIS) {
        for (QString& l : lines)
            l = EndEllipsis(m, l, width);
    }
    const int textHeight = lineHeight * int(lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const QString& l : lines)
            widest = std::max(widest, Advance(m, l));
        if (!(format & DT_WORDBREAK) || widest > width || (format & DT_SINGLELINE))
            rc->right = rc->left + widest;
        else
            rc->right = rc->left + widest;
        rc->bottom = rc->top + textHeight;
        return textHeight;
    }
    int y = rc->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rc->top + (rc->bottom - rc->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rc->bottom - lineHeight;
    }
    QPainter* p = TextPainter(dc, font);
    if (p == nullptr)
        return textHeight;
    const bool clip = !(format & DT_NOCLIP);
    if (clip) {
        p->save();
        p->setClipRect(QRect(rc->left, rc->top, width, rc->bottom - rc->top), Qt::IntersectClip);
    }
    for (const QString& l : lines) {
        const int w = Advance(m, l);
        int x = rc->left;
        if (format & DT_CENTER)
            x = rc->left + (width - w) / 2;
        else if (format & DT_RIGHT)
            x = rc->right - w;
        DrawLine(dc, p, font, l, x, y, w);
        y += lineHeight;
    }
    if (clip)
        p->restore();
    return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? (y - rc->top) : textHeight;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr || size == nullptr || count < 0)
        return FALSE;
    Font* font = CurrentFont(dc);
    size->cx = Advance(*font->metrics, ToQString(text, count));
    size->cy = font->ascent + font->descent;
    return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW tm)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr || tm == nullptr)
        return FALSE;
    Font* f = CurrentFont(dc);
    *tm = TEXTMETRICW{};
    tm->tmAscent = f->ascent;
    tm->tmDescent = f->descent;
    tm->tmHeight = f->ascent + f->descent;
    tm->tmInternalLeading = std::max(0, tm->tmHeight - f->emPixels);
    tm->tmExternalLeading = f->leading;
    tm->tmAveCharWidth = f->aveCharWidth;
    tm->tmMaxCharWidth = f->maxCharWidth;
    tm->tmWeight = f->lf.lfWeight == 0 ? FW_NORMAL : f->lf.lfWeight;
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = LayerDpi();
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = u'?';
    tm->tmBreakChar = u' ';
    tm->tmItalic = f->lf.lfItalic;
    tm->tmUnderlined = f->lf.lfUnderline;
    tm->tmStruckOut = f->lf.lfStrikeOut;
    tm->tmPitchAndFamily = f->lf.lfPitchAndFamily;
    tm->tmCharSet = f->lf.lfCharSet;
    return TRUE;
}

int GetTextFaceW(HDC hdc, int count, LPWSTR face)
{
    DC* dc = AsDC(hdc);
    if (dc == nullptr)
        return 0;
    const Font* f = CurrentFont(dc);
    int n = 0;
    while (f->lf.lfFaceName[n] != 0)
        ++n;
    if (face == nullptr)
        return n + 1;
    const int copy = std::min(n, count - 1);
    for (int i = 0; i < copy; ++i)
        face[i] = f->lf.lfFaceName[i];
    if (count > 0)
        face[std::max(0, copy)] = 0;
    return copy;
}

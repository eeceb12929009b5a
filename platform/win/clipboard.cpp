// Text on the clipboard for the edit control's cut, copy and paste. Qt's clipboard serves it; the
// offscreen platform keeps it inside the process, which is all the tests need.
#include <QClipboard>
#include <QGuiApplication>

#include "win/winuser.h"

namespace zephal {

bool SetClipboardText(const char16_t* text, int length)
{
    if (!QGuiApplication::instance() || !text || length < 0) {
        return false;
    }
    QGuiApplication::clipboard()->setText(QString(reinterpret_cast<const QChar*>(text), length));
    return true;
}

bool GetClipboardText(std::u16string* text)
{
    if (!QGuiApplication::instance() || !text) {
        return false;
    }
    const QString s = QGuiApplication::clipboard()->text();
    if (s.isNull()) {
        return false;
    }
    *text = s.toStdU16String();
    return true;
}

}  // namespace zephal

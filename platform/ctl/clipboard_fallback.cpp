// The edit's cut, copy and paste go through zephal::SetClipboardText / GetClipboardText, which the
// window core provides. These weak definitions stand in while a program links no core clipboard, so
// the edit still copies and pastes (through Qt's clipboard, which the offscreen platform keeps in
// process); the core's definitions take their place as soon as they are linked.
#include <QClipboard>
#include <QGuiApplication>

#include "win/winuser.h"

namespace zephal {

__attribute__((weak)) bool SetClipboardText(const char16_t* text, int length)
{
    if (!QGuiApplication::instance() || !text || length < 0) {
        return false;
    }
    QGuiApplication::clipboard()->setText(QString(reinterpret_cast<const QChar*>(text), length));
    return true;
}

__attribute__((weak)) bool GetClipboardText(std::u16string* text)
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

// The file dialog on Qt's own (non-native) QFileDialog. Qt runs its loop; the layer's dispatcher keeps
// serving cross-thread sends inside it.
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "test/test_hooks.h"
#include "win/file_dialog.h"
#include "win/window_internal.h"

using namespace zephal::win::core;

namespace {

QString Q(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

// "Text files|*.txt;*.log|All|*.*||" → Qt's "Text files (*.txt *.log)" entries.
QStringList QtFilters(const std::u16string& filter)
{
    QStringList parts = Q(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QString pattern = parts[i + 1];
        pattern.replace(';', ' ');
        out << QString("%1 (%2)").arg(parts[i], pattern);
    }
    return out;
}

}  // namespace

namespace zephal::win {

bool RunFileDialog(bool open, HWND owner, const std::u16string& title, const std::u16string& filter,
                   const std::u16string& defExt, const std::u16string& initialName, DWORD flags,
                   std::u16string* chosenPath)
{
    if (!OnUiThread()) {
        bool r = false;
        RunOnUi([&] { r = RunFileDialog(open, owner, title, filter, defExt, initialName, flags, chosenPath); });
        return r;
    }
    EnsureInit();
    std::u16string path;
    int scripted = zephal::test::detail::ScriptedFileAnswer(open, title, &path);
    if (scripted == 0 && zephal::test::detail::StrictModal()) {
        std::fprintf(stderr, "zephal: file dialog \"%s\" with no test script to answer it\n", Q(title).toUtf8().constData());
        zephal::test::FailStrict("unscripted file dialog");
        return false;
    }
    if (scripted == 0) {
        Window* o = TopOf(W(owner));
        HWND oh = o ? o->handle : nullptr;
        bool disabled = oh && IsWindowEnabled(oh);
        if (disabled) EnableWindow(oh, FALSE);
        QFileDialog dlg(nullptr, Q(title));
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        dlg.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dlg.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        if (!(flags & OFN_OVERWRITEPROMPT)) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
        QStringList f = QtFilters(filter);
        if (!f.isEmpty()) dlg.setNameFilters(f);
        if (!defExt.empty()) dlg.setDefaultSuffix(Q(defExt));
        if (!initialName.empty()) dlg.selectFile(Q(initialName));
        bool ok = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
        if (disabled && IsWindow(oh)) EnableWindow(oh, TRUE);
        if (!ok) return false;
        path = dlg.selectedFiles().front().toStdU16String();
    } else if (scripted < 0) {
        return false;
    }
    // A bare name gets the default extension, as the class library's dialog adds it.
    if (!defExt.empty()) {
        QFileInfo fi(Q(path));
        if (fi.suffix().isEmpty()) path += u"." + defExt;
    }
    if (chosenPath) *chosenPath = path;
    return true;
}

}  // namespace zephal::win

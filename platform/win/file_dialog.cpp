// The file dialog on Qt's own (non-native) QFileDialog. Qt runs its loop; the layer's dispatcher keeps
// serving cross-thread sends inside it, and a Qt timer keeps retrieving and dispatching the layer's own
// messages (posted, timers, paint) so the program's windows stay alive while the user picks a file.
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <cstdio>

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

// One round of the layer's modal retrieval, run from Qt's loop while the dialog is up. Returns the
// milliseconds until the next round is worth running. Input meant for the disabled owner is dropped by
// the input router as in any modal loop; the dialog's own input never enters the layer's queue.
int PumpLayerRound(QDialog& dlg)
{
    static bool busy = false;
    // A handler that runs a loop of its own (a message box) pumps for itself; this round waits for it.
    if (busy) return 10;
    busy = true;
    bool more = true;
    for (int i = 0; i < 256; ++i) {
        MSG m;
        if (!PeekCore(&m, nullptr, 0, 0, true)) {
            more = false;
            break;
        }
        if (m.message == WM_QUIT) {
            // A modal loop that meets WM_QUIT ends and leaves it for the loop outside.
            PostQuitMessage(static_cast<int>(m.wParam));
            dlg.reject();
            more = false;
            break;
        }
        C().messageTime = m.time;
        if (CallPreTranslate(&m)) continue;
        HWND modal = C().modalStack.empty() ? nullptr : C().modalStack.back();
        if (modal && IsDialogMessageW(modal, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    busy = false;
    if (more) return 0;
    // A post from this thread does not wake Qt's loop; a short poll keeps its latency to a few ms.
    long long due = NextTimerDueIn();
    return static_cast<int>(due < 0 ? 10 : std::clamp<long long>(due, 1, 10));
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
    if (scripted == 0 && zephal::test::detail::StrictModal() && !zephal::test::detail::RealFileDialogsAllowed()) {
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
        QTimer pump;
        pump.setSingleShot(true);
        QObject::connect(&pump, &QTimer::timeout, [&] { pump.start(PumpLayerRound(dlg)); });
        pump.start(0);
        bool ok = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
        pump.stop();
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

// The file dialog on Qt's own (non-native) QFileDialog. Qt runs its loop; the layer's dispatcher keeps
// serving cross-thread sends inside it, and a Qt timer keeps retrieving and dispatching the layer's own
// messages (posted, timers, paint) so the program's windows stay alive while the user picks a file.
#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QSplitter>
#include <QStringList>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "gdi/dc_surface.h"
#include "res/resources.h"
#include "test/test_hooks.h"
#include "win/file_dialog.h"
#include "win/template_dpi.h"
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
        // A description that already names its patterns ("(*.img)") is shown as it stands, not twice.
        const QString named = QString("(%1)").arg(pattern);
        out << (parts[i].contains(named) ? parts[i] : QString("%1 %2").arg(parts[i], named));
    }
    return out;
}

// The DPI the dialog is drawn at: the one the program's own dialogs are built at (the main window's tier),
// so that it stands beside them at their size.
int FileDialogDpi()
{
    return zephal::win::WindowDpi();
}

int At(int dpi, int v)
{
    return (v * dpi + 48) / 96;
}

// The dialog's size and its detail list's columns at 96 DPI: wide enough for a sidebar and the name,
// size, type and date columns side by side, with a path of some depth in the look-in list.
constexpr int kWidth96 = 820;
constexpr int kHeight96 = 520;
constexpr int kSidebar96 = 130;
constexpr int kColumns96[] = {270, 80, 110, 150};  // name, size, type, date modified

// Qt's own translation of its dialogs for the interface's language, loaded once per language; null when
// the language needs none or the system lacks it (the dialog then reads English).
QTranslator* ToolkitTranslation(LANGID lang)
{
    if (PRIMARYLANGID(lang) != LANG_CHINESE)
        return nullptr;
    static QTranslator* chinese = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto* t = new QTranslator;
        const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (t->load(QStringLiteral("qtbase_zh_CN"), dir)) {
            chinese = t;
        } else {
            std::fprintf(stderr, "zephal: no qtbase_zh_CN translation in %s: the file dialog reads English\n",
                         dir.toUtf8().constData());
            delete t;
        }
    }
    return chinese;
}

// Installed for the dialog's life only: the layer's own windows take their texts from the resources.
class ScopedTranslation {
public:
    explicit ScopedTranslation(QTranslator* t) : m_t(t)
    {
        if (m_t) QCoreApplication::installTranslator(m_t);
    }
    ~ScopedTranslation()
    {
        if (m_t) QCoreApplication::removeTranslator(m_t);
    }
    ScopedTranslation(const ScopedTranslation&) = delete;
    ScopedTranslation& operator=(const ScopedTranslation&) = delete;

private:
    QTranslator* m_t;
};

// The language the dialog's list speaks beside its labels: the toolkit's list takes its types from the
// locale's file type names (and names a folder with words its own translation lacks), and its sizes and
// dates from the system's locale, whatever the interface's language. A Chinese interface gets the
// list of the desktop's Chinese dialog: "文件夹", the file types' Chinese names, sizes in whole KB
// ("5 KB") and the Chinese locale's short dates ("2026/1/2 03:04").
bool ChineseList(LANGID lang)
{
    return PRIMARYLANGID(lang) == LANG_CHINESE;
}

// A folder and a drive as the dialog's own translation names them. Asked from the toolkit's thread that
// reads the folder: it keeps no state.
class FileTypeNames : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QCoreApplication::translate("QFileDialog", "Drive");
        if (info.isDir())
            return QCoreApplication::translate("QFileDialog", "Folder");
        return QFileIconProvider::type(info);
    }
};

// The list's sizes and dates in `locale`, read from the file system model under it.
class LocalisedFileList : public QIdentityProxyModel {
public:
    LocalisedFileList(const QLocale& locale, QObject* parent) : QIdentityProxyModel(parent), m_locale(locale) {}

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1: {
            if (files->isDir(source))
                return QString();
            // As the desktop counts: whole KB, a started one counted whole.
            const qint64 kb = (files->size(source) + 1023) / 1024;
            return m_locale.toString(kb) + QStringLiteral(" KB");
        }
        case 3: return m_locale.toString(files->lastModified(source), QLocale::ShortFormat);
        default: return QIdentityProxyModel::data(index, role);
        }
    }

private:
    QLocale m_locale;
};

// The default locale for the dialog's life: the file types' names follow it.
class ScopedLocale {
public:
    explicit ScopedLocale(bool chinese) : m_set(chinese)
    {
        if (m_set) QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    }
    ~ScopedLocale()
    {
        if (m_set) QLocale::setDefault(m_before);
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    bool m_set;
    QLocale m_before;
};

// Font, size, sidebar and columns for `dpi`, on the work area. The toolkit draws its dialog at its own
// 96-DPI sizes whatever the layer's DPI (its scaling is off, as the layer's sizes are device pixels), and a
// size it remembered from an earlier run may hide all but the name column: both are set here, after the
// dialog read what it remembered.
void ScaleDialog(QFileDialog& dlg, int dpi, const RECT& work)
{
    QFont font = QApplication::font();
    font.setPixelSize(At(dpi, 12));
    dlg.setFont(font);
    dlg.setViewMode(QFileDialog::Detail);
    const int width = std::min(At(dpi, kWidth96), static_cast<int>(work.right - work.left));
    const int height = std::min(At(dpi, kHeight96), static_cast<int>(work.bottom - work.top));
    dlg.resize(width, height);
    const QSize icon(At(dpi, 16), At(dpi, 16));
    if (auto* sidebar = dlg.findChild<QListView*>(QStringLiteral("sidebar"))) sidebar->setIconSize(icon);
    if (auto* splitter = dlg.findChild<QSplitter*>(QStringLiteral("splitter"))) {
        const int side = At(dpi, kSidebar96);
        splitter->setSizes({side, std::max(0, width - side)});
    }
    if (auto* list = dlg.findChild<QListView*>(QStringLiteral("listView"))) list->setIconSize(icon);
    if (auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        tree->setIconSize(icon);
        QHeaderView* header = tree->header();
        for (int i = 0; i < header->count(); ++i) {
            header->setSectionHidden(i, false);
            if (i < static_cast<int>(std::size(kColumns96))) header->resizeSection(i, At(dpi, kColumns96[i]));
        }
    }
}

// Centred on its owner where the user sees it, else on the work area, and wholly on the work area: the
// owner's monitor's (the toolkit would put a dialog of no parent on the primary screen).
void PlaceDialog(QFileDialog& dlg, Window* owner)
{
    const QSize size = dlg.size();
    const POINT at =
        zephal::win::PlaceOnWorkArea(owner ? owner->handle : nullptr, nullptr, size.width(), size.height());
    dlg.move(at.x, at.y);
}

// One round of the layer's modal retrieval, run from Qt's loop while the dialog is up. Returns the
// milliseconds until the next round is worth running. Input meant for the disabled owner is dropped by
// the input router as in any modal loop; the dialog's own input never enters the layer's queue. An owner
// destroyed meanwhile (`owner`, null for none) takes the dialog with it, which ends as cancelled.
int PumpLayerRound(QDialog& dlg, HWND owner)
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
    if (owner && !W(owner)) {
        dlg.reject();
        return 10;
    }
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
        // The owner is held disabled, with every other modal window over it, until the dialog ends.
        const std::shared_ptr<OwnerHold> hold = HoldOwner(owner);
        Window* o = TopOf(W(owner));
        HWND oh = o ? o->handle : nullptr;
        const LANGID lang = GetThreadUILanguage();
        ScopedTranslation translation(ToolkitTranslation(lang));
        ScopedLocale locale(ChineseList(lang));
        FileTypeNames typeNames;
        QFileDialog dlg(nullptr, Q(title));
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        if (ChineseList(lang)) {
            dlg.setLocale(QLocale());
            dlg.setIconProvider(&typeNames);
            dlg.setProxyModel(new LocalisedFileList(QLocale(), &dlg));
        }
        RECT work{};
        WorkAreaOf(oh, &work);
        ScaleDialog(dlg, FileDialogDpi(), work);
        PlaceDialog(dlg, o);
        dlg.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dlg.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        if (!(flags & OFN_OVERWRITEPROMPT)) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
        QStringList f = QtFilters(filter);
        if (!f.isEmpty()) dlg.setNameFilters(f);
        if (!defExt.empty()) dlg.setDefaultSuffix(Q(defExt));
        if (!initialName.empty()) dlg.selectFile(Q(initialName));
        if (hold) QObject::connect(&dlg, &QDialog::finished, [hold] { hold->Release(); });
        QTimer pump;
        pump.setSingleShot(true);
        QObject::connect(&pump, &QTimer::timeout, [&] { pump.start(PumpLayerRound(dlg, oh)); });
        pump.start(0);
        bool ok = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
        pump.stop();
        if (hold) hold->Release();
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

// Test hooks of the window system (see test_hooks.h).
#include "test/test_hooks.h"

#include <QApplication>
#include <QCoreApplication>
#include <QAbstractButton>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "sys/settings.h"
#include "win/window_internal.h"

using namespace zephal::win::core;

namespace zephal::test {

namespace {

struct BoxRule {
    std::u16string substring;
    int answer;
};
struct DialogRule {
    UINT templateId;
    bool click;
    INT_PTR value;
    std::vector<int> clicks;
};

struct Scripts {
    std::mutex m;
    std::vector<BoxRule> boxRules;
    MessageBoxResponder boxResponder;
    std::vector<BoxRecord> log;
    ModalResponder modalResponder;
    std::vector<DialogRule> dialogRules;
    bool fileAnswered = false;
    std::u16string filePath;
    FileDialogResponder fileResponder;
    bool realFileDialogs = false;
    std::function<void(const std::string&)> strictHandler;
    std::string logFile;
    long exitAfter = 0;
    bool scriptLoaded = false;
};

Scripts& S()
{
    static Scripts* s = new Scripts;
    return *s;
}

std::u16string U16(const std::string& s) { return QString::fromUtf8(s.c_str()).toStdU16String(); }
std::string U8(const std::u16string& s)
{
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())).toUtf8().toStdString();
}

int ParseAnswer(const std::string& a)
{
    static const std::pair<const char*, int> names[] = {{"IDOK", IDOK},       {"IDCANCEL", IDCANCEL},
                                                        {"IDYES", IDYES},     {"IDNO", IDNO},
                                                        {"IDRETRY", IDRETRY}, {"IDABORT", IDABORT},
                                                        {"IDIGNORE", IDIGNORE}};
    for (auto& [n, v] : names)
        if (a == n) return v;
    return std::atoi(a.c_str());
}

std::string Trim(std::string s)
{
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

void LoadScriptOnce()
{
    Scripts& s = S();
    {
        std::lock_guard<std::mutex> lk(s.m);
        if (s.scriptLoaded) return;
        s.scriptLoaded = true;
    }
    std::string path = zephal::GetSetting("ZEPHAL_TEST_HOOKS");
    if (!path.empty()) LoadHooksScript(path);
}

QWidget* SurfaceOf(HWND hwnd, POINT* origin)
{
    Window* w = W(hwnd);
    Window* top = TopOf(w);
    if (!top) return nullptr;
    if (origin) *origin = OriginInTop(w);
    return WidgetOf(top);
}

QWidget* KeySurface()
{
    Core& c = C();
    Window* w = W(c.focus);
    if (!w) w = W(c.active);
    if (!w && !c.topLevels.empty()) w = c.topLevels.front();
    return w ? WidgetOf(TopOf(w)) : nullptr;
}

int QtKey(UINT vk)
{
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + static_cast<int>(vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + static_cast<int>(vk - '0');
    if (vk >= VK_F1 && vk <= VK_F1 + 23) return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    switch (vk) {
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_TAB: return Qt::Key_Tab;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_SPACE: return Qt::Key_Space;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_OEM_MINUS: return Qt::Key_Minus;
    case VK_OEM_PERIOD: return Qt::Key_Period;
    default: return 0;
    }
}

QString KeyText(UINT vk, UINT mods)
{
    if (mods & kCtrl) {
        if (vk >= 'A' && vk <= 'Z') return QString(QChar(static_cast<char16_t>(vk - 'A' + 1)));
        return QString();
    }
    if (vk >= 'A' && vk <= 'Z') return QString(QChar(static_cast<char16_t>((mods & kShift) ? vk : vk + 32)));
    if (vk >= '0' && vk <= '9') return QString(QChar(static_cast<char16_t>(vk)));
    switch (vk) {
    case VK_RETURN: return QStringLiteral("\r");
    case VK_TAB: return (mods & kShift) ? QString() : QStringLiteral("\t");
    case VK_ESCAPE: return QString(QChar(0x1B));
    case VK_BACK: return QString(QChar(0x08));
    case VK_SPACE: return QStringLiteral(" ");
    case VK_OEM_MINUS: return QStringLiteral("-");
    case VK_OEM_PERIOD: return QStringLiteral(".");
    default: return QString();
    }
}

Qt::KeyboardModifiers QtMods(UINT mods)
{
    Qt::KeyboardModifiers m;
    if (mods & kShift) m |= Qt::ShiftModifier;
    if (mods & kCtrl) m |= Qt::ControlModifier;
    if (mods & kAlt) m |= Qt::AltModifier;
    return m;
}

Qt::MouseButtons g_buttons;

Qt::MouseButton QtButton(int b) { return b == 1 ? Qt::RightButton : b == 2 ? Qt::MiddleButton : Qt::LeftButton; }

void SendMouse(HWND hwnd, QEvent::Type type, int x, int y, Qt::MouseButton button, bool pump = true)
{
    POINT o{};
    QWidget* s = SurfaceOf(hwnd, &o);
    if (!s) return;
    QPointF local(o.x + x, o.y + y);
    if (type == QEvent::MouseButtonPress) g_buttons |= button;
    if (type == QEvent::MouseButtonRelease) g_buttons &= ~Qt::MouseButtons(button);
    QMouseEvent e(type, local, s->mapToGlobal(local), button, g_buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(s, &e);
    if (pump)
        zephal::win::PumpPending();
}

}  // namespace

// ---- message boxes ----
void AnswerMessageBoxes(const std::u16string& substring, int buttonId)
{
    std::lock_guard<std::mutex> lk(S().m);
    S().boxRules.push_back(BoxRule{substring, buttonId});
}

void SetMessageBoxResponder(MessageBoxResponder responder)
{
    std::lock_guard<std::mutex> lk(S().m);
    S().boxResponder = std::move(responder);
}

std::vector<BoxRecord> MessageBoxLog()
{
    std::lock_guard<std::mutex> lk(S().m);
    return S().log;
}

void ClearMessageBoxLog()
{
    std::lock_guard<std::mutex> lk(S().m);
    S().log.clear();
}

// ---- dialogs ----
void SetModalResponder(ModalResponder responder)
{
    S().modalResponder = std::move(responder);
}
void AnswerDialog(UINT templateId, INT_PTR result)
{
    S().dialogRules.push_back(DialogRule{templateId, false, result, {}});
}
void ClickInDialog(UINT templateId, int controlId)
{
    ClickInDialog(templateId, std::vector<int>{controlId});
}
void ClickInDialog(UINT templateId, const std::vector<int>& controlIds)
{
    S().dialogRules.push_back(DialogRule{templateId, true, 0, controlIds});
}

void ClickDialogItem(HWND dlg, int id)
{
    PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// ---- file dialogs ----
void AnswerFileDialogs(const std::u16string& path)
{
    std::lock_guard<std::mutex> lk(S().m);
    S().fileAnswered = true;
    S().filePath = path;
}
void CancelFileDialogs() { AnswerFileDialogs(u""); }
void SetFileDialogResponder(FileDialogResponder responder)
{
    std::lock_guard<std::mutex> lk(S().m);
    S().fileResponder = std::move(responder);
}

void AllowRealFileDialogs(bool allow)
{
    std::lock_guard<std::mutex> lk(S().m);
    S().realFileDialogs = allow;
}

bool CancelOpenFileDialog()
{
    if (!QApplication::instance()) return false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<QFileDialog*>(w);
        if (d && d->isVisible()) {
            d->reject();
            return true;
        }
    }
    return false;
}

bool DescribeOpenFileDialog(FileDialogView* view)
{
    if (!QApplication::instance()) return false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<QFileDialog*>(w);
        if (!d || !d->isVisible()) continue;
        FileDialogView v;
        v.x = d->x();
        v.y = d->y();
        v.width = d->width();
        v.height = d->height();
        v.fontPixels = QFontInfo(d->font()).pixelSize();
        v.title = d->windowTitle().toStdU16String();
        for (QWidget* child : d->findChildren<QWidget*>()) {
            if (!child->isVisibleTo(d)) continue;
            if (auto* label = qobject_cast<QLabel*>(child)) v.texts.push_back(label->text().toStdU16String());
            else if (auto* button = qobject_cast<QAbstractButton*>(child); button && !button->text().isEmpty())
                v.texts.push_back(button->text().toStdU16String());
        }
        for (const QString& f : d->nameFilters()) v.filters.push_back(f.toStdU16String());
        if (auto* tree = d->findChild<QTreeView*>(QStringLiteral("treeView"))) {
            v.detailListShown = tree->isVisibleTo(d);
            v.listWidth = tree->viewport()->width();
            QHeaderView* header = tree->header();
            for (int visual = 0; visual < header->count(); ++visual) {
                const int i = header->logicalIndex(visual);
                FileDialogColumn c;
                c.name = header->model() ? header->model()->headerData(i, Qt::Horizontal).toString().toStdU16String()
                                         : std::u16string();
                c.left = header->sectionViewportPosition(i);
                c.width = header->sectionSize(i);
                c.shown = !header->isSectionHidden(i) && c.width > 0;
                v.columns.push_back(c);
            }
            if (const QAbstractItemModel* model = tree->model()) {
                const QModelIndex root = tree->rootIndex();
                auto text = [&](int row, int column) {
                    return model->index(row, column, root).data(Qt::DisplayRole).toString().toStdU16String();
                };
                for (int row = 0; row < model->rowCount(root); ++row)
                    v.rows.push_back(FileDialogRow{text(row, 0), text(row, 1), text(row, 2), text(row, 3)});
            }
        }
        if (view) *view = v;
        return true;
    }
    return false;
}

void CancelOpenFileDialogAfter(int ms)
{
    EnsureInit();
    QTimer::singleShot(ms, [] { CancelOpenFileDialog(); });
}

void ResetScripts()
{
    Scripts& s = S();
    std::lock_guard<std::mutex> lk(s.m);
    s.boxRules.clear();
    s.boxResponder = nullptr;
    s.log.clear();
    s.modalResponder = nullptr;
    s.dialogRules.clear();
    s.fileAnswered = false;
    s.filePath.clear();
    s.fileResponder = nullptr;
    s.realFileDialogs = false;
}

// ---- strict ----
void SetStrictFailureHandler(std::function<void(const std::string&)> handler) { S().strictHandler = std::move(handler); }

void FailStrict(const std::string& what)
{
    if (S().strictHandler) {
        S().strictHandler(what);
        return;
    }
    std::fprintf(stderr, "zephal: %s: failing (strict modal mode)\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// ---- input ----
void SimulateKeyDown(UINT vk, UINT modifiers, bool autoRepeat)
{
    QWidget* s = KeySurface();
    if (!s) return;
    QKeyEvent e(QEvent::KeyPress, QtKey(vk), QtMods(modifiers), KeyText(vk, modifiers), autoRepeat);
    QCoreApplication::sendEvent(s, &e);
    zephal::win::PumpPending();
}

void SimulateKeyUp(UINT vk, UINT modifiers, bool autoRepeat)
{
    QWidget* s = KeySurface();
    if (!s) return;
    QKeyEvent e(QEvent::KeyRelease, QtKey(vk), QtMods(modifiers), KeyText(vk, modifiers), autoRepeat);
    QCoreApplication::sendEvent(s, &e);
    zephal::win::PumpPending();
}

void SimulateKey(UINT vk, UINT modifiers)
{
    SimulateKeyDown(vk, modifiers);
    SimulateKeyUp(vk, modifiers);
}

void SimulateChar(char16_t ch)
{
    QWidget* s = KeySurface();
    if (!s) return;
    QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(ch)));
    QCoreApplication::sendEvent(s, &e);
    zephal::win::PumpPending();
}

void SimulateText(const std::u16string& committed)
{
    QWidget* s = KeySurface();
    if (!s) return;
    QInputMethodEvent e;
    e.setCommitString(QString::fromUtf16(committed.data(), static_cast<qsizetype>(committed.size())));
    QCoreApplication::sendEvent(s, &e);
    zephal::win::PumpPending();
}

void SimulateMouseDown(HWND hwnd, int x, int y, int button)
{
    SendMouse(hwnd, QEvent::MouseButtonPress, x, y, QtButton(button));
}
void SimulateMouseUp(HWND hwnd, int x, int y, int button)
{
    SendMouse(hwnd, QEvent::MouseButtonRelease, x, y, QtButton(button));
}
void SimulateMouseMove(HWND hwnd, int x, int y) { SendMouse(hwnd, QEvent::MouseMove, x, y, Qt::NoButton); }
void SimulateClick(HWND hwnd, int x, int y, int button)
{
    SimulateMouseDown(hwnd, x, y, button);
    SimulateMouseUp(hwnd, x, y, button);
}
void SimulateDoubleClick(HWND hwnd, int x, int y)
{
    // All four events arrive before any is handled, as from a quick hand: a first click whose handler
    // takes long (a slow machine, a sanitizer) must not split the pair into two single clicks.
    SendMouse(hwnd, QEvent::MouseButtonPress, x, y, Qt::LeftButton, false);
    SendMouse(hwnd, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, false);
    SendMouse(hwnd, QEvent::MouseButtonPress, x, y, Qt::LeftButton, false);
    SendMouse(hwnd, QEvent::MouseButtonRelease, x, y, Qt::LeftButton);
}

void SimulateWheel(HWND hwnd, int x, int y, int delta)
{
    POINT o{};
    QWidget* s = SurfaceOf(hwnd, &o);
    if (!s) return;
    QPointF local(o.x + x, o.y + y);
    QWheelEvent e(local, s->mapToGlobal(local), QPoint(), QPoint(0, delta), g_buttons, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(s, &e);
    zephal::win::PumpPending();
}

// ---- pumping ----
bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    EnsureInit();
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return done();
        bool any = PumpOne(false, nullptr);
        if (any) continue;
        if (VirtualClockActive()) {
            long long due = NextTimerDueIn();
            if (due > 0) {
                AdvanceVirtualClock(static_cast<uint64_t>(due));
                continue;
            }
        }
        long long due = NextTimerDueIn();
        WaitForWork(static_cast<int>(due < 0 ? 5 : std::min<long long>(std::max<long long>(due, 1), 5)));
    }
    return true;
}

void PumpFor(int ms)
{
    EnsureInit();
    if (VirtualClockActive()) {
        uint64_t end = NowMs() + static_cast<uint64_t>(ms);
        for (;;) {
            zephal::win::PumpPending();
            long long due = NextTimerDueIn();
            if (due < 0 || NowMs() + static_cast<uint64_t>(due) > end) break;
            AdvanceVirtualClock(static_cast<uint64_t>(std::max<long long>(due, 0)));
            if (due == 0 && !PumpOne(false, nullptr)) continue;
        }
        uint64_t now = NowMs();
        if (now < end) AdvanceVirtualClock(end - now);
        zephal::win::PumpPending();
        return;
    }
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    PumpUntil([&] { return std::chrono::steady_clock::now() >= end; }, ms + 1000);
}

// ---- clock ----
void UseVirtualClock(bool on)
{
    EnsureInit();
    SetVirtualClock(on, 0);
}
void AdvanceClock(int ms) { AdvanceVirtualClock(static_cast<uint64_t>(ms)); }
uint64_t ClockMs() { return NowMs(); }

void SetDpiOverride(int dpi)
{
    if (dpi > 0) setenv("ZEPHAL_DPI", std::to_string(dpi).c_str(), 1);
    else unsetenv("ZEPHAL_DPI");
}

// ---- inspection ----
// A field of the tree dump: the characters that would break its line or column, and the escape itself,
// written as \t \r \n \\.
static std::string Escaped(const std::u16string& text)
{
    std::string out;
    for (char c : U8(text)) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// One line: id, class, x y cx cy of its client area in `root`'s client pixels, visible (its own
// WS_VISIBLE and every parent's), enabled (its own WS_DISABLED clear), text.
static void DumpLine(std::ostringstream& out, const Window* w, const Window* root)
{
    const POINT at = OriginInTop(w), base = OriginInTop(root);
    out << w->id << '\t' << Escaped(w->cls->name) << '\t' << at.x - base.x << '\t' << at.y - base.y << '\t'
        << w->rect.right - w->rect.left << '\t' << w->rect.bottom - w->rect.top << '\t'
        << (IsVisibleDeep(w) ? 1 : 0) << '\t' << ((w->style & WS_DISABLED) ? 0 : 1) << '\t'
        << Escaped(w->text) << '\n';
}

static void DumpDescendants(std::ostringstream& out, const Window* w, const Window* root)
{
    for (const Window* k : w->children) {
        DumpLine(out, k, root);
        DumpDescendants(out, k, root);
    }
}

static void DumpTree(std::ostringstream& out, const Window* root)
{
    out << "id\tclass\tx\ty\tcx\tcy\tvisible\tenabled\ttext\n";
    out << "# ";
    DumpLine(out, root, root);
    DumpDescendants(out, root, root);
}

std::string DumpWindowTree(HWND root)
{
    std::ostringstream out;
    if (Window* r = W(root)) {
        DumpTree(out, r);
    } else {
        for (Window* t : C().topLevels)
            DumpTree(out, t);
    }
    return out.str();
}

ToolkitWindows ToolkitWindowsAlive()
{
    ToolkitWindows alive;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return alive;
    alive.widgets = static_cast<size_t>(QApplication::topLevelWidgets().size());
    alive.windows = static_cast<size_t>(QGuiApplication::allWindows().size());
    return alive;
}

long ResidentKilobytes(long pid)
{
    std::ifstream status("/proc/" + (pid > 0 ? std::to_string(pid) : std::string("self")) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

bool LoadHooksScript(const std::string& path)
{
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        std::string cmd = line.substr(0, line.find(' '));
        std::string rest = line.size() > cmd.size() ? Trim(line.substr(cmd.size())) : std::string();
        size_t eq = rest.rfind('=');
        std::string lhs = eq == std::string::npos ? rest : Trim(rest.substr(0, eq));
        std::string rhs = eq == std::string::npos ? std::string() : Trim(rest.substr(eq + 1));
        if (cmd == "msgbox") {
            AnswerMessageBoxes(U16(lhs == "*" ? std::string() : lhs), ParseAnswer(rhs));
        } else if (cmd == "dialog") {
            UINT id = lhs == "*" ? 0u : static_cast<UINT>(std::atoi(lhs.c_str()));
            if (rhs.rfind("click ", 0) == 0) {
                // "click A B ...": the clicks in order, each once the dialog's loop runs.
                std::istringstream ids(rhs.substr(6));
                std::vector<int> clicks;
                for (int control = 0; ids >> control;)
                    clicks.push_back(control);
                ClickInDialog(id, clicks);
            } else {
                AnswerDialog(id, ParseAnswer(rhs));
            }
        } else if (cmd == "filedialog") {
            if (rest == "cancel") CancelFileDialogs();
            else AnswerFileDialogs(U16(rest));
        } else if (cmd == "log") {
            S().logFile = rest;
        } else if (cmd == "exit-after") {
            S().exitAfter = std::atol(rest.c_str());
        } else {
            std::fprintf(stderr, "zephal: %s: unknown hooks line \"%s\"\n", path.c_str(), line.c_str());
        }
    }
    return true;
}

namespace detail {

int ScriptedBoxAnswer(const std::u16string& text, const std::u16string& caption, UINT type)
{
    LoadScriptOnce();
    Scripts& s = S();
    MessageBoxResponder responder;
    {
        std::lock_guard<std::mutex> lk(s.m);
        responder = s.boxResponder;
    }
    if (responder) {
        if (int r = responder(text, caption, type)) return r;
    }
    std::lock_guard<std::mutex> lk(s.m);
    for (auto it = s.boxRules.rbegin(); it != s.boxRules.rend(); ++it) {
        if (it->substring.empty() || text.find(it->substring) != std::u16string::npos ||
            caption.find(it->substring) != std::u16string::npos)
            return it->answer;
    }
    return 0;
}

void LogBox(const std::u16string& text, const std::u16string& caption, UINT type, int answer, bool fromWorker)
{
    Scripts& s = S();
    std::lock_guard<std::mutex> lk(s.m);
    s.log.push_back(BoxRecord{text, caption, type, answer, fromWorker});
    if (!s.logFile.empty()) {
        std::ofstream out(s.logFile, std::ios::app);
        out << "box\t" << U8(caption) << "\t" << U8(text) << "\t" << type << "\t" << answer << "\n";
    }
}

int ScriptedFileAnswer(bool open, const std::u16string& title, std::u16string* path)
{
    LoadScriptOnce();
    Scripts& s = S();
    FileDialogResponder responder;
    {
        std::lock_guard<std::mutex> lk(s.m);
        responder = s.fileResponder;
        if (!responder && s.fileAnswered) {
            if (s.filePath.empty()) return -1;
            *path = s.filePath;
            return 1;
        }
    }
    if (responder) return responder(open, title, path) ? 1 : -1;
    return 0;
}

bool RealFileDialogsAllowed()
{
    std::lock_guard<std::mutex> lk(S().m);
    return S().realFileDialogs;
}

bool StrictModal() { return zephal::GetSettingBool("ZEPHAL_TEST_STRICT_MODAL", false); }

long ScriptExitAfterMs()
{
    LoadScriptOnce();
    return S().exitAfter;
}

}  // namespace detail

}  // namespace zephal::test

namespace zephal::win::core {

bool OfferModalToResponder(HWND dlg, UINT templateId)
{
    using namespace zephal::test;
    LoadScriptOnce();
    Scripts& s = S();
    if (s.modalResponder && s.modalResponder(dlg, templateId)) return true;
    for (auto it = s.dialogRules.rbegin(); it != s.dialogRules.rend(); ++it) {
        if (it->templateId && it->templateId != templateId)
            continue;
        if (it->click) {
            for (int control : it->clicks)
                ClickDialogItem(dlg, control);
        } else
            EndDialog(dlg, it->value);
        return true;
    }
    return false;
}

}  // namespace zephal::win::core

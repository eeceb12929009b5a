// The Qt side of the window core: the application object, the wake-up of the UI loop, and one
// frameless QWidget per top-level window that shows the backing image and feeds input to the router.
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QSaveFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <malloc.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "gdi/dc_surface.h"
#include "sys/settings.h"
#include "test/test_hooks.h"
#include "win/window_internal.h"

namespace zephal::win::core {

struct TopLevel {
    QWidget* widget = nullptr;
    QImage backing;
    bool everShown = false;
};

Window::Window() = default;
Window::~Window() = default;

namespace {

// Worker threads wake the UI loop through an event counter rather than by posting into Qt's event list:
// the wake-up then touches nothing of Qt's off the UI thread. The notifier serves cross-thread calls
// from whatever Qt loop runs on the UI thread (ours, a file dialog's, a message box's).
class Dispatcher {
public:
    Dispatcher() : m_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
        if (m_fd < 0) return;
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, [this] { Serve(); });
    }

    bool Ready() const { return m_notifier != nullptr; }

    void Signal()
    {
        eventfd_t one = 1;
        (void)!write(m_fd, &one, sizeof one);
    }

private:
    void Serve()
    {
        eventfd_t count;
        (void)!read(m_fd, &count, sizeof count);
        C().wakePending.store(false);
        ServeRequests();
    }

    int m_fd;
    QSocketNotifier* m_notifier = nullptr;
};

Dispatcher* g_dispatcher = nullptr;
QTimer* g_wakeTimer = nullptr;
int g_argc = 1;
char g_arg0[] = "zephal";
char* g_argv[] = {g_arg0, nullptr};

UINT MapKey(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<UINT>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Minus: return VK_OEM_MINUS;
    case Qt::Key_Period: return VK_OEM_PERIOD;
    case Qt::Key_Plus: return VK_ADD;
    default: return 0;
    }
}

WPARAM KeysOf(Qt::MouseButtons b, Qt::KeyboardModifiers m)
{
    WPARAM k = 0;
    if (b & Qt::LeftButton) k |= MK_LBUTTON;
    if (b & Qt::RightButton) k |= MK_RBUTTON;
    if (b & Qt::MiddleButton) k |= MK_MBUTTON;
    if (m & Qt::ShiftModifier) k |= MK_SHIFT;
    if (m & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
}

UINT DownMsg(Qt::MouseButton b)
{
    return b == Qt::RightButton ? WM_RBUTTONDOWN : b == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
}

class Surface : public QWidget {
public:
    explicit Surface(HWND h, Qt::WindowFlags f) : QWidget(nullptr, f), m_hwnd(h)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_InputMethodEnabled);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        Window* w = W(m_hwnd);
        if (!w || !w->top) return;
        QPainter p(this);
        p.drawImage(e->rect(), w->top->backing, e->rect());
    }
    void mousePressEvent(QMouseEvent* e) override { Mouse(DownMsg(e->button()), e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { Mouse(DownMsg(e->button()), e); }
    void mouseReleaseEvent(QMouseEvent* e) override { Mouse(DownMsg(e->button()) + 1, e); }
    void mouseMoveEvent(QMouseEvent* e) override { Mouse(WM_MOUSEMOVE, e); }
    void wheelEvent(QWheelEvent* e) override
    {
        Window* w = W(m_hwnd);
        if (!w) return;
        int delta = e->angleDelta().y();
        if (delta == 0) delta = e->angleDelta().x();
        QPoint p = e->position().toPoint();
        DeliverMouseFromSurface(w, WM_MOUSEWHEEL, POINT{p.x(), p.y()}, KeysOf(e->buttons(), e->modifiers()), delta);
    }
    void leaveEvent(QEvent*) override
    {
        RawInput in;
        in.kind = RawInput::Leave;
        in.topLevel = m_hwnd;
        C().input.push_back(in);
    }
    void keyPressEvent(QKeyEvent* e) override { Key(e, true); }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        // Held keys repeat as release+press pairs; dropping the repeat releases gives the desktop's
        // repeated key downs and a single key up.
        if (e->isAutoRepeat()) return;
        Key(e, false);
    }
    void inputMethodEvent(QInputMethodEvent* e) override
    {
        if (e->commitString().isEmpty()) return;
        RawInput in;
        in.kind = RawInput::Chars;
        in.text = e->commitString().toStdU16String();
        in.topLevel = m_hwnd;
        in.time = static_cast<DWORD>(NowMs());
        C().input.push_back(in);
    }
    void closeEvent(QCloseEvent* e) override
    {
        // The window system decides: the window manager's close is the system's close command, which
        // becomes WM_CLOSE for the program's handler. A window disabled under a modal one refuses it (here
        // and again when the command is handled, should a modal window have opened in between), and
        // the window in front of it comes forward instead, as on the desktop: closed under its modal
        // window, the main window would end the program in the middle of a transfer or a dialog.
        e->ignore();
        Window* w = W(m_hwnd);
        if (!w) return;
        if (!(w->style & WS_DISABLED)) {
            PostMessageW(m_hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return;
        }
        if (QWidget* front = WidgetOf(TopOf(W(GetActiveWindow())))) {
            front->raise();
            front->activateWindow();
        }
    }
    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::ActivationChange) KeepFocusOnTop();
        if (e->type() != QEvent::WindowStateChange) return;
        Window* w = W(m_hwnd);
        if (!w || !(w->style & WS_VISIBLE)) return;
        // The window manager minimised or restored the window by itself (its task bar, a key of its
        // own): the window hears of it as of a minimise or restore of its own. Left alone, the window
        // would stay minimised for the layer (taking no input) once it is back on the screen.
        const bool iconic = (windowState() & Qt::WindowMinimized) != 0;
        if (iconic != w->minimized) PostMessageW(m_hwnd, WM_SYSCOMMAND, iconic ? SC_MINIMIZE : SC_RESTORE, 0);
    }
    bool focusNextPrevChild(bool) override { return false; }  // Tab belongs to the dialog manager

private:
    // A top-most window is what its program waits on where nothing else of it shows (a second start's
    // box): it keeps the focus while it is up. Another program's window coming up after it (the console
    // already running brings up its main window a moment later) would take the focus, and the answer
    // typed for the box would go to that window. The times it takes the focus back are bounded, so that
    // two such boxes of two programs do not pass the focus to and fro for ever.
    void KeepFocusOnTop()
    {
        Window* w = W(m_hwnd);
        if (!w || !(w->exStyle & WS_EX_TOPMOST) || !(w->style & WS_VISIBLE) || isActiveWindow()) return;
        if (QGuiApplication::focusWindow() != nullptr || m_focusTakenBack >= kFocusTakenBackAtMost) return;
        ++m_focusTakenBack;
        QTimer::singleShot(0, this, [this] {
            if (!isVisible() || isActiveWindow()) return;
            raise();
            activateWindow();
        });
    }

    static constexpr int kFocusTakenBackAtMost = 8;
    int m_focusTakenBack = 0;

    void Mouse(UINT msg, QMouseEvent* e)
    {
        Window* w = W(m_hwnd);
        if (!w) return;
        QPoint p = e->position().toPoint();
        DeliverMouseFromSurface(w, msg, POINT{p.x(), p.y()}, KeysOf(e->buttons(), e->modifiers()), 0);
    }
    void Key(QKeyEvent* e, bool down)
    {
        UINT vk = MapKey(e->key());
        if (!vk && e->text().isEmpty()) return;
        RawInput in;
        in.kind = vk ? RawInput::Key : RawInput::Chars;
        in.vk = vk;
        in.msg = down ? WM_KEYDOWN : WM_KEYUP;
        in.repeat = e->isAutoRepeat();
        in.alt = (e->modifiers() & Qt::AltModifier) != 0;
        in.scan = e->nativeScanCode() & 0xFF;
        if (down) in.text = e->text().toStdU16String();
        if (!vk && !down) return;
        in.keys = KeysOf(Qt::NoButton, e->modifiers());
        in.topLevel = m_hwnd;
        in.time = static_cast<DWORD>(NowMs());
        C().input.push_back(in);
    }

    HWND m_hwnd;
};

void CloseEverything()
{
    // Innermost (topmost) windows first: a modal dialog closes before its owner gets WM_CLOSE. A
    // window disabled under a modal one waits for it even when it stands in front.
    Window* innermost = nullptr;
    for (Window* t : C().topLevels) {
        if (!(t->style & WS_VISIBLE)) continue;
        if (!innermost) innermost = t;
        if (!(t->style & WS_DISABLED)) {
            innermost = t;
            break;
        }
    }
    if (innermost) {
        PostMessageW(innermost->handle, WM_CLOSE, 0, 0);
        return;
    }
    PostQuitMessage(0);
}

}  // namespace

void EnsureInit()
{
    Core& c = C();
    if (c.uiThread != std::thread::id()) return;
    c.uiThread = std::this_thread::get_id();
#ifdef __GLIBC__
    // Window surfaces and images are blocks of megabytes, made and freed as windows open, close and
    // resize. glibc raises its threshold for giving a block pages of its own to the largest such block
    // freed, so after the first window closes they all come from the heap, and the holes they leave stay
    // in the process: some ten megabytes more resident over a session, rising and falling at random. A
    // fixed threshold (glibc's own starting value) keeps giving them pages of their own, returned as each
    // is freed. MALLOC_MMAP_THRESHOLD_ in the environment still decides where it is set.
    if (std::getenv("MALLOC_MMAP_THRESHOLD_") == nullptr)
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    if (!QCoreApplication::instance()) {
        // Layout values are device pixels: no Qt scaling of any kind.
        setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
        setenv("QT_SCALE_FACTOR", "1", 0);
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
        new QApplication(g_argc, g_argv);
    }
    g_dispatcher = new Dispatcher;
    if (!g_dispatcher->Ready()) {
        std::fprintf(stderr, "zephal: cannot create the UI thread's wake-up counter\n");
        std::abort();
    }
    g_wakeTimer = new QTimer;
    g_wakeTimer->setSingleShot(true);
    QObject::connect(g_wakeTimer, &QTimer::timeout, [] {});
    ApplyExitAfter();
}

void Wake()
{
    Core& c = C();
    if (!g_dispatcher || !g_dispatcher->Ready()) return;
    if (!c.wakePending.exchange(true)) g_dispatcher->Signal();
}

void WaitForWork(int maxMs)
{
    if (maxMs == 0) {
        // Keep Qt's input and paint flowing without paying a poll for every message of a busy loop.
        using namespace std::chrono;
        static steady_clock::time_point last;
        auto now = steady_clock::now();
        bool pending;
        {
            // Worker threads post under the core's lock.
            std::lock_guard<std::mutex> lk(C().lock);
            pending = !C().posted.empty();
        }
        if (now - last < milliseconds(2) && pending) return;
        last = now;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    if (maxMs > 0) g_wakeTimer->start(maxMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (maxMs > 0) g_wakeTimer->stop();
}

// A top-most window whose owner does not show (a box asked for before its owner's window has come up):
// for the window manager it has no owner, which would keep it only above windows nobody sees.
bool OwnerUnseen(const Window* top)
{
    return (top->exStyle & WS_EX_TOPMOST) && top->owner && !(top->owner->style & WS_VISIBLE);
}

void CreateSurface(Window* top)
{
    top->top = std::make_unique<TopLevel>();
    Qt::WindowFlags f = Qt::Window | Qt::FramelessWindowHint;
    // An owned window is the owner's dialog for the window system: only a dialog's (or a tool
    // window's) owner is passed on to the window manager (KeepAboveOwner).
    if (top->owner && !OwnerUnseen(top)) f = Qt::Dialog | Qt::FramelessWindowHint;
    if (top->exStyle & WS_EX_TOOLWINDOW) f = Qt::Tool | Qt::FramelessWindowHint;
    // A top-most window stands above every window, of this program and of any other.
    if (top->exStyle & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
    auto* s = new Surface(top->handle, f);
    top->top->widget = s;
    SyncSurfaceGeometry(top);
}

void DestroySurface(Window* top)
{
    if (!top->top) return;
    // The widget goes at once, and with it its native window, the toolkit's backing store and whatever
    // fonts it holds; then the backing image. A deletion left for later would wait for a pass of the
    // toolkit's own loop over deferred deletions, which the layer's loops never make: every window opened
    // would stay behind. Nothing of the toolkit's is inside this widget's handlers here (they only queue
    // input and post messages), and a window on top that named it as the one it stands over forgets it.
    QWidget* wid = top->top->widget;
    top->top->widget = nullptr;
    delete wid;
    zephal::gdi::ForgetSurface(&top->top->backing);
    top->top.reset();
}

QWidget* WidgetOf(Window* top) { return top && top->top ? top->top->widget : nullptr; }

QImage* BackingOf(Window* top)
{
    if (!top || !top->top || top->top->backing.isNull()) return nullptr;
    return &top->top->backing;
}

void SyncSurfaceGeometry(Window* top)
{
    if (!top->top) return;
    int w = std::max<int>(top->rect.right - top->rect.left, 1);
    int h = std::max<int>(top->rect.bottom - top->rect.top, 1);
    QImage& img = top->top->backing;
    if (img.width() != w || img.height() != h) {
        QImage next(w, h, QImage::Format_ARGB32_Premultiplied);
        next.fill(QColor(240, 240, 240));
        if (!img.isNull()) {
            QPainter p(&next);
            p.drawImage(0, 0, img);
        }
        // A DC open on the image (a paint under way) draws on the new one from its next call.
        zephal::gdi::ReleaseSurfacePainters(&img);
        img = std::move(next);
    }
    if (top->top->widget) top->top->widget->setGeometry(top->rect.left, top->rect.top, w, h);
}

namespace {

// An owned window (a dialog, a box) stands above its owner: the window system learns whose it is
// (transient for the owner), so that its window manager keeps it in front when the owner is clicked or
// raised and minimises it with the owner.
void KeepAboveOwner(Window* top)
{
    QWidget* wid = top->top->widget;
    QWidget* owner = top->owner && top->owner->top && !OwnerUnseen(top) ? top->owner->top->widget : nullptr;
    if (!owner) return;
    wid->winId();  // the native windows exist from here on
    owner->winId();
    QWindow* own = owner->windowHandle();
    if (QWindow* handle = wid->windowHandle(); handle && own && handle->transientParent() != own)
        handle->setTransientParent(own);
}

}  // namespace

namespace {

// Whether the platform's screens stand for nothing (no display to ask).
bool VirtualScreen()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// The virtual screen: 1920 x 1080 at 96 DPI, with as many more pixels as the layer DPI is above that (a
// 4K screen at 192 DPI), as a desktop's scaling is chosen for its screen.
void VirtualScreenSize(int* cx, int* cy)
{
    const int dpi = zephal::gdi::LayerDpi();
    *cx = 1920 * dpi / 96;
    *cy = 1080 * dpi / 96;
}

// ZEPHAL_WORK_AREA: the work area of each monitor, the primary's first, separated by commas; each
// "WIDTHxHEIGHT" or "WIDTHxHEIGHT+X+Y" in pixels. A monitor stood for by the setting is its work area.
bool WorkAreaSetting(std::vector<Monitor>* monitors)
{
    const std::string text = zephal::GetSetting("ZEPHAL_WORK_AREA");
    if (text.empty())
        return false;
    std::vector<Monitor> read;
    size_t from = 0;
    for (;;) {
        const size_t comma = text.find(',', from);
        const std::string item = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        int cx = 0, cy = 0, x = 0, y = 0;
        const int fields = std::sscanf(item.c_str(), "%dx%d+%d+%d", &cx, &cy, &x, &y);
        if (fields < 2 || fields == 3 || cx <= 0 || cy <= 0) {
            std::fprintf(stderr,
                         "zephal: ZEPHAL_WORK_AREA \"%s\" is not WIDTHxHEIGHT[+X+Y][,WIDTHxHEIGHT+X+Y...], "
                         "ignored\n",
                         text.c_str());
            return false;
        }
        if (fields < 4)
            x = y = 0;
        const RECT area{x, y, x + cx, y + cy};
        read.push_back(Monitor{area, area, read.empty()});
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    *monitors = std::move(read);
    return true;
}

// A rectangle of Qt's logical pixels in the layer's device pixels.
RECT DevicePixels(const QRect& r, qreal ratio)
{
    return RECT{static_cast<LONG>(std::lround(r.left() * ratio)), static_cast<LONG>(std::lround(r.top() * ratio)),
                static_cast<LONG>(std::lround((r.left() + r.width()) * ratio)),
                static_cast<LONG>(std::lround((r.top() + r.height()) * ratio))};
}

long long Overlap(const RECT& a, const RECT& b)
{
    const long long cx = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long long cy = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return cx > 0 && cy > 0 ? cx * cy : 0;
}

}  // namespace

void ScreenSize(int* cx, int* cy)
{
    VirtualScreenSize(cx, cy);
    if (VirtualScreen())
        return;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->geometry().size() * screen->devicePixelRatio();
        if (!size.isEmpty()) {
            *cx = size.width();
            *cy = size.height();
        }
    }
}

std::vector<Monitor> Monitors()
{
    std::vector<Monitor> monitors;
    if (WorkAreaSetting(&monitors))
        return monitors;
    if (!VirtualScreen()) {
        const QScreen* primary = QGuiApplication::primaryScreen();
        for (QScreen* screen : QGuiApplication::screens()) {
            const qreal ratio = screen->devicePixelRatio();
            Monitor m{DevicePixels(screen->geometry(), ratio), DevicePixels(screen->availableGeometry(), ratio),
                      screen == primary};
            if (m.area.right <= m.area.left || m.area.bottom <= m.area.top)
                continue;
            if (m.work.right <= m.work.left || m.work.bottom <= m.work.top)
                m.work = m.area;
            monitors.insert(m.primary ? monitors.begin() : monitors.end(), m);
        }
    }
    if (monitors.empty()) {
        int cx = 0, cy = 0;
        VirtualScreenSize(&cx, &cy);
        monitors.push_back(Monitor{RECT{0, 0, cx, cy}, RECT{0, 0, cx, cy}, true});
    }
    monitors.front().primary = true;
    return monitors;
}

int MonitorOf(const RECT& r, const std::vector<Monitor>& monitors)
{
    int best = -1;
    long long most = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const long long shared = Overlap(r, monitors[i].area);
        if (shared > most) {
            most = shared;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void WorkArea(RECT* area) { *area = Monitors().front().work; }

void WorkAreaOf(HWND hwnd, RECT* area)
{
    const std::vector<Monitor> monitors = Monitors();
    const Window* top = TopOf(W(hwnd));
    const int at = top ? MonitorOf(top->rect, monitors) : -1;
    *area = monitors[at < 0 ? 0 : static_cast<size_t>(at)].work;
}

namespace {

// Set by the application object, also from its constructor during static initialisation.
struct AppName {
    std::mutex lock;
    std::u16string name;
};
AppName& TheAppName()
{
    static AppName* name = new AppName;
    return *name;
}

std::u16string ApplicationName()
{
    std::lock_guard<std::mutex> lk(TheAppName().lock);
    return TheAppName().name;
}

}  // namespace

void SyncSurfaceTitle(Window* top)
{
    QWidget* wid = WidgetOf(top);
    if (!wid) return;
    // Left empty, the toolkit would name every window after the program's file.
    const std::u16string title = top->text.empty() ? ApplicationName() : top->text;
    wid->setWindowTitle(QString::fromStdU16String(title));
}

void SyncSurfaceVisibility(Window* top)
{
    if (!top->top || !top->top->widget) return;
    QWidget* wid = top->top->widget;
    bool show = (top->style & WS_VISIBLE) != 0;
    if (show) {
        KeepAboveOwner(top);
        SyncSurfaceTitle(top);
    }
    if (show && top->minimized) {
        wid->showMinimized();
    } else if (show) {
        wid->showNormal();
        // A top-most window also takes the focus: shown over another program's window, it is the one
        // the user has to answer.
        if (top->exStyle & WS_EX_TOPMOST) {
            wid->raise();
            wid->activateWindow();
        }
        if (!top->top->everShown) {
            top->top->everShown = true;
            WriteScreenshot(top, "shown");
        }
    } else {
        wid->hide();
    }
}

void DeliverMouseFromSurface(Window* top, UINT msg, POINT local, WPARAM keys, int delta)
{
    Core& c = C();
    POINT screen{top->rect.left + local.x, top->rect.top + local.y};
    c.cursor = screen;
    // The hook sees every mouse event first, wherever it lands (also outside the windows while a
    // button is held: Qt keeps sending to the surface that got the press).
    DWORD data = msg == WM_MOUSEWHEEL ? static_cast<DWORD>(static_cast<uint32_t>(delta) << 16) : 0;
    CallMouseHooks(msg, screen, data);
    RawInput in;
    in.kind = msg == WM_MOUSEWHEEL ? RawInput::Wheel : RawInput::Mouse;
    in.msg = msg;
    in.pt = screen;
    in.delta = delta;
    in.keys = keys;
    in.topLevel = top->handle;
    in.time = static_cast<DWORD>(NowMs());
    c.input.push_back(in);
}

static int g_shotSeq = 0;

void WriteScreenshot(Window* top, const char* why)
{
    std::string dir = zephal::GetSetting("ZEPHAL_SCREENSHOT_DIR");
    if (dir.empty() || !top->top) return;
    PaintNow(top);
    QDir().mkpath(QString::fromStdString(dir));
    QString name =
        top->dlg && top->dlg->templateId ? QString("dialog%1").arg(top->dlg->templateId) : QString("window");
    QString base = QString::fromStdString(dir) + "/" +
                   QString("%1-%2-%3").arg(++g_shotSeq, 2, 10, QChar('0')).arg(name).arg(why);
    // Each file appears whole or not at all (written aside, then renamed): a test watching the folder
    // while the program runs must never read half a picture or half a tree.
    QSaveFile picture(base + ".png");
    if (picture.open(QIODevice::WriteOnly) && top->top->backing.save(&picture, "PNG")) picture.commit();
    // The window tree beside the picture, so that a run can be checked (and compared with another)
    // control by control without reading pixels.
    QSaveFile tree(base + ".txt");
    if (tree.open(QIODevice::WriteOnly)) {
        const std::string text = zephal::test::DumpWindowTree(top->handle);
        if (tree.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()))
            tree.commit();
    }
}

void ApplyExitAfter()
{
    long ms = zephal::GetSettingInt("ZEPHAL_EXIT_AFTER_MS", 0);
    if (ms <= 0) ms = zephal::test::detail::ScriptExitAfterMs();
    if (ms <= 0) return;
    auto* t = new QTimer;
    QObject::connect(t, &QTimer::timeout, [] {
        CloseEverything();
        static int rounds = 0;
        // A program that will not close gets a few chances, then ends.
        if (++rounds > 40) std::_Exit(0);
    });
    t->start(static_cast<int>(ms));
    QTimer::singleShot(static_cast<int>(ms), [t] { t->setInterval(250); });
}

}  // namespace zephal::win::core

namespace zephal::win {
void SetApplicationName(const std::u16string& name)
{
    {
        std::lock_guard<std::mutex> lk(core::TheAppName().lock);
        if (core::TheAppName().name == name) return;
        core::TheAppName().name = name;
    }
    // Windows already up take the new name where they have no caption of their own. Before the window
    // system has started there are none (and naming the program does not start it).
    if (core::C().uiThread == std::thread::id()) return;
    core::RunOnUi([] {
        for (core::Window* t : core::C().topLevels)
            if (t->style & WS_VISIBLE) core::SyncSurfaceTitle(t);
    });
}
}  // namespace zephal::win

namespace zephal::test {
// Writes the backing image of `hwnd`'s top-level window (painted up to date) to `path` as PNG.
bool SaveWindowImage(HWND hwnd, const std::string& path)
{
    using namespace zephal::win::core;
    Window* top = TopOf(W(hwnd));
    if (!top || !top->top) return false;
    PaintNow(top);
    return top->top->backing.save(QString::fromStdString(path), "PNG");
}

SurfaceState SurfaceStateOf(HWND hwnd)
{
    using namespace zephal::win::core;
    SurfaceState s;
    Window* top = TopOf(W(hwnd));
    QWidget* wid = WidgetOf(top);
    if (!wid) return s;
    s.exists = true;
    s.shown = wid->isVisible();
    s.minimized = wid->isMinimized();
    s.dialog = wid->windowType() == Qt::Dialog;
    QWindow* parent = wid->windowHandle() ? wid->windowHandle()->transientParent() : nullptr;
    for (Window* t : C().topLevels)
        if (parent && WidgetOf(t) && WidgetOf(t)->windowHandle() == parent) s.transientFor = t->handle;
    s.staysOnTop = (wid->windowFlags() & Qt::WindowStaysOnTopHint) != 0;
    s.title = (wid->windowHandle() ? wid->windowHandle()->title() : wid->windowTitle()).toStdU16String();
    return s;
}

void SimulateWindowManagerMinimize(HWND hwnd, bool minimized)
{
    using namespace zephal::win::core;
    QWidget* wid = WidgetOf(TopOf(W(hwnd)));
    if (!wid) return;
    const Qt::WindowStates state = wid->windowState();
    wid->setWindowState(minimized ? (state | Qt::WindowMinimized) : (state & ~Qt::WindowMinimized));
    zephal::win::PumpPending();
}

void SimulateWindowManagerClose(HWND hwnd)
{
    using namespace zephal::win::core;
    QWidget* wid = WidgetOf(TopOf(W(hwnd)));
    if (!wid) return;
    QCloseEvent close;
    QCoreApplication::sendEvent(wid, &close);
    zephal::win::PumpPending();
}
}  // namespace zephal::test

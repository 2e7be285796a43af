// Colours, fonts, text measures, the monitor, and string reads from the model.
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "platform/qtview/view_internal.h"

namespace qtview {

namespace {

// The panels were laid out for a dialog font of the classic metrics, which
// this family shares (scripts/deps installs it); Chinese text falls back to
// the simplified-Chinese face, whatever the locale's own choice.
const QString kViewFamily = QStringLiteral("Liberation Sans");
const QString kHanFamily = QStringLiteral("Noto Sans CJK SC");

// Turns model values into Qt colours and fonts, measures text, tracks the primary screen and reads
// strings of unknown length. InitFontsAndScreens fills the shared state on the Qt thread and
// should run before MakeFont, which falls back on the default family. The font cache is guarded by
// fontMu and the screen geometry is kept in atomics, so other threads can use both. The string
// readers at the end share ReadString, which enlarges its buffer until the text fits.
std::mutex fontMu;
QString defaultFamily;                 // guarded by fontMu
std::map<std::string, QString> families;  // model font name -> family; guarded by fontMu

std::atomic<int> monTop{0}, monLeft{0}, monWidth{1024}, monHeight{768};
std::atomic<int> menuBarPx{22};

void RememberScreen(QScreen *screen)
{
    // Without a screen the last known geometry is kept.
    if (screen == nullptr) return;
    QRect g = screen->geometry();
    monTop.store(g.top());
    monLeft.store(g.left());
    monWidth.store(g.width());
    monHeight.store(g.height());
}

}  // namespace

QColor ToColor(int rgb)
{
    // Outside 0 to 0xFFFFFF the alpha is 0, which callers can test for. 0xC0C0C0 becomes 192, 192,
    // 192.
    if (rgb < 0 || rgb > 0xFFFFFF) return QColor(0, 0, 0, 0);
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

void InitFontsAndScreens()
{
    QString family = kViewFamily;
    if (!QFontDatabase::hasFamily(kViewFamily)) {
        static bool told = false;
        if (!told) qWarning("Zorv-IV: the font \"%s\" is missing: texts may not fit their places",
                            qPrintable(kViewFamily));
        told = true;
        family = QApplication::font().family();
    }
    {
        std::lock_guard<std::mutex> lock(fontMu);
        defaultFamily = family;
        families.clear();
    }
    QFont app = QApplication::font();
    app.setFamilies({family, kHanFamily});
    QApplication::setFont(app);
    QScreen *primary = QGuiApplication::primaryScreen();
    RememberScreen(primary);
    {
        // One line of menus, as every panel's bar shows them, tall enough for
        // titles in either script of the texts: Latin with its accents, and
        // Chinese, whose face stands taller.
        QMenuBar bar;
        bar.setNativeMenuBar(false);
        bar.addMenu(QStringLiteral("\u00C9pj"));
        bar.addMenu(QStringLiteral("\u6587\u5B57"));
        menuBarPx.store(std::max(1, bar.sizeHint().height()));
    }
    static bool connected = false;
    if (!connected) {
        connected = true;
        auto follow = [](QScreen *s) {
            QObject::connect(s, &QScreen::geometryChanged, s, [s] {
                if (s == QGuiApplication::primaryScreen()) RememberScreen(s);
            });
        };
        for (QScreen *s : QGuiApplication::screens()) follow(s);
        QObject::connect(qApp, &QGuiApplication::screenAdded, qApp, follow);
        QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, qApp,
                         [](QScreen *s) { RememberScreen(s); });
    }
}

int MenuBarHeight() { return menuBarPx.load(); }

void MonitorGeometry(int *top, int *left, int *width, int *height)
{
    *top = monTop.load();
    *left = monLeft.load();
    *width = monWidth.load();
    *height = monHeight.load();
}

// A name that is no installed family (the meta fonts, "AppMetaFont") takes
// the view's family; Chinese text falls back to the Chinese face.
QFont MakeFont(const std::string &name, int pointSize, bool bold)
{
    QString family;
    {
        std::lock_guard<std::mutex> lock(fontMu);
        auto it = families.find(name);
        if (it != families.end()) {
            family = it->second;
        } else {
            QString n = Q(name).trimmed();
            family = !n.isEmpty() && QFontDatabase::hasFamily(n) ? n : defaultFamily;
            if (families.size() < 256) families[name] = family;
        }
    }
    QFont f;
    f.setFamilies({family, kHanFamily});
    f.setPixelSize(std::max(1, pointSize));
    f.setBold(bold);
    return f;
}

// A line holds either script of the texts: its height is the taller of the
// family's and the Chinese face's, so that a label keeps one height, and
// its place, in every language.
void MeasureText(const QString &text, const QFont &font, int *width, int *height)
{
    QFontMetrics fm(font);
    QFont han(font);
    han.setFamilies({kHanFamily});
    const int line = std::max(fm.height(), QFontMetrics(han).height());
    QStringList lines = text.split(QLatin1Char('\n'));
    int w = 0;
    for (const QString &l : lines) w = std::max(w, fm.horizontalAdvance(l));
    *width = w;
    *height = line * static_cast<int>(lines.size());
}

void BringToFront(QWidget *window)
{
    // The offscreen and minimal platforms have no stacking and say so on
    // every raise.
    static const bool stacking = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                                 QGuiApplication::platformName() != QLatin1String("minimal");
    if (stacking) window->raise();
    window->activateWindow();
}

// ---------------------------------------------------------------- strings

namespace {

// Tries a small stack buffer first. Only a truncated result leads to the heap, where each try
// reads the text from the start again; other errors give an empty string.
template <typename Read>
std::string ReadString(Read read)
{
    char small[256];
    int r = read(small, static_cast<int>(sizeof small));
    if (r >= 0) return std::string(small);
    if (r != kUiErrTruncated) return std::string();
    std::vector<char> buf(4096);
    // The buffer grows fourfold from 4096 bytes, so the eighth try has 64 MiB.
    for (int tries = 0; tries < 8; ++tries) {
        int r = read(buf.data(), static_cast<int>(buf.size()));
        if (r == kUiErrTruncated) {
            buf.resize(buf.size() * 4);
            continue;
        }
        if (r < 0) return std::string();
        return std::string(buf.data());
    }
    // After eight truncated tries, whatever the last one wrote is returned.
    return std::string(buf.data());
}

}  // namespace

std::string CtrlString(int panel, int control, int attribute)
{
    return ReadString([&](char *b, int n) { return GetCtrlAttribute(panel, control, attribute, b, n); });
}

std::string CtrlValueString(int panel, int control)
{
    int len = 0;
    // Asking for the length first lets long text be read in one go: 5 bytes need a buffer of 6
    // with the ending zero.
    if (GetCtrlAttribute(panel, control, ATTR_STRING_TEXT_LENGTH, &len) >= 0 && len >= 0) {
        std::vector<char> buf(static_cast<size_t>(len) + 1);
        if (GetCtrlVal(panel, control, buf.data(), len + 1) >= 0) return std::string(buf.data());
    }
    // Reached when the length is unavailable or the exact read failed, for instance on a control
    // without that attribute.
    return ReadString([&](char *b, int n) { return GetCtrlVal(panel, control, b, n); });
}

std::string PanelString(int panel, int attribute)
{
    // The lambda fixes the panel and attribute, so ReadString deals only with buffer and size and
    // may call it several times.
    return ReadString([&](char *b, int n) { return GetPanelAttribute(panel, attribute, b, n); });
}

std::string MenuString(int menuBar, int item, int attribute)
{
    return ReadString([&](char *b, int n) { return GetMenuBarAttribute(menuBar, item, attribute, b, n); });
}

}  // namespace qtview

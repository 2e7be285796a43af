// The tab control: tabs in rows with their labels, colours, visibility and
// dimming; its pages (child panels) shown in the area under the tabs.
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <set>

#include "platform/qtview/qtview_probe.h"
#include "platform/qtview/view_internal.h"

namespace qtview {

namespace {

// Draws rows of tabs and hosts the page panels in the area below them. A refresh runs Read, which
// copies the tabs and their font from the model into members, then Apply, which hands them to
// TabWidget, lays out the strip and places the pages. A left press goes the other way: TabWidget
// passes the page to onPick, which sends it to the model and queues a refresh, so the active tab
// changes once the model has been read again. Layout must run after any change of tabs or font,
// because painting and hit tests index rects by tab.
struct TabSnap {
    int page = 0;
    std::string label;
    int visible = 1, dimmed = 0, color = 0xC0C0C0, row = 1;
};

class TabWidget : public QWidget {
public:
    explicit TabWidget(QWidget *parent) : QWidget(parent) {}
    std::vector<TabSnap> tabs;
    std::vector<QRect> rects;  // per tab; empty when hidden
    int active = 0, dimmed = 0, rowOffset = 0;
    int strip = 0;
    QFont font;
    std::function<void(int)> onPick;

    // Row numbers without a visible tab take no space: tabs in rows 1 and 3 become strip rows 0
    // and 1. With a font height of 15 a row is 25 pixels high, so the second row starts at y 25,
    // shifted right by rowOffset, and strip ends up as 50.
    void Layout()
    {
        QFontMetrics fm(font);
        int rowH = fm.height() + 10;
        std::set<int> rowSet;
        for (const TabSnap &t : tabs)
            if (t.visible) rowSet.insert(t.row);
        std::vector<int> rows(rowSet.begin(), rowSet.end());
        // Hidden tabs keep this null rectangle, which painting, mouse presses and TabRect take to
        // mean not shown.
        rects.assign(tabs.size(), QRect());
        for (size_t ri = 0; ri < rows.size(); ++ri) {
            int x = static_cast<int>(ri) * rowOffset;
            int y = static_cast<int>(ri) * rowH;
            for (size_t i = 0; i < tabs.size(); ++i) {
                if (!tabs[i].visible || tabs[i].row != rows[ri]) continue;
                int w = fm.horizontalAdvance(Q(tabs[i].label)) + 20;
                // A label 2 pixels wide would give 22 with its padding, and is raised to 24.
                rects[i] = QRect(x, y, std::max(24, w), rowH);
                x += rects[i].width();
            }
        }
        strip = static_cast<int>(rows.size()) * rowH;
    }
    QRect Body() const { return QRect(0, strip, width(), std::max(0, height() - strip)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(font);
        QColor frame(96, 96, 96);
        QRect body = Body();
        p.setPen(frame);
        p.drawRect(body.adjusted(0, 0, -1, -1));
        for (size_t i = 0; i < tabs.size(); ++i) {
            const QRect &r = rects[i];
            if (r.isNull()) continue;
            const TabSnap &t = tabs[i];
            bool on = t.page == active;
            QColor fill = ToColor(t.color);
            // ToColor gives alpha 0 for values outside 0xRRGGBB; such a tab takes the palette's
            // button colour.
            if (fill.alpha() == 0) fill = palette().color(QPalette::Button);
            // Inactive tabs start 2 pixels lower, so the active one stands out in its row.
            QRect shape = on ? r.adjusted(0, 0, -1, 0) : r.adjusted(0, 2, -1, -1);
            p.fillRect(shape, fill);
            p.setPen(QPen(frame, on ? 2 : 1));
            p.drawRect(shape);
            bool grey = dimmed || t.dimmed || !isEnabled();
            p.setPen(grey ? QColor(150, 150, 150) : QColor(0, 0, 0));
            QFont f = font;
            if (on) f.setUnderline(false);
            p.setFont(f);
            p.drawText(shape, Qt::AlignCenter, Q(t.label));
        }
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton) return;
        for (size_t i = 0; i < tabs.size(); ++i)
            if (!rects[i].isNull() && rects[i].contains(e->position().toPoint())) {
                // A press on a dimmed tab is accepted like any other, but picks nothing.
                if (onPick && !dimmed && !tabs[i].dimmed) onPick(tabs[i].page);
                e->accept();
                return;
            }
    }
};

}  // namespace

class TabView : public CtrlView {
public:
    TabView(PanelView *owner, int id) : CtrlView(owner, id, CTRL_TAB) {}
    ~TabView() override
    {
        // The pages sit inside the tab widget, so they are released here. They are kept as handles
        // and looked up again, which skips a panel the view no longer has.
        for (int page : hosted_)
            if (PanelView *pv = View::Get()->Panel(page)) pv->Unhost();
    }
    // Gives the rectangle from the last Layout, in the tab widget's coordinates. A hidden or
    // unknown page returns false and leaves r as it was.
    bool TabRect(int page, QRect *r) const
    {
        for (size_t i = 0; i < tabs_->tabs.size(); ++i)
            if (tabs_->tabs[i].page == page && !tabs_->rects[i].isNull()) {
                *r = tabs_->rects[i];
                return true;
            }
        return false;
    }

protected:
    QWidget *Create(QWidget *surface) override
    {
        tabs_ = new TabWidget(surface);
        tabs_->onPick = [this, alive = Token()](int page) {
            if (alive.expired()) return;
            UiInputSelectTab(Panel(), id_, page);
            RefreshSoon();
        };
        return tabs_;
    }
    void Read() override
    {
        int p = Panel();
        int pages[256];
        int n = UiViewGetTabPages(p, id_, pages, 256);
        // A negative result becomes no tabs, and a count above 256 cannot run past the array.
        n = std::clamp(n, 0, 256);
        snap_.clear();
        for (int i = 0; i < n; ++i) {
            TabSnap t;
            t.page = pages[i];
            char label[1024] = "";
            EasyTab_GetTabAttribute(p, id_, t.page, EASYTAB_ATTR_LABEL_TEXT, label, sizeof label);
            t.label = label;
            EasyTab_GetTabAttribute(p, id_, t.page, EASYTAB_ATTR_VISIBLE, &t.visible);
            EasyTab_GetTabAttribute(p, id_, t.page, EASYTAB_ATTR_DIMMED, &t.dimmed);
            EasyTab_GetTabAttribute(p, id_, t.page, EASYTAB_ATTR_TAB_COLOR, &t.color);
            EasyTab_GetTabAttribute(p, id_, t.page, EASYTAB_ATTR_ROW, &t.row);
            snap_.push_back(t);
        }
        active_ = 0;
        EasyTab_GetAttribute(p, id_, EASYTAB_ATTR_ACTIVE_PANEL, &active_);
        EasyTab_GetAttribute(p, id_, EASYTAB_ATTR_DIMMED, &dimmed_);
        EasyTab_GetAttribute(p, id_, EASYTAB_ATTR_ROW_OFFSET, &rowOffset_);
        char font[256] = "";
        EasyTab_GetAttribute(p, id_, EASYTAB_ATTR_LABEL_FONT, font, sizeof font);
        labelFont_ = font;
        // The tab font is a meta font: its family, size and style.
        char base[256] = "";
        fontSize_ = 0;
        // Without a font name, or when the lookup fails, fontSize_ is 0, which tells Apply to
        // build the font from labelFont_ instead.
        if (font[0] == '\0' ||
            UiViewGetMetaFont(font, base, sizeof base, &fontSize_, &fontBold_, &fontItalic_,
                              &fontUnderline_, nullptr) < 0) {
            fontSize_ = 0;
            base[0] = '\0';
        }
        fontBase_ = base;
    }
    void Apply(const CtrlCommon &c) override
    {
        tabs_->tabs = snap_;
        tabs_->active = active_;
        tabs_->dimmed = dimmed_;
        tabs_->rowOffset = rowOffset_;
        if (fontSize_ > 0) {
            tabs_->font = MakeFont(fontBase_, fontSize_, fontBold_ != 0);
            tabs_->font.setItalic(fontItalic_ != 0);
            tabs_->font.setUnderline(fontUnderline_ != 0);
        } else {
            tabs_->font = MakeFont(labelFont_, std::max(12, c.pointSize), false);
        }
        // Layout measures with the font set above, and Body needs the strip height it computes.
        // With a strip of 25 the pages start at (1, 26), just inside the frame.
        tabs_->Layout();
        tabs_->update();
        QPoint origin = tabs_->Body().topLeft() + QPoint(1, 1);
        std::set<int> now;
        for (const TabSnap &t : snap_) {
            PanelView *pv = View::Get()->EnsurePanel(t.page);
            if (pv == nullptr) continue;
            pv->HostInTab(tabs_, origin);
            pv->setEnabled(!dimmed_ && !t.dimmed);
            pv->Refresh();
            now.insert(t.page);
        }
        // Pages hosted last time but no longer listed are let go: with 5, 6 and 7 before and 5 and
        // 7 now, 6 is unhosted.
        for (int page : hosted_)
            if (now.count(page) == 0)
                if (PanelView *pv = View::Get()->Panel(page)) pv->Unhost();
        hosted_ = now;
    }
    bool HasOuterLabel() const override { return false; }
    bool FilterSendsClick() const override { return false; }

private:
    TabWidget *tabs_ = nullptr;
    std::vector<TabSnap> snap_;
    int active_ = 0, dimmed_ = 0, rowOffset_ = 0;
    std::string labelFont_, fontBase_;
    int fontSize_ = 0, fontBold_ = 0, fontItalic_ = 0, fontUnderline_ = 0;
    std::set<int> hosted_;
};

CtrlView *MakeTabView(PanelView *owner, int id) { return new TabView(owner, id); }

}  // namespace qtview

bool QtViewTabRect(int panel, int tabCtrl, int page, int *x, int *y, int *width, int *height)
{
    qtview::PanelView *pv = qtview::View::Get()->Panel(panel);
    if (pv == nullptr) return false;
    // The cast gives null both for a missing control and for one of another kind, so a single test
    // covers them. The outputs are written only on success.
    auto *tv = dynamic_cast<qtview::TabView *>(pv->Ctrl(tabCtrl));
    QRect r;
    if (tv == nullptr || !tv->TabRect(page, &r)) return false;
    *x = r.x();
    *y = r.y();
    *width = r.width();
    *height = r.height();
    return true;
}

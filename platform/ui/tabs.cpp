// The tab control made from a canvas: pages are child panels; one visible
// page is active and only it shows.
#include <algorithm>

#include "platform/ui/model.h"

using namespace ui;

namespace {

// Keeps a tab control's page list and active page in step with the visible flags of the child
// panels that serve as its pages. The public calls take the model lock, turn the panel and control
// ids into pointers through ResolveTab, then read or change the TabData found there. Pages enter
// through AddPage, and later changes of the active page go through Activate, which hides one panel
// and shows the other. An active value of 0 means that no page is active. A canvas must be
// converted before the other calls accept it. Only UiInputSelectTab, the user's path, posts an
// event.
struct TabRef {
    Panel *p = nullptr;
    Control *c = nullptr;
    TabData *t = nullptr;
    int status = kUiOk;
};

// Call with the model lock held, and use the pointers only while it stays held. Test status before
// touching t: on failure p or c may already be set, but t is still null.
TabRef ResolveTab(int panel, int tabCtrl)
{
    TabRef r;
    r.p = FindPanel(panel);
    if (r.p == nullptr) {
        r.status = kUiErrBadPanel;
        return r;
    }
    r.c = FindCtrl(r.p, tabCtrl);
    if (r.c == nullptr || r.c->style != CTRL_TAB) {
        r.status = kUiErrBadControl;
        return r;
    }
    r.t = r.c->tab.get();
    return r;
}

// The result points into t.pages, so don't keep it across an AddPage call, which appends to that
// list.
TabPage *PageOf(TabData &t, int page)
{
    for (TabPage &pg : t.pages)
        if (pg.panel == page) return &pg;
    return nullptr;
}

// Does not check that page belongs to this tab control or that its tab is visible; callers do that
// first. Page 0 hides the old page and shows none, since panel handles are above zero.
void Activate(TabRef &r, int page)
{
    TabData &t = *r.t;
    // Nothing is marked when the page is already active.
    if (t.active == page) return;
    if (Panel *old = FindPanel(t.active)) {
        old->visible = 0;
        MarkPanel(*old);
    }
    t.active = page;
    if (Panel *now = FindPanel(page)) {
        now->visible = 1;
        MarkPanel(*now);
    }
    MarkCtrl(*r.p, *r.c);
}

// The first visible tab, for when the active one goes.
int FirstVisible(const TabData &t, int except)
{
    // List order decides, not nearness to the tab that goes: with pages 5, 6, 7 all visible and 7
    // excepted, the answer is 5. Dimmed tabs count too, and 0 means none is left.
    for (const TabPage &pg : t.pages)
        if (pg.visible && pg.panel != except) return pg.panel;
    return 0;
}

int AddPage(TabRef &r, int page, int row)
{
    Panel *pp = FindPanel(page);
    if (pp == nullptr) return kUiErrBadPanel;
    // A page must be a direct child of the tab control's panel and not yet belong to a tab
    // control; the tabCtrl set below is what blocks a second adding.
    if (pp->parent != r.p->handle || pp->tabCtrl != 0) return kUiErrBadPanel;
    TabPage pg;
    pg.panel = page;
    pg.row = row;
    pg.label = pp->title;
    pg.color = pp->backColor;
    r.t->pages.push_back(pg);
    pp->tabCtrl = r.c->id;
    // Hidden first, whatever state the panel came in, so that a new page cannot show beside the
    // active one. Only when no page is active does it become active and visible at once.
    pp->visible = 0;
    if (r.t->active == 0) {
        r.t->active = page;
        pp->visible = 1;
    }
    MarkPanel(*pp);
    MarkCtrl(*r.p, *r.c);
    return kUiOk;
}

}  // namespace

int EasyTab_ConvertFromCanvas(int panel, int canvas)
{
    EnsureInit();
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    Control *c = FindCtrl(p, canvas);
    if (c == nullptr) return kUiErrBadControl;
    // Converting twice is harmless: the existing pages and settings stay.
    if (c->style == CTRL_TAB) return canvas;
    if (c->style != CTRL_CANVAS) return kUiErrBadControl;
    // Style and tab data change together under the lock, because ResolveTab takes the style as
    // proof that the control is a tab control and hands out its tab data.
    c->style = CTRL_TAB;
    c->canvas.reset();
    c->tab = std::make_unique<TabData>();
    MarkCtrl(*p, *c);
    return canvas;
}

int EasyTab_LoadPanels(int panel, int tabCtrl, int row, const char *fileName, void *,
                       const EasyTabPage *pages, int count)
{
    EnsureInit();
    if (fileName == nullptr || count < 0 || (pages == nullptr && count > 0) || row < 1)
        return kUiErrBadArgument;
    {
        // Checks the tab control before any file is read, so a wrong id fails without loading a
        // panel.
        Lock lock(M().mu);
        TabRef r = ResolveTab(panel, tabCtrl);
        if (r.status < 0) return r.status;
    }
    int first = kUiOk;
    for (int i = 0; i < count; ++i) {
        int h = LoadPanel(panel, fileName, pages[i].resourceId);
        if (h > 0) {
            Lock lock(M().mu);
            // The lock was free during LoadPanel, so the tab control may have been discarded
            // meanwhile; it is looked up again for each page.
            TabRef r = ResolveTab(panel, tabCtrl);
            int res = r.status < 0 ? r.status : AddPage(r, h, row);
            if (res < 0) {
                // A panel that could not become a page is discarded, and its handle is replaced by
                // the error code, so the caller never receives a handle to it.
                DiscardPanelLocked(h);
                h = res;
            }
        }
        if (pages[i].handle != nullptr) *pages[i].handle = h;
        // Later pages are still tried after a failure. If the second of three gives kUiErrFile,
        // its handle gets -10, the other two can still be added, and the call returns -10.
        if (h < 0 && first == kUiOk) first = h;
    }
    return first;
}

int EasyTab_LoadPanels(int panel, int tabCtrl, int row, const char *fileName, void *instance,
                       std::initializer_list<EasyTabPage> pages)
{
    // The list's array lives until this call returns, so passing its begin pointer on is enough.
    // An empty list only checks the arguments and the tab control.
    return EasyTab_LoadPanels(panel, tabCtrl, row, fileName, instance, pages.begin(),
                              static_cast<int>(pages.size()));
}

int EasyTab_AddPanels(int panel, int tabCtrl, int row, const int *pagePanels, int count)
{
    EnsureInit();
    if (count < 0 || (pagePanels == nullptr && count > 0) || row < 1) return kUiErrBadArgument;
    Lock lock(M().mu);
    TabRef r = ResolveTab(panel, tabCtrl);
    if (r.status < 0) return r.status;
    // Every handle is checked before the first is added, so one bad handle leaves the tab control
    // unchanged.
    for (int i = 0; i < count; ++i) {
        Panel *pp = FindPanel(pagePanels[i]);
        if (pp == nullptr || pp->parent != panel || pp->tabCtrl != 0) return kUiErrBadPanel;
    }
    for (int i = 0; i < count; ++i) AddPage(r, pagePanels[i], row);
    return kUiOk;
}

int EasyTab_SetAttribute(int panel, int tabCtrl, int attribute, int value)
{
    EnsureInit();
    Lock lock(M().mu);
    TabRef r = ResolveTab(panel, tabCtrl);
    if (r.status < 0) return r.status;
    switch (attribute) {
    case EASYTAB_ATTR_ACTIVE_PANEL: {
        TabPage *pg = PageOf(*r.t, value);
        if (pg == nullptr) return kUiErrBadPanel;
        // A hidden tab cannot be made active. A dimmed one can from code; only UiInputSelectTab
        // refuses it.
        if (!pg->visible) return kUiErrBadArgument;
        // Returns directly because Activate does its own marking.
        Activate(r, value);
        return kUiOk;
    }
    case EASYTAB_ATTR_DIMMED:
        r.t->dimmed = value ? 1 : 0;
        break;
    case EASYTAB_ATTR_ROW_OFFSET:
        if (value < 0 || value > 1000) return kUiErrOutOfRange;
        r.t->rowOffset = value;
        break;
    default:
        return kUiErrBadAttribute;
    }
    MarkCtrl(*r.p, *r.c);
    return kUiOk;
}

int EasyTab_SetAttribute(int panel, int tabCtrl, int attribute, const char *value)
{
    EnsureInit();
    if (value == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    TabRef r = ResolveTab(panel, tabCtrl);
    if (r.status < 0) return r.status;
    if (attribute != EASYTAB_ATTR_LABEL_FONT) return kUiErrBadAttribute;
    // Only a font name already registered in the model is taken; otherwise the old label font
    // stays.
    if (M().fonts.count(value) == 0) return kUiErrOutOfRange;
    r.t->labelFont = value;
    MarkCtrl(*r.p, *r.c);
    return kUiOk;
}

int EasyTab_GetAttribute(int panel, int tabCtrl, int attribute, int *value)
{
    EnsureInit();
    if (value == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    TabRef r = ResolveTab(panel, tabCtrl);
    if (r.status < 0) return r.status;
    switch (attribute) {
    case EASYTAB_ATTR_ACTIVE_PANEL: *value = r.t->active; return kUiOk;
    case EASYTAB_ATTR_DIMMED: *value = r.t->dimmed; return kUiOk;
    case EASYTAB_ATTR_ROW_OFFSET: *value = r.t->rowOffset; return kUiOk;
    default: return kUiErrBadAttribute;
    }
}

int EasyTab_GetAttribute(int panel, int tabCtrl, int attribute, char *buffer, int bufferSize)
{
    EnsureInit();
    if (buffer == nullptr || bufferSize <= 0) return kUiErrBadArgument;
    Lock lock(M().mu);
    TabRef r = ResolveTab(panel, tabCtrl);
    if (r.status < 0) return r.status;
    if (attribute != EASYTAB_ATTR_LABEL_FONT) return kUiErrBadAttribute;
    return CopyText(r.t->labelFont, buffer, bufferSize);
}

int EasyTab_SetTabAttribute(int panel, int tabCtrl, int tabPanel, int attribute, int value)
{
    EnsureInit();
    Lock lock(M().mu);
    TabRef r = ResolveTab(panel, tabCtrl);
    if (r.status < 0) return r.status;
    TabPage *pg = PageOf(*r.t, tabPanel);
    if (pg == nullptr) return kUiErrBadPanel;
    switch (attribute) {
    case EASYTAB_ATTR_VISIBLE:
        pg->visible = value ? 1 : 0;
        // Hiding the active tab passes the role to the first other visible one, or to 0 when none
        // is left.
        if (!pg->visible && r.t->active == tabPanel) Activate(r, FirstVisible(*r.t, tabPanel));
        // Ends the state with no active page: the first tab shown again becomes active without a
        // separate call.
        if (pg->visible && r.t->active == 0) Activate(r, tabPanel);
        break;
    case EASYTAB_ATTR_DIMMED:
        pg->dimmed = value ? 1 : 0;
        break;
    case EASYTAB_ATTR_TAB_COLOR:
        // Accepts 0 to 0x1000000 inclusive: each 0xRRGGBB colour plus VAL_TRANSPARENT, which lies
        // one above white.
        if (value < 0 || value > VAL_TRANSPARENT) return kUiErrOutOfRange;
        pg->color = value;
        break;
    default:
        return kUiErrBadAttribute;
    }
    MarkCtrl(*r.p, *r.c);
    return kUiOk;
}

int EasyTab_SetTabAttribute(int panel, int tabCtrl, int tabPanel, int attribute, const char *value)
{
    EnsureInit();
    if (value == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    TabRef r = ResolveTab(panel, tabCtrl);
    if (r.status < 0) return r.status;
    TabPage *pg = PageOf(*r.t, tabPanel);
    if (pg == nullptr) return kUiErrBadPanel;
    if (attribute != EASYTAB_ATTR_LABEL_TEXT) return kUiErrBadAttribute;
    pg->label = value;
    MarkCtrl(*r.p, *r.c);
    return kUiOk;
}

int EasyTab_GetTabAttribute(int panel, int tabCtrl, int tabPanel, int attribute, int *value)
{
    EnsureInit();
    if (value == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    TabRef r = ResolveTab(panel, tabCtrl);
    if (r.status < 0) return r.status;
    TabPage *pg = PageOf(*r.t, tabPanel);
    if (pg == nullptr) return kUiErrBadPanel;
    switch (attribute) {
    // This is the tab's own flag, not whether its page shows: an inactive tab can read 1 while its
    // panel is hidden.
    case EASYTAB_ATTR_VISIBLE: *value = pg->visible; return kUiOk;
    case EASYTAB_ATTR_DIMMED: *value = pg->dimmed; return kUiOk;
    case EASYTAB_ATTR_TAB_COLOR: *value = pg->color; return kUiOk;
    case EASYTAB_ATTR_ROW: *value = pg->row; return kUiOk;
    default: return kUiErrBadAttribute;
    }
}

int EasyTab_GetTabAttribute(int panel, int tabCtrl, int tabPanel, int attribute, char *buffer,
                            int bufferSize)
{
    EnsureInit();
    if (buffer == nullptr || bufferSize <= 0) return kUiErrBadArgument;
    Lock lock(M().mu);
    TabRef r = ResolveTab(panel, tabCtrl);
    if (r.status < 0) return r.status;
    TabPage *pg = PageOf(*r.t, tabPanel);
    if (pg == nullptr) return kUiErrBadPanel;
    if (attribute != EASYTAB_ATTR_LABEL_TEXT) return kUiErrBadAttribute;
    return CopyText(pg->label, buffer, bufferSize);
}

// Returns the full number of pages even when fewer fit: with five pages and max 3, three handles
// are written and 5 is returned. A null pages with max 0 just asks for the count.
int UiViewGetTabPages(int panel, int tabCtrl, int *pages, int max)
{
    EnsureInit();
    if (max < 0 || (pages == nullptr && max > 0)) return kUiErrBadArgument;
    Lock lock(M().mu);
    TabRef r = ResolveTab(panel, tabCtrl);
    if (r.status < 0) return r.status;
    int n = 0;
    for (const TabPage &pg : r.t->pages) {
        if (n < max) pages[n] = pg.panel;
        ++n;
    }
    return n;
}

int UiInputSelectTab(int panel, int tabCtrl, int page)
{
    EnsureInit();
    Lock lock(M().mu);
    TabRef r = ResolveTab(panel, tabCtrl);
    if (r.status < 0) return r.status;
    TabPage *pg = PageOf(*r.t, page);
    if (pg == nullptr) return kUiErrBadPanel;
    // Tested before the check for an unchanged page, so selecting the active tab of a dimmed
    // control also gives kUiErrBlocked.
    if (!InputAllowed(r.p, r.c) || r.t->dimmed || !pg->visible || pg->dimmed) return kUiErrBlocked;
    // Saved now because Activate overwrites it, and the event carries the old page as its second
    // value.
    int old = r.t->active;
    // Selecting the page that is already active succeeds without an event.
    if (old == page) return kUiOk;
    Activate(r, page);
    Event e;
    e.kind = Event::kCtrl;
    e.handle = panel;
    e.id = tabCtrl;
    e.event = EVENT_ACTIVE_TAB_CHANGE;
    e.e1 = page;
    e.e2 = old;
    Post(e);
    return kUiOk;
}

// Canvas drawing records, strip-chart points, pictures and extended mouse
// events.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/model.h"
#include "platform/uir/uir.h"

using namespace ui;

namespace {

// Upper bound on the records one canvas keeps. Record enforces it by dropping the oldest quarter,
// so a program that draws without ever clearing does not grow the list for ever.
constexpr size_t kMaxCanvasOps = 65536;

// Result of a lookup. The pointers may be used only when status is not negative, and only while
// the model lock is held.
struct CRef {
    Panel *p = nullptr;
    Control *c = nullptr;
    int status = kUiOk;
};

// Finds a control and checks that it has the wanted style, so that callers may use the matching
// data (canvas, strip, image) straight away. A control of another style gives the same error as a
// missing one. The caller must hold the model lock.
CRef ResolveKind(int panel, int control, int style)
{
    CRef r;
    r.p = FindPanel(panel);
    if (r.p == nullptr) {
        r.status = kUiErrBadPanel;
        return r;
    }
    r.c = FindCtrl(r.p, control);
    if (r.c == nullptr || r.c->style != style) r.status = kUiErrBadControl;
    return r;
}

bool ValidDrawMode(int mode)
{
    return mode == VAL_DRAW_FRAME || mode == VAL_DRAW_INTERIOR || mode == VAL_DRAW_FRAME_AND_INTERIOR;
}

// Gives the area a recorded operation can touch, for the cover test in Record. It may be too large
// but should not be too small, since an operation judged to be covered is erased for good.
Rect Bounds(const UiCanvasOp &op)
{
    // Half the pen width rounded up, plus one pixel of slack: width 1 gives 2, width 3 gives 3.
    int m = (op.penWidth + 1) / 2 + 1;
    switch (op.kind) {
    // The end points may come in either order, so they are sorted first. A line from x 10 to x 30
    // at y 20 with pen width 1 gives top 18, left 8, height 4, width 24.
    case UI_CANVAS_LINE: {
        int x0 = std::min(op.start.x, op.end.x), x1 = std::max(op.start.x, op.end.x);
        int y0 = std::min(op.start.y, op.end.y), y1 = std::max(op.start.y, op.end.y);
        return Rect{y0 - m, x0 - m, y1 - y0 + 2 * m, x1 - x0 + 2 * m};
    }
    case UI_CANVAS_POINT:
        return Rect{op.start.y - m, op.start.x - m, 2 * m, 2 * m};
    default:  // rectangles, ovals and clears stay inside their rectangle
        return op.rect;
    }
}

// Shared edges count as inside, so a rectangle lies inside an equal one.
bool Inside(const Rect &in, const Rect &out)
{
    return in.top >= out.top && in.left >= out.left && in.top + in.height <= out.top + out.height &&
           in.left + in.width <= out.left + out.width;
}

// Records op; an opaque fill drops the earlier drawing it covers.
void Record(Panel &p, Control &c, UiCanvasOp op)
{
    // The pen state is copied into the record now, so later changes to the canvas pen do not alter
    // what was already drawn.
    CanvasData &cd = *c.canvas;
    op.penColor = cd.penColor;
    op.fillColor = cd.fillColor;
    op.penWidth = cd.penWidth;
    op.penStyle = cd.penStyle;
    op.penMode = cd.penMode;
    // Only a clear or a filled rectangle in copy mode hides what is under it. A frame leaves its
    // middle open, other pen modes may mix with the old pixels, and an oval does not reach the
    // corners of its rectangle.
    bool covers = (op.kind == UI_CANVAS_CLEAR) ||
                  (op.kind == UI_CANVAS_RECT && op.drawMode != VAL_DRAW_FRAME &&
                   op.penMode == VAL_COPY_MODE && op.fillColor != VAL_TRANSPARENT);
    // Operations that only partly overlap the area stay, and the new record drawn after them hides
    // the shared part. Repainting a background each frame therefore keeps the list short.
    if (covers) {
        Rect area = op.rect;
        cd.ops.erase(std::remove_if(cd.ops.begin(), cd.ops.end(),
                                    [&](const UiCanvasOp &old) { return Inside(Bounds(old), area); }),
                     cd.ops.end());
    }
    // Dropping a quarter at once keeps the cost of shifting the vector rare: a full list of 65536
    // loses 16384 records and holds 49153 after the push.
    if (cd.ops.size() >= kMaxCanvasOps) cd.ops.erase(cd.ops.begin(), cd.ops.begin() + kMaxCanvasOps / 4);
    cd.ops.push_back(op);
    MarkCtrl(p, c);
}

// Shared tail of the drawing calls: takes the lock, resolves the canvas and records. Arguments are
// checked by the callers beforehand, so a bad rectangle is reported ahead of a bad panel.
int Draw(int panel, int control, const UiCanvasOp &op)
{
    EnsureInit();
    Lock lock(M().mu);
    CRef r = ResolveKind(panel, control, CTRL_CANVAS);
    if (r.status < 0) return r.status;
    Record(*r.p, *r.c, op);
    return kUiOk;
}

// An empty rectangle is valid; only negative sizes are refused.
bool ValidRect(const Rect &rect) { return rect.width >= 0 && rect.height >= 0; }

// Appends interleaved samples to the traces of a strip chart. With two traces, the values 1, 2, 3,
// 4 add 1 and 3 to the first trace and 2 and 4 to the second.
template <typename T>
int Plot(int panel, int control, const T *values, int numPoints, int start, int skip)
{
    EnsureInit();
    if (values == nullptr || numPoints <= 0 || start < 0 || skip < 0) return kUiErrBadArgument;
    Lock lock(M().mu);
    CRef r = ResolveKind(panel, control, CTRL_STRIP_CHART);
    if (r.status < 0) return r.status;
    StripData &s = *r.c->strip;
    // Each call must bring a whole number of samples per trace, so that the traces stay equally
    // long. The check comes before the loop, so a refused call adds nothing.
    if (numPoints % s.traces != 0) return kUiErrBadArgument;
    for (int k = 0; k < numPoints; ++k) {
        // skip is the number of elements passed over between samples: start 1 and skip 2 read
        // elements 1, 4, 7 and so on. The caller's array must reach the last of these.
        double v = static_cast<double>(values[start + static_cast<long>(k) * (skip + 1)]);
        auto &q = s.points[static_cast<size_t>(k % s.traces)];
        q.push_back(v);
        // Each trace holds at most one screen of points, so the oldest point leaves as a new one
        // arrives.
        if (q.size() > static_cast<size_t>(s.pointsPerScreen)) q.pop_front();
    }
    MarkCtrl(*r.p, *r.c);
    return kUiOk;
}

}  // namespace

int CanvasDrawLine(int panel, int control, Point start, Point end)
{
    UiCanvasOp op{};
    op.kind = UI_CANVAS_LINE;
    op.start = start;
    op.end = end;
    return Draw(panel, control, op);
}

int CanvasDrawRect(int panel, int control, Rect rect, int drawMode)
{
    if (!ValidRect(rect) || !ValidDrawMode(drawMode)) return kUiErrBadArgument;
    UiCanvasOp op{};
    op.kind = UI_CANVAS_RECT;
    op.rect = rect;
    op.drawMode = drawMode;
    return Draw(panel, control, op);
}

int CanvasDrawOval(int panel, int control, Rect rect, int drawMode)
{
    if (!ValidRect(rect) || !ValidDrawMode(drawMode)) return kUiErrBadArgument;
    UiCanvasOp op{};
    op.kind = UI_CANVAS_OVAL;
    op.rect = rect;
    op.drawMode = drawMode;
    return Draw(panel, control, op);
}

int CanvasDrawPoint(int panel, int control, Point point)
{
    UiCanvasOp op{};
    op.kind = UI_CANVAS_POINT;
    op.start = point;
    return Draw(panel, control, op);
}

// Clears a rectangle, or the whole canvas when height and width are both -1.
int CanvasClear(int panel, int control, Rect rect)
{
    EnsureInit();
    // This has to be tested before ValidRect, which would refuse the negative sizes.
    bool whole = rect.height == -1 && rect.width == -1;
    if (!whole && !ValidRect(rect)) return kUiErrBadArgument;
    Lock lock(M().mu);
    CRef r = ResolveKind(panel, control, CTRL_CANVAS);
    if (r.status < 0) return r.status;
    // With everything gone there is nothing left to paint over, so the list is emptied and no
    // clear record is added.
    if (whole) {
        r.c->canvas->ops.clear();
        MarkCtrl(*r.p, *r.c);
        return kUiOk;
    }
    UiCanvasOp op{};
    op.kind = UI_CANVAS_CLEAR;
    op.rect = rect;
    Record(*r.p, *r.c, op);
    return kUiOk;
}

int UiCanvasGetOpCount(int panel, int control, int *count)
{
    EnsureInit();
    if (count == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    CRef r = ResolveKind(panel, control, CTRL_CANVAS);
    if (r.status < 0) return r.status;
    *count = static_cast<int>(r.c->canvas->ops.size());
    return kUiOk;
}

// Copies up to max records, oldest first, from index first, and returns how many were copied; 0
// means first is at or past the end. The lock is released between calls, so drawing done meanwhile
// can shift the indices of a reader that takes the list in pieces.
int UiCanvasGetOps(int panel, int control, int first, UiCanvasOp *ops, int max)
{
    EnsureInit();
    if ((ops == nullptr && max > 0) || max < 0 || first < 0) return kUiErrBadArgument;
    Lock lock(M().mu);
    CRef r = ResolveKind(panel, control, CTRL_CANVAS);
    if (r.status < 0) return r.status;
    const auto &all = r.c->canvas->ops;
    int n = 0;
    for (size_t i = static_cast<size_t>(first); i < all.size() && n < max; ++i) ops[n++] = all[i];
    return n;
}

int PlotStripChart(int panel, int control, const unsigned *values, int numPoints, int start, int skip)
{
    return Plot(panel, control, values, numPoints, start, skip);
}
int PlotStripChart(int panel, int control, const int *values, int numPoints, int start, int skip)
{
    return Plot(panel, control, values, numPoints, start, skip);
}
int PlotStripChart(int panel, int control, const double *values, int numPoints, int start, int skip)
{
    return Plot(panel, control, values, numPoints, start, skip);
}
int PlotStripChart(int panel, int control, const float *values, int numPoints, int start, int skip)
{
    return Plot(panel, control, values, numPoints, start, skip);
}

// Empties the points but keeps the traces with their colours and visibility.
int ClearStripChart(int panel, int control)
{
    EnsureInit();
    Lock lock(M().mu);
    CRef r = ResolveKind(panel, control, CTRL_STRIP_CHART);
    if (r.status < 0) return r.status;
    for (auto &q : r.c->strip->points) q.clear();
    MarkCtrl(*r.p, *r.c);
    return kUiOk;
}

// Traces are numbered from 1 here, while the vectors behind them start at 0.
int SetTraceAttribute(int panel, int control, int trace, int attribute, int value)
{
    EnsureInit();
    Lock lock(M().mu);
    CRef r = ResolveKind(panel, control, CTRL_STRIP_CHART);
    if (r.status < 0) return r.status;
    StripData &s = *r.c->strip;
    if (trace < 1 || trace > s.traces) return kUiErrBadArgument;
    if (attribute == ATTR_TRACE_COLOR) {
        // VAL_TRANSPARENT is itself accepted, as the top of the range.
        if (value < 0 || value > VAL_TRANSPARENT) return kUiErrOutOfRange;
        s.colors[static_cast<size_t>(trace - 1)] = value;
    } else if (attribute == ATTR_TRACE_VISIBLE) {
        s.visible[static_cast<size_t>(trace - 1)] = value ? 1 : 0;
    } else {
        return kUiErrBadAttribute;
    }
    MarkCtrl(*r.p, *r.c);
    return kUiOk;
}

int GetTraceAttribute(int panel, int control, int trace, int attribute, int *value)
{
    EnsureInit();
    if (value == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    CRef r = ResolveKind(panel, control, CTRL_STRIP_CHART);
    if (r.status < 0) return r.status;
    StripData &s = *r.c->strip;
    if (trace < 1 || trace > s.traces) return kUiErrBadArgument;
    if (attribute == ATTR_TRACE_COLOR)
        *value = s.colors[static_cast<size_t>(trace - 1)];
    else if (attribute == ATTR_TRACE_VISIBLE)
        *value = s.visible[static_cast<size_t>(trace - 1)];
    else
        return kUiErrBadAttribute;
    return kUiOk;
}

// Copies the oldest points first and returns the number copied, while count receives the number
// stored. With 100 points and max 10 the result is 10 and count is 100; a null array with max 0
// asks for the count alone.
int UiStripChartGetPoints(int panel, int control, int trace, double *values, int max, int *count)
{
    EnsureInit();
    if ((values == nullptr && max > 0) || max < 0) return kUiErrBadArgument;
    Lock lock(M().mu);
    CRef r = ResolveKind(panel, control, CTRL_STRIP_CHART);
    if (r.status < 0) return r.status;
    StripData &s = *r.c->strip;
    if (trace < 1 || trace > s.traces) return kUiErrBadArgument;
    const auto &q = s.points[static_cast<size_t>(trace - 1)];
    int n = 0;
    for (size_t i = 0; i < q.size() && n < max; ++i) values[n++] = q[i];
    if (count != nullptr) *count = static_cast<int>(q.size());
    return n;
}

// Stores the path of a picture, not its contents. A failed call leaves the earlier image in place.
int DisplayImageFile(int panel, int control, const char *fileName)
{
    EnsureInit();
    if (fileName == nullptr || fileName[0] == '\0') return kUiErrBadArgument;
    std::string path = UirResolvePath(fileName);
    std::FILE *f = std::fopen(path.c_str(), "rb");
    // Reading one byte proves more than opening does: an empty file counts as unreadable. The test
    // runs before the lock is taken, so a slow disk does not hold up other threads.
    bool readable = f != nullptr && std::fgetc(f) != EOF;
    if (f != nullptr) std::fclose(f);
    Lock lock(M().mu);
    CRef r = ResolveKind(panel, control, CTRL_PICTURE);
    if (r.status < 0) return r.status;
    // Reported only after the lookup, so a bad panel or control takes precedence over a bad file.
    if (!readable) return kUiErrFile;
    r.c->image = path;
    MarkCtrl(*r.p, *r.c);
    return kUiOk;
}

// Lets a control receive the events of UiInputMouseUp and UiInputMouseMove. minPeriod is the least
// time in seconds between two move events; 0 sets no limit.
int EnableExtendedMouseEvents(int panel, int control, double minPeriod)
{
    EnsureInit();
    // Written as a negated comparison so that NaN is refused too; isfinite then refuses infinity.
    if (!(minPeriod >= 0) || !std::isfinite(minPeriod)) return kUiErrBadArgument;
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    Control *c = FindCtrl(p, control);
    if (c == nullptr) return kUiErrBadControl;
    c->extMouse = 1;
    c->minPeriod = minPeriod;
    return kUiOk;
}

int DisableExtendedMouseEvents(int panel, int control)
{
    EnsureInit();
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    Control *c = FindCtrl(p, control);
    if (c == nullptr) return kUiErrBadControl;
    c->extMouse = 0;
    return kUiOk;
}

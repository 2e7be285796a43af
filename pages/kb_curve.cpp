// The K-B correction curve of the Kmain A page: the grid with its axes and
// labels, the six-point curve with its markers and read-outs, and the
// one-pass redraw thread on a pool of its own.
#include "pages/pages.h"

#include "common/common.h"
#include "common/page_ids.h"
#include "mirror/mirror.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"

#include <mutex>

// Geometry shared by the drawing routines: GeometryPass derives the steps and scales, DrawMarKB
// turns them into dot positions. iRows and iCols must be nonzero, and both unit counts above 1,
// before the first pass, because they are used as divisors.
KbGraph stXY;
// ucRun is 1 from the scheduling of a redraw until its last pass ends; iFunID holds the scheduled
// function's id for its release.
TreadCtl stTreadReDraw;
// 0 until KbRedrawStart first needs the pool; after that the same pool is reused.
int iPoolhandleSecond = 0;

namespace {

constexpr int VAL_SILVER = 0xC0C0C0;
constexpr float kTick = 0.0032f;  // ms per ECU tick of 3.2 us

// The drawing lock: a pass is one DrawXY, with one DrawMarKB where the
// caller draws the curve too; the two routines also take it themselves.
std::recursive_mutex gDrawMx;

// Set once the axis labels exist. They are controls made on the panel, not canvas drawing, so
// making them on each pass would pile up copies.
unsigned char ucKbLabelsMade = 0;
// The point whose read-outs are now marked, 1 to 5; 0 before the first marking.
unsigned char ucKbLastSelect = 0;

// Redraw passes: a start while one runs asks it for one more pass.
std::mutex gRedrawMx;
// Guarded by gRedrawMx. It is a flag and not a count, so several starts during one pass lead to a
// single further pass.
bool gRedrawAgain = false;

// Reads an integer attribute; a failed read gives 0, which callers cannot tell from a real 0.
int CtrlInt(int panel, int control, int attribute)
{
    int v = 0;
    if (GetCtrlAttribute(panel, control, attribute, &v) < 0)
        return 0;
    return v;
}

// Sets the four attributes together because the canvas keeps its pen from one drawing call to the
// next.
void Pen(int panel, int canvas, int colour, int fill, int width, int style)
{
    SetCtrlAttribute(panel, canvas, ATTR_PEN_COLOR, colour);
    SetCtrlAttribute(panel, canvas, ATTR_PEN_FILL_COLOR, fill);
    SetCtrlAttribute(panel, canvas, ATTR_PEN_WIDTH, width);
    SetCtrlAttribute(panel, canvas, ATTR_PEN_STYLE, style);
}

// Makes one label as a text control. Its position is in panel coordinates, which is why callers
// add the canvas's top and left. If the control cannot be made, the label is left out.
void Label(int panel, int top, int left, int colour, const char *text)
{
    const int id = NewCtrl(panel, CTRL_TEXT_MSG, "", top, left);
    if (id < 0)
        return;
    SetCtrlVal(panel, id, text);
    SetCtrlAttribute(panel, id, ATTR_TEXT_POINT_SIZE, stXY.iFontSize);
    SetCtrlAttribute(panel, id, ATTR_TEXT_COLOR, colour);
    SetCtrlAttribute(panel, id, ATTR_TEXT_BOLD, 1);
}

// ms of an offset word, signed: the words are unsigned.
float OffsetMs(unsigned word)
{
    // A word of 10000 means no offset: 9900 gives -(0.0032 * 100) = -0.32 ms and 10100 gives +0.32
    // ms. The smaller number is subtracted in each branch because an unsigned 9900 - 10000 would
    // wrap to a huge value.
    return word < 10000 ? -(kTick * static_cast<float>(10000 - word))
                        : kTick * static_cast<float>(word - 10000);
}

// Keeps the low 16 bits of a mirror field, so a field holding -1 reads as 65535 and not as a
// negative number.
unsigned Word(const std::atomic<int> &field)
{
    return static_cast<unsigned>(field.load()) & 0xFFFF;
}

float SingleScale(int pixels, int units)
{
    return static_cast<float>(static_cast<double>(pixels) / units);
}

// The product is taken from the scale as stored, rounded to single
// precision; volatile keeps the optimiser from reusing the unrounded quotient.
int ScaledBack(float scale, int units)
{
    volatile float stored = scale;
    // The cast truncates: 70 pixels over 100 units are stored as about 0.69999999 and come back as
    // 69.
    return static_cast<int>(static_cast<double>(stored) * units);
}

// Fixes the canvas at 4:3 and derives steps and scales from its size. DrawXY runs it on the first
// pass and whenever a full redraw is asked for; other passes reuse the stored values.
void GeometryPass(int panel, int canvas)
{
    CanvasClear(panel, canvas, VAL_ENTIRE_OBJECT);
    SetCtrlAttribute(panel, canvas, ATTR_HEIGHT, CtrlInt(panel, canvas, ATTR_WIDTH) * 3 / 4);
    stXY.iTop = CtrlInt(panel, canvas, ATTR_TOP);
    stXY.iLeft = CtrlInt(panel, canvas, ATTR_LEFT);
    stXY.iHeight = CtrlInt(panel, canvas, ATTR_HEIGHT);
    stXY.iWidth = CtrlInt(panel, canvas, ATTR_WIDTH);
    // Integer division drops the remainder: a height of 305 with 20 rows gives steps of 15, and
    // the last 5 pixels lie beyond the last step. The steps come from the size before it is scaled
    // back below.
    stXY.iRowStep = stXY.iHeight / stXY.iRows;
    stXY.iColStep = stXY.iWidth / stXY.iCols;
    // The scales are kept in single precision; multiplied back out they may
    // fall just below the integer, so a dimension may lose a pixel.
    stXY.fYScale = SingleScale(stXY.iHeight, stXY.iYUnits - 1);
    stXY.iHeight = ScaledBack(stXY.fYScale, stXY.iYUnits - 1);
    stXY.fXScale = SingleScale(stXY.iWidth, stXY.iXUnits - 1);
    stXY.iWidth = ScaledBack(stXY.fXScale, stXY.iXUnits - 1);
    // Every geometry pass moves the selection back to point 1.
    stXY.ucSelect.store(1);
}

void Marker(int panel, int canvas, int i, int left, int top)
{
    const bool selected = i == stXY.ucSelect.load();
    int outline = selected ? VAL_YELLOW : VAL_RED;
    int fill = selected ? VAL_YELLOW : VAL_BLUE;
    // Point 0 is computed, not read from the mirror as a point of its own; it keeps its own
    // colours even if the selection is 0.
    if (i == 0) {
        outline = VAL_RED;
        fill = VAL_SILVER;
    }
    SetCtrlAttribute(panel, canvas, ATTR_PEN_COLOR, outline);
    SetCtrlAttribute(panel, canvas, ATTR_PEN_FILL_COLOR, fill);
    CanvasDrawOval(panel, canvas, MakeRect(top, left, stXY.iDotSize, stXY.iDotSize),
                   VAL_DRAW_FRAME_AND_INTERIOR);
}

}  // namespace

// Draws background, axes and grid, and on the first pass the labels. It has to run before
// DrawMarKB, which needs the scales and would have its curve painted over by the background.
void DrawXY(int panel, int canvas, unsigned char full)
{
    std::lock_guard<std::recursive_mutex> lk(gDrawMx);
    if (full != 0 || ucKbLabelsMade == 0)
        GeometryPass(panel, canvas);

    // Repainting the interior erases the previous curve without a clear.
    int background = VAL_WHITE;
    if (GetCtrlAttribute(panel, canvas, ATTR_BACKCOLOR, &background) < 0)
        background = VAL_WHITE;
    Pen(panel, canvas, VAL_BLACK, background, 1, VAL_SOLID);
    SetCtrlAttribute(panel, canvas, ATTR_PEN_MODE, VAL_COPY_MODE);
    CanvasDrawRect(panel, canvas, MakeRect(0, 0, stXY.iHeight, stXY.iWidth),
                   VAL_DRAW_FRAME_AND_INTERIOR);

    Pen(panel, canvas, VAL_BLUE, background, 5, VAL_SOLID);
    // Canvas y grows downwards, so the origin of the graph is at (0, iHeight) and both axes start
    // there.
    CanvasDrawLine(panel, canvas, MakePoint(0, stXY.iHeight), MakePoint(0, 0));
    Pen(panel, canvas, VAL_RED, background, 7, VAL_SOLID);
    CanvasDrawLine(panel, canvas, MakePoint(0, stXY.iHeight), MakePoint(stXY.iWidth, stXY.iHeight));
    Pen(panel, canvas, VAL_BLACK, background, 1, VAL_DOT);

    static constexpr const char *kLabels[21] = {"0",  "2",  "4",  "6",  "8",  "10", "12",
                                                "14", "16", "18", "20", "22", "24", "26",
                                                "28", "30", "32", "34", "36", "38", "40"};
    for (int k = 0; k <= stXY.iCols; ++k) {
        if (ucKbLabelsMade == 0 && k < 21)
            Label(panel, stXY.iTop + stXY.iHeight + 4,
                  stXY.iLeft + static_cast<int>(stXY.iColStep * k - 5.0), VAL_RED, kLabels[k]);
        // Inner lines only; k = 0 and k = iCols fall on the border or an axis.
        if (k >= 1 && k <= stXY.iCols - 1)
            CanvasDrawLine(panel, canvas, MakePoint(stXY.iColStep * k, 0),
                           MakePoint(stXY.iColStep * k, stXY.iHeight));
    }
    for (int k = 0; k <= stXY.iRows; ++k) {
        // Rows count from the top, labels from the bottom: with 20 rows, k = 0 gets "40" and k =
        // 20 gets "0". The range check keeps the index within the 21 texts.
        if (ucKbLabelsMade == 0 && stXY.iRows - k >= 0 && stXY.iRows - k < 21)
            Label(panel, static_cast<int>(stXY.iTop + stXY.iRowStep * k - 10.0), stXY.iLeft - 24,
                  VAL_BLUE, kLabels[stXY.iRows - k]);
        if (k >= 1 && k <= stXY.iRows - 1)
            CanvasDrawLine(panel, canvas, MakePoint(0, stXY.iRowStep * k),
                           MakePoint(stXY.iWidth, stXY.iRowStep * k));
    }
    // Set only after both loops, since each of them tests it.
    ucKbLabelsMade = 1;
}

// Computes the points in ms, shows them in the read-outs, converts them to pixels, then draws
// markers and lines and moves the marking to the selected read-outs. It relies on the geometry
// left by DrawXY.
void DrawMarKB(int panel, int canvas)
{
    std::lock_guard<std::recursive_mutex> lk(gDrawMx);
    float x[6] = {};
    float y[6] = {};
    for (int i = 1; i <= 5; ++i) {
        const unsigned t = Word(stInf.iKbTinjPetrol[i]);
        const unsigned k = Word(stInf.iKbKMain[i]);
        x[i] = kTick * static_cast<float>(t);
        // K is in thousandths: t = 1000 is 3.2 ms, k = 1200 makes it 3.84 ms, and an offset word
        // of 10100 adds 0.32 ms, giving 4.16 ms.
        y[i] = x[i] * static_cast<float>(k) / 1000.0f + OffsetMs(Word(stInf.iKbTOffset[i]));
    }
    // The first line is the first segment's straight line through (0, B1).
    x[0] = 0;
    y[0] = OffsetMs(Word(stInf.iKbTOffset[1]));

    for (int p = 1; p <= 5; ++p) {
        // The read-outs are addressed by control number: point 1 uses 30 and 29, point 5 uses 22
        // and 21, so this numbering must hold on the panel. The values go out here, before the
        // loop below overwrites them with pixels.
        SetCtrlVal(panel, 32 - 2 * p, static_cast<double>(x[p]));
        SetCtrlVal(panel, 31 - 2 * p, static_cast<double>(y[p]));
    }
    for (int i = 0; i < 6; ++i) {
        // One unit of the scale is 0.1 ms, hence the factor 10: 3.2 ms is 32 units, which at 4
        // pixels per unit lands at 128. The y position is then taken from the bottom edge.
        x[i] = 10.0f * x[i] * stXY.fXScale;
        y[i] = 10.0f * y[i] * stXY.fYScale;
        stXY.iDotX[i] = static_cast<int>(x[i]);
        stXY.iDotY[i] = stXY.iHeight - static_cast<int>(y[i]);
    }

    SetCtrlAttribute(panel, canvas, ATTR_PEN_WIDTH, 2);
    SetCtrlAttribute(panel, canvas, ATTR_PEN_MODE, VAL_COPY_MODE);
    SetCtrlAttribute(panel, canvas, ATTR_PEN_STYLE, VAL_SOLID);
    stXY.iDotRadius = stXY.iDotSize / 2;
    const int r = stXY.iDotRadius;
    const int last = stXY.iPoints - 1;
    for (int i = 0; i < stXY.iPoints && i < 6; ++i) {
        // The end markers sit half a radius inside the curve's ends.
        int left = stXY.iDotX[i] - r;
        int top = stXY.iDotY[i] - r;
        if (i == 0) {
            // With r = 8 the first marker starts at x - 4 and y - 12, so it is shifted 4 pixels
            // right and up; the last one is shifted 4 pixels left and down.
            left = stXY.iDotX[i] - r / 2;
            top = stXY.iDotY[i] - r - r / 2;
        } else if (i == last) {
            left = stXY.iDotX[i] - r - r / 2;
            top = stXY.iDotY[i] - r / 2;
        }
        Marker(panel, canvas, i, left, top);
    }

    // Index of the last point, capped at 5 because the dot arrays are used for six points.
    const int end = last < 6 ? last : 5;
    // The dashed line joins the two end points directly, so the blue segments drawn over it show
    // where the curve departs from a straight line.
    Pen(panel, canvas, VAL_YELLOW, VAL_YELLOW, 2, VAL_DASH);
    CanvasDrawLine(panel, canvas, MakePoint(stXY.iDotX[0], stXY.iDotY[0]),
                   MakePoint(stXY.iDotX[end], stXY.iDotY[end]));
    Pen(panel, canvas, VAL_BLUE, VAL_BLUE, 2, VAL_SOLID);
    for (int i = 0; i < end; ++i)
        CanvasDrawLine(panel, canvas, MakePoint(stXY.iDotX[i], stXY.iDotY[i]),
                       MakePoint(stXY.iDotX[i + 1], stXY.iDotY[i + 1]));

    const unsigned char s = stXY.ucSelect.load();
    // The read-outs are touched only when the selection has changed. The selection was loaded once
    // above, so a change from another thread during this block is handled by the next pass.
    if (ucKbLastSelect != s) {
        // The read-outs' dark text cannot be read on the blue: white while
        // marked, then the text colour of its partner again.
        if (s >= 1 && s <= 5) {
            SetCtrlAttribute(panel, 31 - 2 * s, ATTR_TEXT_BGCOLOR, VAL_BLUE);
            SetCtrlAttribute(panel, 31 - 2 * s, ATTR_TEXT_COLOR, VAL_WHITE);
            SetCtrlAttribute(panel, 32 - 2 * s, ATTR_TEXT_BGCOLOR, VAL_RED);
        }
        if (ucKbLastSelect >= 1 && ucKbLastSelect <= 5) {
            const int last = ucKbLastSelect;
            SetCtrlAttribute(panel, 31 - 2 * last, ATTR_TEXT_BGCOLOR, VAL_WHITE);
            SetCtrlAttribute(panel, 31 - 2 * last, ATTR_TEXT_COLOR,
                             CtrlInt(panel, 32 - 2 * last, ATTR_TEXT_COLOR));
            SetCtrlAttribute(panel, 32 - 2 * last, ATTR_TEXT_BGCOLOR, VAL_WHITE);
        }
        if (s >= 1 && s <= 5) {
            SetCtrlVal(panel, KMAIN_A_SEGMENT_K,
                       static_cast<double>(Word(stInf.iKbKMain[s]) / 10));
            // Converted to double before the subtraction, so words below 10000 come out negative:
            // 9900 gives -0.32 ms.
            SetCtrlVal(panel, KMAIN_A_SEGMENT_B,
                       0.0032 * (static_cast<double>(Word(stInf.iKbTOffset[s])) - 10000.0));
        }
        ucKbLastSelect = s;
    }
}

// Holds the lock over both routines, so no other pass can repaint the background between grid and
// curve. The routines lock again inside, which the recursive mutex allows.
void KbDrawPass(int panel, int canvas)
{
    std::lock_guard<std::recursive_mutex> lk(gDrawMx);
    DrawXY(panel, canvas, 0);
    DrawMarKB(panel, canvas);
}

// Pool function behind KbRedrawStart: draws one pass, repeats it if another start came in
// meanwhile, then clears ucRun and ends.
int fcTreadReDraw(void *data)
{
    (void)data;
    while (stTreadReDraw.ucRun.load() == 1) {
        ProcessSystemEvents();
        {
            std::lock_guard<std::recursive_mutex> lk(gDrawMx);
            DrawXY(iDisplayPl[PAGE_KMAIN_A], KMAIN_A_CANVAS, 0);
            ProcessSystemEvents();
            DrawMarKB(iDisplayPl[PAGE_KMAIN_A], KMAIN_A_CANVAS);
        }
        ProcessSystemEvents();
        // Testing for a further request and clearing ucRun happen under the lock that
        // KbRedrawStart takes. A start therefore either sets the flag in time to be seen here, or
        // finds ucRun at 0 and schedules a new run; no request is lost between the two.
        std::lock_guard<std::mutex> lk(gRedrawMx);
        if (gRedrawAgain && stTreadReDraw.ucRun.load() == 1) {
            gRedrawAgain = false;
            continue;
        }
        stTreadReDraw.ucRun.store(0);
    }
    int id = -1;
    {
        std::lock_guard<std::mutex> lk(gRedrawMx);
        gRedrawAgain = false;
        id = stTreadReDraw.iFunID.load();
    }
    CmtReleaseThreadPoolFunctionID(iPoolhandleSecond, id);
    return 0;
}

// Asks for a redraw without waiting for it. Returns 0 both when a run was scheduled and when the
// request was folded into the running one, and a negative code when the pool or the scheduling
// failed.
int KbRedrawStart(void)
{
    std::lock_guard<std::mutex> lk(gRedrawMx);
    if (stTreadReDraw.ucRun.load() == 1) {
        gRedrawAgain = true;
        return 0;
    }
    // The pool has a single thread. If it cannot be made, the handle stays unset and the next
    // start tries again.
    if (iPoolhandleSecond <= 0) {
        int pool = 0;
        const int made = CmtNewThreadPool(1, &pool);
        if (made < 0)
            return made;
        iPoolhandleSecond = pool;
    }
    // Set before scheduling, because the function may start at once and would leave its loop
    // without drawing if it found 0.
    stTreadReDraw.ucRun.store(1);
    int id = -1;
    const int r = CmtScheduleThreadPoolFunction(iPoolhandleSecond, fcTreadReDraw, nullptr, &id);
    if (r < 0) {
        // Taken back on failure; otherwise later starts would only set gRedrawAgain for a run that
        // does not exist.
        stTreadReDraw.ucRun.store(0);
        return r;
    }
    // Stored while gRedrawMx is still held; the pool function reads the id under the same lock, so
    // it cannot read it before this store, however quickly it finishes.
    stTreadReDraw.iFunID.store(id);
    return 0;
}

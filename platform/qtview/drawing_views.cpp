// Controls that are drawn: the canvas (from the model's record of drawing
// operations), the strip chart (from its traces' points) and pictures.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/qtview/qtview_probe.h"
#include "platform/qtview/view_internal.h"

namespace qtview {

namespace {

// ---------------------------------------------------------------- canvas

class ImageWidget : public QWidget {
public:
    // Created with the surface as its Qt parent, which deletes it; the view keeps only a plain
    // pointer.
    explicit ImageWidget(QWidget *parent) : QWidget(parent) {}
    QImage image;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The image is drawn unscaled at the top left corner. Before the first Apply it is null
        // and nothing appears.
        p.drawImage(0, 0, image);
    }
};

// A negative width or height means "up to the far edge of the canvas": with left 10 on a canvas
// 200 wide, width -1 becomes 190. Zero is kept as an empty size.
QRect OpRect(const Rect &r, int w, int h)
{
    int width = r.width < 0 ? w - r.left : r.width;
    int height = r.height < 0 ? h - r.top : r.height;
    return QRect(r.left, r.top, width, height);
}

QPen OpPen(const UiCanvasOp &op)
{
    QPen pen(ToColor(op.penColor));
    // Widths of zero or below become 1, so a line shows at least one pixel.
    pen.setWidth(std::max(1, op.penWidth));
    pen.setStyle(op.penStyle == VAL_DASH ? Qt::DashLine : op.penStyle == VAL_DOT ? Qt::DotLine : Qt::SolidLine);
    // Qt's default bevel join would cut off the corners of thick rectangle frames.
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void Draw(QPainter &p, const UiCanvasOp &op, const QColor &back, int w, int h)
{
    // Set anew for each operation, so neither XOR nor the mode used by a clear carries over to the
    // next one. Drawing the same shape twice in XOR mode restores the pixels beneath it.
    p.setCompositionMode(op.penMode == VAL_XOR_MODE ? QPainter::RasterOp_SourceXorDestination
                                                    : QPainter::CompositionMode_SourceOver);
    QPen pen = OpPen(op);
    switch (op.kind) {
    case UI_CANVAS_LINE:
        p.setPen(pen);
        p.drawLine(QPoint(op.start.x, op.start.y), QPoint(op.end.x, op.end.y));
        break;
    case UI_CANVAS_POINT:
        p.setPen(pen);
        p.drawPoint(QPoint(op.start.x, op.start.y));
        break;
    case UI_CANVAS_RECT:
    case UI_CANVAS_OVAL: {
        QRect r = OpRect(op.rect, w, h);
        bool frame = op.drawMode == VAL_DRAW_FRAME || op.drawMode == VAL_DRAW_FRAME_AND_INTERIOR;
        bool interior = op.drawMode == VAL_DRAW_INTERIOR || op.drawMode == VAL_DRAW_FRAME_AND_INTERIOR;
        p.setPen(frame ? pen : QPen(Qt::NoPen));
        p.setBrush(interior ? QBrush(ToColor(op.fillColor)) : QBrush(Qt::NoBrush));
        // The frame lies inside the rectangle.
        int inset = frame ? pen.width() / 2 : 0;
        // Qt centres the pen on the outline, and an outline of width w spans w + 1 pixels, hence
        // the inset and the extra 1. For a 10 pixel rectangle at 0 with a pen of 3, the inset is 1
        // and the outline runs from 1 to 8, so the strokes cover 0 to 2 and 7 to 9, just inside
        // the rectangle.
        QRect shape = r.adjusted(inset, inset, -inset - (frame ? 1 : 0), -inset - (frame ? 1 : 0));
        if (op.kind == UI_CANVAS_RECT) {
            if (!frame) {
                // With no frame the whole rectangle is filled directly, without the inset or the
                // lost pixel.
                p.fillRect(r, ToColor(op.fillColor));
            } else {
                p.drawRect(shape);
            }
        } else {
            p.drawEllipse(frame ? shape : r);
        }
        p.setBrush(Qt::NoBrush);
        break;
    }
    case UI_CANVAS_CLEAR:
        // Source mode makes the background replace what is there, whatever pen mode the operation
        // carries.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(OpRect(op.rect, w, h), back);
        break;
    default:
        break;
    }
}

class CanvasView : public CtrlView {
public:
    CanvasView(PanelView *owner, int id) : CtrlView(owner, id, CTRL_CANVAS) {}

protected:
    QWidget *Create(QWidget *surface) override
    {
        w_img_ = new ImageWidget(surface);
        return w_img_;
    }
    // Copies the whole list of operations; Apply then replays it. A negative result from either
    // call leaves the list empty.
    void Read() override
    {
        GetCtrlAttribute(Panel(), id_, ATTR_BACKCOLOR, &back_);
        int count = 0;
        if (UiCanvasGetOpCount(Panel(), id_, &count) < 0) count = 0;
        ops_.resize(static_cast<size_t>(std::max(0, count)));
        int got = count > 0 ? UiCanvasGetOps(Panel(), id_, 0, ops_.data(), count) : 0;
        // Cuts the list to the number really delivered, so Apply never replays blank entries.
        ops_.resize(static_cast<size_t>(std::clamp(got, 0, count)));
    }
    // Builds a new image from the background up each time. Since nothing is drawn over the
    // previous image, replaying XOR operations cannot undo them.
    void Apply(const CtrlCommon &c) override
    {
        // A QImage with a zero side is null and cannot be painted on, so both sides are at least
        // 1.
        int w = std::max(1, c.width), h = std::max(1, c.height);
        QImage img(w, h, QImage::Format_RGB32);
        QColor back = ToColor(back_);
        if (back.alpha() == 0) back = Qt::white;
        img.fill(back);
        {
            // The inner scope ends the painter before the image is moved into the widget; a
            // painter must not still be active on it then.
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing, false);
            for (const UiCanvasOp &op : ops_) Draw(p, op, back, w, h);
        }
        w_img_->image = std::move(img);
        w_img_->update();
    }

private:
    ImageWidget *w_img_ = nullptr;
    int back_ = 0xFFFFFF;
    std::vector<UiCanvasOp> ops_;
};

// ---------------------------------------------------------------- strip chart

struct Trace {
    int color = 0xFF0000;
    int visible = 1;
    std::vector<double> points;
};

// Holds the chart's data and draws it. The view fills the fields directly and then asks for a
// repaint; nothing here calls back into the panel.
class StripWidget : public QWidget {
public:
    explicit StripWidget(QWidget *parent) : QWidget(parent) {}
    std::vector<Trace> traces;
    int pointsPerScreen = 100;
    double min = 0, max = 100;
    int back = 0x000000, text = 0xFFFFFF;
    QString xName, yName;
    QFont font;

    // The plot area: below it the row of the x axis's labels and the row of
    // its name, as the panels were laid out for (a control in the chart's
    // lower right corner stands there, clear of the plot).
    QRect Plot() const
    {
        QFontMetrics fm(font);
        int line = 0, unused = 0;
        MeasureText(QStringLiteral("0"), font, &unused, &line);
        // The left margin fits the wider of the two limit labels, so longer limits push the plot
        // to the right.
        int left = fm.horizontalAdvance(Number(max)) + 6;
        left = std::max(left, fm.horizontalAdvance(Number(min)) + 6);
        int bottom = line + 4 + (xName.isEmpty() ? 0 : line);
        // Without a y name, half a text line stays free because the top label is centred on the
        // plot's upper edge. For example, with line height 16, both names set and a widget 200
        // high, top is 20, bottom is 36 and the plot is 144 high.
        int top = yName.isEmpty() ? line / 2 + 2 : line + 4;
        return QRect(left, top, std::max(1, width() - left - 6), std::max(1, height() - top - bottom));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QColor bg = ToColor(back);
        if (bg.alpha() == 0) bg = Qt::black;
        p.fillRect(rect(), palette().window());
        p.setFont(font);
        QFontMetrics fm(font);
        const QRect plot = Plot();
        const int left = plot.left();
        p.fillRect(plot, bg);
        // Grid: ten columns, five rows.
        QPen grid(QColor(128, 128, 128), 1, Qt::DotLine);
        p.setPen(grid);
        for (int i = 1; i < 10; ++i) {
            // Multiplying before dividing keeps the rounding error below one pixel per line
            // instead of adding it up across the grid.
            int x = plot.left() + plot.width() * i / 10;
            p.drawLine(x, plot.top(), x, plot.bottom());
        }
        for (int i = 1; i < 5; ++i) {
            int y = plot.top() + plot.height() * i / 5;
            p.drawLine(plot.left(), y, plot.right(), y);
        }
        QColor fg = palette().color(QPalette::WindowText);
        p.setPen(fg);
        p.drawRect(plot.adjusted(0, 0, -1, -1));
        p.drawText(QRect(0, plot.top() - fm.height() / 2, left - 3, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, Number(max));
        p.drawText(QRect(0, plot.bottom() - fm.height() / 2, left - 3, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, Number(min));
        if (!yName.isEmpty()) p.drawText(QRect(2, 0, width() - 4, fm.height()), Qt::AlignLeft, yName);
        if (!xName.isEmpty())
            p.drawText(QRect(plot.left(), 0, plot.width(), height() - 2), Qt::AlignHCenter | Qt::AlignBottom, xName);
        // Traces: the oldest point at the left, the newest at the right once
        // the screen is full.
        p.setClipRect(plot.adjusted(1, 1, -1, -1));
        double span = max - min;
        // At least 2, since the step below divides by n - 1. With 100 points on a plot 199 wide
        // the step is 198 / 99 = 2 pixels.
        int n = std::max(2, pointsPerScreen);
        double dx = static_cast<double>(plot.width() - 1) / (n - 1);
        // One-pixel lines without antialiasing: a wide antialiased stroke of
        // a jagged trace costs the raster engine a hundred times more.
        std::vector<QPointF> line;
        for (const Trace &t : traces) {
            if (!t.visible || t.points.empty()) continue;
            line.clear();
            for (size_t i = 0; i < t.points.size(); ++i) {
                // Maps min to 0 and max to 1; equal limits would divide by zero, so the trace then
                // runs at mid height. With limits 0 and 100 and a plot 101 high, the value 25 lies
                // 25 rows above the bottom.
                double f = span != 0 ? (t.points[i] - min) / span : 0.5;
                line.emplace_back(plot.left() + dx * static_cast<double>(i), plot.bottom() - f * (plot.height() - 1));
            }
            QPen pen(ToColor(t.color), 1);
            pen.setCosmetic(true);
            p.setPen(pen);
            p.drawPolyline(line.data(), static_cast<int>(line.size()));
        }
    }

private:
    // Near-whole values are printed as integers, so 1000000 does not become 1e+06. Others get six
    // significant digits: 0.1234567 gives 0.123457.
    static QString Number(double v)
    {
        return std::fabs(v - std::round(v)) < 1e-9 ? QString::number(static_cast<long long>(std::llround(v)))
                                                  : QString::number(v, 'g', 6);
    }
};

class StripChartView : public CtrlView {
public:
    StripChartView(PanelView *owner, int id) : CtrlView(owner, id, CTRL_STRIP_CHART) {}

protected:
    QWidget *Create(QWidget *surface) override
    {
        chart_ = new StripWidget(surface);
        // paintEvent fills the whole widget itself, so a background fill by Qt would be repeated
        // work.
        chart_->setAutoFillBackground(false);
        return chart_;
    }
    // Writes most values straight into the widget, so Create must have run. The names wait in
    // members until Apply converts them.
    void Read() override
    {
        int p = Panel();
        int traces = 1;
        GetCtrlAttribute(p, id_, ATTR_NUM_TRACES, &traces);
        GetCtrlAttribute(p, id_, ATTR_POINTS_PER_SCREEN, &chart_->pointsPerScreen);
        GetCtrlAttribute(p, id_, ATTR_MIN_VALUE, &chart_->min);
        GetCtrlAttribute(p, id_, ATTR_MAX_VALUE, &chart_->max);
        GetCtrlAttribute(p, id_, ATTR_BACKCOLOR, &chart_->back);
        xName_ = CtrlString(p, id_, ATTR_XNAME);
        yName_ = CtrlString(p, id_, ATTR_YNAME);
        chart_->traces.resize(static_cast<size_t>(std::max(0, traces)));
        int pps = std::max(1, chart_->pointsPerScreen);
        for (int t = 0; t < traces; ++t) {
            Trace &tr = chart_->traces[static_cast<size_t>(t)];
            // Traces are numbered from 1 in the panel calls and from 0 in the vector.
            GetTraceAttribute(p, id_, t + 1, ATTR_TRACE_COLOR, &tr.color);
            GetTraceAttribute(p, id_, t + 1, ATTR_TRACE_VISIBLE, &tr.visible);
            // The buffer is opened to a full screen of points for the call, then cut to the count
            // returned. A failed call leaves the trace empty, and painting skips it.
            tr.points.resize(static_cast<size_t>(pps));
            int count = 0;
            if (UiStripChartGetPoints(p, id_, t + 1, tr.points.data(), pps, &count) < 0) count = 0;
            tr.points.resize(static_cast<size_t>(std::clamp(count, 0, pps)));
        }
    }
    void Apply(const CtrlCommon &c) override
    {
        chart_->xName = Q(xName_);
        chart_->yName = Q(yName_);
        if (NewTextLook(c, 0)) {
            chart_->font = MakeFont(c.textFont, c.pointSize, c.bold != 0);
            QPalette pal = chart_->palette();
            // paintEvent takes the colour of the frame, labels and names from this palette entry.
            pal.setColor(QPalette::WindowText, ToColor(c.textColor));
            chart_->setPalette(pal);
        }
        // Repaints even when the text look is unchanged, since Read may have brought new points.
        chart_->update();
    }

private:
    StripWidget *chart_ = nullptr;
    std::string xName_, yName_;
};

// ---------------------------------------------------------------- picture

class PictureWidget : public QWidget {
public:
    explicit PictureWidget(QWidget *parent) : QWidget(parent) {}
    QImage image;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (image.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Fits the picture inside the widget without distortion and centres it: 200 by 100 in a
        // 100 by 100 widget becomes 100 by 50, placed at y 25.
        QSize s = image.size().scaled(size(), Qt::KeepAspectRatio);
        QRect target(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
        p.drawImage(target, image);
    }
};

class PictureView : public CtrlView {
public:
    PictureView(PanelView *owner, int id) : CtrlView(owner, id, CTRL_PICTURE) {}

protected:
    QWidget *Create(QWidget *surface) override
    {
        pic_ = new PictureWidget(surface);
        return pic_;
    }
    void Read() override { path_ = CtrlString(Panel(), id_, ATTR_IMAGE_FILE); }
    void Apply(const CtrlCommon &) override
    {
        // The file is loaded only when the path changes, so repeated calls cost no disk access. An
        // empty path at the start matches too, and the image is already null.
        if (path_ == shown_) return;
        shown_ = path_;
        QString path = Q(path_);
        // Relative paths are resolved against the program's directory, so the result does not
        // depend on the current working directory.
        if (!path.isEmpty() && QFileInfo(path).isRelative())
            path = QDir(QCoreApplication::applicationDirPath()).filePath(path);
        pic_->image = path.isEmpty() ? QImage() : QImage(path);
        pic_->update();
    }

private:
    PictureWidget *pic_ = nullptr;
    std::string path_, shown_;
};

}  // namespace

CtrlView *MakeCanvasView(PanelView *owner, int id) { return new CanvasView(owner, id); }
CtrlView *MakeStripChartView(PanelView *owner, int id) { return new StripChartView(owner, id); }
CtrlView *MakePictureView(PanelView *owner, int id) { return new PictureView(owner, id); }

}  // namespace qtview

// Reports the plot area in the chart widget's own coordinates, from the same Plot call that
// painting uses, so the two agree. Returns false and leaves the outputs untouched if the panel,
// the control or a strip chart widget is not found.
bool QtViewPlotRect(int panel, int chart, int *x, int *y, int *width, int *height)
{
    qtview::PanelView *pv = qtview::View::Get()->Panel(panel);
    qtview::CtrlView *cv = pv != nullptr ? pv->Ctrl(chart) : nullptr;
    // The cast rejects controls of other kinds. StripWidget is local to this file, so the lookup
    // has to live here.
    auto *w = cv != nullptr ? dynamic_cast<qtview::StripWidget *>(cv->Widget()) : nullptr;
    if (w == nullptr) return false;
    QRect r = w->Plot();
    *x = r.x();
    *y = r.y();
    *width = r.width();
    *height = r.height();
    return true;
}

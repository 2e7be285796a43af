// Pictures and prints of a panel as it is shown: an image file whose format
// follows the extension (.bmp, .jpg), or a print through the system's print
// dialog, into a PDF file when there is no printer or a file is named.
#include <QApplication>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

#include "platform/qtview/view_internal.h"

namespace qtview {

namespace {

// The panel's surface as shown, at its own size in pixels. Null on failure.
QImage PanelImage(int panel, Rect area, int maxWidth, int maxHeight)
{
    View *view = View::Get();
    // Runs before the size is read, so the panel and its attributes are taken from the model's
    // latest state.
    view->Drain();
    PanelView *pv = view->EnsurePanel(panel);
    if (pv == nullptr) return QImage();
    // SyncControl leaves controls of a hidden panel on a stale list until the panel is shown. A
    // picture can be taken without that, so the lists are worked off here, or old values would be
    // drawn. It goes through all panels, since child panels lie inside the surface that is
    // grabbed.
    for (PanelView *any : view->Panels()) any->RefreshStale();
    QWidget *surface = pv->Surface();
    int w = 0, h = 0, menu = 0;
    if (GetPanelAttribute(panel, ATTR_WIDTH, &w) < 0 || GetPanelAttribute(panel, ATTR_HEIGHT, &h) < 0 ||
        GetPanelAttribute(panel, ATTR_MENU_HEIGHT, &menu) < 0)
        return QImage();
    h -= menu;  // the controls' surface lies below the menu bar
    if (w <= 0 || h <= 0) return QImage();
    if (surface->size() != QSize(w, h)) surface->resize(w, h);
    QPixmap pix = surface->grab(QRect(0, 0, w, h));
    QImage img = pix.toImage();
    if (img.isNull()) return img;
    // On a screen with a device pixel ratio above 1 the grab holds more pixels than the panel: at
    // ratio 2 a 200x100 panel arrives as 400x200. It is scaled back, so that the area and the
    // limits below count in panel pixels.
    if (img.size() != QSize(w, h)) img = img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // An area without width or height means the whole panel. Any other is cut to the picture: left
    // 150 and width 100 on a picture 200 wide leave 50 columns. One that lies wholly outside is a
    // failure.
    if (area.width > 0 && area.height > 0) {
        QRect r = QRect(area.left, area.top, area.width, area.height).intersected(img.rect());
        if (r.isEmpty()) return QImage();
        img = img.copy(r);
    }
    // A limit of 0 or less does not bind, and a picture is only ever made smaller here. With
    // 800x600, maxWidth 400 and maxHeight 0 the box is 400x600, which gives 400x300.
    if ((maxWidth > 0 && img.width() > maxWidth) || (maxHeight > 0 && img.height() > maxHeight)) {
        QSize limit(maxWidth > 0 ? maxWidth : img.width(), maxHeight > 0 ? maxHeight : img.height());
        img = img.scaled(limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return img.convertToFormat(QImage::Format_RGB888);
}

// Runs fn on the application's thread, where widgets may be used, and hands back its result. A
// caller already there must call directly: a blocking queued call to its own thread would wait for
// itself forever. Locals can be captured by reference because the caller waits until fn is done.
template <typename Fn>
int OnQtThread(Fn fn)
{
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) return fn();
    int r = -1;
    QMetaObject::invokeMethod(View::Get(), [&] { r = fn(); }, Qt::BlockingQueuedConnection);
    return r;
}

QString FreePdfName(int panel)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::homePath();
    QString base = Q(PanelString(panel, ATTR_TITLE)).trimmed();
    // A slash would otherwise turn the title into a path: "A/B" becomes "A_B.pdf", and "A_B
    // (2).pdf" if that name is taken.
    base.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    if (base.isEmpty()) base = QStringLiteral("panel");
    QString path = QDir(dir).filePath(base + QStringLiteral(".pdf"));
    for (int i = 2; QFileInfo::exists(path) && i < 1000; ++i)
        path = QDir(dir).filePath(QStringLiteral("%1 (%2).pdf").arg(base).arg(i));
    return path;
}

}  // namespace

int SavePanelPicture(int panel, int, Rect area, int maxWidth, int maxHeight, const char *fileName)
{
    if (fileName == nullptr || fileName[0] == '\0') return -1;
    QString path = QString::fromUtf8(fileName);
    return OnQtThread([&]() -> int {
        QString suffix = QFileInfo(path).suffix().toLower();
        const char *format = suffix == QLatin1String("bmp")                                   ? "BMP"
                             : suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? "JPG"
                                                                                             : nullptr;
        // Any other extension is refused before the panel is drawn, so nothing is written for it.
        if (format == nullptr) return -1;
        QImage img = PanelImage(panel, area, maxWidth, maxHeight);
        if (img.isNull()) return -1;
        QImageWriter writer(path, format);
        if (format[0] == 'J') writer.setQuality(90);
        return writer.write(img) ? 0 : -1;
    });
}

// The name decides the way: a file name prints straight to that file, an empty name with
// interactive set opens the dialog, and a null name prints without a question.
int PrintPanelView(int panel, const char *fileName, int, int, int interactive)
{
    QString file = QString::fromUtf8(fileName != nullptr ? fileName : "");
    return OnQtThread([&]() -> int {
        QImage img = PanelImage(panel, Rect{0, 0, 0, 0}, 0, 0);
        if (img.isNull()) return -1;
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(img.width() > img.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer.setDocName(Q(PanelString(panel, ATTR_TITLE)));
        bool toFile = !file.isEmpty();
        if (!toFile && QPrinterInfo::availablePrinters().isEmpty()) {
            // No printer: a PDF file in the user's documents, which the
            // print dialog lets the user move.
            file = FreePdfName(panel);
            toFile = true;
        }
        if (toFile) {
            // Set explicitly, so that a name without the .pdf extension gives a PDF too.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
        }
        if (interactive && fileName != nullptr && fileName[0] == '\0') {
            QPrintDialog dlg(&printer, nullptr);
            dlg.setObjectName(QStringLiteral("zorv-print-popup"));
            if (ExecModal(dlg) != QDialog::Accepted) return 0;  // the user cancelled: no failure
        }
        QPainter painter;
        if (!painter.begin(&printer)) return -1;
        QRect page = painter.viewport();
        // The viewport is the largest part of the page with the picture's proportions: 800x600 on
        // a 4000x6000 page takes 4000x3000 at the top left. The window then maps picture pixels
        // onto it, so drawing at 0, 0 fills it.
        QSize s = img.size().scaled(page.size(), Qt::KeepAspectRatio);
        painter.setViewport(page.x(), page.y(), s.width(), s.height());
        painter.setWindow(img.rect());
        painter.drawImage(0, 0, img);
        if (!painter.end()) return -1;
        // The format is asked of the printer again, as the dialog may have changed it. For a PDF
        // the file itself must exist and hold something before the print counts as done.
        if (printer.outputFormat() == QPrinter::PdfFormat) {
            QFileInfo out(printer.outputFileName());
            if (!out.exists() || out.size() == 0) return -1;
        }
        return 0;
    });
}

}  // namespace qtview

// Pop-ups shown for the model: messages, confirmations, prompts with a
// length limit, the generic pop-up with up to three buttons, and the file
// and folder choosers.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>
#include <QWindow>

#include <cstring>

#include "platform/qtview/view_internal.h"

namespace qtview {

namespace {

void PutText(UiPopupReply *reply, const QString &text)
{
    QByteArray b = text.toUtf8();
    // One byte is kept back for the terminating zero, so the text always ends inside the reply's
    // buffer.
    size_t n = std::min(static_cast<size_t>(b.size()), sizeof reply->text - 1);
    std::memcpy(reply->text, b.constData(), n);
    reply->text[n] = '\0';
}

// The window a pop-up stands over: the modal one in front, else the active one.
QWidget *FrontWindow()
{
    QWidget *w = QApplication::activeModalWidget();
    if (w == nullptr) w = QApplication::activeWindow();
    return w;
}

// An input line of at most max characters, counted as the model counts them
// (code points; QLineEdit's own limit counts UTF-16 units and cuts a paste
// wherever it ends). An edit that would pass the limit is not taken.
class CharLimit : public QValidator {
public:
    CharLimit(int max, QObject *parent) : QValidator(parent), max_(max) {}
    State validate(QString &input, int &) const override
    {
        // An emoji outside the basic plane is one code point but two UTF-16 units, so a limit of 3
        // takes three of them. Invalid, unlike Intermediate, makes the line edit refuse the whole
        // edit and keep its old text.
        return input.toUcs4().size() <= max_ ? Acceptable : Invalid;
    }

private:
    qsizetype max_;
};

// A dialog with a message, an optional input line and up to three buttons.
// Enter and Escape press the buttons given to them (none: nothing); the
// window's close box answers 0.
class ButtonsDialog : public QDialog {
public:
    ButtonsDialog(const QString &title, const QString &message, const std::vector<QString> &buttons,
                  bool input, int maxLength, int enterButton, int escapeButton)
        : QDialog(nullptr), enter_(enterButton), escape_(escapeButton)
    {
        setWindowTitle(title);
        setObjectName(QStringLiteral("zorv-popup"));
        auto *lay = new QVBoxLayout(this);
        auto *text = new QLabel(message, this);
        // Without this, a message that looks like HTML would be shown as formatted text.
        text->setTextFormat(Qt::PlainText);
        text->setObjectName(QStringLiteral("zorv-popup-message"));
        lay->addWidget(text);
        if (input) {
            edit_ = new QLineEdit(this);
            edit_->setObjectName(QStringLiteral("zorv-popup-input"));
            // The edit owns the validator. A negative limit counts as 0, which admits only an
            // empty line.
            edit_->setValidator(new CharLimit(std::max(0, maxLength), edit_));
            lay->addWidget(edit_);
        }
        auto *row = new QHBoxLayout();
        row->addStretch(1);
        for (size_t i = 0; i < buttons.size(); ++i) {
            // A blank label makes no button but keeps its number: with "A", "" and "C" the buttons
            // answer 1 and 3.
            if (buttons[i].isEmpty()) continue;
            auto *b = new QPushButton(buttons[i], this);
            b->setObjectName(QStringLiteral("zorv-popup-button-%1").arg(i + 1));
            // Push buttons in a dialog are auto-default on their own, which lets Enter press one
            // of them. It is switched off because enter_ names the button for Enter.
            b->setAutoDefault(false);
            b->setDefault(false);
            int code = static_cast<int>(i) + 1;
            QObject::connect(b, &QPushButton::clicked, this, [this, code] { done(code); });
            row->addWidget(b);
        }
        lay->addLayout(row);
        setModal(true);
    }
    QString Text() const { return edit_ != nullptr ? edit_->text() : QString(); }
    void FocusInput(bool focus)
    {
        if (edit_ != nullptr && focus) edit_->setFocus();
    }

protected:
    // Enter and Escape are accepted even when no button is given to them. Passed on to QDialog,
    // Escape would close the dialog.
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (enter_ > 0) done(enter_);
            e->accept();
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            if (escape_ > 0) done(escape_);
            e->accept();
            return;
        }
        QDialog::keyPressEvent(e);
    }
    // QDialog comes here when the window is closed. Button codes start at 1, so 0 cannot be
    // mistaken for a button.
    void reject() override { done(0); }

private:
    QLineEdit *edit_ = nullptr;
    int enter_, escape_;
};

// A directory that is null, empty or missing, or a path that names a file, falls back to the home
// directory.
QString StartDirectory(const char *dir)
{
    QString d = QString::fromUtf8(dir != nullptr ? dir : "");
    if (!d.isEmpty() && QFileInfo(d).isDir()) return QFileInfo(d).absoluteFilePath();
    return QDir::homePath();
}

int FilePopup(const UiPopupRequest *rq, UiPopupReply *reply)
{
    QString start = StartDirectory(rq->defaultDirectory);
    QFileDialog dlg(nullptr, QString::fromUtf8(rq->title), start);
    dlg.setObjectName(QStringLiteral("zorv-file-popup"));
    // Uses Qt's own dialog, as a system chooser need not honour the options and the button label
    // set here.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    // Read-only takes away renaming and deleting as well as the making of folders.
    dlg.setOption(QFileDialog::ReadOnly, rq->allowMakeDirectory == 0);
    bool save = rq->buttonLabel == VAL_SAVE_BUTTON;
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Only the Load button insists on a file that exists. The others accept a new name, and the
    // result tells the caller which it was.
    dlg.setFileMode(rq->buttonLabel == VAL_LOAD_BUTTON ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const char *accept = rq->buttonLabel == VAL_SAVE_BUTTON     ? "Save"
                         : rq->buttonLabel == VAL_SELECT_BUTTON ? "Select"
                         : rq->buttonLabel == VAL_OK_BUTTON     ? "OK"
                                                                : "Load";
    dlg.setLabelText(QFileDialog::Accept, QString::fromLatin1(accept));
    QStringList filters;
    // "*.txt; *.csv" becomes two filters. The entry for all files is left out only when the caller
    // restricts the extension and has named at least one pattern.
    for (const QString &pattern :
         QString::fromUtf8(rq->fileTypeList != nullptr ? rq->fileTypeList : "").split(QLatin1Char(';'), Qt::SkipEmptyParts))
        filters << pattern.trimmed();
    if (!rq->restrictExtension || filters.isEmpty()) filters << QStringLiteral("All files (*)");
    dlg.setNameFilters(filters);
    QString fileSpec = QString::fromUtf8(rq->defaultFileSpec != nullptr ? rq->defaultFileSpec : "");
    // A wildcard makes the default a pattern, so it selects a filter; any other text is a
    // suggested file name.
    if (fileSpec.contains(QLatin1Char('*')) || fileSpec.contains(QLatin1Char('?'))) {
        dlg.selectNameFilter(fileSpec);
    } else if (!fileSpec.isEmpty()) {
        dlg.selectFile(fileSpec);
    }
    // The signal arrives after the user has entered a directory, so the dialog is sent back to the
    // start. Comparing QDir objects rather than text keeps another spelling of the same path from
    // counting as a change.
    if (rq->restrictDirectory) {
        QObject::connect(&dlg, &QFileDialog::directoryEntered, &dlg, [&dlg, start](const QString &d) {
            if (QDir(d) != QDir(start)) dlg.setDirectory(start);
        });
    }
    if (ExecModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
        // Cancelling is an answer, not an error: the function still returns 0 and the result
        // carries the outcome.
        reply->result = VAL_NO_FILE_SELECTED;
        return 0;
    }
    QString path = dlg.selectedFiles().first();
    PutText(reply, path);
    reply->result = QFileInfo::exists(path) ? VAL_EXISTING_FILE_SELECTED : VAL_NEW_FILE_SELECTED;
    return 0;
}

int DirectoryPopup(const UiPopupRequest *rq, UiPopupReply *reply)
{
    QFileDialog dlg(nullptr, QString::fromUtf8(rq->title), StartDirectory(rq->defaultDirectory));
    dlg.setObjectName(QStringLiteral("zorv-dir-popup"));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    dlg.setOption(QFileDialog::ReadOnly, rq->allowMakeDirectory == 0);
    dlg.setFileMode(QFileDialog::Directory);
    if (ExecModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
        // The text stays empty here, as PresentPopup cleared it before the call.
        reply->result = 0;
        return 0;
    }
    PutText(reply, dlg.selectedFiles().first());
    reply->result = 1;
    return 0;
}

}  // namespace

ModalScope::ModalScope(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        // Over the front window without belonging to it: the window system
        // keeps the dialog above it, and Qt drops the link when it goes.
        QWidget *front = FrontWindow();
        if (front != nullptr && front != window && front->windowHandle() != nullptr) {
            // A widget has no window handle until its native window is made; winId forces that
            // before exec shows the dialog. The front window is tested for its handle above,
            // because the link joins two native windows.
            dialog->winId();
            if (QWindow *handle = dialog->windowHandle()) handle->setTransientParent(front->windowHandle());
        }
    }
    // The number returned names this entry, and the destructor hands it back, so the entry lasts
    // exactly as long as the scope.
    seq_ = View::Get()->EnterModal(window);
}

ModalScope::~ModalScope() { View::Get()->LeaveModal(seq_); }

// The scope covers the whole exec and ends on return. For a ButtonsDialog the result is the
// button's number, or 0 for the close box.
int ExecModal(QDialog &dialog)
{
    ModalScope scope(&dialog);
    return dialog.exec();
}

int PresentPopup(const UiPopupRequest *rq, UiPopupReply *reply)
{
    if (rq == nullptr || reply == nullptr) return kUiErrBadArgument;
    // Cleared before anything is shown, so a cancelled pop-up or an unknown kind leaves an empty
    // answer and not old contents.
    reply->result = 0;
    reply->text[0] = '\0';
    // What is on screen is the model's latest state while the pop-up waits.
    View::Get()->Drain();
    QString title = QString::fromUtf8(rq->title != nullptr ? rq->title : "");
    QString message = QString::fromUtf8(rq->message != nullptr ? rq->message : "");
    switch (rq->kind) {
    case UI_POPUP_MESSAGE: {
        // Enter and Escape both press OK.
        ButtonsDialog dlg(title, message, {QStringLiteral("OK")}, false, 0, 1, 1);
        ExecModal(dlg);
        reply->result = 0;
        return 0;
    }
    case UI_POPUP_CONFIRM: {
        // Escape presses No, which gives 2, and the close box gives 0; only Yes, with 1, becomes a
        // result of 1.
        ButtonsDialog dlg(title, message, {QStringLiteral("Yes"), QStringLiteral("No")}, false, 0, 1, 2);
        reply->result = ExecModal(dlg) == 1 ? 1 : 0;
        return 0;
    }
    case UI_POPUP_PROMPT: {
        ButtonsDialog dlg(title, message, {QStringLiteral("OK"), QStringLiteral("Cancel")}, true,
                          rq->maxResponseLength, 1, 2);
        dlg.FocusInput(true);
        // The typed text is handed over only with OK; after Cancel or the close box the reply
        // stays empty.
        if (ExecModal(dlg) == 1) {
            PutText(reply, dlg.Text());
            reply->result = 1;
        }
        return 0;
    }
    case UI_POPUP_GENERIC: {
        std::vector<QString> buttons;
        // Null labels become empty strings and are not left out, so that the numbers of the
        // buttons after them do not shift.
        for (const char *b : rq->buttons) buttons.push_back(QString::fromUtf8(b != nullptr ? b : ""));
        bool input = (rq->inputFlags & VAL_GENERIC_POPUP_INPUT_STRING) != 0;
        ButtonsDialog dlg(title, message, buttons, input, rq->maxResponseLength, rq->enterButton,
                          rq->escapeButton);
        dlg.FocusInput((rq->inputFlags & VAL_GENERIC_POPUP_INPUT_FOCUS) != 0);
        int code = ExecModal(dlg);
        reply->result = code >= 1 && code <= 3 ? code : 0;
        // Unlike the prompt, the text is returned whichever way the pop-up was closed; the result
        // tells the caller which button it was.
        if (input) PutText(reply, dlg.Text());
        return 0;
    }
    case UI_POPUP_FILE: return FilePopup(rq, reply);
    case UI_POPUP_DIRECTORY: return DirectoryPopup(rq, reply);
    default: return kUiErrBadArgument;
    }
}

}  // namespace qtview

// The system asking the program to end: SIGINT, SIGTERM and the desktop
// session's end become the model's end-of-task input, which the main
// callback answers on the user-interface thread.
#include <QGuiApplication>
#include <QSocketNotifier>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/qtview/view_internal.h"

namespace qtview {

namespace {

int wakeFds[2] = {-1, -1};
QSocketNotifier *notifier = nullptr;
struct sigaction oldInt, oldTerm;
bool installed = false;
QMetaObject::Connection sessionEnd;

// 1 from a signal until the Qt thread has taken it.
std::atomic<int> signalPending{0};

// Signal handler: writes one byte into the pipe. A second signal while the
// first is still untaken means the loop does not run: the signal then takes
// its default action, so that a stuck program can still be ended.
void OnSignal(int sig)
{
    if (signalPending.exchange(1) != 0) {
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    int saved = errno;
    char c = 1;
    ssize_t r = write(wakeFds[1], &c, 1);
    (void)r;
    errno = saved;
}

// With no main callback the model refuses the input: the loop ends instead.
void EndTask()
{
    if (UiInputEndTask() < 0) QuitUserInterface(0);
}

}  // namespace

void InstallEndTask()
{
    if (installed) return;
    if (wakeFds[0] < 0) {
        if (pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
            wakeFds[0] = wakeFds[1] = -1;
            return;
        }
        notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            char buf[64];
            bool any = false;
            while (read(wakeFds[0], buf, sizeof buf) > 0) any = true;
            signalPending.store(0);
            if (any && installed) EndTask();
        });
    }
    char stale[64];
    while (read(wakeFds[0], stale, sizeof stale) > 0) {
    }
    signalPending.store(0);
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, &oldInt);
    sigaction(SIGTERM, &sa, &oldTerm);
#ifndef QT_NO_SESSIONMANAGER
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        sessionEnd = QObject::connect(app, &QGuiApplication::commitDataRequest, app,
                                      [](QSessionManager &) { EndTask(); });
#endif
    installed = true;
}

void RemoveEndTask()
{
    if (!installed) return;
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    QObject::disconnect(sessionEnd);
    installed = false;
}

}  // namespace qtview

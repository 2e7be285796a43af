// The system asking the program to end: SIGINT, SIGTERM, SIGHUP and the
// desktop session's end become the model's end-of-task input, which the main
// callback answers on the user-interface thread. A signal allows no
// question (nobody may be there to answer it); a session end allows one when
// the session manager grants interaction.
#include <QGuiApplication>
#include <QSocketNotifier>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif

#include <atomic>
#include <cerrno>
#include <iterator>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/qtview/view_internal.h"

namespace qtview {

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

int wakeFds[2] = {-1, -1};
QSocketNotifier *notifier = nullptr;
struct sigaction oldActions[std::size(kEndSignals)];
bool installed = false;
QMetaObject::Connection sessionEnd;

// Signals received since the handlers were installed.
std::atomic<int> signalsSeen{0};

// Signal handler: the first signal writes one byte into the pipe. Any
// further one takes its default action at once, so that a program whose end
// waits (or that no longer serves its loop) can still be ended.
void OnSignal(int sig)
{
    if (signalsSeen.fetch_add(1) != 0) {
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
void EndTask(int how)
{
    if (UiInputEndTask(how) < 0) QuitUserInterface(0);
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
            if (any && installed) EndTask(END_TASK_NO_ASKING);
        });
    }
    char stale[64];
    while (read(wakeFds[0], stale, sizeof stale) > 0) {
    }
    signalsSeen.store(0);
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kEndSignals); ++i)
        sigaction(kEndSignals[i], &sa, &oldActions[i]);
#ifndef QT_NO_SESSIONMANAGER
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        sessionEnd = QObject::connect(app, &QGuiApplication::commitDataRequest, app,
                                      [](QSessionManager &manager) {
                                          // The question comes later, from the loop.
                                          const bool mayAsk = manager.allowsInteraction();
                                          if (mayAsk) manager.release();
                                          EndTask(mayAsk ? END_TASK_MAY_ASK : END_TASK_NO_ASKING);
                                      });
#endif
    installed = true;
}

void RemoveEndTask()
{
    if (!installed) return;
    for (size_t i = 0; i < std::size(kEndSignals); ++i)
        sigaction(kEndSignals[i], &oldActions[i], nullptr);
    QObject::disconnect(sessionEnd);
    installed = false;
}

}  // namespace qtview

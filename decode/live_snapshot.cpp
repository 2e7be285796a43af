// One snapshot per live-data reply, with its number, and the wait on it.
#include "decode/live_snapshot.h"

#include "decode/decode_internal.h"
#include "common/common.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Guards gSnap. ucWaveUpDate is also set to 1 under it, which the wait relies on.
std::mutex gSnapMx;
std::condition_variable gSnapCv;
LiveSnapshot gSnap;

template <typename T>
T Shown(int panel, int control)
{
    // A control that cannot be read yields zero, so one failed read does not hold back the rest of
    // the snapshot.
    T v{};
    if (GetCtrlVal(panel, control, &v) < 0) return T{};
    return v;
}

}  // namespace

// Reads the controls before taking the lock, so readers wait only for the copy.
void LiveSnapshotPublish(void)
{
    LiveSnapshot s;
    s.uiRpm = Shown<unsigned>(iMainPl, MAIN_RPM);
    s.fTinjPetrol = Shown<float>(iMainPl, MAIN_TINJ_PETROL);
    s.fTinjGas = Shown<float>(iMainPl, MAIN_TINJ_GAS);
    s.iMap = Shown<int>(iMainPl, MAIN_MAP);
    s.iPGas = Shown<int>(iMainPl, MAIN_P_GAS);
    s.fLambda1 = Shown<float>(iMainPl, MAIN_LAMBDA1);
    s.fLambda2 = Shown<float>(iMainPl, MAIN_LAMBDA2);
    s.fKNow = Shown<float>(iDecodePage(PAGE_KMAIN_A), KMAIN_A_K_NOW);
    s.iTReducer = Shown<int>(iMainPl, MAIN_T_REDUCER);
    s.iTGas = Shown<int>(iMainPl, MAIN_T_GAS);
    s.fPower = Shown<float>(iMainPl, MAIN_POWER);
    {
        std::lock_guard<std::mutex> lk(gSnapMx);
        s.uiSeq = gSnap.uiSeq + 1;
        gSnap = s;
        // Set while the lock is held, so the wake cannot fall between a waiter's test of the flag
        // and its sleep.
        ucWaveUpDate.store(1);
    }
    gSnapCv.notify_all();
}

void LiveSnapshotGet(LiveSnapshot *out)
{
    if (out == nullptr) return;
    std::lock_guard<std::mutex> lk(gSnapMx);
    *out = gSnap;
}

int iLiveSnapshotWait(double maxSeconds)
{
    std::unique_lock<std::mutex> lk(gSnapMx);
    // Zero or a negative time tests the flag once without sleeping.
    const auto limit = std::chrono::duration<double>(maxSeconds > 0 ? maxSeconds : 0);
    // The test is repeated after each wake, so a spurious one does not end the wait early.
    return gSnapCv.wait_for(lk, limit, [] { return ucWaveUpDate.load() == 1; }) ? 1 : 0;
}

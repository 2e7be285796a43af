// The live values of each decoded live-data reply, published as one
// snapshot, so that whoever samples them (the Graph page's wave thread)
// takes the values of one reply, never a mix of two.
//
// Thread rules: LiveSnapshotPublish runs on the link thread at the end of
// the live-data case; the other calls may come from any thread. A snapshot
// is copied whole under its lock.
#pragma once

// The values as the main window (and the Kmain A page's K.Now read-out)
// show them once the reply is decoded; the temperatures and the supply
// voltage are those the last live-status reply left there.
struct LiveSnapshot {
    unsigned uiSeq = 0;      // 1 for the first reply decoded, then one more per reply
    unsigned uiRpm = 0;      // MAIN_RPM, rpm
    float fTinjPetrol = 0;   // MAIN_TINJ_PETROL, ms
    float fTinjGas = 0;      // MAIN_TINJ_GAS, ms
    int iMap = 0;            // MAIN_MAP, kPa
    int iPGas = 0;           // MAIN_P_GAS, kPa
    float fLambda1 = 0;      // MAIN_LAMBDA1, V
    float fLambda2 = 0;      // MAIN_LAMBDA2, V
    float fKNow = 0;         // K.Now of the Kmain A page, percent
    int iTReducer = 0;       // MAIN_T_REDUCER, degrees C
    int iTGas = 0;           // MAIN_T_GAS, degrees C
    float fPower = 0;        // MAIN_POWER, supply volts
};

// Reads the shown values into a new snapshot with the next number, then
// sets ucWaveUpDate (decode/decode.h) and wakes a waiter.
void LiveSnapshotPublish(void);
// A copy of the last snapshot (all zero, number 0, before the first).
void LiveSnapshotGet(LiveSnapshot *out);
// Sleeps until ucWaveUpDate is 1 or maxSeconds have passed; 1 when it is 1.
// Does not clear the flag.
int iLiveSnapshotWait(double maxSeconds);

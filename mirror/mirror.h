// The records that the reply decoder fills and other subsystems read: the
// settings mirror, the self-learning results and the decoder's other
// outputs. They lie below the link and the pages, which read them; only the
// decoder (decode/decode.h) writes them, save where a field says otherwise.
//
// Thread rules: read by the user-interface thread (the page callbacks), the
// wave thread and the poll timer, written by the link thread: every field is
// an atomic of its width, written whole.
#pragma once

#include <atomic>

// Mirror of what the ECU last reported. Every word is kept as its unsigned
// value 0..65535; nothing clears it while the program runs.
struct EcuInf {
    std::atomic<int> iUserFunction{0};
    std::atomic<int> iTinjPetrol{0};  // 0.01 ms
    std::atomic<int> iTinjGas{0};     // 0.01 ms
    std::atomic<int> iMap{0};         // kPa
    std::atomic<int> iPGas{0};        // kPa
    std::atomic<int> iLambda1{0};     // ADC counts
    std::atomic<int> iLambda2{0};
    std::atomic<int> iReducerTemp{0};  // degrees C + 20 in the low byte
    std::atomic<int> iGasTemp{0};
    std::atomic<int> iPower{0};        // ADC counts
    std::atomic<unsigned char> ucInjectorState{0};  // bit i: petrol signal on cylinder i + 1
    std::atomic<unsigned char> ucEcuFlag{0};
    std::atomic<int> iLambda1Type{0};
    std::atomic<int> iLambda2Type{0};
    std::atomic<int> iReducerTempSensor{0};
    std::atomic<int> iGasTempSensor{0};
    std::atomic<int> iRpmSource{0};
    std::atomic<int> iMapSensorType{0};
    std::atomic<int> iPressureSensorType{0};
    std::atomic<int> iLeakDetector{0};
    std::atomic<int> iLeakAlarm{0};
    std::atomic<int> iLevelSensor{0};
    std::atomic<int> iLevelThreshold[4] = {};
    std::atomic<int> iInjectorType{0};
    std::atomic<int> iInjPeakTime{0};
    std::atomic<int> iInjPwmDuty{0};
    std::atomic<int> iDisplacement{0};
    std::atomic<int> iCylinders{0};
    std::atomic<int> iFuel{0};
    std::atomic<int> iInjectionType{0};
    std::atomic<int> iSwitchRpm{0};
    std::atomic<int> iSwitchMode{0};
    std::atomic<int> iSwitchReducerTemp{0};
    std::atomic<int> iSwitchPGasMin{0};
    std::atomic<int> iOverlapTime{0};
    std::atomic<int> iBuzzer{0};
    std::atomic<int> iSequence{0};
    std::atomic<int> iMinImpulse{0};
    std::atomic<int> iIgnitionType{0};
    std::atomic<int> iIdleRpm{0};
    std::atomic<int> iLowSpeedMode{0};
    std::atomic<int> iHighRpm{0};
    std::atomic<int> iHighTinjPetrolMin{0};
    std::atomic<int> iReturnReducerTemp{0};
    std::atomic<int> iReturnGasPressure{0};
    std::atomic<int> iAcceleration{0};
    std::atomic<int> iHighSpeedMode{0};
    std::atomic<int> iCheckCaution{0};
    std::atomic<int> iLessGasCaution{0};
    // K-B table: entries 1 to 5 are the segments, entry 0 stays 0.
    std::atomic<int> iKbTinjPetrol[6] = {};  // 3.2 us ticks
    std::atomic<int> iKbKMain[6] = {};       // percent x 10
    std::atomic<int> iKbTOffset[6] = {};     // 3.2 us ticks + 10000
    std::atomic<int> iKbGlobalK{0};
    std::atomic<int> iKbGlobalB{0};
    // K-B read-back requests still to send: raised by the K-B page after each
    // write, lowered by the poll scheduler; never touched by the decoder.
    std::atomic<unsigned char> ucKbReadBack{0};
    std::atomic<int> iGasOutMask{0};
    std::atomic<int> iPcSwitch{0};
    std::atomic<int> iKNow{0};  // percent x 10
    std::atomic<int> iBNow{0};  // 3.2 us ticks + 10000
    std::atomic<unsigned char> ucReducerTempCell{0};
    std::atomic<unsigned char> ucGasTempCell{0};
    std::atomic<unsigned char> ucPressureCell{0};
    std::atomic<unsigned char> ucInjectorCell{0};
};
extern EcuInf stInf;

// Results of the self-learning dialogue.
struct StudyInf {
    std::atomic<unsigned char> ucStep{0};  // sub-code of the last poll reply acted on
    std::atomic<unsigned char> ucStartStatus{0xFF};  // status of the last start reply
    std::atomic<int> iStudyK{0};           // percent x 10
    std::atomic<int> iStudyB{0};           // 3.2 us ticks + 10000
    std::atomic<int> iStudyR1{0};          // percent x 10
    std::atomic<int> iStudyR2{0};          // rpm of the operating point
    std::atomic<int> iStudyR3{0};          // petrol time of the operating point, 3.2 us ticks
};
extern StudyInf stStudy;

// The decoder's other outputs.
extern std::atomic<int> stSpeedPuls;             // rpm of the last live-data reply
extern std::atomic<unsigned char> stDisplay;     // status byte of the last live-status reply
extern unsigned char stSensor[15];               // fault statuses (link thread only)
extern std::atomic<int> stGasOut[8];             // 1: gas enabled on cylinder i + 1
// 1 when a live-data reply has been decoded and the wave thread has not yet
// taken it; the decoder only sets it, the wave thread only clears it.
extern std::atomic<unsigned char> ucWaveUpDate;
// The cylinder mask the Injectors check page was last laid out for; 0xFFFF
// until the first reply that carries the cylinder word.
extern std::atomic<int> iInjCheckCylinders;
// Set to 1 by the decoder when a Sensors page reply has put the ECU's level
// thresholds into Sensors controls 16, 15, 14, 13; from then on the text pass
// leaves them alone (before it, it shows 1.0, 2.0, 3.0 and 4.0 V). The
// decoder writes the thresholds and the flag, and the text pass tests the flag
// and writes its values, each under the model's lock (UiLockModel).
extern std::atomic<unsigned char> ucSensorsReplied;

// ---- Record of the replies ----
// Per reply code, the number of replies decoded since the link thread last
// started (LinkStart empties the record) and the data of the last one, as
// 16-bit words low byte first. Only replies that the decoder decoded count:
// a code without a case, or a reply too short for its case, leaves the
// record alone. A count above 0 says the ECU has reported that reply over
// the running link. Any thread may read; every reply is recorded whole after
// its case has run.

// Replies of code cmd since the link started (0: none yet).
unsigned DecodeReplyCount(unsigned char cmd);
// Copies up to maxWords words of the last reply of code cmd into words and
// returns how many it copied: the reply's whole words (data bytes / 2), 0
// when none came since the link started. *count (may be null) gets the
// count as DecodeReplyCount gives it, for the same reply. -1 for a null
// words with maxWords above 0 or a negative maxWords (nothing written).
int DecodeReplyWords(unsigned char cmd, unsigned short *words, int maxWords, unsigned *count);
// The decoder adds each reply it has decoded: bytes (0..255) data bytes of
// code cmd. A bad length records nothing.
void DecodeReplyRecord(unsigned char cmd, const unsigned char *data, int bytes);
// Empties the record (LinkStart, before the link thread runs).
void DecodeReplyRecordClear(void);

// Writes the start values that are not zero (main calls it once before the
// link starts): both temperatures 0xFF00, both temperature intervals 0xFF,
// the PC switch 0xFF, the K-B read-back counter 0 and the step code 0xFF.
void DecodeInitMirror(void);

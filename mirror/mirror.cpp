// The settings mirror and the decoder's other outputs.
#include "mirror/mirror.h"

EcuInf stInf;
StudyInf stStudy;

std::atomic<int> stSpeedPuls{0};
std::atomic<unsigned char> stDisplay{0};
unsigned char stSensor[15] = {};
std::atomic<int> stGasOut[8] = {};
std::atomic<unsigned char> ucWaveUpDate{0};
std::atomic<int> iInjCheckCylinders{0xFFFF};
std::atomic<unsigned char> ucSensorsReplied{0};

void DecodeInitMirror(void)
{
    // The low byte holds degrees C + 20, so 0xFF00, with low byte 0, works out as -20 degrees.
    stInf.iReducerTemp.store(0xFF00);
    stInf.iGasTemp.store(0xFF00);
    stInf.ucReducerTempCell.store(0xFF);
    stInf.ucGasTempCell.store(0xFF);
    stInf.iPcSwitch.store(0xFF);
    stInf.ucKbReadBack.store(0);
    // Replaces the initializer's 0, which would read as sub-code 0 already acted on.
    stStudy.ucStep.store(0xFF);
}

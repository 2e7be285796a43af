/*
 * Defines the single settings mirror that the decode cases fill.
 */
#include "decode/decode.h"

EcuInf stInf;

// The reply decoder: turns each good reply of the ECU into the settings mirror
// and the panels. The records it fills are in mirror/mirror.h.
//
// Thread rules: CommandExplain runs on the link thread only, one frame at a
// time, with the poll timer disabled by its caller. It writes the panels
// through the user-interface model, which takes calls from any thread; a
// message it shows holds the link thread until it is answered.
#pragma once

#include "mirror/mirror.h"
#include "link/link.h"

#include <atomic>

// The reply dispatcher, called by the link thread for every good frame with
// header 0x0F. frame is a copy of the frame's own bytes (aucData holds
// ucLen - 1 data bytes and zeros after them) that nothing changes while the
// call runs. The case is chosen by ucCmd. Returns 0 when the frame was
// decoded, -1 when it was dropped whole and changed nothing: a code without a
// case, a reply whose data are shorter than the bytes its case reads (reading
// on would take bytes that are not part of it), or a self-learning start or
// restore-defaults reply whose request is not outstanding (TxTakeAsked).
int CommandExplain(const EcuFrame *frame);

// Shows the settings pages as the ECU last reported them: the last reply of
// each page in the record of replies is decoded again into the mirror and
// the page's controls, so that a value the fitter changed but that was not
// sent gives way to the ECU's. Pages with no reply yet are left as they are.
// User-interface thread, while no link thread decodes (the link is off line).
void DecodeShowLastReplies(void);


// The number of data bytes the case of code reads (for 0x43 the sub-code is
// data byte 0): -1 for a code without a case, 0 for a case that reads none.
// The text reply 0x00 reads what it is given (0).
int iDecodeLayoutBytes(unsigned char code, unsigned char subCode);

// Scrolls the Adaptive page's prompt box so that its last 10 lines show.
void upDateStudyInfLine(void);

// ---- Texts ----

// Title and detail of a fault row of the Diagnosis page: row 1 to 35 as the
// fault table orders them (item and status), 0 for the all-well pair; the
// language by its code (1-4 and 6-11 their own, every other code Chinese).
// Null for a row outside 0..35.
const char *pcFaultTitle(int row, unsigned char language);
const char *pcFaultDetail(int row, unsigned char language);
// The fault row (1..35) that status byte index (0..14, reply order) with
// status makes, 0 when it makes none.
int iFaultRow(int statusIndex, unsigned char status);

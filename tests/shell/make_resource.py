#!/usr/bin/env python3
"""Writes the resource file resources/Zorv-IV.uir and the control ids of its
pages and dialogs, common/page_ids.h.

The windows are laid out here, page by page; the JSON file and the header are
its output and are committed beside it. Edit this file and run it again:

    python3 tests/shell/make_resource.py

Pages are drawn for a main window of 1024 x 738 (a 1024 x 768 monitor): the
tab area is 1024 x 550 with the tab row, so every page fits 1016 x 512.
"""

import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

PAGE_W, PAGE_H = 1016, 512
PAGE_COLOR = 0xCDB5CD      # the tab colour every page shows
FRAME_COLOR = 0xE9DDE9     # the inside of a group frame
FRAME_EDGE = 0x8B6B8B
VALUE_BG = 0xFFFFFF
VALUE_FG = 0x10206A
TRANSPARENT = 0x1000000
SWITCH_PANEL = 0x3A2A3A    # the Display page's switch panel
SWITCH_LABEL = 0xF0E6F0    # labels on it: 11 : 1 against its face

LABEL_GAP = 6              # between a label standing left of its control and the control


def label_width(text, size=10):
    """Rough width of a label at a point size, for labels placed left of a control."""
    return int(len(text) * size * 0.62) + 2


class Panel:
    def __init__(self, pid, name, title, width, height, back=PAGE_COLOR, callback=None,
                 prefix=None, top=0, left=0):
        self.d = {"id": pid, "name": name, "title": title, "top": top, "left": left,
                  "width": width, "height": height, "backColor": back}
        if callback:
            self.d["callback"] = callback
        self.controls = []
        self.prefix = prefix

    def add(self, cid, name, ctype, **kw):
        for c in self.controls:
            if c["id"] == cid:
                raise SystemExit("%s: control id %d twice" % (self.d["name"], cid))
            if c["name"] == name:
                raise SystemExit("%s: control name %s twice" % (self.d["name"], name))
        c = {"id": cid, "name": name, "type": ctype}
        side = kw.pop("labelSide", None)
        c.update(kw)
        if side == "left":
            # The label stands left of the control, centred on its height.
            size = c.get("labelPointSize", 10)
            w = label_width(c.get("label", ""), size)
            c["labelLeft"] = c["left"] - w - LABEL_GAP
            c["labelTop"] = c["top"] + (c.get("height", 20) - (size + 6)) // 2
        self.controls.append(c)
        return c

    def json(self):
        d = dict(self.d)
        d["controls"] = self.controls
        return d


# ---------------------------------------------------------------- kinds

def frame(p, cid, name, top, left, width, height, color=FRAME_COLOR, **kw):
    return p.add(cid, name, "decoration", top=top, left=left, width=width, height=height,
                 backColor=color, frameColor=FRAME_EDGE, **kw)


def caption(p, cid, name, top, left, text, size=12, bold=True, **kw):
    return p.add(cid, name, "textMessage", top=top, left=left, value=text, pointSize=size,
                 bold=bold, textColor=0x301030, textBgColor=TRANSPARENT, **kw)


def readout(p, cid, name, top, left, width, height, label, dtype, size=12, prec=None,
            lo=None, hi=None, **kw):
    c = dict(top=top, left=left, width=width, height=height, label=label, dataType=dtype,
             mode="indicator", pointSize=size, bold=True, textColor=VALUE_FG,
             textBgColor=VALUE_BG)
    if prec is not None:
        c["precision"] = prec
    if lo is not None:
        c["min"] = lo
    if hi is not None:
        c["max"] = hi
    c.update(kw)
    return p.add(cid, name, "numeric", **c)


def entry(p, cid, name, top, left, width, label, dtype, lo, hi, prec=None, incr=None,
          value=None, callback=None, height=24, size=11, **kw):
    c = dict(top=top, left=left, width=width, height=height, label=label, dataType=dtype,
             min=lo, max=hi, pointSize=size, textBgColor=VALUE_BG)
    if prec is not None:
        c["precision"] = prec
    if incr is not None:
        c["increment"] = incr
    if value is not None:
        c["value"] = value
    if callback:
        c["callback"] = callback
    c.update(kw)
    return p.add(cid, name, "numeric", **c)


def ring(p, cid, name, top, left, width, label, callback=None, items=None, height=26,
         size=12, **kw):
    c = dict(top=top, left=left, width=width, height=height, label=label, dataType="int",
             pointSize=size)
    if callback:
        c["callback"] = callback
    if items:
        c["items"] = [{"label": a, "value": b} for a, b in items]
    c.update(kw)
    return p.add(cid, name, "ring", **c)


def button(p, cid, name, top, left, width, height, label, callback=None, size=11, **kw):
    c = dict(top=top, left=left, width=width, height=height, label=label, pointSize=size,
             bold=True)
    if callback:
        c["callback"] = callback
    c.update(kw)
    return p.add(cid, name, "commandButton", **c)


def led(p, cid, name, top, left, label, on=0x00E000, off=0x204020, size=22, round_=True,
        **kw):
    return p.add(cid, name, "roundLed" if round_ else "squareLed", top=top, left=left,
                 width=size, height=size, label=label, dataType="int", onColor=on,
                 offColor=off, **kw)


def timer(p, cid, name, interval, enabled, callback=None):
    c = dict(top=0, left=0, interval=interval, enabled=enabled)
    if callback:
        c["callback"] = callback
    return p.add(cid, name, "timer", **c)


# ---------------------------------------------------------------- panels

panels = []


def about():
    p = Panel(1, "PNL_ABOUT", "About", 440, 330, back=0xF4F0F4, callback="ABOUT_PL_CALLBACK")
    p.d["centred"] = True  # over the main window, as pop-ups open
    # The box of an older layout; the About box removes it before it shows.
    caption(p, 2, "ABOUT_OLD_TITLE", 20, 20, "Zorv-IV")
    caption(p, 3, "ABOUT_OLD_LINE_1", 60, 20, "", size=10, bold=False)
    caption(p, 4, "ABOUT_OLD_LINE_2", 80, 20, "", size=10, bold=False)
    caption(p, 5, "ABOUT_OLD_LINE_3", 100, 20, "", size=10, bold=False)
    caption(p, 6, "ABOUT_OLD_LINE_4", 120, 20, "", size=10, bold=False)
    caption(p, 7, "ABOUT_OLD_LINE_5", 140, 20, "", size=10, bold=False)
    frame(p, 9, "ABOUT_OLD_FRAME", 10, 10, 420, 250, color=0xF4F0F4)
    p.add(10, "ABOUT_TEXT", "textBox", top=20, left=20, width=400, height=236, mode="indicator",
          pointSize=12, visible=False, visibleLines=10, labelVisible=False)
    button(p, 8, "ABOUT_OK", 276, 170, 100, 34, "OK", callback="ABOUT_CTR_CALLBACK")
    return p


def diagnosis():
    p = Panel(2, "PNL_DIAGNOSIS", "Diagnosis", PAGE_W, PAGE_H)
    frame(p, 16, "DIAG_WORK_FRAME", 378, 8, 800, 126)
    p.add(14, "DIAG_ECU_TEXT", "string", top=10, left=10, width=820, height=28, mode="indicator",
          pointSize=12, bold=True, textBgColor=0xFFFFF0, labelVisible=False, maxLength=254)
    p.add(7, "DIAG_FAULT_TABLE", "table", top=66, left=10, width=820, height=300,
          label="Present trouble code", labelPointSize=12, rows=15, columns=2, cellType="string", mode="indicator",
          columnWidths=[250, 520], columnLabels=["Item", "Description"], rowLabelsVisible=True,
          rowLabelsWidth=26, columnLabelsHeight=24, rowHeight=27, pointSize=11)
    button(p, 11, "DIAG_READ_FAULTS", 76, 852, 150, 36, "Read", callback="CODE_CALLBACK")
    button(p, 10, "DIAG_CLEAR_FAULTS", 126, 852, 150, 36, "Clear", callback="CODE_CALLBACK")
    ring(p, 3, "DIAG_SIGNAL_SELECT", 218, 852, 150, "Display signal select",
         callback="TPG_CH_CALLBACK",
         items=[("Cylinder %d" % k, k) for k in range(1, 9)])
    caption(p, 13, "DIAG_SYSTEM_CAPTION", 386, 20, "System work Time")
    readout(p, 2, "DIAG_SYSTEM_HOURS", 436, 24, 100, 30, "Hour", "unsigned int", size=14, lo=0,
            hi=65535)
    readout(p, 5, "DIAG_SYSTEM_MINUTES", 436, 144, 100, 30, "Minute", "unsigned int", size=14,
            lo=0, hi=65535)
    button(p, 9, "DIAG_CLEAR_SYSTEM_TIME", 438, 264, 90, 28, "Clear", callback="CODE_CALLBACK")
    caption(p, 15, "DIAG_GAS_CAPTION", 386, 420, "Gas work Time")
    readout(p, 6, "DIAG_GAS_HOURS", 436, 424, 100, 30, "Hour", "unsigned int", size=14, lo=0,
            hi=65535)
    readout(p, 4, "DIAG_GAS_MINUTES", 436, 544, 100, 30, "Minute", "unsigned int", size=14, lo=0,
            hi=65535)
    button(p, 8, "DIAG_CLEAR_GAS_TIME", 438, 664, 90, 28, "Clear", callback="CODE_CALLBACK")
    timer(p, 12, "DIAG_TIMER_FAULTS", 1.005, False, "ECUWORKT_CALLBACK")
    return p


def display():
    p = Panel(3, "PNL_DISPLAY", "Display", PAGE_W, PAGE_H)
    # Four quarters; DisplayScreenSizeSet fits them to the page.
    frame(p, 2, "DISPLAY_QUARTER_RPM", 0, 1, 508, 256, color=0xEFE6EF)
    frame(p, 18, "DISPLAY_QUARTER_TINJ", 0, 508, 508, 256, color=0xE9DDE9)
    frame(p, 9, "DISPLAY_QUARTER_GAS", 254, 1, 508, 258, color=0xE9DDE9)
    frame(p, 26, "DISPLAY_QUARTER_LAMBDA", 254, 508, 508, 258, color=0xEFE6EF)
    frame(p, 27, "DISPLAY_SWITCH_FRAME", 272, 764, 240, 232, color=0xB59AB5)
    frame(p, 19, "DISPLAY_SWITCH_PANEL", 274, 766, 238, 230, color=SWITCH_PANEL)
    # Engine speed: the bar in thousands and the number.
    p.add(12, "DISPLAY_RPM_BAR", "progressBar", top=44, left=30, width=450, height=44,
          label="RPM", dataType="double", min=0, max=8, precision=1, mode="indicator",
          onColor=0xD02020, labelPointSize=12)
    caption(p, 35, "DISPLAY_RPM_SCALE", 92, 30, "RPMx1000", size=10, bold=False)
    readout(p, 13, "DISPLAY_RPM", 140, 140, 230, 80, "RPM", "unsigned int", size=44, lo=0,
            hi=65535, labelPointSize=12)
    # Injection times: bars and numbers.
    p.add(15, "DISPLAY_TINJ_PETROL_BAR", "progressBar", top=48, left=530, width=290, height=40,
          label="Tinj.Petrol", dataType="double", min=0, max=25, precision=2,
          mode="indicator", onColor=0xE08000, labelPointSize=12)
    readout(p, 8, "DISPLAY_TINJ_PETROL", 44, 840, 150, 48, "", "float", size=26, prec=2)
    p.add(11, "DISPLAY_TINJ_GAS_BAR", "progressBar", top=160, left=530, width=290, height=40,
          label="Tinj.Gas", dataType="double", min=0, max=25, precision=2, mode="indicator",
          onColor=0x20A020, labelPointSize=12)
    readout(p, 10, "DISPLAY_TINJ_GAS", 156, 840, 150, 48, "", "float", size=26, prec=2)
    # Pressures and temperatures.
    readout(p, 16, "DISPLAY_MAP", 300, 40, 200, 56, "MAP", "int", size=30, labelPointSize=12)
    readout(p, 3, "DISPLAY_P_GAS", 300, 280, 200, 56, "Gas Pressure", "int", size=30,
            labelPointSize=12)
    readout(p, 4, "DISPLAY_T_REDUCER", 410, 40, 200, 56, "Reducer Temperature", "int", size=30,
            labelPointSize=12)
    readout(p, 5, "DISPLAY_T_GAS", 410, 280, 200, 56, "Gas Temperature", "int", size=30,
            labelPointSize=12)
    # Oxygen sensors.
    readout(p, 6, "DISPLAY_LAMBDA1", 300, 540, 190, 56, "Lambda 1", "float", size=30, prec=2,
            labelPointSize=12)
    readout(p, 7, "DISPLAY_LAMBDA2", 410, 540, 190, 56, "Lambda 2", "float", size=30, prec=2,
            labelPointSize=12)
    # The switch panel: tank level lamps, petrol and gas lamps, the switch;
    # their labels light on its dark face.
    x0 = 786
    for i, (cid, name, text, on) in enumerate([
            (34, "DISPLAY_LED_LEVEL_RESERVE", "<1/5", 0xFF2020),
            (31, "DISPLAY_LED_LEVEL_1", "1/5", 0x20E020),
            (30, "DISPLAY_LED_LEVEL_2", "2/5", 0x20E020),
            (29, "DISPLAY_LED_LEVEL_3", "3/5", 0x20E020),
            (28, "DISPLAY_LED_LEVEL_4", "4/5", 0x20E020)]):
        led(p, cid, name, 316, x0 + i * 42, text, on=on, off=0x303030, size=26, round_=False,
            labelPointSize=9, labelColor=SWITCH_LABEL)
    led(p, 32, "DISPLAY_LED_PETROL", 382, 806, "PETROL", on=0xFFA000, off=0x303030, size=30,
        labelPointSize=9, labelColor=SWITCH_LABEL)
    led(p, 33, "DISPLAY_LED_GAS", 382, 922, "GAS", on=0x20FF20, off=0x303030, size=30,
        labelPointSize=9, labelColor=SWITCH_LABEL)
    button(p, 14, "DISPLAY_SWITCH", 430, 796, 180, 52, "Zorv-gas", callback="SWITCH_CALLBACK",
           size=14, color=0xE0D0E0)
    return p


def obd():
    p = Panel(4, "PNL_OBD", "OBD", PAGE_W, PAGE_H)
    frame(p, 22, "OBD_LINK_FRAME", 8, 8, 1000, 60)
    ring(p, 14, "OBD_PORT", 24, 90, 120, "Port", callback="OBD_TASK_CALLBACK",
         items=[("COM%d" % n, n) for n in range(1, 16)], labelSide="left")
    ring(p, 15, "OBD_ENABLE", 24, 370, 100, "EOBD Enable", callback="OBD_TASK_CALLBACK",
         items=[("ON", 1), ("OFF", 0)], value=0, labelSide="left")
    ring(p, 13, "OBD_BANK", 24, 560, 120, "Item", callback="OBD_TASK_CALLBACK",
         items=[("Bank1", 8), ("Bank1/2", 10)], labelSide="left")
    p.add(17, "OBD_CORRECTION", "checkBox", top=28, left=980, width=18, height=18,
          label="Enable EOBD correction", dataType="int", labelSide="left")
    frame(p, 23, "OBD_BANK2_EXTRA", 80, 520, 488, 100, dimmed=True)
    readout(p, 10, "OBD_FUEL_TRIM_SHORT1", 90, 330, 130, 34, "Short term fuel trim", "double",
            size=16, prec=1, lo=-100, hi=100, labelSide="left")
    readout(p, 5, "OBD_FUEL_TRIM_LONG1", 134, 330, 130, 34, "Long term fuel trim", "double",
            size=16, prec=1, lo=-100, hi=100, labelSide="left")
    readout(p, 4, "OBD_FUEL_TRIM_SHORT2", 90, 860, 130, 34, "Short term fuel trim", "double",
            size=16, prec=1, lo=-100, hi=100, dimmed=True, labelSide="left")
    readout(p, 6, "OBD_FUEL_TRIM_LONG2", 134, 860, 130, 34, "Long term fuel trim", "double",
            size=16, prec=1, lo=-100, hi=100, dimmed=True, labelSide="left")
    readout(p, 7, "OBD_RPM", 214, 30, 150, 40, "RPM", "int", size=20, lo=0, hi=20000)
    readout(p, 9, "OBD_MAP", 214, 230, 150, 40, "MAP kPa", "double", size=20, prec=0, lo=0,
            hi=255)
    readout(p, 8, "OBD_ADVANCE", 214, 430, 150, 40, "Advance °", "double", size=20, prec=1,
            lo=-64, hi=64)
    led(p, 21, "OBD_MIL_LED", 222, 690, "MIL", on=0xFFB000, off=0x404040, size=26,
        labelSide="left")
    p.add(16, "OBD_CODE_BOX", "textBox", top=296, left=20, width=800, height=204,
          label="EOBD Petrol and Gas errors", mode="indicator", pointSize=11, visibleLines=10)
    button(p, 19, "OBD_READ_CODES", 300, 850, 150, 36, "Read errors", callback="OBD_TASK_CALLBACK",
           dimmed=True)
    button(p, 18, "OBD_CLEAR_CODES", 352, 850, 150, 36, "Clear errors",
           callback="OBD_TASK_CALLBACK", dimmed=True)
    timer(p, 20, "OBD_TIMER_POLL", 0.33, False, "OBD_TASK_CALLBACK")
    return p


def wait_panel():
    p = Panel(8, "PNL_WAIT", "", 360, 100, back=0xFFFFE0, callback="STEPPL_CALLBACK")
    caption(p, 3, "WAIT_TEXT", 30, 40, "请稍候....", size=20, callback="DISPME_CALLBACK")
    return p


def injector():
    p = Panel(9, "PNL_INJECTOR", "Injector", PAGE_W, PAGE_H)
    readout(p, 4, "INJECTOR_INTERVAL", 40, 880, 100, 30, "Interval", "int", size=14, lo=0, hi=255)
    p.add(3, "INJECTOR_TABLE", "table", top=110, left=8, width=1000, height=90,
          label="Injector calibration table", labelPointSize=12, rows=2, columns=20, cellType="numeric",
          dataType="int", min=0, max=65535, rowHeight=40, columnWidth=50,
          rowLabelsVisible=False, columnLabelsVisible=False, pointSize=11,
          callback="INJECTORTB_CALLBACK",
          cells=[{"row": 2, "column": 1, "rows": 1, "columns": 20, "dataType": "int",
                  "min": -100, "max": 100}])
    return p


def kmain_b():
    p = Panel(10, "PNL_KMAIN_B", "Kmain B", PAGE_W, PAGE_H)
    for s in range(1, 6):
        top = 50 + (s - 1) * 88
        entry(p, 20 + 3 * s, "KMAIN_B_TINJ_PETROL_%d" % s, top, 90, 180, "Tinj.Petrol %d" % s,
              "float", 0, 209.0, prec=2, incr=0.1, callback="TP_K_B_CALLBACK", height=30, size=13)
        entry(p, 21 + 3 * s, "KMAIN_B_K_MAIN_%d" % s, top, 418, 180, "K.Main %d" % s, "int",
              0, 6553, incr=1, callback="TP_K_B_CALLBACK", height=30, size=13)
        entry(p, 22 + 3 * s, "KMAIN_B_T_OFFSET_%d" % s, top, 746, 180, "T.Offset %d" % s,
              "float", -32.0, 177.0, prec=2, incr=0.1, callback="TP_K_B_CALLBACK", height=30,
              size=13)
    return p


def kmain_a():
    p = Panel(12, "PNL_KMAIN_A", "Kmain A", PAGE_W, PAGE_H)
    caption(p, 32, "KMAIN_A_Y_TITLE", 2, 4, "Tinj.Gas", size=11)
    p.add(2, "KMAIN_A_CANVAS", "canvas", top=24, left=56, width=560, height=420, backColor=0xFFFFFF,
          labelVisible=False, callback="KTMOVE_CALLBACK")
    caption(p, 31, "KMAIN_A_X_TITLE", 476, 290, "Tinj.Petrol", size=11)
    # The section captions are fitted to their span at a larger size in
    # Chinese, whose face also stands taller: the buttons leave room for it.
    frame(p, 37, "KMAIN_A_WHOLE_FRAME", 4, 640, 372, 140)
    frame(p, 38, "KMAIN_A_SEGMENT_FRAME", 148, 640, 372, 204)
    caption(p, 40, "KMAIN_A_WHOLE_CAPTION", 8, 660, "The whole section", size=12)
    button(p, 14, "KMAIN_A_ALL_K_UP", 52, 660, 90, 32, "K +", callback="KB_CALLBACK")
    button(p, 8, "KMAIN_A_ALL_B_UP", 52, 760, 90, 32, "B +", callback="KB_CALLBACK")
    button(p, 4, "KMAIN_A_ALL_K_DOWN", 92, 660, 90, 32, "K -", callback="KB_CALLBACK")
    button(p, 3, "KMAIN_A_ALL_B_DOWN", 92, 760, 90, 32, "B -", callback="KB_CALLBACK")
    readout(p, 13, "KMAIN_A_WHOLE_K", 52, 874, 126, 30, "K.Main", "double", size=13, prec=1)
    readout(p, 7, "KMAIN_A_WHOLE_B", 106, 874, 126, 30, "T.Offset", "double", size=13, prec=3)
    caption(p, 34, "KMAIN_A_SEGMENT_CAPTION", 152, 660, "Divisiory section", size=12)
    button(p, 17, "KMAIN_A_K_UP", 196, 660, 90, 32, "K +", callback="KB_CALLBACK")
    button(p, 15, "KMAIN_A_B_UP", 196, 760, 90, 32, "B +", callback="KB_CALLBACK")
    button(p, 11, "KMAIN_A_K_DOWN", 236, 660, 90, 32, "K -", callback="KB_CALLBACK")
    button(p, 9, "KMAIN_A_B_DOWN", 236, 760, 90, 32, "B -", callback="KB_CALLBACK")
    button(p, 19, "KMAIN_A_TINJ_DOWN", 276, 660, 90, 32, "T -", callback="KB_CALLBACK")
    button(p, 16, "KMAIN_A_TINJ_UP", 276, 760, 90, 32, "T +", callback="KB_CALLBACK")
    readout(p, 12, "KMAIN_A_SEGMENT_K", 210, 874, 126, 30, "K.Main", "double", size=13, prec=1)
    readout(p, 6, "KMAIN_A_SEGMENT_B", 270, 874, 126, 30, "T.Offset", "double", size=13, prec=3)
    # The grid layout gives Reset the size of the other buttons.
    button(p, 18, "KMAIN_A_RESET", 316, 660, 190, 26, "Reset", callback="KB_CALLBACK", size=10)
    readout(p, 10, "KMAIN_A_K_NOW", 320, 874, 126, 24, "K.Now", "float", size=11, prec=1,
            visible=False)
    readout(p, 5, "KMAIN_A_B_NOW", 320, 874, 126, 24, "B.Now", "float", size=11, prec=3,
            visible=False)
    caption(p, 36, "KMAIN_A_X_CAPTION", 356, 690, "Tinj.Petrol", size=11)
    caption(p, 35, "KMAIN_A_Y_CAPTION", 356, 830, "Tinj.Gas", size=11)
    for k, (x, y) in enumerate([(30, 29), (28, 27), (26, 25), (24, 23), (22, 21)]):
        top = 376 + k * 26
        readout(p, x, "KMAIN_A_POINT%d_X" % (k + 1), top, 690, 120, 24, "", "float", size=12,
                prec=2, callback="KB_CALLBACK")
        readout(p, y, "KMAIN_A_POINT%d_Y" % (k + 1), top, 830, 120, 24, "", "float", size=12,
                prec=2, callback="KB_CALLBACK")
    return p


def main_panel():
    p = Panel(14, "PNL_MAIN", "Zorv-IV(V3.0-08)", 1024, 738, back=0xE4D6E4,
              callback="MAINPL_CALLBACK", top=30)
    # Live values in the strip above the tab area: five columns of two.
    cols = [(2, "MAIN_RPM", "RPM", "unsigned int", None, 0, 65535,
             8, "MAIN_POWER", "Power", "float", 1, 0, 60),
            (3, "MAIN_TINJ_PETROL", "Tinj.Petrol", "float", 2, 0, 700,
             9, "MAIN_TINJ_GAS", "Tinj.Gas", "float", 2, 0, 700),
            (4, "MAIN_T_REDUCER", "T.Reducer", "char", None, -128, 127,
             10, "MAIN_T_GAS", "T.Gas", "char", None, -128, 127),
            (5, "MAIN_MAP", "MAP", "int", None, 0, 65535,
             12, "MAIN_P_GAS", "P.Gas", "int", None, 0, 65535),
            (7, "MAIN_LAMBDA1", "Lambda 1", "float", 2, 0, 400,
             13, "MAIN_LAMBDA2", "Lambda 2", "float", 2, 0, 400)]
    for k, col in enumerate(cols):
        left = 4 + k * 204 + 108
        for row in range(2):
            cid, name, label, dtype, prec, lo, hi = col[row * 7:row * 7 + 7]
            readout(p, cid, name, 1 + row * 20, left, 88, 18, label, dtype, size=11, prec=prec,
                    lo=lo, hi=hi, labelSide="left")
    # The OBD fuel trims stand in the places of the lambda values while the OBD link runs.
    left = 4 + 4 * 204 + 108
    readout(p, 6, "MAIN_FUEL_TRIM_SHORT", 1, left, 88, 18, "STFT %", "double", size=11, prec=1,
            lo=-100, hi=100, visible=False, labelSide="left")
    readout(p, 11, "MAIN_FUEL_TRIM_LONG", 21, left, 88, 18, "LTFT %", "double", size=11, prec=1,
            lo=-100, hi=100, visible=False, labelSide="left")
    p.add(16, "MAIN_TAB_CANVAS", "canvas", top=40, left=0, width=1024, height=550,
          backColor=0xE4D6E4, labelVisible=False)
    frame(p, 15, "MAIN_BOTTOM_LEFT", 590, 1, 6, 148, color=0x8B6B8B)
    p.add(14, "MAIN_STATUS_BOX", "textBox", top=592, left=8, width=1015, height=146,
          mode="indicator", pointSize=12, visibleLines=7, labelVisible=False,
          textBgColor=0xFFFFF4)
    timer(p, 17, "MAIN_TIMER_AUX", 1.0, False)
    timer(p, 18, "MAIN_TIMER_TAB", 0.25, True, "TABCOLOR_CALLBACK")
    timer(p, 19, "MAIN_TIMER_LINK", 1.5, False, "GETPANNELT_CALLBACK")
    timer(p, 20, "MAIN_TIMER_STARTUP", 0.2, True, "PROSS_CALLBACK")

    def item(iid, name, text, cb):
        return {"id": iid, "name": name, "text": text, "callback": cb}

    def sep(iid):
        return {"separator": True, "id": iid}

    langs = [(14, "MENU_LANG_CHINESE", "中文"), (15, "MENU_LANG_ITALIAN", "Italiano"),
             (16, "MENU_LANG_ENGLISH", "English"), (17, "MENU_LANG_FRENCH", "Fran?ais"),
             (18, "MENU_LANG_TURKISH", "T?rk"), (19, "MENU_LANG_RUSSIAN", "Russian"),
             (20, "MENU_LANG_GERMAN", "Deutsch"), (21, "MENU_LANG_SPANISH", "Espa?ol"),
             (22, "MENU_LANG_PORTUGUESE", "Portugu?s"), (23, "MENU_LANG_POLISH", "Polski"),
             (24, "MENU_LANG_CZECH", "Cestina"), (25, "MENU_LANG_CROATIAN", "Hrvatski"),
             (26, "MENU_LANG_SPARE", "")]
    p.d["menuBar"] = {"menus": [
        {"id": 2, "name": "MENU_FILE", "text": "File", "items": [
            item(3, "MENU_SAVE_PARAMS", "Save to file", "FILE_CALLBACK"),
            item(4, "MENU_LOAD_PARAMS", "Load from file", "FILE_CALLBACK"),
            sep(5),
            item(6, "MENU_RESET_DEFAULTS", "Reset all default", "FILE_CALLBACK"),
            sep(7),
            item(8, "MENU_SAVE_SCREEN", "Save screen", "FILE_CALLBACK"),
            sep(9),
            item(10, "MENU_PRINT_SCREEN", "Print screen", "FILE_CALLBACK"),
            sep(11),
            item(12, "MENU_EXIT", "Exit", "EXIT_CALLBACK")]},
        {"id": 13, "name": "MENU_LANGUAGE", "text": "Language", "items": [
            item(i, n, t, "LanguageCALLBACK") for i, n, t in langs]},
        {"id": 27, "name": "MENU_COMM", "text": "Communication", "items": [
            item(28, "MENU_OFFLINE", "Off line", "COM_CALLBACK"),
            sep(29),
            item(30, "MENU_AUTO_CONNECT", "Auto connection", "COM_CALLBACK"),
            sep(31)] + [item(31 + n, "MENU_COM%d" % n, "COM%d" % n, "COM_CALLBACK")
                        for n in range(1, 16)]},
        {"id": 48, "name": "MENU_UPDATE", "text": "Update", "items": [
            item(49, "MENU_UPDATE_PC", "PC software", "UPDATE_CALLBACK"),
            sep(50),
            item(51, "MENU_UPDATE_ECU", "ECU software", "UPDATE_CALLBACK")]},
        {"id": 52, "name": "MENU_TOOLS", "text": "Tools", "items": [
            item(53, "MENU_CALCULATOR", "Calculator", "TOOLS_CALLBACK"),
            item(54, "MENU_TEXT", "Text", "TOOLS_CALLBACK"),
            item(55, "MENU_DRAW", "Draw", "TOOLS_CALLBACK")]},
        {"id": 56, "name": "MENU_HELP", "text": "Help", "items": [
            item(57, "MENU_EQUIP_MANUAL", "Equipment manual", "NOTE_CALLBACK"),
            item(58, "MENU_SOFT_MANUAL", "Software manual", "NOTE_CALLBACK"),
            sep(59),
            item(60, "MENU_WEB", "Web", "WEB_CALLBACK"),
            sep(61),
            item(62, "MENU_ABOUT", "About", "ABOUTMENU_CALLBACK")]},
    ]}
    return p


def manage():
    p = Panel(15, "PNL_MANAGE", "", PAGE_W, PAGE_H, back=0xE0E0E0)
    ring(p, 9, "MANAGE_YEAR", 50, 30, 120, "年份")
    ring(p, 3, "MANAGE_MONTH", 50, 170, 120, "月份")
    ring(p, 2, "MANAGE_DAY", 50, 310, 120, "日期")
    ring(p, 8, "MANAGE_CYLINDERS", 50, 450, 120, "缸数")
    ring(p, 5, "MANAGE_COUNT", 50, 590, 120, "次数")
    entry(p, 22, "MANAGE_SERIAL", 120, 30, 150, "序列号", "unsigned short", 0, 65535, value=1)
    ring(p, 4, "MANAGE_SERIAL_MODE", 120, 210, 150, "序列号改写方式", callback="MANAGE_CALLBACK")
    button(p, 10, "MANAGE_READ", 180, 30, 160, 36, "读取记录", callback="MANAGE_CALLBACK")
    button(p, 12, "MANAGE_WRITE", 180, 210, 160, 36, "写入记录", callback="MANAGE_CALLBACK")
    button(p, 11, "MANAGE_READ_VALUES", 180, 390, 160, 36, "读取测试值", callback="MANAGE_CALLBACK")
    caption(p, 13, "MANAGE_STATUS", 240, 30, "", size=14)
    p.add(23, "MANAGE_TEST_WORD", "string", top=300, left=30, width=420, height=28,
          label="测试字", mode="indicator", pointSize=12, value="")
    readout(p, 7, "MANAGE_TEST_VOLTS_1", 300, 480, 110, 28, "电压 1 (V)", "double", size=12,
            prec=3, value=0)
    readout(p, 6, "MANAGE_TEST_VOLTS_2", 300, 610, 110, 28, "电压 2 (V)", "double", size=12,
            prec=3, value=0)
    return p


def maprpm():
    p = Panel(16, "PNL_MAPRPM", "MAPRPM", PAGE_W, PAGE_H)
    p.add(2, "MAPRPM_TABLE", "table", top=50, left=8, width=1000, height=200,
          label="MAP(KPa)/RPM", labelPointSize=12, rows=5, columns=13, cellType="numeric", dataType="int",
          min=0, max=255, columnWidth=76, rowHeight=38, rowLabelsVisible=False,
          columnLabelsVisible=False, pointSize=12, callback="MAPRPMTB_CALLBACK",
          cells=[{"row": 1, "column": 1, "cellType": "string", "value": "kPa/RPM",
                  "mode": "indicator"},
                 {"row": 1, "column": 2, "rows": 1, "columns": 12, "dataType": "int",
                  "min": 0, "max": 10000},
                 {"row": 2, "column": 1, "rows": 4, "columns": 1, "dataType": "int",
                  "min": 0, "max": 255}])
    return p


def update():
    p = Panel(17, "PNL_UPDATE", "        ECU Online Program Software V1.0(Zorv-gas)", 660, 440,
              back=0xF0ECF0, callback="MPL_CALLBACK")
    p.d["centred"] = True
    p.add(2, "UPDATE_FILE", "string", top=44, left=20, width=500, height=26, label="Program File",
          mode="indicator", pointSize=11, value="", maxLength=1023)
    button(p, 3, "UPDATE_CHANGE", 42, 536, 104, 30, "Change", callback="ONLINE_PROGRAM_CALLBACK")
    p.add(5, "UPDATE_PORT", "string", top=104, left=20, width=60, height=26, label="Port",
          pointSize=12, value="", maxLength=2)
    p.add(6, "UPDATE_BAUD", "string", top=104, left=120, width=100, height=26, label="Baud rate",
          pointSize=12, value="115200", visible=False)
    button(p, 7, "UPDATE_DOWNLOAD", 100, 536, 104, 34, "Download",
           callback="ONLINE_PROGRAM_CALLBACK")
    p.add(8, "UPDATE_STEPS", "textBox", top=150, left=20, width=620, height=270, mode="indicator",
          pointSize=11, visibleLines=12, labelVisible=False)
    return p


def pressure():
    p = Panel(18, "PNL_PRESSURE", "Pressure", PAGE_W, PAGE_H)
    readout(p, 4, "PRESSURE_INTERVAL", 40, 880, 100, 30, "Interval", "int", size=14, lo=0,
            hi=255)
    p.add(5, "PRESSURE_TABLE", "table", top=110, left=8, width=1000, height=90,
          label="Gas Pressure calibration table", labelPointSize=12, rows=2, columns=15, cellType="numeric",
          dataType="int", min=0, max=65535, rowHeight=40, columnWidth=62, rowLabelsVisible=True,
          rowLabelsWidth=60, columnLabelsVisible=False, rowLabels=["kPa", "%"], pointSize=12,
          callback="PGASTB_CALLBACK",
          cells=[{"row": 2, "column": 1, "rows": 1, "columns": 15, "dataType": "int",
                  "min": -100, "max": 100}])
    return p


def report():
    p = Panel(19, "PNL_REPORT", "Report", PAGE_W, PAGE_H)
    caption(p, 2, "REPORT_CAPTION", 40, 40, "ms → ECU ticks (3.2 µs)", size=12)
    entry(p, 6, "REPORT_MS", 100, 40, 120, "ms", "unsigned int", 0, 200, value=0,
          callback="MS_V_CALLBACK")
    readout(p, 5, "REPORT_TICKS", 100, 220, 140, 24, "ticks", "unsigned int", size=12)
    return p


def inj_check():
    p = Panel(20, "PNL_INJ_CHECK", "Injectors check", PAGE_W, PAGE_H)
    frame(p, 35, "INJ_CHECK_PETROL_FRAME", 46, 20, 976, 84)
    frame(p, 36, "INJ_CHECK_GAS_FRAME", 140, 20, 976, 230)
    caption(p, 37, "INJ_CHECK_PETROL_CAPTION", 4, 380, "Petrol injection signal", size=18)
    caption(p, 38, "INJ_CHECK_GAS_CAPTION", 146, 360, "Gas cylinder Injection set up", size=18)
    for k in range(1, 9):
        x = 40 + (k - 1) * 120
        led(p, 25 + k, "INJ_CHECK_PETROL_LED_%d" % k, 86, x + 36, "%d" % k, on=0x20E020,
            off=0x305030, size=28, labelPointSize=11)
    for k in range(1, 9):
        x = 40 + (k - 1) * 120
        led(p, 17 + k, "INJ_CHECK_GAS_LED_%d" % k, 212, x + 36, "%d" % k, on=0x20E020,
            off=0x503030, size=28, labelPointSize=11)
        button(p, 2 * k, "INJ_CHECK_ENABLE_%d" % k, 256, x, 100, 34, "Enable",
               callback="GASOUT_CALLBACK")
        button(p, 2 * k + 1, "INJ_CHECK_DISABLE_%d" % k, 300, x, 100, 34, "Disable",
               callback="GASOUT_CALLBACK")
    caption(p, 34, "INJ_CHECK_NOTE", 390, 24,
            "Indication LED turns green,shows the cylinder has been detected signal.", size=11,
            bold=False)
    return p


def sensors():
    p = Panel(21, "PNL_SENSORS", "Sensors", PAGE_W, PAGE_H)
    # Frame 19 above, frames 20 and 17 side by side below it (OtherScreenSizeSet).
    frame(p, 19, "SENSORS_FRAME_SENSORS", 6, 6, 1004, 236)
    frame(p, 20, "SENSORS_FRAME_LEVEL", 243, 6, 501, 262)
    frame(p, 17, "SENSORS_FRAME_INJECTOR", 243, 509, 501, 262)
    a, b, w = 250, 740, 220
    cb = "SENSORS_CALLBACK"
    ring(p, 2, "SENSORS_LAMBDA1", 24, a, w, "Lambda 1 sensor", cb)
    ring(p, 3, "SENSORS_LAMBDA2", 24, b, w, "Lambda 2 sensor", cb)
    ring(p, 4, "SENSORS_GAS_TEMP", 68, a, w, "Gas temperature", cb)
    ring(p, 5, "SENSORS_REDUCER_TEMP", 68, b, w, "Reducer temperature", cb)
    ring(p, 7, "SENSORS_MAP_SENSOR", 112, a, w, "MAP type", cb)
    ring(p, 8, "SENSORS_PRESSURE_SENSOR", 112, b, w, "Type of pressure sensor", cb)
    ring(p, 6, "SENSORS_RPM_SOURCE", 156, a, w, "Resource of RPM Signal", cb)
    ring(p, 9, "SENSORS_LEAK_DETECTOR", 200, a, w, "Leakage detective", cb)
    ring(p, 10, "SENSORS_LEAK_ALARM", 200, b, w, "The value of leakage", cb)
    ring(p, 11, "SENSORS_LEVEL_SENSOR", 262, 260, 200, "Lever sensor", "LEVERTYPE_CALLBACK")
    for k, cid in enumerate([16, 15, 14, 13]):
        ring(p, cid, "SENSORS_LEVEL_%d" % (k + 1), 308 + k * 46, 260, 200,
             "More than %d/5" % (k + 1), cb)
    ring(p, 12, "SENSORS_INJECTOR_TYPE", 292, 530, 150, "Injector", "PTRPMTB_CALLBACK")
    ring(p, 18, "SENSORS_PEAK_TIME", 292, 696, 140, "Peak time", cb, visible=False, dimmed=True)
    ring(p, 21, "SENSORS_PWM_DUTY", 292, 852, 140, "PWM duty", cb, visible=False, dimmed=True)
    return p


def adaptive():
    p = Panel(23, "PNL_ADAPTIVE", "Adaptive", PAGE_W, PAGE_H)
    frame(p, 13, "STUDY_TEXT_FRAME", 132, 8, 842, 372)
    frame(p, 12, "STUDY_BUTTON_FRAME", 132, 858, 150, 372)
    p.add(15, "STUDY_NOW_STEP", "progressBar", top=40, left=20, width=830, height=30,
          label="Now Step", dataType="int", min=0, max=50, mode="indicator", onColor=0x2060E0,
          labelPointSize=12)
    for k in range(5):
        caption(p, 7 + k, "STUDY_STEP_%d" % (k + 1), 80, 20 + k * 166, "Step %d" % (k + 1),
                size=12)
    p.add(14, "STUDY_TEXTBOX", "textBox", top=136, left=12, width=834, height=354,
          mode="indicator", pointSize=12, visibleLines=14, labelVisible=False)
    cb = "STUDY_CALLBACK"
    button(p, 2, "STUDY_BTN_START", 152, 878, 110, 38, "Start", callback=cb, size=12)
    button(p, 6, "STUDY_BTN_READY", 204, 878, 110, 38, "Ready", callback=cb, size=12)
    button(p, 5, "STUDY_BTN_EXIT", 256, 878, 110, 38, "Exit", callback=cb, size=12)
    button(p, 3, "STUDY_BTN_CLEAR", 308, 878, 110, 38, "Clear", callback=cb, size=12)
    button(p, 4, "STUDY_BTN_VIEW", 360, 878, 110, 38, "Table", callback=cb, size=12)
    # Results of the table view, shown in place of the step bar.
    outs = [(31, "STUDY_STEP2_A", "S2 A"), (28, "STUDY_STEP2_B", "S2 B"),
            (25, "STUDY_STEP3_A", "S3 A"), (24, "STUDY_STEP3_B", "S3 B"),
            (32, "STUDY_STEP4_A", "S4 A"), (23, "STUDY_STEP4_B", "S4 B"),
            (22, "STUDY_STEP4_C", "S4 C"), (27, "STUDY_K", "K"), (26, "STUDY_B", "B"),
            (21, "STUDY_R1", "R1"), (20, "STUDY_R2", "R2"), (19, "STUDY_R3", "R3"),
            (29, "STUDY_COLUMN", "Col"), (30, "STUDY_ROW", "Row")]
    for k, (cid, name, label) in enumerate(outs):
        readout(p, cid, name, 22 + (k // 7) * 56, 20 + (k % 7) * 120, 104, 26, label,
                "unsigned int", size=11, visible=False)
    timer(p, 16, "STUDY_TIMER_WRITE", 0.5, False, cb)
    timer(p, 17, "STUDY_TIMER_EXIT", 3.0, False, cb)
    timer(p, 18, "STUDY_TIMER_POLL", 0.5, False, cb)
    timer(p, 33, "STUDY_TIMER_SHOW", 2.0, True, "TIMERSTUDAY_VS_CALLBACK")
    return p


def scan():
    p = Panel(22, "PNL_SCAN", "", 420, 90, back=0xF0ECF0, callback="STEPPL_CALLBACK")
    p.add(3, "SCAN_PROGRESS_BAR", "progressBar", top=36, left=20, width=380, height=26,
          dataType="int", min=0, max=15, mode="indicator", labelVisible=False)
    return p


def changeover():
    p = Panel(25, "PNL_CHANGEOVER", "Change-over", PAGE_W, PAGE_H)
    frame(p, 2, "CHANGEOVER_FRAME_ENGINE", 6, 6, 1004, 172)
    frame(p, 12, "CHANGEOVER_FRAME_SWITCH", 178, 6, 1004, 328)
    caption(p, 20, "CHANGEOVER_ENGINE_CAPTION", 12, 20, "Engine parameters", size=14)
    caption(p, 21, "CHANGEOVER_SWITCH_CAPTION", 184, 20, "Change-over parameters", size=14)
    a, b, w = 250, 740, 220
    cb = "SWTOGAS_CALLBACK"
    ring(p, 11, "CHANGEOVER_DISPLACEMENT", 52, a, w, "Motive Emissions", cb)
    ring(p, 3, "CHANGEOVER_FUEL", 52, b, w, "Fuel", cb)
    ring(p, 5, "CHANGEOVER_CYLINDERS", 94, a, w, "Cylinders", cb)
    ring(p, 7, "CHANGEOVER_INJECTION", 94, b, w, "Injection", cb)
    ring(p, 4, "CHANGEOVER_MIN_IMPULSE", 136, a, w, "Minimal impulse", cb)
    ring(p, 6, "CHANGEOVER_IGNITION", 136, b, w, "Ignite type", cb)
    ring(p, 17, "CHANGEOVER_SWITCH_RPM", 222, a, w, "RPM Min", cb)
    ring(p, 8, "CHANGEOVER_MODE", 222, b, w, "Mode", cb)
    ring(p, 9, "CHANGEOVER_REDUCER_TEMP", 276, a, w, "Reducer Temp", cb)
    ring(p, 13, "CHANGEOVER_SEQUENCE", 276, b, w, "Sequence", cb)
    ring(p, 18, "CHANGEOVER_BUZZER", 330, a, w, "Buzzer caution", cb)
    ring(p, 10, "CHANGEOVER_OVERLAP", 330, b, w, "Overlap time", cb)
    ring(p, 19, "CHANGEOVER_PGAS_MIN", 384, a, w, "P.Gas Min", cb)
    ring(p, 14, "CHANGEOVER_USER_FUNCTION", 384, b, w, "User Fun ID", cb, visible=False)
    ring(p, 15, "CHANGEOVER_CHECK_CAUTION", 438, a, w, "Check caution", cb)
    ring(p, 16, "CHANGEOVER_LESS_GAS", 438, b, w, "Less Gas caution", cb)
    return p


def gas_petrol():
    p = Panel(27, "PNL_GAS_PETROL", "Gas/Petrol", PAGE_W, PAGE_H)
    # Frames 3, 2 and 17 stand one under the other (OtherScreenSizeSet).
    frame(p, 3, "GAS_PETROL_FRAME_LOW", 6, 6, 640, 150)
    frame(p, 2, "GAS_PETROL_FRAME_HIGH", 157, 6, 640, 150)
    frame(p, 17, "GAS_PETROL_FRAME_RETURN", 308, 6, 640, 198)
    frame(p, 16, "GAS_PETROL_FRAME_ACCEL", 6, 656, 354, 150, visible=False)
    frame(p, 21, "GAS_PETROL_OLD_ACCEL", 170, 656, 354, 40, color=PAGE_COLOR)
    cb = "MODERPMMIN_CALLBACK"
    entry(p, 14, "GAS_PETROL_IDLE_RPM", 70, 30, 150, "Idle speed RPM", "int", 0, 9000, incr=50,
          value=800, callback=cb, height=30, size=14, labelPointSize=12)
    for cid, name, label, left in [(8, "GAS_PETROL_LOW_GAS", "Gas", 300),
                                   (9, "GAS_PETROL_LOW_RETURN", "Return to Petrol", 430),
                                   (10, "GAS_PETROL_LOW_PETROL", "Petrol", 560)]:
        p.add(cid, name, "radioButton", top=72, left=left, width=26, height=26, label=label,
              dataType="int", callback=cb, labelPointSize=12)
    entry(p, 15, "GAS_PETROL_HIGH_RPM", 221, 30, 150, "High speed RPM", "int", 0, 9000,
          incr=50, value=3500, callback=cb, height=30, size=14,
          labelPointSize=12)
    entry(p, 11, "GAS_PETROL_HIGH_TINJ_MIN", 221, 200, 80, "Tinj.Petrol", "int", 0, 30,
          value=5, callback=cb, height=30, size=14, labelPointSize=12)
    for cid, name, label, left in [(4, "GAS_PETROL_HIGH_GAS", "Gas", 330),
                                   (6, "GAS_PETROL_HIGH_RETURN", "Return to Petrol", 440),
                                   (7, "GAS_PETROL_HIGH_PETROL", "Petrol", 570)]:
        p.add(cid, name, "radioButton", top=223, left=left, width=26, height=26, label=label,
              dataType="int", callback=cb, labelPointSize=12)
    ring(p, 12, "GAS_PETROL_RETURN_REDUCER_TEMP", 380, 40, 200, "Reducer Temperature", cb,
         height=28, size=12, labelPointSize=12)
    ring(p, 13, "GAS_PETROL_RETURN_PRESSURE", 380, 340, 200, "Gas Pressure", cb, height=28,
         size=12, labelPointSize=12)
    caption(p, 20, "GAS_PETROL_ACCEL_CAPTION", 60, 670, "Acceleration", size=20, visible=False)
    entry(p, 19, "GAS_PETROL_ACCELERATION", 40, 900, 96, "Value", "float", 0, 25.5, prec=1,
          incr=0.1, callback=cb, height=30, size=14, visible=False, labelSide="left")
    readout(p, 5, "GAS_PETROL_ACCEL_WORD", 96, 900, 96, 30, "ECU", "int", size=14, lo=0,
            hi=65535, visible=False, labelSide="left")
    return p


def temp():
    p = Panel(28, "PNL_TEMP", "TEMP", PAGE_W, PAGE_H)

    def table(cid, name, top, label):
        return p.add(cid, name, "table", top=top, left=8, width=1000, height=100, label=label,
                     rows=2, columns=9, cellType="numeric", dataType="int", min=-100, max=100,
                     rowHeight=48, columnWidth=100, columnWidths=[100] * 8 + [132],
                     rowLabelsVisible=True, rowLabelsWidth=60, labelPointSize=12,
                     columnLabelsVisible=False, rowLabels=["°C", "%"], pointSize=13,
                     callback="TMPTB_CALLBACK",
                     cells=[{"row": 1, "column": 1, "rows": 1, "columns": 8, "dataType": "char",
                             "min": -128, "max": 127},
                            {"row": 1, "column": 9, "cellType": "string", "value": "OVER",
                             "mode": "indicator"}])
    table(2, "TEMP_REDUCER_TABLE", 50, "Reducer temperature calibration table")
    table(3, "TEMP_GAS_TABLE", 240, "Gas temperature calibration table")
    return p


def map_page():
    p = Panel(29, "PNL_MAP", "MAP", PAGE_W, PAGE_H)
    rpm = [1000, 2000, 3000, 4000, 5000, 6000]
    tinj = [2.0, 2.5, 3.0, 3.5, 4.5, 6.0, 8.0, 10.0, 12.0, 14.0, 16.0, 18.0]
    cells = [{"row": 1, "column": 1, "cellType": "string", "value": "Tinj.Petrol/RPM",
              "mode": "indicator"}]
    for k, v in enumerate(rpm):
        cells.append({"row": 1, "column": 2 + k, "dataType": "int", "min": 0, "max": 10000,
                      "value": v})
    for k, v in enumerate(tinj):
        cells.append({"row": 2 + k, "column": 1, "dataType": "float", "min": 0, "max": 655.35,
                      "precision": 2, "value": v})
    cells.append({"row": 2, "column": 2, "rows": 12, "columns": 6, "value": 100})
    p.add(7, "MAP_TABLE", "table", top=40, left=8, width=728, height=456,
          label="MAP calibration table", labelPointSize=12, rows=13, columns=7, cellType="numeric", dataType="int",
          min=0, max=255, rowHeight=35, columnWidth=96, columnWidths=[146], rowLabelsVisible=False,
          columnLabelsVisible=False, pointSize=12, callback="TPETROLRPMTB_CALLBACK", cells=cells)
    button(p, 3, "MAP_PC_SWITCH_SHOW", 70, 780, 200, 36, "Switch from PC", callback="QSW_CALLBACK")
    p.add(2, "MAP_PC_SWITCH", "toggleButton", top=150, left=780, width=200, height=60,
          label="S w i t c h", dataType="int", onColor=0x00FF00, offColor=0xFF0000,
          pointSize=14, bold=True, callback="QSW_CALLBACK", visible=False)
    return p


def graph():
    p = Panel(30, "PNL_GRAPH", "Graph", PAGE_W, PAGE_H)
    boxes = [(8, "GRAPH_BOX_RPM", "RPM", 0xFF0000),
             (2, "GRAPH_BOX_K_NOW", "K.Now", 0xFF8000),
             (3, "GRAPH_BOX_TINJ_PETROL", "Tinj.Petrol", 0x0000FF),
             (4, "GRAPH_BOX_TINJ_GAS", "Tinj.Gas", 0x00A000),
             (5, "GRAPH_BOX_MAP", "MAP", 0xC000C0),
             (6, "GRAPH_BOX_P_GAS", "P.Gas", 0x008080),
             (7, "GRAPH_BOX_LAMBDA1", "Lambda1", 0x804000),
             (13, "GRAPH_BOX_LAMBDA2", "Lambda2", 0x000000)]
    frame(p, 9, "GRAPH_BOX_FRAME", 438, 10, 850, 66)
    p.add(25, "GRAPH_CHART", "stripChart", top=28, left=10, width=850, height=400,
          traces=8, pointsPerScreen=100, min=0, max=100, xName="Time", yName="Value",
          traceColors=[c for _, _, _, c in boxes], labelVisible=False, backColor=0xFFFFFF)
    caption(p, 26, "GRAPH_RPM_UNIT", 6, 14, "(RPM)", size=10, bold=False)
    for k, (cid, name, label, colour) in enumerate(boxes):
        p.add(cid, name, "checkBox", top=470, left=40 + k * 110, width=22, height=22,
              label=label, dataType="int", color=colour, callback="WAVEDRAAW_CALLBACK",
              visible=cid != 2, attributes={"920": colour})
    cb = "WAVEDRAAW_CALLBACK"
    button(p, 10, "GRAPH_SELECT_ALL", 40, 874, 132, 38, "Select all", callback=cb)
    button(p, 12, "GRAPH_RECORD", 96, 874, 132, 38, "Excel Record", callback=cb)
    entry(p, 11, "GRAPH_SCAN_TIME", 180, 890, 100, "Scan time(s/div)", "int", 10, 2000, incr=10,
          value=100, callback=cb)
    return p


for make in [about, diagnosis, display, obd, wait_panel, injector, kmain_b, kmain_a, main_panel,
             manage, maprpm, update, pressure, report, inj_check, sensors, scan, adaptive,
             changeover, gas_petrol, temp, map_page, graph]:
    panels.append(make())

# ---------------------------------------------------------------- output

# Constants that common/ids.h already defines for the link.
IN_IDS_H = {"SCAN_PROGRESS_BAR", "DIAG_SIGNAL_SELECT", "DIAG_TIMER_FAULTS"}


COLOUR_KEYS = {"backColor", "frameColor", "textColor", "textBgColor", "onColor", "offColor",
               "color", "labelColor"}


def colours_as_text(d):
    """Colours read better as "#RRGGBB" than as numbers."""
    for k, v in list(d.items()):
        if k in COLOUR_KEYS and isinstance(v, int) and v <= 0xFFFFFF:
            d[k] = "#%06X" % v
        elif k == "traceColors":
            d[k] = ["#%06X" % c for c in v]
    return d


def write_uir(path):
    for p in panels:
        colours_as_text(p.d)
        for c in p.controls:
            colours_as_text(c)
    out = ['{\n  "panels": [\n']
    for i, p in enumerate(panels):
        d = p.json()
        controls = d.pop("controls")
        menu = d.pop("menuBar", None)
        head = json.dumps(d, ensure_ascii=False)[:-1]
        out.append("    " + head + ",\n")
        if menu is not None:
            out.append('      "menuBar": { "menus": [\n')
            for j, m in enumerate(menu["menus"]):
                items = m.pop("items")
                out.append("        " + json.dumps(m, ensure_ascii=False)[:-1] + ', "items": [\n')
                for k, it in enumerate(items):
                    out.append("          " + json.dumps(it, ensure_ascii=False) +
                               ("," if k + 1 < len(items) else "") + "\n")
                out.append("        ] }" + ("," if j + 1 < len(menu["menus"]) else "") + "\n")
            out.append("      ] },\n")
        out.append('      "controls": [\n')
        for k, c in enumerate(controls):
            out.append("        " + json.dumps(c, ensure_ascii=False) +
                       ("," if k + 1 < len(controls) else "") + "\n")
        out.append("      ]\n    }" + ("," if i + 1 < len(panels) else "") + "\n")
    out.append("  ]\n}\n")
    text = "".join(out)
    json.loads(text)  # the file must stay one JSON document
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def write_header(path):
    lines = [
        "// Control ids of the tab pages and dialogs of \"Zorv-IV.uir\", one constant",
        "// per control, named by page. The panels, the tabs, the menu bar and the",
        "// main window's controls are in common/ids.h. A test checks every constant",
        "// of both headers against the resource file.",
        "//",
        "// Written by tests/shell/make_resource.py together with the resource file.",
        "#pragma once",
        "",
        "#include \"common/ids.h\"",
        "",
    ]
    order = ["PNL_DISPLAY", "PNL_GRAPH", "PNL_SENSORS", "PNL_CHANGEOVER", "PNL_GAS_PETROL",
             "PNL_KMAIN_A", "PNL_KMAIN_B", "PNL_MAPRPM", "PNL_TEMP", "PNL_PRESSURE",
             "PNL_INJECTOR", "PNL_MAP", "PNL_INJ_CHECK", "PNL_DIAGNOSIS", "PNL_REPORT",
             "PNL_ADAPTIVE", "PNL_MANAGE", "PNL_OBD", "PNL_ABOUT", "PNL_WAIT", "PNL_SCAN",
             "PNL_UPDATE"]
    by_name = {p.d["name"]: p for p in panels}
    for pname in order:
        p = by_name[pname]
        lines.append("// ---- %s ----" % pname)
        for c in sorted(p.controls, key=lambda c: c["id"]):
            if c["name"] in IN_IDS_H:
                lines.append("// %s = %d is in common/ids.h" % (c["name"], c["id"]))
                continue
            lines.append("constexpr int %s = %d;" % (c["name"], c["id"]))
        lines.append("")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    write_uir(os.path.join(ROOT, "resources", "Zorv-IV.uir"))
    write_header(os.path.join(ROOT, "common", "page_ids.h"))
    print("wrote resources/Zorv-IV.uir and common/page_ids.h", file=sys.stderr)

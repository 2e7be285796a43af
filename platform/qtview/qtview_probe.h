// What the tests of the view look at: the widgets that show a panel or a
// control, and where a tab lies. On the Qt thread only.
#pragma once

class QWidget;

// The window (top-level panel) or child widget that shows a panel; null
// when the view has none (yet).
QWidget *QtViewPanelWidget(int panel);
// The widget that shows a control; null for timers and unknown controls.
QWidget *QtViewControlWidget(int panel, int control);
// A tab's rectangle in the tab control's widget; false when not shown.
bool QtViewTabRect(int panel, int tabCtrl, int page, int *x, int *y, int *width, int *height);
// A strip chart's plot area in its widget; false when there is none.
bool QtViewPlotRect(int panel, int chart, int *x, int *y, int *width, int *height);

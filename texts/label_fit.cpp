// Fitting labels and captions to the room around them. Used by the text pass;
// user-interface thread. Results of the toolkit's calls are not checked: a
// missing control leaves the loops to run out by size and changes nothing.
#include "texts/texts.h"

#include "platform/ui/ui.h"

#include <algorithm>

int SetLeftLocation(int panel, int refCtrl, int afterRef, int ctrl, int pointSize)
{
    int gapStart = 0, labelWidth = 1, ctrlLeft = 0;
    for (int size = pointSize; gapStart + labelWidth > ctrlLeft && size > 0; --size) {
        SetCtrlAttribute(panel, ctrl, ATTR_LABEL_POINT_SIZE, size);
        GetCtrlAttribute(panel, ctrl, ATTR_LEFT, &ctrlLeft);
        GetCtrlAttribute(panel, refCtrl, ATTR_LEFT, &gapStart);
        if (afterRef != 0) {
            int refWidth = 0;
            GetCtrlAttribute(panel, refCtrl, ATTR_WIDTH, &refWidth);
            gapStart += refWidth;
        }
        GetCtrlAttribute(panel, ctrl, ATTR_LABEL_WIDTH, &labelWidth);
    }
    if (gapStart + labelWidth > ctrlLeft)
        return 1;
    SetCtrlAttribute(panel, ctrl, ATTR_LABEL_LEFT,
                     gapStart + (ctrlLeft - gapStart - labelWidth) / 2);
    return 0;
}

void SetLeftBetween(int panel, int ctrl, int leftCtrl, int rightCtrl, int pointSize)
{
    int spanLeft = 0, rightLeft = 0, rightWidth = 0;
    GetCtrlAttribute(panel, leftCtrl, ATTR_LEFT, &spanLeft);
    GetCtrlAttribute(panel, rightCtrl, ATTR_LEFT, &rightLeft);
    GetCtrlAttribute(panel, rightCtrl, ATTR_WIDTH, &rightWidth);
    const int span = rightLeft + rightWidth - spanLeft;
    int width = span + 1;
    // A text control takes the width of its text at each size.
    for (int size = pointSize; width > span && size > 0; --size) {
        SetCtrlAttribute(panel, ctrl, ATTR_TEXT_POINT_SIZE, size);
        GetCtrlAttribute(panel, ctrl, ATTR_WIDTH, &width);
    }
    SetCtrlAttribute(panel, ctrl, ATTR_LEFT, spanLeft + (span - width) / 2);
}

namespace {

int Edge(int panel, int ctrl, bool right)
{
    int left = 0, width = 0;
    GetCtrlAttribute(panel, ctrl, ATTR_LEFT, &left);
    GetCtrlAttribute(panel, ctrl, ATTR_WIDTH, &width);
    return right ? left + width : left;
}

}  // namespace

int SetTopBetween(int panel, int ctrl, int leftCtrl, int rightCtrl, int pointSize)
{
    const int left = Edge(panel, ctrl, false), right = Edge(panel, ctrl, true);
    // A neighbour beside ctrl leaves the label half the gap (its own label
    // takes the other half); a frame around ctrl leaves it all but the
    // frame's line and a pixel.
    const int leftRight = Edge(panel, leftCtrl, true);
    const int from = leftRight <= left ? leftRight + (left - leftRight) / 2 : Edge(panel, leftCtrl, false) + 2;
    const int rightLeft = Edge(panel, rightCtrl, false);
    const int to = rightLeft >= right ? rightLeft - (rightLeft - right) / 2 : Edge(panel, rightCtrl, true) - 2;
    // Centred on ctrl, the label may reach as far as the nearer bound.
    const int centre = left + (right - left) / 2;
    const int room = 2 * std::min(centre - from, to - centre);
    int labelWidth = room + 1;
    for (int size = pointSize; labelWidth > room && size > 0; --size) {
        SetCtrlAttribute(panel, ctrl, ATTR_LABEL_POINT_SIZE, size);
        GetCtrlAttribute(panel, ctrl, ATTR_LABEL_WIDTH, &labelWidth);
    }
    return labelWidth > room ? 1 : 0;
}

void SetTopLocation(int panel, int ctrl)
{
    int top = 0, labelHeight = 0;
    GetCtrlAttribute(panel, ctrl, ATTR_TOP, &top);
    GetCtrlAttribute(panel, ctrl, ATTR_LABEL_HEIGHT, &labelHeight);
    SetCtrlAttribute(panel, ctrl, ATTR_LABEL_TOP, top - labelHeight);
}

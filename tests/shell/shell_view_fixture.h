// The real program under the Qt view (offscreen) against the fake ECU on
// COM1: the start-up and the end that the shell's view suites share.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/common.h"
#include "common/page_ids.h"
#include "platform/qtview/qtview.h"
#include "platform/ui/ui_test_driver.h"
#include "tests/fakes/ecu/fake_ecu.h"
#include "tests/shell/shell_support.h"

namespace shelltest {

class ShellViewTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ShutDown();
        QtViewDetach();
        ecu.stop();
    }
    // Started in the language of languageFile ("" for Chinese), the main
    // window shown and the port scan over, with the tab pages in pages.
    void StartAgainstTheEcu(const std::string &languageFile = "")
    {
        Reset(1366, 768, languageFile);
        ASSERT_TRUE(ecu.start(1));
        ASSERT_EQ(StartUp(QtViewAttach), 0);
        ASSERT_TRUE(RunUntilStarted());
        ASSERT_EQ(UiViewGetTabPages(iMainPl, iTabCtrl, pages, TAB_COUNT), TAB_COUNT);
    }
    zorvtest::FakeEcu ecu;
    int pages[TAB_COUNT] = {};
};

}  // namespace shelltest

#pragma once

#include "app/window_test.h"
#include "core/printing/printer.h"
#include "support/private_cups.h"

namespace quillora::test {

// A window test on a private scheduler, whose window prints through the
// program's own printer objects.
class QueueWindowTest : public WindowTest {
 protected:
  void TearDown() override {
    WindowTest::TearDown();
    SetPrinterFactory(nullptr);
  }

  // A shown window that prints as the program's does.
  ObservedForm* ShowPrintingForm() {
    ObservedForm* form = ShowForm();
    SetPrinterFactory([form] { return form->NewPrinter(); });
    return form;
  }

  PrivateCups cups;
};

}  // namespace quillora::test

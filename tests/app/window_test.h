#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <QTest>
#include <QTimer>

#include "app/form1.h"
#include "core/base/exception.h"
#include "platform/application/application.h"
#include "platform/application/message_boxes.h"

namespace quillora::test {

// Records the boxes instead of showing them, for as long as it lives.
class MessageLog {
 public:
  MessageLog() : previous_(SetMessageSink([this](const MessageBoxRequest& box) { boxes.push_back(box); })) {}
  ~MessageLog() { SetMessageSink(std::move(previous_)); }
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  std::vector<MessageBoxRequest> boxes;

 private:
  MessageSink previous_;
};

// What the window asked of its settings file; outlives the window.
struct SettingsCalls {
  struct Call {
    Texts fileName;
    QString name1;  // EdName1's text at the time
  };
  std::vector<Call> loads, saves;
  const char* loadFailure = nullptr;
  const char* saveFailure = nullptr;
};

// The main window with its settings calls recorded, and failing on demand.
class ObservedForm : public TForm1 {
 public:
  std::shared_ptr<SettingsCalls> calls = std::make_shared<SettingsCalls>();

  void LoadSettings(const Texts& fileName) override {
    calls->loads.push_back({fileName, EdName1->text()});
    if (calls->loadFailure) throw Exception(calls->loadFailure);
  }
  void SaveSettings(const Texts& fileName) override {
    calls->saves.push_back({fileName, EdName1->text()});
    if (calls->saveFailure) throw Exception(calls->saveFailure);
  }
};

// Tests of the window, made and destroyed by the application object. No
// test shows a real box.
class WindowTest : public ::testing::Test {
 protected:
  void TearDown() override { Application::Instance().DestroyForms(); }

  template <typename T = ObservedForm>
  T* MakeForm() {
    T* form = nullptr;
    Application::Instance().CreateForm(form);
    return form;
  }

  // A shown and active window, as the user first sees it.
  ObservedForm* ShowForm() {
    ObservedForm* form = MakeForm();
    form->show();
    // Under Xvfb no window manager hands out the focus.
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    return form;
  }

  // Runs the event loop as the program does; `act` runs once the window is
  // active and is expected to close it.
  void RunUntilClosed(TForm1& form, const std::function<void(TForm1&)>& act) {
    QTimer::singleShot(0, &form, [&] {
      EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
      act(form);
    });
    QTimer::singleShot(5000, &form, [&] {
      ADD_FAILURE() << "the window did not close";
      form.close();
    });
    Application::Instance().Run();
  }

  MessageLog messages;
};

inline QString Utf8(const char* text) { return QString::fromUtf8(text); }

// What the widget shows, kept as NAME.png in the folder QUILLORA_SCREENSHOTS
// names, for a person to look at; nothing without one.
inline void Shoot(QWidget& widget, const char* name) {
  if (const char* folder = std::getenv("QUILLORA_SCREENSHOTS")) {
    // Laid out as the next turn of the event loop would show it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    widget.grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
  }
}

}  // namespace quillora::test

// Where the window opens and which place it saves, on the offscreen
// platform's one screen.
#include <QScreen>
#include <QWindow>

#include "app/window_test.h"
#include "core/settings/settings.h"
#include "support/temp_folder.h"

namespace quillora::test {
namespace {

TEST_F(WindowTest, SavedPlaceIsBroughtWhollyOntoTheScreenOnceShown) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The expected corners are absolute coordinates, so the test needs a single screen whose
  // available area starts at the origin.
  ASSERT_EQ(QGuiApplication::screens().size(), 1);
  ASSERT_EQ(screen.topLeft(), QPoint(0, 0));
  const struct {
    const char* what;
    std::string file;
    // -1: as far right or down as the window fits
    QPoint place;
  } cases[] = {
      {"wholly on", "[Config]\nFormLeft=100\nFormTop=50\n", {100, 50}},
      {"partly right and above",
       "[Config]\nFormLeft=" + std::to_string(screen.width() - 100) + "\nFormTop=-50\n",
       {-1, 0}},
      {"partly left and below",
       "[Config]\nFormLeft=-100\nFormTop=" + std::to_string(screen.height() - 100) + "\n",
       {0, -1}},
      {"wholly off",
       "[Config]\nFormLeft=5000\nFormTop=5000\n",
       {(screen.width() - 628) / 2, (screen.height() - 326) / 3}},
  };
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(path, c.file);
    ObservedForm* form = MakeForm();
    // The qualified call runs TForm1's own loading even if ObservedForm overrides it.
    form->TForm1::LoadSettings(path);  // the window's own loading
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QCoreApplication::processEvents();
    const QRect frame = form->frameGeometry();
    // A -1 coordinate means flush with the far edge: with FormLeft at width minus 100, the window
    // cannot fit and is pulled left to width minus frame width, and FormTop -50 becomes 0. The
    // wholly-off case centres horizontally and puts a third above; on a 1024 x 768 area that is
    // (198, 147).
    const QPoint expected(c.place.x() < 0 ? screen.width() - frame.width() : c.place.x(),
                          c.place.y() < 0 ? screen.height() - frame.height() : c.place.y());
    EXPECT_EQ(frame.topLeft(), expected);
    // Each case starts from a newly made window.
    Application::Instance().DestroyForms();
  }
}

TEST_F(WindowTest, MaximisedOrFullScreenWindowSavesWhereItComesBackTo) {
  const struct {
    const char* what;
    // Each case's way of showing, called through this member pointer.
    void (QWidget::*show)();
  } cases[] = {
      {"maximised", &QWidget::showMaximized},
      {"full screen", &QWidget::showFullScreen},
  };
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ObservedForm* form = ShowForm();
    form->move(120, 90);
    // QTRY_COMPARE polls, since a move or state change reaches the geometry only after events are
    // handled.
    QTRY_COMPARE(form->pos(), QPoint(120, 90));
    (form->*c.show)();
    QTRY_COMPARE(form->pos(), QPoint(0, 0));
    form->hide();  // as destroying it does first
    form->TForm1::SaveSettings(path);
    // The saved place is the one before maximising or going full screen, not the (0, 0) the window
    // stands at.
    EXPECT_EQ(ReadSettings(path)->position, (SavedPosition{120, 90}));
    Application::Instance().DestroyForms();
  }
}

}  // namespace
}  // namespace quillora::test

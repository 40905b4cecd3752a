#pragma once

#include <QDockWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "app/preview/preview_view.h"
#include "app/preview/typing_pause.h"
#include "core/envelope/envelope_fields.h"
#include "core/envelope/international_layout.h"
#include "core/envelope/vertical_layout.h"
#include "platform/media/media_choice.h"

namespace quillora {

// What the preview is made from, read when typing pauses.
struct PreviewSource {
  EnvelopeFields fields;
  // The printer Print would use now; empty when there is none.
  std::string printer;
  // Where the printer's calibration is kept.
  std::string settingsFile;
  NoticeLine notice = NoticeLine::kPrinted;
  PostalCheck postal = PostalCheck::kOn;
  std::string nameWord{kDefaultNameWord};
  Addressing addressing = Addressing::kDomestic;
  Writing writing = Writing::kAcross;
};

// The live preview beside the window: a floating dock that follows the
// window as it moves, so the pages keep their places. It lays the envelope
// out when typing pauses, never on each key.
class PreviewDock : public QDockWidget {
 public:
  PreviewDock(std::function<PreviewSource()> source, QWidget* window);
  ~PreviewDock() override;

  // The fields or the printer changed: laid out again once typing pauses.
  void Schedule();
  // Lays the envelope out now.
  void Refresh();
  bool Pending() const { return pause_->Pending(); }
  // The printer may say otherwise now: what it could not say is asked again.
  void Forget();
  // A medium is being asked of the printer.
  bool Asking() const { return asking_.has_value(); }

  PreviewView* View() const { return view_; }
  // Told when the user closes the dock by its title bar.
  std::function<void()> onClosed;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::optional<MarginWatch> MarginsFor(const std::string& printer, const PrinterCalibration& calibration,
                                        const EnvelopePage& page, QString& note);

  const std::function<PreviewSource()> source_;
  QWidget* const window_;
  PreviewView* const view_;
  TypingPause* const pause_;
  std::optional<QPoint> windowPlace_;  // where the window was when the dock last followed it
  // What the printer's queue said of each sheet, by printer, feed, type,
  // sheet and where its texts print: its medium, or why it could not say.
  // Asked off the window's thread, one question at a time, and never again
  // while nothing changed.
  using Answer = std::variant<SheetMedia, std::string>;
  std::map<std::string, Answer> media_;
  std::optional<std::string> asking_;
};

}  // namespace quillora

#include "app/preview/preview_dock.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "app/preview/dock_place.h"
#include "app/window_text.h"
#include "core/base/exception.h"
#include "core/printing/print_command.h"
#include "core/printing/printer_calibration.h"
#include "core/units/length.h"
#include "platform/output/cups_queue.h"
#include "platform/scheduler/destinations.h"
#include "platform/scheduler/scheduler_thread.h"

namespace quillora {
namespace {

constexpr int kSlowAnswerMilliseconds = 1000;

}  // namespace

PreviewDock::PreviewDock(std::function<PreviewSource()> source, QWidget* window)
    : QDockWidget(WindowText("Preview"), window),
      source_(std::move(source)),
      window_(window),
      view_(new PreviewView(this)),
      pause_(new TypingPause([this] { Refresh(); }, this)) {
  setObjectName("Preview1");
  setFocusPolicy(Qt::NoFocus);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  // Floating beside the window: docked inside it, it would take the
  // pages' room.
  setAllowedAreas(Qt::NoDockWidgetArea);
  setFloating(true);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWidget(view_);
  resize(view_->sizeHint());
  window_->installEventFilter(this);
  // Its own title bar's button; the desktop's close is a spontaneous event.
  if (auto* button = findChild<QAbstractButton*>("qt_dockwidget_closebutton")) {
    connect(button, &QAbstractButton::clicked, this, [this] {
      if (onClosed) onClosed();
    });
  }
}

PreviewDock::~PreviewDock() = default;

void PreviewDock::Schedule() { pause_->Restart(); }

void PreviewDock::Forget() {
  std::erase_if(media_, [](const auto& entry) { return std::holds_alternative<std::string>(entry.second); });
  Schedule();
}

std::optional<MarginWatch> PreviewDock::MarginsFor(const std::string& printer, const PrinterCalibration& calibration,
                                                   const EnvelopePage& page, QString& note) {
  if (printer.empty()) return std::nullopt;
  const SheetSize sheet{Length::Tenths(page.paperWidth).RoundedHundredths(),
                        Length::Tenths(page.paperLength).RoundedHundredths()};
  const double across = Length::Tenths(page.paperLength).millimetres(),
               down = Length::Tenths(page.paperWidth).millimetres();
  // Where the page prints weighs in the choice of medium, as it does for
  // its jobs.
  std::optional<PrintedBox> printed;
  if (const auto area =
          PrintedArea(page, static_cast<float>(calibration.shiftRight), static_cast<float>(calibration.shiftDown))) {
    printed = FedBox(*area, true, calibration.turn, across, down);
  }
  std::string key = printer + '\n' + calibration.mediaSource + '\n' + calibration.mediaType + '\n' +
                    std::to_string(sheet.width) + 'x' + std::to_string(sheet.length);
  if (printed) {
    for (const int edge : {printed->left, printed->top, printed->right, printed->bottom}) {
      key += ' ' + std::to_string(edge);
    }
  }
  const auto known = media_.find(key);
  if (known != media_.end()) {
    if (const auto* media = std::get_if<SheetMedia>(&known->second)) {
      return MarginWatch::OnMedium(*media, sheet, true, calibration.turn, across, down);
    }
    note = WindowText("Printer: %1", {std::get<std::string>(known->second)});
    return std::nullopt;
  }
  // Laid out again once the question in hand is answered; said only when
  // the answer is slow to come.
  if (asking_) return std::nullopt;
  asking_ = key;
  // Said in the title, not below the envelope, so that the envelope is not
  // drawn again for it.
  QTimer::singleShot(kSlowAnswerMilliseconds, this, [this, key] {
    if (asking_ == key) setWindowTitle(WindowText("Preview (asking the printer for its margins…)"));
  });
  // Negotiated as the printer's jobs are, with the feed and type kept for it,
  // on a thread that has the queue's own server.
  JobFollowUp followUp;
  AddStoredMedia(calibration, followUp.jobOptions);
  const QFuture<Answer> answer = OnSchedulerThread([printer, followUp, sheet, printed]() -> Answer {
    try {
      CupsQueue queue(UseServerOf(printer), followUp);
      return queue.Negotiate(sheet, printed);
    } catch (const Exception& e) {
      return std::string(e.what());
    }
  });
  WhenAnswered(this, answer, [this, key](const Answer& answered) {
    media_[key] = answered;
    asking_.reset();
    setWindowTitle(WindowText("Preview"));
    Refresh();
  });
  return std::nullopt;
}

// Hidden, it asks the printer nothing; shown again, it catches up.
void PreviewDock::showEvent(QShowEvent* event) {
  QDockWidget::showEvent(event);
  Refresh();
}

void PreviewDock::Refresh() {
  if (isHidden()) return;
  const PreviewSource source = source_();
  EnvelopePreview preview;
  PrinterCalibration calibration;
  QString note;
  try {
    if (!source.printer.empty()) calibration = ReadCalibration(source.settingsFile, source.printer);
    preview = PreviewEnvelope(
        source.fields, calibration,
        [&](const EnvelopePage& page) { return MarginsFor(source.printer, calibration, page, note); }, source.notice,
        source.postal, source.nameWord, source.addressing, source.writing);
  } catch (const Exception& e) {
    // What Print would stop with: a calibration that is no number, no face.
    preview = {};
    preview.refusal = QString::fromUtf8(e.what());
  }
  if (!note.isEmpty()) preview.marks.push_back({std::nullopt, note});
  view_->Show(std::move(preview), calibration);
}

void PreviewDock::closeEvent(QCloseEvent* event) {
  QDockWidget::closeEvent(event);
  // At the end of the program or the session Qt closes every window left,
  // in no set order: that is no choice of the user's.
  if (event->isAccepted() && event->spontaneous() && onClosed) onClosed();
}

// Beside the window when first shown, then moved with it.
bool PreviewDock::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && isFloating()) {
    if (event->type() == QEvent::Show && !windowPlace_) {
      const QRect frame = window_->frameGeometry();
      const QSize decoration = frameGeometry().size() - size();
      const QSize preferred = QSize(width(), std::max(frame.height(), view_->sizeHint().height())) + decoration;
      const QRect place = PlaceBeside(frame, preferred, preferred / 2, window_->screen()->availableGeometry());
      move(place.topLeft());
      resize(place.size() - decoration);
      windowPlace_ = window_->pos();
    } else if (event->type() == QEvent::Move && windowPlace_) {
      move(pos() + window_->pos() - *windowPlace_);
      windowPlace_ = window_->pos();
    }
  }
  return QDockWidget::eventFilter(watched, event);
}

}  // namespace quillora

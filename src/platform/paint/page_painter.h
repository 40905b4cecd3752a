#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "core/envelope/envelope_page.h"
#include "core/text/texts.h"

class QFontMetricsF;
class QPainter;
class QTextLayout;

namespace quillora {

// The face every output draws the envelope in, at an em height in pixels;
// a Latin page's Latin letters in the Latin face. Raises Exception when no
// Simplified Chinese face is installed.
QFont EnvelopeFont(int emPixels, PageFace face = PageFace::kSong);

// The white cell behind a drawn text: its advance across, ascent and
// descent down, from its top-left corner.
QRectF TextCell(const QFontMetricsF& metrics, QPointF corner, const QString& text);

// Each text of the page with the face's metrics at the em size the job
// draws it in (kJobDpi), for measuring it as printed.
void ForEachJobText(const EnvelopePage& page,
                    const std::function<void(const TextItem& item, const QFontMetricsF& metrics)>& visit);

// Draws texts as every output shows them: the face, the em size and the
// white cell behind each text are decided here and nowhere else. Kept for a
// job, it shapes a text it has drawn before only once: a list's envelopes
// repeat the postcode's digits and the notice line on every page.
class TextPainter {
 public:
  explicit TextPainter(QPainter& painter);
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  void SetEmPixels(int pixels);
  void SetFace(PageFace face);
  // The text with the top-left corner of its cell at corner (device pixels).
  void Draw(QPointF corner, const Texts& text);
  // The text top to bottom in columns of length pixels, pitch apart from
  // right to left, the first one's cell at corner.
  void DrawDown(QPointF corner, double length, double pitch, const Texts& text);

 private:
  QPainter& painter_;
  int emPixels_ = 1;
  PageFace face_ = PageFace::kSong;
  // By em size and text; the first ones met only, so a long list of
  // different addresses holds no more than these.
  std::map<std::pair<int, Texts>, std::unique_ptr<QTextLayout>> shaped_;
};

// Pixels per inch across and down a device.
struct Resolution {
  int x = 0;
  int y = 0;
};

// The resolution jobs are drawn at (Qt's high resolution for PDF): their
// positions and em sizes are rounded to its pixels, so a preview or a check
// of the page must round to them too.
inline constexpr int kJobDpi = 1200;

// Millimetres a printer's calibration moves every text by.
struct MmShift {
  float right = 0.0f;
  float down = 0.0f;
};

// Draws an envelope page with the sheet's top-left corner at the painter's
// origin, converting millimetres as the printer wrapper does (the shift
// included), so a page painted here matches the printed one pixel for pixel.
void PaintEnvelopePage(QPainter& painter, const EnvelopePage& page, Resolution resolution, MmShift shift = {});

}  // namespace quillora

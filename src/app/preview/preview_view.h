#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "core/printing/printer_calibration.h"
#include "platform/paint/envelope_preview.h"

namespace quillora {

// Draws an envelope preview: the sheet as the page painter prints it, at
// the largest whole resolution that fits, each warning's text framed in red
// and numbered, and the warnings, or why nothing can print, listed below.
class PreviewView : public QWidget {
 public:
  explicit PreviewView(QWidget* parent = nullptr);

  void Show(EnvelopePreview preview, const PrinterCalibration& calibration);

  // The sheet as drawn, without the marks; null while nothing is laid out.
  const QImage& Image() const { return image_; }
  int Dpi() const { return dpi_; }
  // Where the sheet is drawn in the widget.
  QRect ImageRect() const;
  // The listed lines, the reason first.
  QStringList Lines() const;
  // Those shown below the sheet: as many as leave the sheet its share of the
  // room, the rest counted on the last (every one is in the tool tip).
  QStringList ShownLines() const;
  // Where each mark's number is drawn; null for a mark without a place.
  std::vector<QRectF> LabelRects() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Render();
  int ListHeight() const;
  QRectF MarkRect(const MmRect& where) const;

  EnvelopePreview preview_;
  PrinterCalibration calibration_;
  QImage image_;
  int dpi_ = 0;
};

}  // namespace quillora

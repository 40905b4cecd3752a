#pragma once

namespace quillora {

// A sheet as the printer is fed it, portrait, in hundredths of a millimetre.
struct SheetSize {
  int width = 0;
  int length = 0;
  bool operator==(const SheetSize&) const = default;
};

// The edges of a sheet that a printer cannot print on, in hundredths of a
// millimetre, as the sheet is fed.
struct SheetMargins {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const SheetMargins&) const = default;
};

// Where a page prints on its sheet, in hundredths of a millimetre from the
// sheet's top-left corner, as the sheet is fed; and whether the page is
// landscape, which decides where the sheet lies on a larger medium (see
// MarginsOnSheet).
struct PrintedBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool landscape = false;
  bool operator==(const PrintedBox&) const = default;
};

}  // namespace quillora

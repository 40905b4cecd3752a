#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "core/files/scratch_file.h"
#include "core/lists/address_list.h"
#include "core/lists/byte_source.h"
#include "core/lists/record_reader.h"
#include "platform/lists/sheet_archive.h"

namespace quillora::lists {

// A sheet's rows as the list reader takes them, in passes: the first reads
// the sheet's XML and keeps each row in the scratch store, the later ones
// read the rows kept, so the XML is parsed once however often the list is
// read. The rows together are bounded as a CSV list of them would be.
class SheetRecords : public RecordReader {
 public:
  // sheet reads from archive, which reads from copy (none for bytes in memory).
  SheetRecords(std::unique_ptr<FileSource> copy, std::unique_ptr<SheetArchive> archive,
               std::unique_ptr<RecordReader> sheet, AddressListLimits limits);
  ~SheetRecords() override;

  void Rewind() override;
  bool Next(Record& record, std::size_t maxKept) override;

 private:
  class Spool;
  bool FromSheet(Record& record, std::size_t maxKept);
  void Spend(const Record& record);

  std::unique_ptr<FileSource> copy_;
  std::unique_ptr<SheetArchive> archive_;
  std::unique_ptr<RecordReader> sheet_;
  AddressListLimits limits_;
  std::unique_ptr<Spool> spool_;
  bool kept_ = false;           // the spool holds every row
  bool recording_ = false;      // this pass reads the sheet from its start and keeps its rows
  bool replaying_ = false;      // this pass reads the rows kept
  std::size_t keptValues_ = 0;  // the fewest values kept of a row in the spool
  std::size_t given_ = 0;       // rows given in this pass
  std::size_t spent_ = 0;
};

}  // namespace quillora::lists

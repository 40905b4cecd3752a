#include "core/lists/address_list.h"

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "core/files/unique_fd.h"
#include "core/text/excerpt.h"

namespace quillora {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string Reason(int error) { return std::generic_category().message(error); }

std::string Hex(unsigned char byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 0xF];
}

std::string Size(std::size_t bytes) {
  if (bytes >= (std::size_t{1} << 30) && bytes % (std::size_t{1} << 30) == 0)
    return std::to_string(bytes >> 30) + " GB";
  return std::to_string(bytes) + " bytes";
}

const char* Name(ListEncoding encoding) { return encoding == ListEncoding::kUtf8 ? "UTF-8" : "GB18030"; }

// The list's bytes, read from the start twice.
class Source {
 public:
  virtual ~Source() = default;
  // Up to size bytes; 0 at the end, -1 with errno on failure.
  virtual ssize_t Read(char* buffer, std::size_t size) = 0;
  virtual bool Rewind() = 0;
};

class MemorySource : public Source {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  ssize_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size() - pos_);
    std::copy_n(bytes_.data() + pos_, n, buffer);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }
  bool Rewind() override {
    pos_ = 0;
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

class FileSource : public Source {
 public:
  explicit FileSource(UniqueFd fd) : fd_(std::move(fd)) {}
  // A pipe is read once: what passes is kept in a temporary file for the second pass.
  bool Prepare() {
    if (::lseek(fd_.get(), 0, SEEK_CUR) >= 0) return true;
    if (errno != ESPIPE) return false;
    spool_.reset(std::tmpfile());
    return spool_ != nullptr;
  }
  ssize_t Read(char* buffer, std::size_t size) override {
    const int from = replaying_ ? ::fileno(spool_.get()) : fd_.get();
    ssize_t n;
    do n = ::read(from, buffer, size);
    while (n < 0 && errno == EINTR);
    if (n > 0 && spool_ && !replaying_) {
      for (std::size_t done = 0; done < static_cast<std::size_t>(n);) {
        const ssize_t w = ::write(::fileno(spool_.get()), buffer + done, static_cast<std::size_t>(n) - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return -1;
        done += static_cast<std::size_t>(w);
      }
    }
    return n;
  }
  bool Rewind() override {
    if (!spool_) return ::lseek(fd_.get(), 0, SEEK_SET) == 0;
    replaying_ = true;
    return ::lseek(::fileno(spool_.get()), 0, SEEK_SET) == 0;
  }

 private:
  UniqueFd fd_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> spool_{nullptr, std::fclose};
  bool replaying_ = false;
};

// Hand-written rather than iconv: the choice of encoding needs a count of
// good and bad characters, and iconv stops at the first bad one.
class Utf8Check {
 public:
  void Feed(std::string_view bytes, std::size_t offset) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (need_ > 0) {
        if ((c & 0xC0) == 0x80) {
          code_ = (code_ << 6) | (c & 0x3F);
          if (--need_ == 0) {
            const bool shortest = code_ >= min_ && code_ <= 0x10FFFF && (code_ < 0xD800 || code_ > 0xDFFF);
            if (shortest) {
              ++good;
            } else {
              Bad();
            }
          }
          continue;
        }
        Bad();
        need_ = 0;
      }
      if (c < 0x80) continue;
      lead_ = offset + i;
      leadByte_ = c;
      if ((c & 0xE0) == 0xC0) {
        need_ = 1, min_ = 0x80, code_ = c & 0x1F;
      } else if ((c & 0xF0) == 0xE0) {
        need_ = 2, min_ = 0x800, code_ = c & 0x0F;
      } else if ((c & 0xF8) == 0xF0) {
        need_ = 3, min_ = 0x10000, code_ = c & 0x07;
      } else {
        Bad();
      }
    }
  }
  // At the end of the list: a sequence still open is cut short.
  void Finish() {
    if (need_ > 0) Bad();
    need_ = 0;
  }

  std::size_t fault = kNone;  // offset of the first bad sequence's first byte
  unsigned char faultByte = 0;
  std::size_t good = 0;  // valid multi-byte characters
  std::size_t bad = 0;

 private:
  void Bad() {
    ++bad;
    if (fault == kNone) fault = lead_, faultByte = leadByte_;
  }
  int need_ = 0;
  unsigned int min_ = 0, code_ = 0;
  std::size_t lead_ = 0;
  unsigned char leadByte_ = 0;
};

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(::iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::system_error(errno, std::generic_category(), "iconv_open");
  }
  ~Iconv() { ::iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  iconv_t get() const { return cd_; }
  void Reset() const { ::iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

 private:
  iconv_t cd_;
};

// Valid GB18030 is what the program's own conversion for display accepts.
class Gb18030Check {
 public:
  void Feed(std::string_view bytes, std::size_t offset) {
    if (fault != kNone || bytes.empty()) return;
    std::string joined;
    if (!pending_.empty()) {
      joined = pending_ + std::string(bytes);
      bytes = joined;
      offset -= pending_.size();
      pending_.clear();
    }
    char* in = const_cast<char*>(bytes.data());
    std::size_t left = bytes.size();
    while (left > 0) {
      char scratch[1024];
      char* out = scratch;
      std::size_t room = sizeof scratch;
      if (::iconv(cd_.get(), &in, &left, &out, &room) != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      const std::size_t at = static_cast<std::size_t>(in - bytes.data());
      if (errno == EINVAL) {
        pending_.assign(in, left);
        pendingOffset_ = offset + at;
      } else {
        fault = offset + at;
        faultByte = static_cast<unsigned char>(*in);
      }
      return;
    }
  }
  void Finish() {
    if (fault == kNone && !pending_.empty())
      fault = pendingOffset_, faultByte = static_cast<unsigned char>(pending_[0]);
    pending_.clear();
  }

  std::size_t fault = kNone;
  unsigned char faultByte = 0;

 private:
  Iconv cd_{"UTF-8", "GB18030"};
  std::string pending_;  // a character cut by the end of a chunk
  std::size_t pendingOffset_ = 0;
};

struct Record {
  std::size_t line = 0;
  std::size_t count = 0;  // values in the row; only the first ones are kept
  std::vector<std::string> values;
};

// Why parsing stopped before the end.
struct Stop {
  AddressListError error;
  bool located = false;  // at stopAt
};

// Records from a source, through a bounded buffer. The encoding checks see
// exactly the bytes parsed so far.
class Parser {
 public:
  Parser(Source& source, AddressListLimits limits, Utf8Check* utf8, Gb18030Check* gb)
      : source_(source), limits_(limits), utf8_(utf8), gb_(gb) {}

  // Set before parsing, to find out where a bad byte lies: parsing then stops there.
  std::size_t stopAt = kNone;

  // Skips a byte-order mark, true when there is one, and takes the
  // separator from the header line.
  bool Begin() {
    Ensure(kBom.size());
    const bool bom = std::string_view(buffer_.data() + pos_, std::min(end_ - pos_, kBom.size())) == kBom;
    if (bom) pos_ += kBom.size();
    DetectSeparator();
    return bom;
  }

  // The next record that is not blank; false at the end. At most maxKept
  // values are kept, the rest are only counted. Raises Stop.
  bool NextRecord(Record& record, std::size_t maxKept) {
    for (;;) {
      if (Peek() < 0) {
        Check();
        if (utf8_) utf8_->Finish();
        if (gb_) gb_->Finish();
        return false;
      }
      record.line = line_;
      record.count = 0;
      bool blank = true;
      for (;;) {
        column_ = record.count + 1;
        std::string* value = nullptr;
        if (record.count < maxKept) {
          if (record.values.size() <= record.count) record.values.emplace_back();
          value = &record.values[record.count];
          value->clear();
        }
        ++record.count;
        valueSize_ = 0;
        valueLine_ = line_;
        if (Peek() == '"') {
          blank = false;
          ReadQuoted(value);
        } else {
          blank = ReadUnquoted(value) && blank;
        }
        if (Peek() == separator_) {
          Get();
          blank = false;
          continue;
        }
        if (Peek() == '\n') {
          Get();
          ++line_;
        }
        break;
      }
      if (!blank) return true;
    }
  }

  char separator() const { return separator_; }
  std::size_t line() const { return line_; }
  std::size_t offset() const { return base_ + pos_; }  // of the next byte

  // Feeds the encoding checks what has been parsed.
  void Check() {
    const std::string_view parsed(buffer_.data() + checked_, pos_ - checked_);
    if (utf8_) utf8_->Feed(parsed, base_ + checked_);
    if (gb_) gb_->Feed(parsed, base_ + checked_);
    checked_ = pos_;
  }

 private:
  // The header names fields, so whichever of comma, semicolon and tab it
  // holds outside quotes, the most often, separates; a comma by default.
  void DetectSeparator() {
    Ensure(buffer_.size() / 2);
    std::size_t commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (std::size_t i = pos_; i < end_ && (quoted || buffer_[i] != '\n'); ++i) {
      const char c = buffer_[i];
      if (c == '"') quoted = !quoted;
      if (quoted) continue;
      commas += c == ',';
      semicolons += c == ';';
      tabs += c == '\t';
    }
    if (semicolons > commas && semicolons >= tabs) {
      separator_ = ';';
    } else if (tabs > commas && tabs > semicolons) {
      separator_ = '\t';
    }
  }

  void ReadQuoted(std::string* value) {
    const std::size_t openLine = line_;
    Get();
    for (;;) {
      const int c = Get();
      if (c < 0) throw Stop{{openLine, column_, "a quoted value is not closed"}};
      if (c == '"') {
        if (Peek() != '"') break;
        Get();
        Append(value, '"');
      } else if (c == '\r' || c == '\n') {
        // Items print on one line.
        if (c == '\r' && Peek() == '\n') Get();
        if (c == '\n' || Last() == '\n') ++line_;
        Append(value, ' ');
      } else {
        Append(value, static_cast<char>(c));
      }
    }
    const int next = Peek();
    if (next == '\r') {
      Get();
      if (Peek() == '\n') return;
    } else if (next < 0 || next == separator_ || next == '\n') {
      return;
    }
    throw Stop{{line_, column_, "unexpected text after a closing quote"}};
  }

  // True when the value was empty.
  bool ReadUnquoted(std::string* value) {
    bool empty = true;
    for (;;) {
      const int c = Peek();
      if (c < 0 || c == separator_ || c == '\n') return empty;
      Get();
      if (c == '\r' && Peek() == '\n') return empty;
      empty = false;
      if (c == '"') throw Stop{{line_, column_, "a quote inside an unquoted value"}};
      Append(value, static_cast<char>(c));
    }
  }

  void Append(std::string* value, char c) {
    if (offset() - 1 == stopAt)
      throw Stop{{line_, column_, "the value's byte " + std::to_string(valueSize_ + 1)}, true};
    if (++valueSize_ > limits_.valueBytes) {
      throw Stop{{valueLine_, column_, "a value is longer than " + std::to_string(limits_.valueBytes) + " bytes"}};
    }
    if (value) value->push_back(c);
  }

  int Peek() {
    if (!Ensure(1)) return -1;
    if (base_ + pos_ >= limits_.listBytes) {
      throw Stop{{line_, 0, "the list is larger than " + Size(limits_.listBytes)}};
    }
    return static_cast<unsigned char>(buffer_[pos_]);
  }
  int Get() {
    const int c = Peek();
    if (c >= 0) ++pos_;
    return c;
  }
  int Last() const { return pos_ > 0 ? static_cast<unsigned char>(buffer_[pos_ - 1]) : -1; }

  // At least n bytes ahead unless the list ends sooner.
  bool Ensure(std::size_t n) {
    while (end_ - pos_ < n && !atEnd_) {
      Check();
      // Keep the last byte read: Last() looks back at it.
      const std::size_t keep = pos_ > 0 ? pos_ - 1 : 0;
      std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(keep),
                buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
      base_ += keep;
      pos_ -= keep;
      end_ -= keep;
      checked_ -= keep;
      // Never more than one byte past the bound.
      const std::size_t room =
          std::min(buffer_.size() - end_, limits_.listBytes + 1 - std::min(base_ + end_, limits_.listBytes));
      const ssize_t got = room ? source_.Read(buffer_.data() + end_, room) : 0;
      if (got < 0) throw Stop{{line_, 0, "cannot read the list: " + Reason(errno)}};
      if (got == 0) atEnd_ = true;
      end_ += static_cast<std::size_t>(got);
    }
    return end_ - pos_ >= n;
  }

  Source& source_;
  const AddressListLimits limits_;
  Utf8Check* utf8_;
  Gb18030Check* gb_;
  std::vector<char> buffer_ = std::vector<char>(64 * 1024);
  std::size_t base_ = 0;  // offset of buffer_[0] in the list
  std::size_t pos_ = 0, end_ = 0, checked_ = 0;
  bool atEnd_ = false;
  std::size_t line_ = 1;
  std::size_t column_ = 0;
  std::size_t valueSize_ = 0;  // bytes of the value being read, kept or not
  std::size_t valueLine_ = 0;
  char separator_ = ',';
};

EnvelopeFields ApplyRow(const std::vector<const FieldKey*>& columns, const EnvelopeFields& base,
                        const AddressList::Row& row) {
  EnvelopeFields fields = base;
  for (std::size_t c = 0; c < columns.size(); ++c) fields.*columns[c]->member = row.values[c];
  return fields;
}

// The short names people give the recipient's columns, beside each text
// field's own Chinese name.
constexpr struct {
  std::string_view name;  // UTF-8
  Texts EnvelopeFields::*member;
} kShortColumnNames[] = {
    {"姓名", &EnvelopeFields::Name1},
    {"地址", &EnvelopeFields::Addr1},
    {"邮编", &EnvelopeFields::Postcode1},
};

// The field a header names, by settings key or by its Chinese name in
// either encoding (the list's is not known yet); blanks around it ignored.
const FieldKey* ColumnField(std::string_view name) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!name.empty() && blank(name.front())) name.remove_prefix(1);
  while (!name.empty() && blank(name.back())) name.remove_suffix(1);
  if (const FieldKey* field = FindField(name)) return field;
  const auto names = [name](std::string_view chinese) { return name == chinese || name == ToTexts(chinese); };
  for (const FieldKey& field : kFieldKeys) {
    if (field.kind == FieldKind::kText && names(field.name)) return &field;
  }
  for (const auto& column : kShortColumnNames) {
    if (names(column.name)) return &FieldOf(column.member);
  }
  return nullptr;
}

std::optional<AddressListError> CheckHeader(const Record& header, std::vector<const FieldKey*>& columns) {
  for (std::size_t c = 0; c < std::min(header.count, header.values.size()); ++c) {
    const std::string& name = header.values[c];
    const FieldKey* field = ColumnField(name);
    if (!field) return AddressListError{header.line, c + 1, "'" + Excerpt(name) + "' names no field"};
    if (std::find(columns.begin(), columns.end(), field) != columns.end()) {
      return AddressListError{header.line, c + 1,
                              "column '" + Excerpt(name) + "' names " + std::string(field->key) + " a second time"};
    }
    columns.push_back(field);
  }
  return std::nullopt;
}

std::optional<AddressListError> CheckWidth(const Record& record, std::size_t columns) {
  if (record.count == columns) return std::nullopt;
  return AddressListError{
      record.line, 0, "has " + std::to_string(record.count) + " values for " + std::to_string(columns) + " columns"};
}

}  // namespace

struct AddressListReader::State {
  std::unique_ptr<Source> source;
  AddressListLimits limits;
  std::vector<const FieldKey*> columns;
  ListEncoding encoding = ListEncoding::kUtf8;
  std::size_t rows = 0;
  std::optional<AddressListError> error;
  // The second pass.
  std::unique_ptr<Utf8Check> utf8;
  std::unique_ptr<Gb18030Check> gb;
  std::unique_ptr<Parser> parser;
  std::unique_ptr<Iconv> toTexts;
  Record record;

  // The first pass: the whole list, kept no further than one record.
  std::optional<AddressListError> Check() {
    Utf8Check utf8Check;
    Gb18030Check gbCheck;
    Parser first(*source, limits, &utf8Check, &gbCheck);
    bool bom = false;
    std::optional<AddressListError> fault;
    std::size_t faultOffset = kNone;
    try {
      bom = first.Begin();
      Record header;
      if (!first.NextRecord(header, kFieldKeys.size() + 1)) {
        throw Stop{{1, 0, "the list is empty: its first row must name the columns"}};
      }
      if (auto error = CheckHeader(header, columns)) throw Stop{*error};
      Record row;
      while (first.NextRecord(row, 0)) {
        if (auto error = CheckWidth(row, columns.size())) throw Stop{*error};
        ++rows;
      }
    } catch (const Stop& stop) {
      first.Check();
      fault = stop.error;
      faultOffset = first.offset();
    }

    // GB18030 text passes for UTF-8 now and then, one character in ten or so;
    // a UTF-8 list with a stray Latin-1 row passes almost throughout.
    encoding = bom || utf8Check.fault == kNone || utf8Check.good >= 4 * utf8Check.bad ? ListEncoding::kUtf8
                                                                                      : ListEncoding::kGb18030;
    const bool utf8 = encoding == ListEncoding::kUtf8;
    const std::size_t bad = utf8 ? utf8Check.fault : gbCheck.fault;
    if (bad == kNone || bad >= faultOffset) return fault;

    // Where the bad byte lies, by line and column.
    const unsigned char byte = utf8 ? utf8Check.faultByte : gbCheck.faultByte;
    if (!source->Rewind()) return AddressListError{0, 0, "cannot read the list again: " + Reason(errno)};
    Parser locate(*source, limits, nullptr, nullptr);
    locate.stopAt = bad;
    try {
      locate.Begin();
      Record record;
      while (locate.NextRecord(record, kFieldKeys.size() + 1)) {
      }
    } catch (const Stop& stop) {
      if (!stop.located) return AddressListError{stop.error.line, 0, "the list changed while it was read"};
      return AddressListError{stop.error.line, stop.error.column,
                              stop.error.message + " (" + Hex(byte) + ") is not valid " + Name(encoding) +
                                  ", the encoding of the rest of the list"};
    }
    return AddressListError{0, 0, "the list changed while it was read"};
  }

  // Ready for the second pass: past the header row.
  std::optional<AddressListError> Restart() {
    if (!source->Rewind()) return AddressListError{0, 0, "cannot read the list again: " + Reason(errno)};
    if (encoding == ListEncoding::kUtf8) {
      utf8 = std::make_unique<Utf8Check>();
      toTexts = std::make_unique<Iconv>("GB18030", "UTF-8");
    } else {
      gb = std::make_unique<Gb18030Check>();
    }
    parser = std::make_unique<Parser>(*source, limits, utf8.get(), gb.get());
    try {
      parser->Begin();
      parser->NextRecord(record, columns.size());
    } catch (const Stop& stop) {
      return stop.error;
    }
    return std::nullopt;
  }

  // UTF-8 to Texts with the one descriptor of the pass.
  void Convert(std::string& value) const {
    if (std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return;
    std::string out;
    char* in = value.data();
    std::size_t left = value.size();
    toTexts->Reset();
    while (left > 0) {
      char buffer[1024];
      char* dst = buffer;
      std::size_t room = sizeof buffer;
      const std::size_t rc = ::iconv(toTexts->get(), &in, &left, &dst, &room);
      out.append(buffer, dst);
      if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
        // Checked UTF-8 that GB18030 has no code for.
        out += '?';
        ++in;
        --left;
        toTexts->Reset();
      }
    }
    value = std::move(out);
  }

  bool Next(AddressList::Row& row) {
    if (error || !parser) return false;
    try {
      if (!parser->NextRecord(record, columns.size())) {
        parser.reset();
        return false;
      }
      if (auto width = CheckWidth(record, columns.size())) throw Stop{*width};
      parser->Check();
      if ((utf8 && utf8->fault != kNone) || (gb && gb->fault != kNone)) {
        throw Stop{
            {record.line, 0, std::string("the list changed while it was read: this row is not ") + Name(encoding)}};
      }
    } catch (const Stop& stop) {
      error = stop.error;
      parser.reset();
      return false;
    }
    row.line = record.line;
    row.values.resize(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
      row.values[c].swap(record.values[c]);
      if (utf8) Convert(row.values[c]);
    }
    return true;
  }
};

AddressListReader::AddressListReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
AddressListReader::AddressListReader(AddressListReader&&) noexcept = default;
AddressListReader& AddressListReader::operator=(AddressListReader&&) noexcept = default;
AddressListReader::~AddressListReader() = default;

std::variant<AddressListReader, AddressListError> AddressListReader::Start(std::unique_ptr<State> state) {
  if (auto error = state->Check()) return *error;
  if (auto error = state->Restart()) return *error;
  return AddressListReader(std::move(state));
}

std::variant<AddressListReader, AddressListError> AddressListReader::FromBytes(std::string_view bytes,
                                                                               AddressListLimits limits) {
  auto state = std::make_unique<State>();
  state->limits = limits;
  state->source = std::make_unique<MemorySource>(bytes);
  return Start(std::move(state));
}

std::variant<AddressListReader, AddressListError> AddressListReader::OpenFile(const std::string& path,
                                                                              AddressListLimits limits) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return AddressListError{0, 0, "cannot read the address list: " + Reason(errno)};
  auto source = std::make_unique<FileSource>(std::move(fd));
  if (!source->Prepare()) return AddressListError{0, 0, "cannot read the address list: " + Reason(errno)};
  auto state = std::make_unique<State>();
  state->limits = limits;
  state->source = std::move(source);
  return Start(std::move(state));
}

const std::vector<const FieldKey*>& AddressListReader::columns() const { return state_->columns; }
ListEncoding AddressListReader::encoding() const { return state_->encoding; }
std::size_t AddressListReader::rowCount() const { return state_->rows; }
bool AddressListReader::Next(AddressList::Row& row) { return state_->Next(row); }
const std::optional<AddressListError>& AddressListReader::error() const { return state_->error; }
std::optional<AddressListError> AddressListReader::Rewind() {
  state_->error = state_->Restart();
  return state_->error;
}

EnvelopeFields AddressListReader::Apply(const EnvelopeFields& base, const AddressList::Row& row) const {
  return ApplyRow(state_->columns, base, row);
}

EnvelopeFields AddressList::Apply(const EnvelopeFields& base, const Row& row) const {
  return ApplyRow(columns, base, row);
}

namespace {

std::variant<AddressList, AddressListError> ReadAll(std::variant<AddressListReader, AddressListError> opened) {
  if (auto* error = std::get_if<AddressListError>(&opened)) return *error;
  AddressListReader& reader = std::get<AddressListReader>(opened);
  AddressList list;
  list.columns = reader.columns();
  list.encoding = reader.encoding();
  list.rows.reserve(reader.rowCount());
  for (AddressList::Row row; reader.Next(row);) list.rows.push_back(row);
  if (reader.error()) return *reader.error();
  return list;
}

}  // namespace

std::variant<AddressList, AddressListError> ReadAddressList(std::string_view bytes) {
  return ReadAll(AddressListReader::FromBytes(bytes));
}

std::variant<AddressList, AddressListError> ReadAddressListFile(const std::string& path) {
  return ReadAll(AddressListReader::OpenFile(path));
}

}  // namespace quillora

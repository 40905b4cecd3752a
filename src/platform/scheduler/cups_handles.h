/*
 * Owns what libcups hands out and frees each with its matching call. The unique_ptr aliases cover
 * one destination, destination info, an HTTP connection and an IPP message; CupsOptions gathers a
 * job's options into one array.
 */
#pragma once

#include <cups/cups.h>

#include <memory>

namespace quillora {

// Owners of what libcups hands out, each freed with its own call.
struct DestDeleter {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestDeleter>;

struct DestInfoDeleter {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using DestInfo = std::unique_ptr<cups_dinfo_t, DestInfoDeleter>;

struct HttpCloser {
  void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpCloser>;

struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

// A job's options, built one by one.
class CupsOptions {
 public:
  CupsOptions() = default;
  CupsOptions(const CupsOptions&) = delete;
  CupsOptions& operator=(const CupsOptions&) = delete;
  ~CupsOptions() { cupsFreeOptions(count_, options_); }

  // cupsAddOption may reallocate the array and returns the new count, so both the count and the
  // pointer are stored back on each call.
  void Add(const char* name, const char* value) { count_ = cupsAddOption(name, value, count_, &options_); }
  int count() const { return count_; }
  cups_option_t* options() const { return options_; }

 private:
  int count_ = 0;
  cups_option_t* options_ = nullptr;
};

}  // namespace quillora

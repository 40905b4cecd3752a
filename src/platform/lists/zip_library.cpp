/*
 * Loads libzip on demand by its soname and fills a ZipLibrary with each function it needs, looked
 * up by name. Load runs once, from the static in Zip, and keeps either the filled table or the
 * loader's error text. Every later call to Zip reuses that result, calling Fail with the soname,
 * the error and the package to install whenever loading failed.
 */
#include "platform/lists/zip_library.h"

#include <dlfcn.h>

#include <optional>
#include <string>

#include "core/base/message.h"
#include "platform/lists/sheet_cells.h"

namespace quillora::lists {
namespace {

// The library this program was built against, by its soname.
constexpr const char* kSoname = QUILLORA_LIBZIP_SONAME;

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  // The member's decltype gives the pointer type to cast to; a null result means the library does
  // not export that symbol.
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

struct Loaded {
  std::optional<ZipLibrary> library;
  std::string failure;
};

Loaded Load() {
  // Kept loaded to the end of the process.
  void* library = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (!library) return {std::nullopt, ::dlerror()};
  ZipLibrary zip{};
  // The chain stops at the first missing symbol, so the dlerror below names that one and the
  // partly filled table is dropped.
  const bool found =
      Find(library, "zip_discard", zip.discard) && Find(library, "zip_error_code_zip", zip.error_code_zip) &&
      Find(library, "zip_error_fini", zip.error_fini) && Find(library, "zip_error_init", zip.error_init) &&
      Find(library, "zip_error_init_with_code", zip.error_init_with_code) &&
      Find(library, "zip_error_strerror", zip.error_strerror) && Find(library, "zip_fclose", zip.fclose) &&
      Find(library, "zip_file_get_error", zip.file_get_error) && Find(library, "zip_fopen_index", zip.fopen_index) &&
      Find(library, "zip_fread", zip.fread) && Find(library, "zip_get_error", zip.get_error) &&
      Find(library, "zip_get_name", zip.get_name) && Find(library, "zip_get_num_entries", zip.get_num_entries) &&
      Find(library, "zip_name_locate", zip.name_locate) && Find(library, "zip_open", zip.open) &&
      Find(library, "zip_open_from_source", zip.open_from_source) &&
      Find(library, "zip_source_buffer_create", zip.source_buffer_create) &&
      Find(library, "zip_source_free", zip.source_free) && Find(library, "zip_stat_index", zip.stat_index) &&
      Find(library, "zip_stat_init", zip.stat_init);
  if (!found) return {std::nullopt, ::dlerror()};
  return {zip, {}};
}

}  // namespace

const ZipLibrary& Zip() {
  // A function-local static: the load runs once even with several threads, and a failure is kept,
  // so dlopen is never retried.
  static const Loaded loaded = Load();
  if (!loaded.library) {
    Fail(0, 0,
         Message("spreadsheets cannot be read: %1 cannot be loaded (%2); install the package %3",
                 {kSoname, loaded.failure, QUILLORA_LIBZIP_PACKAGE}));
  }
  return *loaded.library;
}

}  // namespace quillora::lists

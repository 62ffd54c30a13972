/*
 * Reads a whole file into memory under a size limit, going by the path: type and size are checked
 * first, then the file is opened and read in chunks. The limit is tested again after reading,
 * because the file may have grown since its size was taken.
 */
#include "tools/common/SmallFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace ozmira {

SmallFile ReadSmallFile(const std::string& path, std::size_t limit) {
  SmallFile file;
  auto refuse = [&](SmallFile::Refusal refusal, std::string reason = {}) {
    file.refusal = refusal;
    file.reason = std::move(reason);
    file.bytes.clear();
    return file;
  };
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // Tested before `error`, so that a missing file gets the same reason whether or not status()
  // also sets a code.
  if (status.type() == std::filesystem::file_type::not_found)
    return refuse(SmallFile::Refusal::CannotRead,
                  std::make_error_code(std::errc::no_such_file_or_directory).message());
  if (error) return refuse(SmallFile::Refusal::CannotRead, error.message());
  if (std::filesystem::is_directory(status)) return refuse(SmallFile::Refusal::Folder);
  if (!std::filesystem::is_regular_file(status)) return refuse(SmallFile::Refusal::NotRegular);
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return refuse(SmallFile::Refusal::CannotRead, error.message());
  if (size > limit) return refuse(SmallFile::Refusal::TooLarge);
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse(SmallFile::Refusal::CannotRead, "cannot be opened");
  file.bytes.reserve(static_cast<std::size_t>(size) + 1);
  char chunk[4096];
  // Goes by gcount, not the stream's state, because the last short chunk sets the fail bit: 5000
  // bytes arrive as 4096, then 904.
  while (file.bytes.size() <= limit && in.read(chunk, sizeof chunk).gcount() > 0)
    file.bytes.insert(file.bytes.end(), chunk, chunk + in.gcount());
  if (in.bad()) return refuse(SmallFile::Refusal::CannotRead, "cannot be read");
  if (file.bytes.size() > limit) return refuse(SmallFile::Refusal::TooLarge);
  file.grew = file.bytes.size() > size;
  return file;
}

}  // namespace ozmira

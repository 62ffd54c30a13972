#include "tools/common/OutputFile.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "tools/common/LineText.h"

namespace ozmira {
namespace {

std::string Why(const std::string& path, const std::string& what) {
  return EscapedForLine(path) + " " + what;
}

std::string SystemWhy(const std::string& path, DWORD error) {
  return EscapedForLine(path) + ": system error " + std::to_string(error);
}

std::size_t NameStart(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? 0 : separator + 1;
}

// Why nothing is to be written at `path` when something not a plain file has it (a
// link or another reparse point, a folder); "" when the name is free or a file's.
std::string NotAFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return "";
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
    return Why(path, "is a symbolic link, not written through");
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Why(path, "is a folder");
  return "";
}

// Exclusive creation: a name that anything has (a link too) fails.
HANDLE CreateExclusive(const std::string& path) {
  // DELETE, so that a file made in vain can be taken away by its handle, not its name.
  return CreateFileA(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool WriteAll(HANDLE file, std::span<const unsigned char> bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (!WriteFile(file, bytes.data(), chunk, &put, nullptr) || put == 0) {
      errno = GetLastError() == ERROR_DISK_FULL ? ENOSPC : EIO;
      return false;
    }
    bytes = bytes.subspan(put);
  }
  return true;
}

// ".NAME." + 12 random letters or digits + ".tmp" beside `path`.
std::string RandomTemporaryPath(const std::string& path) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;  // the system's random numbers
  std::string temp = path.substr(0, NameStart(path)) + "." + path.substr(NameStart(path)) + ".";
  for (int i = 0; i < 12; ++i) temp += kLetters[random() % (sizeof kLetters - 1)];
  return temp + ".tmp";
}

// 0 or the system's error.
DWORD WriteTemporary(const std::string& temp, std::span<const unsigned char> bytes) {
  HANDLE file = CreateExclusive(temp);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  const bool written = WriteAll(file, bytes) && FlushFileBuffers(file);
  const DWORD error = written ? 0 : GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
  CloseHandle(file);
  return error;
}

}  // namespace

std::string WriteWholeFile(const std::string& path, std::span<const unsigned char> bytes) {
  if (NameStart(path) == path.size()) return Why(path, "names a folder, not a file");
  if (std::string why = NotAFile(path); !why.empty()) return why;
  std::string temp;
  DWORD error = ERROR_FILE_EXISTS;
  for (int attempt = 0; error == ERROR_FILE_EXISTS && attempt < 8; ++attempt)
    error = WriteTemporary(temp = RandomTemporaryPath(path), bytes);
  // The move replaces whatever has the name by then and never writes through a link.
  if (!error &&
      !MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = GetLastError();
  if (error) {
    if (error != ERROR_FILE_EXISTS) DeleteFileA(temp.c_str());
    return SystemWhy(path, error);
  }
  return "";
}

struct GrowingFile::Handle {
  HANDLE file = INVALID_HANDLE_VALUE;
};

GrowingFile::GrowingFile() : handle_(std::make_unique<Handle>()) {}

GrowingFile::~GrowingFile() {
  if (handle_->file != INVALID_HANDLE_VALUE) CloseHandle(handle_->file);
}

std::string GrowingFile::Create(const std::string& path) {
  if (NameStart(path) == path.size()) return Why(path, "names a folder, not a file");
  handle_->file = CreateExclusive(path);
  if (handle_->file != INVALID_HANDLE_VALUE) return "";
  const DWORD error = GetLastError();
  if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return SystemWhy(path, error);
  const std::string why = NotAFile(path);
  return why.empty() ? Why(path, "exists already") : why;
}

bool GrowingFile::Append(std::span<const unsigned char> bytes) {
  return WriteAll(handle_->file, bytes);
}

void GrowingFile::CutTo(std::uint64_t size) {
  const int error = errno;
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(size);
  if (SetFilePointerEx(handle_->file, at, nullptr, FILE_BEGIN)) SetEndOfFile(handle_->file);
  errno = error;
}

void GrowingFile::Remove() {
  FILE_DISPOSITION_INFO remove{};
  remove.DeleteFile = TRUE;
  SetFileInformationByHandle(handle_->file, FileDispositionInfo, &remove, sizeof remove);
}

}  // namespace ozmira

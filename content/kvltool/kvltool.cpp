// kvltool: lists, extracts, adds and packs the blocks of resource-library
// files, through the engine's own library reader and writer.
//
//   kvltool list LIB
//   kvltool extract LIB NAME OUT
//   kvltool add LIB NAME TYPE IN [-z] [-r]     (-z compress, -r replace)
//   kvltool pack LIB MANIFEST [BASE]
//
// A manifest has one block a line, "NAME TYPE stored|compressed FILE", FILE
// relative to BASE (default: the manifest's folder; generated inputs live in
// the build tree); blank lines and lines starting with '#' are skipped. pack builds the whole
// library afresh in manifest order and replaces LIB only when every block went in, so a build is
// reproducible.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/library.h"
#include "platform/path.h"

namespace {

namespace fs = std::filesystem;

int Usage() {
  std::fprintf(stderr,
               "usage: kvltool list LIB\n"
               "       kvltool extract LIB NAME OUT\n"
               "       kvltool add LIB NAME TYPE IN [-z] [-r]\n"
               "       kvltool pack LIB MANIFEST [BASE]\n");
  return 2;
}

bool ReadHostFile(const fs::path& path, std::vector<u8>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

bool WriteHostFile(const fs::path& path, const u8* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

// The library's folder becomes the data folder; the result is its game name.
std::string Open(const std::string& lib) {
  fs::path p = fs::absolute(lib);
  platform::SetDataFolder(p.parent_path().string());
  return p.filename().string();
}

bool ParseType(const std::string& s, u32* type) {
  if (s.size() != 4) return false;
  *type = 0;
  for (int i = 3; i >= 0; --i)
    *type = (*type << 8) | static_cast<u8>(s[static_cast<std::size_t>(i)]);
  return true;
}

std::string TypeText(u32 type) {
  std::string s;
  for (int i = 0; i < 4; ++i) {
    char c = static_cast<char>(type >> (8 * i));
    s += c >= 0x20 && c < 0x7F ? c : '?';
  }
  return s;
}

bool ValidBlockName(const std::string& name) {
  return !name.empty() && name.size() <= kLibNameMax && name.find('\0') == std::string::npos;
}

int Fail(const char* what, const std::string& arg, StatusCode status) {
  std::fprintf(stderr, "kvltool: %s %s (status %u)\n", what, arg.c_str(), status);
  return 1;
}

int List(const std::string& lib) {
  std::string name = Open(lib);
  Library library;
  _LIBDATA* list = nullptr;
  if (library.RequestContents(name.c_str(), &list) != kOk) {
    return Fail("cannot read", lib, library.status());
  }
  // The registry's list is newest first; print in file order.
  std::vector<const _LIBDATA*> blocks;
  for (const _LIBDATA* r = list; r; r = r->next) blocks.push_back(r);
  std::printf("%-19s %-4s %10s %10s %s\n", "name", "type", "offset", "stored", "packed");
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
    const _LIBDATA* r = *it;
    std::printf("%-19s %-4s %10u %10u %s\n", r->name, TypeText(r->type).c_str(), r->offset, r->size,
                r->compressed ? "yes" : "no");
  }
  library.ReleaseContents(&list);
  return 0;
}

int Extract(const std::string& lib, const std::string& block, const std::string& out) {
  fs::path out_path = fs::absolute(out);
  std::string name = Open(lib);
  Library library;
  if (library.RegisterBlocks(name.c_str(), LibraryBlockTypeAll) != kOk) {
    return Fail("cannot read", lib, library.status());
  }
  u8* data = nullptr;
  u32 size = 0;
  if (library.RequestLibrary(block.c_str(), &data, &size) != kOk) {
    return Fail("cannot read block", block, library.status());
  }
  bool ok = WriteHostFile(out_path, data, size);
  library.ReleaseLibrary(&data);
  return ok ? 0 : Fail("cannot write", out, 0);
}

int Add(Library& library, const std::string& name, const std::string& block,
        const std::string& type_text, const fs::path& in, u32 flags) {
  u32 type = 0;
  if (!ParseType(type_text, &type)) return Fail("block type needs four characters:", type_text, 0);
  if (!ValidBlockName(block)) return Fail("block name needs 1 to 19 characters:", block, 0);
  std::vector<u8> data;
  if (!ReadHostFile(in, &data)) return Fail("cannot read", in.string(), 0);
  u32 stored = 0;
  if (library.AddLibrary(name.c_str(), block.c_str(), type, data.data(),
                         static_cast<u32>(data.size()), &stored,
                         flags | kAddLibraryCreate) != kOk) {
    return Fail("cannot add", block, library.status());
  }
  return 0;
}

int AddCommand(int argc, char** argv) {
  u32 flags = 0;
  for (int i = 6; i < argc; ++i) {
    if (std::strcmp(argv[i], "-z") == 0) {
      flags |= kAddLibraryCompress;
    } else if (std::strcmp(argv[i], "-r") == 0) {
      flags |= kAddLibraryReplace;
    } else {
      return Usage();
    }
  }
  fs::path in = fs::absolute(argv[5]);
  std::string name = Open(argv[2]);
  Library library;
  return Add(library, name, argv[3], argv[4], in, flags);
}

int Pack(const std::string& lib, const std::string& manifest, const std::string& base_dir) {
  fs::path manifest_path = fs::absolute(manifest);
  fs::path base = base_dir.empty() ? manifest_path.parent_path() : fs::absolute(base_dir);
  std::ifstream in(manifest_path);
  if (!in) return Fail("cannot read", manifest, 0);
  fs::path lib_path = fs::absolute(lib);
  fs::create_directories(lib_path.parent_path());
  // Built under a temporary name, then moved over the library in one step.
  const std::string temp = lib_path.stem().string() + ".tmp";
  Open(lib);
  fs::path temp_path = lib_path.parent_path() / temp;
  fs::remove(temp_path);
  Library library;
  std::string line;
  int line_no = 0;
  int blocks = 0;
  while (std::getline(in, line)) {
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream fields(line);
    std::string block, type, mode, file;
    fields >> block >> type >> mode;
    std::getline(fields >> std::ws, file);
    if (file.empty() || (mode != "stored" && mode != "compressed")) {
      fs::remove(temp_path);
      return Fail("bad manifest line", manifest + ":" + std::to_string(line_no), 0);
    }
    u32 flags = mode == "compressed" ? static_cast<u32>(kAddLibraryCompress) : 0u;
    if (Add(library, temp, block, type, base / file, flags) != 0) {
      fs::remove(temp_path);
      return 1;
    }
    ++blocks;
  }
  if (blocks == 0) {
    // An empty library is still a library.
    std::vector<u8> empty = LibraryImageWriter().Finish();
    if (!WriteHostFile(temp_path, empty.data(), empty.size())) return Fail("cannot write", lib, 0);
  }
  std::error_code ec;
  fs::rename(temp_path, lib_path, ec);
  if (ec) {
    fs::remove(temp_path);
    return Fail("cannot write", lib, 0);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string cmd = argv[1];
  if (cmd == "list" && argc == 3) return List(argv[2]);
  if (cmd == "extract" && argc == 5) return Extract(argv[2], argv[3], argv[4]);
  if (cmd == "add" && argc >= 6) return AddCommand(argc, argv);
  if (cmd == "pack" && (argc == 4 || argc == 5)) {
    return Pack(argv[2], argv[3], argc == 5 ? argv[4] : "");
  }
  return Usage();
}

// Screenshots: the screen's pixels under a window, written as a PNG.
// The deflate stream uses the fixed codes and only runs (distance 1), which
// after PNG's row filters is enough for flat dialog surfaces.
#include "tests/harness/harness.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace harness {
namespace {

// Packs bits into bytes from the lowest bit up and appends each byte to the caller's vector as it
// fills. `Bits(1, 1)` followed by `Bits(1, 2)` leaves `current_` at 3 with three bits used.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Bits(uint32_t value, int count) {  // least significant bit first
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  void Code(uint32_t code, int length) {  // Huffman codes go most significant bit first
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  // Called for every full byte, and once at the end of the stream, where the unused high bits stay
  // zero. With nothing pending it adds no byte.
  void Flush() {
    if (used_) out_.push_back(current_);
    current_ = 0;
    used_ = 0;
  }

 private:
  void Bit(uint32_t bit) {
    current_ |= bit << used_;
    if (++used_ == 8) Flush();
  }
  std::vector<uint8_t>& out_;
  uint8_t current_ = 0;
  int used_ = 0;
};

// Deflate's fixed code has four ranges with lengths of 8, 9, 7 and 8 bits. Symbol 65 becomes 0x71
// in 8 bits, and 256, the end of the block, becomes seven zero bits.
void FixedSymbol(BitWriter& bits, int symbol) {
  if (symbol < 144) bits.Code(0x30 + symbol, 8);
  else if (symbol < 256) bits.Code(0x190 + symbol - 144, 9);
  else if (symbol < 280) bits.Code(symbol - 256, 7);
  else bits.Code(0xC0 + symbol - 280, 8);
}

void RunLength(BitWriter& bits, int length) {  // 3..258, distance 1
  // The smallest length each code stands for; `kExtra` says how many bits then carry the distance
  // above it. Length 20 picks code 12 (base 19), so symbol 269 is written, followed by the value 1
  // in two bits.
  static const int kBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static const int kExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  // Searching down from the top stops at index 0 at the latest, provided `length` is at least 3.
  int code = 28;
  while (kBase[code] > length) --code;
  FixedSymbol(bits, 257 + code);
  bits.Bits(length - kBase[code], kExtra[code]);
  bits.Code(0, 5);  // distance code 0: distance 1
}

std::vector<uint8_t> Zlib(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out = {0x78, 0x01};
  BitWriter bits(out);
  bits.Bits(1, 1);  // final block
  bits.Bits(1, 2);  // fixed codes
  // Each turn writes one byte as a literal and covers its repeats with a run. Ten equal bytes
  // become a literal and a run of 9; with fewer than three repeats no run is possible, and they
  // become literals in the next turns.
  for (size_t i = 0; i < data.size();) {
    FixedSymbol(bits, data[i]);
    size_t run = 0;
    while (i + 1 + run < data.size() && data[i + 1 + run] == data[i] && run < 258) ++run;
    ++i;
    while (run >= 3) {
      const int length = run > 258 ? 258 : static_cast<int>(run);
      RunLength(bits, length);
      i += length;
      run -= length;
    }
  }
  FixedSymbol(bits, 256);
  // The last partial byte must go out first, because the checksum below is appended straight to
  // `out`, on a byte boundary.
  bits.Flush();
  // Adler-32 of the uncompressed data. The modulus keeps both sums within 16 bits, so they fit
  // side by side in one word.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  const uint32_t adler = (b << 16) | a;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
  return out;
}

// Works bit by bit; the mask is all ones when the low bit is set and zero otherwise. The starting
// value and the final inversion are left to the caller.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return crc;
}

void BigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The length counts the body alone, while the CRC covers type and body, hence `start` is taken
// after the length is written. `type` must have four characters.
void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body) {
  BigEndian(png, static_cast<uint32_t>(body.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), body.begin(), body.end());
  BigEndian(png, Crc32(png.data() + start, png.size() - start, 0xFFFFFFFFu) ^ 0xFFFFFFFFu);
}

// Rows of RGB bytes, each behind the filter (none, sub or up) that leaves
// the smallest residue.
std::vector<uint8_t> FilterRows(const std::vector<uint8_t>& rgb, int width, int height) {
  const size_t stride = static_cast<size_t>(width) * 3;
  std::vector<uint8_t> out;
  out.reserve((stride + 1) * height);
  std::vector<uint8_t> candidate[3];
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = &rgb[y * stride];
    // The first row has nothing above it, so "up" subtracts zero there and costs the same as
    // "none".
    const uint8_t* above = y ? &rgb[(y - 1) * stride] : nullptr;
    long best_cost = -1;
    int best = 0;
    for (int filter = 0; filter < 3; ++filter) {
      candidate[filter].assign(row, row + stride);
      long cost = 0;
      for (size_t x = 0; x < stride; ++x) {
        uint8_t prior = 0;
        if (filter == 1 && x >= 3) prior = row[x - 3];
        if (filter == 2 && above) prior = above[x];
        candidate[filter][x] = static_cast<uint8_t>(row[x] - prior);
        // Residues count as signed, so 255 costs 1. For a row of all 240, "none" costs 16 a byte,
        // while "sub" pays that for the first three bytes only and leaves zeros after them.
        cost += std::abs(static_cast<int8_t>(candidate[filter][x]));
      }
      // A strict comparison, so on a tie the lower filter number stays.
      if (best_cost < 0 || cost < best_cost) {
        best_cost = cost;
        best = filter;
      }
    }
    out.push_back(static_cast<uint8_t>(best));
    out.insert(out.end(), candidate[best].begin(), candidate[best].end());
  }
  return out;
}

bool WritePng(const char* path, const std::vector<uint8_t>& rgb, int width, int height) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  BigEndian(header, width);
  BigEndian(header, height);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", Zlib(FilterRows(rgb, width, height)));
  Chunk(png, "IEND", {});
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // `fclose` stands first so that the file is closed even after a short write, and an error that
  // shows up only on closing still counts as failure.
  return std::fclose(file) == 0 && written;
}

}  // namespace

bool SaveScreenshotPng(HWND window, const char* path) {
  RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (window) {
    // RDW_UPDATENOW has the window painted before the call returns, so the copy below does not
    // catch stale contents.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GetWindowRect(window, &area);
  }
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return false;

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a row needs no padding, so pixel i starts at byte i * 4.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // The pixel memory belongs to the bitmap, so `bits` may be read only until `DeleteObject`.
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    ok = BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY | CAPTUREBLT) != 0;
    // GDI may batch its drawing; the copy must be finished before the pixels are read through
    // `bits`.
    GdiFlush();
    // A bitmap must not be deleted while it is selected into a device context.
    SelectObject(memory, old);
    if (ok) {
      const auto* bgrx = static_cast<const uint8_t*>(bits);
      std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
      for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
        // The bitmap stores blue, green, red and an unused byte; PNG wants red first.
        rgb[i * 3] = bgrx[i * 4 + 2];
        rgb[i * 3 + 1] = bgrx[i * 4 + 1];
        rgb[i * 3 + 2] = bgrx[i * 4];
      }
      ok = WritePng(path, rgb, width, height);
    }
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

std::string ScreenshotPath(const char* name) {
  const char* folder = std::getenv("SCREENSHOT_DIR");
  // Unset and empty count alike, which also ensures `path.back()` below has a character to look
  // at.
  if (!folder || !*folder) return {};
  std::string path(folder);
  if (path.back() != '\\') path += '\\';  // an ASCII path of the build tree: no trail bytes
  return path + name;
}

}  // namespace harness

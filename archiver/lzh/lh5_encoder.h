// The encoder of -lh5- (8 KiB window) and -lh7- (64 KiB: the same format
// with a larger window and two more position symbols): matches of 3 to 256
// bytes, static Huffman blocks. Streaming: memory stays bounded whatever the
// input's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "archiver/lzh/byte_stream.h"

namespace lzh {

enum class LzhMethod { kLh5, kLh7 };

class Lh5Encoder {
 public:
  // -lh5-, on as many threads as the process may use cores (at most four).
  explicit Lh5Encoder(ByteSink& out);
  // -lh5- on at most `threads` threads; the output is the same for any number.
  Lh5Encoder(ByteSink& out, unsigned threads);
  // The method given, on as many threads as cores, or at most `threads`.
  Lh5Encoder(ByteSink& out, LzhMethod method);
  Lh5Encoder(ByteSink& out, LzhMethod method, unsigned threads);
  ~Lh5Encoder();
  Lh5Encoder(const Lh5Encoder&) = delete;
  Lh5Encoder& operator=(const Lh5Encoder&) = delete;

  // Feeds input; false once the sink failed.
  bool Write(const std::uint8_t* data, std::size_t size);
  // Flushes the last block; false when the sink failed.
  bool Finish();
  std::uint64_t PackedSize() const;  // bytes handed to the sink so far

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace lzh
